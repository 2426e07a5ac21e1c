/*
 * Reads a JSON object file into a result that is usable even when reading fails, and turns JSON
 * values back into text. Contents that do not parse to an object are moved aside first, and
 * writable becomes false when the file could not be used and still stands in its place.
 */
#include "engine/storage/json_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/io/json_reader.h"

namespace engine {

std::filesystem::path SetAside(const std::filesystem::path& file, std::string_view owner) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path target = file;
    target += n == 1 ? std::string(".damaged") : ".damaged." + std::to_string(n);
    // rename would replace an existing file, so only a free name is used. For "a.json" the tries
    // are "a.json.damaged", then "a.json.damaged.2".
    if (std::filesystem::exists(target, ec) || ec) continue;
    std::filesystem::rename(file, target, ec);
    if (!ec) return target;
    break;
  }
  // After a failed rename ec holds the reason; when all 999 names are taken it is clear and none
  // is given.
  Log::Error(std::string(owner) + ": cannot set aside " + file.string() +
             (ec ? ": " + ec.message() : std::string()) + "; it will not be overwritten");
  return {};
}

JsonObjectFile ReadJsonObjectFile(const std::filesystem::path& file, std::string_view owner) {
  JsonObjectFile result;
  std::error_code ec;
  // exists gives false both for a missing file and for a failed lookup; ec tells them apart.
  if (!std::filesystem::exists(file, ec)) {
    if (ec) {
      Log::Warning(std::string(owner) + ": cannot look at " + file.string() + ": " + ec.message());
      result.writable = false;
    }
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  // An empty file sets the fail bit on buffer, not on in, so it goes on to the parser as empty
  // text.
  if (in) buffer << in.rdbuf();
  if (!in || in.bad()) {
    Log::Warning(std::string(owner) + ": cannot read " + file.string() + "; defaults are used");
    result.writable = false;
    return result;
  }
  const std::string text = buffer.str();

  std::string problem;
  ReadResult<nlohmann::json> parsed = JsonReader::Parse(text);
  if (!parsed) {
    problem = parsed.Error();
  } else if (!parsed.Value().is_object()) {
    problem = std::string("holds a JSON ") + parsed.Value().type_name() + ", not an object";
  } else {
    result.object = std::move(parsed).Value();
    return result;
  }
  const std::filesystem::path aside = SetAside(file, owner);
  Log::Warning(std::string(owner) + ": " + file.string() + " is damaged (" + problem + "); " +
               (aside.empty() ? std::string("it is left in place") : "kept as " + aside.string()) +
               "; defaults are used");
  result.writable = !aside.empty();
  return result;
}

// A strict dump throws on invalid UTF-8, which makes it the validity test. The second dump puts in
// the replacement characters, and parsing its result takes the quotes and escapes off again.
std::string ValidUtf8(std::string_view text) {
  // Fast path: most texts are valid already.
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return std::string(text);
  } catch (const nlohmann::json::exception&) {
  }
  const std::string replaced =
      nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(replaced).get<std::string>();
}

std::string DumpJson(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace engine
