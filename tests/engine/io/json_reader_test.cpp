#include "engine/io/json_reader.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Config {
  int count = 3;
  std::string name = "x";
  std::vector<int> values;
  bool flag = false;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Config, count, name, values, flag)

struct JsonCase {
  const char* label;
  std::string text;
  bool ok;
  int count;            // expected on success
  const char* name;     // expected on success
  const char* message;  // expected part of the error on failure
};

TEST(JsonReaderTest, ReadsRecordsAndReportsBadText) {
  const JsonCase cases[] = {
      {"complete", R"({"count": 5, "name": "a", "values": [1, 2], "flag": true})", true, 5, "a", ""},
      {"missing members keep defaults", R"({"count": 5})", true, 5, "x", ""},
      {"empty object", "{}", true, 3, "x", ""},
      {"unknown members ignored", R"({"name": "b", "extra": {"deep": [1, {"z": null}]}})", true, 3, "b", ""},
      {"byte order mark", "\xEF\xBB\xBF{\"count\": 1}", true, 1, "x", ""},
      {"cut off", R"({"count": 5,)", false, 0, "", "line 1, column 13"},
      {"bad separator on line 3", "{\n  \"count\": 5\n  \"name\": \"a\"\n}", false, 0, "", "line 3"},
      {"wrong member type", R"({"count": "five"})", false, 0, "", "wrong shape"},
      {"null member", R"({"name": null})", false, 0, "", "wrong shape"},
      {"array at the root", "[1, 2]", false, 0, "", "wrong shape"},
      {"empty text", "", false, 0, "", "malformed JSON"},
      {"trailing garbage", "{} x", false, 0, "", "malformed JSON"},
      {"invalid UTF-8", "{\"name\": \"a\xff\"}", false, 0, "", "malformed JSON"},
      {"deeply nested and unclosed", std::string(100000, '['), false, 0, "", "malformed JSON"},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.label);
    const ReadResult<Config> r = JsonReader::Read<Config>(c.text);
    ASSERT_EQ(r.Ok(), c.ok) << r.Error();
    if (c.ok) {
      EXPECT_TRUE(r.Error().empty());
      EXPECT_EQ(r.Value().count, c.count);
      EXPECT_EQ(r.Value().name, c.name);
    } else {
      EXPECT_NE(r.Error().find(c.message), std::string::npos) << r.Error();
      EXPECT_EQ(r.Error().find("[json.exception"), std::string::npos) << r.Error();
    }
  }
}

TEST(JsonReaderTest, ParseGivesThePlainValue) {
  const auto r = JsonReader::Parse(R"({"names": ["Ann", "Bo"]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.Value()["names"].get<std::vector<std::string>>(), (std::vector<std::string>{"Ann", "Bo"}));
}

}  // namespace
}  // namespace engine
