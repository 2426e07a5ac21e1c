// Outside text that has stopped readers of JSON before: a number beyond a double, nesting deep
// enough to overflow the stack of a recursive copy or dump, bytes that are not text. Every reader
// runs these through its own door and must fail cleanly with a message that says what was wrong.
#pragma once

#include <string>
#include <vector>

namespace engine::jsontest {

struct HostileJson {
  const char* name;
  std::string text;
  const char* problem;  // part of the reader's message
};

inline std::string Repeated(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

inline std::vector<HostileJson> HostileJsonTexts() {
  constexpr int kDeep = 100000;
  return {
      {"a number beyond a double", R"({"ads": {"initDelay": 1e999}})", "number overflow"},
      {"a negative one in a list", R"({"a": [1, -1e999]})", "number overflow"},
      {"arrays 100,000 deep", std::string(kDeep, '[') + std::string(kDeep, ']'), "nested deeper than 256 levels"},
      {"objects 100,000 deep", Repeated(R"({"a":)", kDeep) + "1" + std::string(kDeep, '}'),
       "nested deeper than 256 levels"},
      {"deep and never closed", "{\"a\": " + std::string(kDeep, '['), "nested deeper than 256 levels"},
      {"invalid UTF-8", "{\"a\": \"\xff\xfe\"}", "not valid JSON"},
      {"a lone surrogate", R"({"a": "\ud800"})", "surrogate"},
      {"a NUL byte", std::string("{\"a\": \0}", 8), "not valid JSON"},
  };
}

}  // namespace engine::jsontest
