// Where the stand-ins keep their files (analytics events, stored consent, the device id).
//
// The program points it at the persistent data folder at start; while it is empty the stand-ins
// keep everything in memory only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

class DataFolder {
 public:
  static std::filesystem::path Path();
  static void SetPath(const std::filesystem::path& folder);
  // Path() / name, or empty while no folder is set.
  static std::filesystem::path File(std::string_view name);
};

// Writes `text` to a temporary file beside `path`, flushes it and renames it over `path`, so a
// crash never leaves a half-written file. Returns false (and logs) on failure.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
// Appends one line (a newline is added) under a process-wide lock. Returns false (and logs) on failure.
bool AppendLine(const std::filesystem::path& path, std::string_view line);

}  // namespace services
