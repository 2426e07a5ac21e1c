// Where the game keeps its files between runs.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class DataPath {
 public:
  // The persistent data folder: the one given to SetPersistent, else "$XDG_DATA_HOME/squish" (when
  // that variable holds an absolute path), else "~/.local/share/squish". The folder is created on
  // first use; a failure to create it is logged once per folder (unless CheckWritable already
  // reported it) and the path is returned all the same, so the writes that follow fail. The first
  // call for a folder sweeps it of stale temporary files of interrupted saves (SweepStaleTemporaries).
  static std::filesystem::path Persistent();
  // Makes sure the folder exists and a file can be made in it (a probe file is written and
  // removed). False with `why` set otherwise; Persistent() then stays quiet about that folder,
  // since the caller reports it.
  static bool CheckWritable(std::string& why);
  // Overrides the folder (the program's --data-dir; tests). An empty path restores the default.
  static void SetPersistent(const std::filesystem::path& dir);
};

}  // namespace engine
