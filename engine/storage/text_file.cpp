/*
 * Reads whole files into strings and appends single lines through a POSIX descriptor. Reading
 * checks the file type before it opens anything, and puts each failure into words. Appending holds
 * one process-wide mutex from creating the folder to closing the file.
 */
#include "engine/storage/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/base/append_file.h"
#include "engine/base/log.h"

namespace engine {
namespace {

std::mutex& AppendMutex() {
  static std::mutex* mutex = new std::mutex();  // appends may come from threads still running at exit
  return *mutex;
}

// An `error` of 0 leaves the reason out of the message. It returns false so that callers can log
// and leave in one statement.
bool AppendFailed(const std::filesystem::path& path, int error) {
  Log::Error("AppendLine: cannot append to " + path.string() +
             (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::string why;
  return ReadWholeFile(path, why);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& why) {
  // A folder opens as a stream on Linux and reads as empty: it must count as unreadable.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Comes before the test of ec, because status may set ec for a missing path too.
  if (status.type() == std::filesystem::file_type::not_found) {
    why = "there is no such file";
    return std::nullopt;
  }
  if (ec) {
    why = ec.message();
    return std::nullopt;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    why = "it is a folder, not a file";
    return std::nullopt;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    why = "it is not a regular file";
    return std::nullopt;
  }
  // The stream need not set errno when it fails to open, and a stale value would name the wrong
  // cause.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = errno == EACCES ? "permission denied" : errno != 0 ? std::strerror(errno) : "it cannot be opened";
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file inserts nothing and sets failbit on `text` alone, so the result is an empty
  // string, not nullopt.
  text << in.rdbuf();
  if (in.bad()) {
    why = "reading it failed";
    return std::nullopt;
  }
  return text.str();
}

bool AppendLine(const std::filesystem::path& path, std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 1);
  bytes.append(line);
  bytes.push_back('\n');

  std::lock_guard lock(AppendMutex());
  std::error_code ec;
  // The error in ec is not looked at: if the folder is still missing, open fails and reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // O_APPEND puts each write at the current end of the file, even when another process has added
  // to it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return AppendFailed(path, errno);
  if (const int error = AppendWhole(fd, bytes); error != 0) {
    ::close(fd);
    return AppendFailed(path, error);
  }
  // Some file systems report a failed write only on close, so its result counts as well.
  if (::close(fd) != 0) return AppendFailed(path, errno);
  return true;
}

}  // namespace engine
