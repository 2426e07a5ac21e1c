/*
 * Builds the error texts and member paths for the checked JSON conversions. A failure starts with
 * an empty path, and each enclosing member or array index adds its name in front as the exception
 * travels outwards.
 */
#include "engine/io/json_record.h"

namespace engine {

// The base class is initialized first, so what() is composed before path and problem are moved
// from.
JsonReadError::JsonReadError(std::string path, std::string problem)
    : std::runtime_error(path.empty() ? problem : path + ": " + problem),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

JsonReadError JsonReadError::Within(std::string_view outer) const {
  std::string path(outer);
  // An index attaches without a dot: "count" within "[2]" gives "[2].count", and that within
  // "slots" gives "slots[2].count".
  if (!path_.empty()) path += (path_.front() == '[' ? "" : ".") + path_;
  return JsonReadError(std::move(path), problem_);
}

std::string CleanJsonMessage(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    const size_t end = what.find("] ");
    // Text with no closing "] " is kept whole.
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return std::string(what);
}

namespace json_detail {

std::string Describe(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return j.dump();
    default: return "an unexpected value";
  }
}

void Fail(std::string problem) { throw JsonReadError({}, std::move(problem)); }

// max is unsigned so that the largest uint64_t can be printed, while min stays signed for negative
// bounds.
void FailWholeNumber(const nlohmann::json& j, int64_t min, uint64_t max) {
  Fail("must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + Describe(j));
}

void RequireObject(const nlohmann::json& j) {
  if (!j.is_object()) Fail("must be an object, not " + Describe(j));
}

}  // namespace json_detail
}  // namespace engine
