/*
 * Checks how JSON text turns into C++ values: what is accepted, which members keep their defaults,
 * and what a refusal says. Config, Slot and Bag are sample records listed with ENGINE_JSON_RECORD.
 * Tables of text go through JsonReader::Read, which fills a record, or JsonReader::Parse, which
 * gives the plain nlohmann value; both report bad text as a failed result with an error string.
 * ReadJsonValue works on a value that is already parsed and throws JsonReadError instead. Many
 * messages are matched by their wording, so rewording one in the reader breaks rows here.
 */
#include "engine/io/json_reader.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/engine/io/hostile_json.h"

namespace engine {
namespace {

// The defaults double as expected results: rows that leave out count or name look for 3 and "x",
// so a new default must be carried into those rows.
struct Config {
  int count = 3;
  std::string name = "x";
  std::vector<int> values;
  bool flag = false;
};
ENGINE_JSON_RECORD(Config, count, name, values, flag)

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
      {"wrong member type", R"({"count": "five"})", false, 0, "", "wrong shape: count: must be a whole number"},
      {"null member", R"({"name": null})", false, 0, "", "wrong shape: name:"},
      {"array at the root", "[1, 2]", false, 0, "", "wrong shape: must be an object, not an array"},
      {"empty text", "", false, 0, "", "not valid JSON"},
      {"trailing garbage", "{} x", false, 0, "", "not valid JSON"},
      {"comments are not JSON", "{/* no */}", false, 0, "", "not valid JSON"},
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
      // The nlohmann library starts its exception texts with this tag; the reader's own message
      // must not let it through.
      EXPECT_EQ(r.Error().find("[json.exception"), std::string::npos) << r.Error();
    }
  }
}

TEST(JsonReaderTest, HostileTextIsAFailedResultNotACrash) {
  for (const jsontest::HostileJson& c : jsontest::HostileJsonTexts()) {
    SCOPED_TRACE(c.name);
    const ReadResult<nlohmann::json> parsed = JsonReader::Parse(c.text);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.Error().find(c.problem), std::string::npos) << parsed.Error();
    EXPECT_FALSE(JsonReader::Read<Config>(c.text));
  }
}

TEST(JsonReaderTest, NestingIsRefusedJustPastTheLimit) {
  // nested(3) gives [[[]]], so depth is the number of arrays inside one another, with the
  // outermost counted as 1.
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(JsonReader::Parse(nested(kJsonMaxDepth)));
  EXPECT_FALSE(JsonReader::Parse(nested(kJsonMaxDepth + 1)));
  EXPECT_TRUE(JsonReader::Parse(nested(3), {.maxDepth = 3}));
  EXPECT_FALSE(JsonReader::Parse(nested(4), {.maxDepth = 3}));
  // Scalars inside the deepest container do not count as a level.
  EXPECT_TRUE(JsonReader::Parse("[[1, \"a\", null]]", {.maxDepth = 2}));
}

TEST(JsonReaderTest, ParseGivesThePlainValueAndTakesCommentsWhenAsked) {
  const auto r = JsonReader::Parse(R"({"names": ["Ann", "Bo"]})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.Value()["names"].get<std::vector<std::string>>(), (std::vector<std::string>{"Ann", "Bo"}));
  // Both comment forms are taken only with this option; under the defaults the commented row in
  // the first test is refused.
  const auto commented = JsonReader::Parse("{\n  // the delay\n  \"d\": /* s */ 2\n}", {.allowComments = true});
  ASSERT_TRUE(commented) << commented.Error();
  EXPECT_EQ(commented.Value()["d"], 2);
}

// ---- Numbers that must fit their member --------------------------------------------------------

struct Slot {
  // One byte wide, so 300 would turn into 44 if it were cast without a range check.
  uint8_t count = 0;
  std::string item;
};
ENGINE_JSON_RECORD(Slot, count, item)

enum class Mode : uint8_t { Off = 0, On = 1 };

// The numeric members differ in width, sign or kind, so each brings its own limits into the
// messages. An enum is held to the range of its underlying type, which is why 256 is refused for
// mode.
struct Bag {
  int32_t owner = -1;
  int16_t level = 0;
  uint32_t coins = 0;
  int64_t big = 0;
  float scale = 1.0f;
  bool open = false;
  Mode mode = Mode::Off;
  std::vector<Slot> slots;
  std::map<std::string, int8_t> marks;
};
ENGINE_JSON_RECORD(Bag, owner, level, coins, big, scale, open, mode, slots, marks)

TEST(JsonReaderTest, NumbersThatDoNotFitTheirMemberAreErrorsNamingIt) {
  struct Case {
    const char* text;
    const char* error;  // the whole message after "JSON of the wrong shape: "
  };
  // A plain cast would hide many of these: 4294967297 is 2^32 + 1 and would become 1 in owner, and
  // -1 would become 4294967295 in coins. A fraction such as 3.9 gets the message without limits.
  // The path joins members with dots and gives list items an index from 0, so slots[1] is the
  // second slot.
  const Case cases[] = {
      {R"({"slots": [{"count": 1}, {"count": 300}]})", "slots[1].count: must be a whole number from 0 to 255, not 300"},
      {R"({"owner": 4294967297})", "owner: must be a whole number from -2147483648 to 2147483647, not 4294967297"},
      {R"({"level": 1e300})", "level: must be a whole number from -32768 to 32767, not 1e+300"},
      {R"({"big": 9223372036854775808})",
       "big: must be a whole number from -9223372036854775808 to 9223372036854775807, not 9223372036854775808"},
      {R"({"big": 9.3e18})", "big: must be a whole number from -9223372036854775808 to 9223372036854775807, not 9.3e+18"},
      {R"({"coins": -1})", "coins: must be a whole number from 0 to 4294967295, not -1"},
      {R"({"owner": 3.9})", "owner: must be a whole number, not 3.9"},
      {R"({"owner": "3"})", "owner: must be a whole number, not a string"},
      {R"({"scale": 1e300})", "scale: must be a number within the range of a float, not 1e+300"},
      {R"({"open": 1})", "open: must be true or false, not 1"},
      {R"({"mode": 256})", "mode: must be a whole number from 0 to 255, not 256"},
      {R"({"marks": {"a": 1, "b": -129}})", "marks.b: must be a whole number from -128 to 127, not -129"},
      {R"({"slots": [{"item": 5}]})", "slots[0].item: type must be string, but is number"},
      {R"({"slots": {"count": 1}})", "slots: must be an array, not an object"},
      {R"({"slots": [7]})", "slots[0]: must be an object, not 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadResult<Bag> r = JsonReader::Read<Bag>(c.text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.Error(), std::string("JSON of the wrong shape: ") + c.error);
  }

  // The edges of each range, and whole numbers written with a fraction part, are read as they are.
  const ReadResult<Bag> edges = JsonReader::Read<Bag>(
      R"({"owner": -2147483648, "level": 32767.0, "coins": 4294967295, "big": -9223372036854775808,
          "scale": -3.4e38, "mode": 1, "slots": [{"count": 255}], "marks": {"z": -128}})");
  ASSERT_TRUE(edges) << edges.Error();
  EXPECT_EQ(edges.Value().owner, INT32_MIN);
  EXPECT_EQ(edges.Value().level, 32767);
  EXPECT_EQ(edges.Value().coins, UINT32_MAX);
  EXPECT_EQ(edges.Value().big, INT64_MIN);
  EXPECT_EQ(edges.Value().mode, Mode::On);
  EXPECT_EQ(edges.Value().slots.at(0).count, 255);
  EXPECT_EQ(edges.Value().marks.at("z"), -128);
}

TEST(JsonReaderTest, AFailedRecordReadLeavesTheRecordAsItWas) {
  Bag bag;
  bag.owner = 7;
  bag.slots = {Slot{2, "gem"}};
  // owner is listed before slots, so a reader that stored members as it went would already have
  // written 1 when it met the count of 999. The checks below fail if such a partial read stays in
  // bag.
  EXPECT_THROW(ReadJsonValue(nlohmann::json::parse(R"({"owner": 1, "slots": [{"count": 999}]})"), bag),
               JsonReadError);
  EXPECT_EQ(bag.owner, 7);
  ASSERT_EQ(bag.slots.size(), 1u);
  EXPECT_EQ(bag.slots[0].item, "gem");
  // A member missing from the text keeps the value it had, not the type's default.
  ReadJsonValue(nlohmann::json::parse(R"({"level": 4})"), bag);
  // Still the 7 set at the top; the type's default would be -1.
  EXPECT_EQ(bag.owner, 7);
  EXPECT_EQ(bag.level, 4);
}

}  // namespace
}  // namespace engine
