// Reading JSON that comes from outside the program: files in the data folder, the sandbox files,
// replies of services, assets.
//
// Every reader of outside JSON parses through JsonReader::Parse, and follows one rule for bad input:
// a clear error that names the file or source and what was wrong, nothing stored is lost (a damaged
// file is set aside, never overwritten), and the program goes on with its defaults. Parse never
// throws: every exception of the JSON library (syntax, a number beyond a double, ...) becomes a
// failed result, and so does nesting deeper than kJsonMaxDepth, refused while parsing, before anything
// can walk the tree recursively (a copy, a dump or a merge of a 100,000-deep document would
// overflow the stack).
//
// Records convert with engine::ReadJsonValue (engine/io/json_record.h). Declare them with
// ENGINE_JSON_RECORD: a member missing from the text keeps the record's default, a member the
// record does not know is ignored, and a number that does not fit its member's type is an error
// naming the member:
//
//   struct NamesList { std::vector<std::string> names; };
//   ENGINE_JSON_RECORD(NamesList, names)
//   ReadResult<NamesList> list = JsonReader::Read<NamesList>(text);
//   if (!list) Log::Error("names: " + list.Error());
//
// Malformed text or a value of the wrong type or range gives a failed result whose message tells
// where (line and column for syntax errors, the member's path for values); no exception leaves Read.
#pragma once

#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/io/json_record.h"
#include "engine/io/read_result.h"

namespace engine {

// How deep arrays and objects may nest in outside text. The game's own files need a handful of
// levels; 256 leaves room for any honest document and keeps recursive walks far from the stack's end.
inline constexpr int kJsonMaxDepth = 256;

struct JsonParseOptions {
  // Accept /* */ and // comments (hand-written configuration files).
  bool allowComments = false;
  // Arrays and objects nested deeper than this are refused. The top-level value is at depth 1.
  int maxDepth = kJsonMaxDepth;
};

class JsonReader {
 public:
  // The text as a JSON value, or what was wrong with it: "not valid JSON: parse error at line 2,
  // column 7: ...", "not valid JSON: number overflow parsing '1e999'", "not valid JSON: nested
  // deeper than 256 levels".
  static ReadResult<nlohmann::json> Parse(std::string_view text, JsonParseOptions options = {});

  template <typename T>
  static ReadResult<T> Read(std::string_view text) {
    ReadResult<nlohmann::json> parsed = Parse(text);
    if (!parsed) return ReadResult<T>::Failure(parsed.Error());
    try {
      T value{};
      ReadJsonValue(parsed.Value(), value);
      return ReadResult<T>(std::move(value));
    } catch (const std::exception& e) {
      return ReadResult<T>::Failure("JSON of the wrong shape: " + CleanMessage(e.what()));
    }
  }

  // nlohmann's message without its "[json.exception.xxx.nnn] " prefix.
  static std::string CleanMessage(std::string_view what);
};

}  // namespace engine
