// A file the test process cannot open for reading, for "permission denied" cases.
#pragma once

#include <filesystem>
#include <fstream>

namespace squish_test {

// A file in `dir` without read permission, or, for root (which reads past permission bits), a
// write-only control file of the kernel; an empty path when neither is to be had.
inline std::filesystem::path UnreadableFile(const std::filesystem::path& dir) {
  const auto locked = dir / "locked";
  std::ofstream(locked) << "at 1 key escape\n";
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  if (std::ifstream(locked).fail()) return locked;
  const std::filesystem::path writeOnly = "/proc/sys/vm/compact_memory";
  if (std::error_code ec; std::filesystem::exists(writeOnly, ec) && std::ifstream(writeOnly).fail()) return writeOnly;
  return {};
}

}  // namespace squish_test
