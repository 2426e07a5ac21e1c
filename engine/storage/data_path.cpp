/*
 * Picks the data folder, creates it on demand and remembers the outcome in one state behind a
 * mutex. The folder is worked out again on each call, so a new override or a changed environment
 * counts from the next call on. Only the last folder created and the last one reported are
 * remembered.
 */
#include "engine/storage/data_path.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/base/log.h"
#include "engine/storage/atomic_write.h"

namespace engine {
namespace {

struct DataPathState {
  std::mutex mutex;
  std::filesystem::path overridden;
  std::filesystem::path created;   // the folder last made sure of
  std::filesystem::path reported;  // the folder whose failure has been told already
};

DataPathState& State() {
  static DataPathState state;
  return state;
}

std::filesystem::path HomeFolder() {
  // An empty HOME counts as unset, and the user's entry in the password database is asked next.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

std::filesystem::path DefaultFolder() {
  // Relative values of XDG_DATA_HOME are to be ignored, as the base-directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::filesystem::path(xdg) / "squish";
  }
  const std::filesystem::path home = HomeFolder();
  if (!home.empty()) return home / ".local" / "share" / "squish";
  return std::filesystem::current_path() / "squish-data";
}

}  // namespace

std::filesystem::path DataPath::Persistent() {
  DataPathState& s = State();
  std::lock_guard lock(s.mutex);
  const std::filesystem::path folder = s.overridden.empty() ? DefaultFolder() : s.overridden;
  // A folder already made sure of costs no disk work. A failed creation does not set created, so
  // the next call tries again.
  if (folder != s.created) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      if (folder != s.reported) {
        Log::Error("DataPath: cannot create the data folder " + folder.string() + ": " + ec.message());
        s.reported = folder;
      }
    } else {
      s.created = folder;
      // A kill during a save leaves its temporary file behind; they would pile up run after run.
      SweepStaleTemporaries(folder);
    }
  }
  return folder;
}

bool DataPath::CheckWritable(std::string& why) {
  // The lock is held only to pick the folder, not during the disk work below. Persistent() is not
  // used here because it would log the failure that the caller is to report.
  const std::filesystem::path folder = [] {
    DataPathState& s = State();
    std::lock_guard lock(s.mutex);
    return s.overridden.empty() ? DefaultFolder() : s.overridden;
  }();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec && !std::filesystem::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (!ec) {
    // The process id keeps the probes of two running programs apart.
    const std::filesystem::path probe = folder / (".write-check-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
      ec = std::error_code(errno, std::generic_category());
    } else {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  if (!ec) return true;
  why = ec.message();
  DataPathState& s = State();
  std::lock_guard lock(s.mutex);
  s.reported = folder;
  return false;
}

void DataPath::SetPersistent(const std::filesystem::path& dir) {
  DataPathState& s = State();
  std::lock_guard lock(s.mutex);
  // Made absolute so that a later change of working directory does not move the folder. Empty
  // stays empty, since that means no override.
  s.overridden = dir.empty() ? dir : std::filesystem::absolute(dir);
}

}  // namespace engine
