#include "engine/storage/data_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace {

struct DataPathState {
  std::mutex mutex;
  std::filesystem::path overridden;
  std::filesystem::path created;  // the folder last made sure of
};

DataPathState& State() {
  static DataPathState state;
  return state;
}

std::filesystem::path HomeFolder() {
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
  if (folder != s.created) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      Log::Error("DataPath: cannot create the data folder " + folder.string() + ": " + ec.message());
    } else {
      s.created = folder;
    }
  }
  return folder;
}

void DataPath::SetPersistent(const std::filesystem::path& dir) {
  DataPathState& s = State();
  std::lock_guard lock(s.mutex);
  s.overridden = dir.empty() ? dir : std::filesystem::absolute(dir);
}

}  // namespace engine
