// Where the game keeps its files between runs.
#pragma once

#include <filesystem>

namespace engine {

class DataPath {
 public:
  // The persistent data folder: the one given to SetPersistent, else "$XDG_DATA_HOME/squish" (when
  // that variable holds an absolute path), else "~/.local/share/squish". The folder is created on
  // first use; a failure to create it is logged and the path is returned all the same, so the
  // writes that follow fail (and are reported) one by one.
  static std::filesystem::path Persistent();
  // Overrides the folder (the program's --data-dir; tests). An empty path restores the default.
  static void SetPersistent(const std::filesystem::path& dir);
};

}  // namespace engine
