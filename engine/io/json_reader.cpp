#include "engine/io/json_reader.h"

namespace engine {

std::string JsonReader::CleanMessage(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    const size_t end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return std::string(what);
}

ReadResult<nlohmann::json> JsonReader::Parse(std::string_view text) {
  try {
    return ReadResult<nlohmann::json>(nlohmann::json::parse(text.begin(), text.end()));
  } catch (const nlohmann::json::parse_error& e) {
    return ReadResult<nlohmann::json>::Failure("malformed JSON: " + CleanMessage(e.what()) + " (byte " +
                                               std::to_string(e.byte) + ")");
  } catch (const std::exception& e) {
    return ReadResult<nlohmann::json>::Failure("malformed JSON: " + CleanMessage(e.what()));
  }
}

}  // namespace engine
