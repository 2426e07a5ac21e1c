/*
 * Holds the process-wide data folder and the file helpers that work on explicit paths. File()
 * builds a path from the current folder, and callers pass such paths to the write, read or append
 * helpers. The folder and appending have separate locks, so a slow append does not hold up Path().
 */
#include "services/tasks/data_folder.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/base/log.h"

namespace services {
namespace {

struct FolderState {
  std::mutex mutex;
  std::filesystem::path folder;
  std::mutex appendMutex;
};

FolderState& State() {
  static FolderState* state = new FolderState();
  return *state;
}

}  // namespace

std::filesystem::path DataFolder::Path() {
  std::lock_guard lock(State().mutex);
  return State().folder;
}

void DataFolder::SetPath(const std::filesystem::path& folder) {
  std::lock_guard lock(State().mutex);
  State().folder = folder;
}

std::filesystem::path DataFolder::File(std::string_view name) {
  std::filesystem::path folder = Path();
  // Without this test an empty folder would yield a bare relative name, which would land in the
  // working directory.
  if (folder.empty()) return {};
  return folder / std::string(name);
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
  std::error_code ec;
  // The error is not checked here: if the folder is still missing, the open below fails and
  // reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp = path;
  // Appends to the whole name, so "a.json" becomes "a.json.tmp" in the same folder and the rename
  // needs no move between folders.
  temp += ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    engine::Log::Error("Could not write " + path.string());
    return false;
  }
  // The three results are taken separately so that fclose runs even after a failed write. Buffered
  // data may fail only at flush or close, so all three must succeed before the old file is
  // replaced.
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool flushed = std::fflush(f) == 0;
  const bool closed = std::fclose(f) == 0;
  if (!written || !flushed || !closed) {
    std::filesystem::remove(temp, ec);
    engine::Log::Error("Could not write " + path.string());
    return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    engine::Log::Error("Could not replace " + path.string());
    return false;
  }
  return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool AppendLine(const std::filesystem::path& path, std::string_view line) {
  std::lock_guard lock(State().appendMutex);
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (out) {
    out << line << '\n';
    out.flush();
  }
  // Catches a failed open as well as a failed write or flush, since each leaves the stream in a
  // failed state.
  if (!out) {
    engine::Log::Error("Could not append to " + path.string());
    return false;
  }
  return true;
}

}  // namespace services
