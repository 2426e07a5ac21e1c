#include "engine/io/json_reader.h"

namespace engine {
namespace {

// Thrown from the parser's callback to stop at the first array or object that nests too deep.
struct TooDeep {};

}  // namespace

std::string JsonReader::CleanMessage(std::string_view what) { return CleanJsonMessage(what); }

ReadResult<nlohmann::json> JsonReader::Parse(std::string_view text, JsonParseOptions options) {
  // The callback sees each array and object as it opens, with the number of containers around it,
  // so the limit holds before the parser has built anything deeper.
  const int limit = options.maxDepth;
  const nlohmann::json::parser_callback_t depthCheck = [limit](int depth, nlohmann::json::parse_event_t event,
                                                               nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
        depth >= limit) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    return ReadResult<nlohmann::json>(
        nlohmann::json::parse(text.begin(), text.end(), depthCheck, /*allow_exceptions=*/true, options.allowComments));
  } catch (const TooDeep&) {
    return ReadResult<nlohmann::json>::Failure("not valid JSON: nested deeper than " + std::to_string(limit) +
                                               " levels");
  } catch (const nlohmann::json::exception& e) {
    // The whole family: syntax (parse_error), a number beyond a double (out_of_range), ...
    return ReadResult<nlohmann::json>::Failure("not valid JSON: " + CleanMessage(e.what()));
  } catch (const std::exception& e) {
    return ReadResult<nlohmann::json>::Failure("not valid JSON: " + CleanMessage(e.what()));
  }
}

}  // namespace engine
