// Plain whole-file reads and line appends, for files that need no replace-at-once guarantee (an
// event log written one line at a time, a small id file read back at start).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole file as bytes, or nothing when it is missing, is not a regular file or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
// The same; on failure `why` says what stood in the way, for a message: "there is no such file",
// "it is a folder, not a file", "permission denied", or the system's own words.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& why);

// Appends `line` and a newline to `path` (created with its folder when missing) in one write, under
// a process-wide lock, so lines from different threads never interleave. False, with an error line
// naming `path` logged, when the file cannot be opened or written; a line that did not go in whole
// (a full disk) is cut off again, so the file stays as it was and the next line starts clean.
bool AppendLine(const std::filesystem::path& path, std::string_view line);

}  // namespace engine
