// Reading plain records from JSON text (nlohmann-json).
//
// Records convert with nlohmann's from_json. Declared with
// NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT, a member missing from the text keeps the
// record's default and a member the record does not know is ignored:
//
//   struct NamesList { std::vector<std::string> names; };
//   NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(NamesList, names)
//   ReadResult<NamesList> list = JsonReader::Read<NamesList>(text);
//   if (!list) Log::Error(list.Error());
//
// Malformed text or a value of the wrong type gives a failed result whose message tells where
// (line and column for syntax errors); no exception leaves Read.
#pragma once

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/io/read_result.h"

namespace engine {

class JsonReader {
 public:
  // The text as a JSON value, or the parser's message ("parse error at line 2, column 7: ...").
  static ReadResult<nlohmann::json> Parse(std::string_view text);

  template <typename T>
  static ReadResult<T> Read(std::string_view text) {
    ReadResult<nlohmann::json> parsed = Parse(text);
    if (!parsed) return ReadResult<T>::Failure(parsed.Error());
    try {
      T value{};
      parsed.Value().get_to(value);
      return ReadResult<T>(std::move(value));
    } catch (const std::exception& e) {
      return ReadResult<T>::Failure("JSON of the wrong shape: " + CleanMessage(e.what()));
    }
  }

  // nlohmann's message without its "[json.exception.xxx.nnn] " prefix.
  static std::string CleanMessage(std::string_view what);
};

}  // namespace engine
