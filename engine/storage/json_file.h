// Shared by the stores: reading a JSON object file that may be missing, damaged or foreign, and
// serialising without throwing.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

struct JsonObjectFile {
  nlohmann::json object = nlohmann::json::object();
  // False when the file exists but could neither be read nor set aside: writing over it would
  // destroy whatever it holds, so the store must not save.
  bool writable = true;
};

// Reads `file` as a JSON object (through JsonReader::Parse). A missing file gives an empty object.
// A file that is not a JSON object (not JSON, truncated, nested too deep, another shape) is renamed
// aside with a warning that names it and what was wrong, and gives an empty object. `owner` starts
// the log lines ("PlayerPrefs", "SaveFile", ...).
JsonObjectFile ReadJsonObjectFile(const std::filesystem::path& file, std::string_view owner);

// Renames `file` to "<name>.damaged", or "<name>.damaged.2", ".3", ... when that exists. Returns the
// new path, or an empty path when the rename failed (logged as an error).
std::filesystem::path SetAside(const std::filesystem::path& file, std::string_view owner);

// Text with every invalid UTF-8 sequence replaced by U+FFFD. JSON text must be valid UTF-8, so the
// stores pass keys and texts through this before keeping them; what is read back after a restart
// is then what was read back before it.
std::string ValidUtf8(std::string_view text);

// `value` as indented JSON text. Invalid UTF-8 in it is replaced rather than thrown on.
std::string DumpJson(const nlohmann::json& value);

}  // namespace engine
