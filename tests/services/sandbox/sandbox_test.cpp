/*
 * Checks how the Sandbox loads, validates, merges and serves JSON documents made of named
 * sections. A demo section with its own validator is registered before each test and stands for a
 * real one; texts then go through LoadText, MergeText, LoadFile or LoadStartup. A text is accepted
 * as a whole or not at all: errors are collected and logged, and the document in force stays. The
 * document, its origin and the registered sections are shared state, so the fixture clears them
 * around each test.
 */
#include "services/sandbox/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/base/log.h"
#include "tests/engine/io/hostile_json.h"

namespace services {
namespace {

// ctest runs test cases in parallel processes: each gets a folder of its own.
std::filesystem::path UniqueTempDir(const std::string& prefix) {
  // mkdtemp overwrites the six X characters in place and creates the folder, so it needs a
  // writable buffer, and pattern holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

using nlohmann::json;

// A section shaped like a real stand-in's: a few typed fields and a map of per-unit objects.
void ValidateDemo(const json& section, SandboxIssues& issues) {
  namespace c = sandbox_check;
  // A section that is not an object has no fields to look up, so the checks stop here. The paths
  // passed on are relative to the section; the leading "demo." in the expected messages is not
  // added by this function.
  if (!c::Object(section, "", {"fill", "delay", "count", "mode", "units"}, issues)) return;
  c::Bool(section, "", "fill", issues);
  c::Number(section, "", "delay", 0.0, 60.0, issues);
  // The upper bound is the largest int64_t, so a reader can take the value as int64_t.
  // 18446744073709551615, which is 2^64 - 1, is refused.
  c::Integer(section, "", "count", 0, INT64_MAX, issues);
  c::OneOf(section, "", "mode", {"fast", "slow"}, issues);
  // The field is optional; only a present one with the wrong type is an error.
  if (auto it = section.find("units"); it != section.end()) {
    if (!it->is_object()) {
      issues.Error("units", "must be an object");
      return;
    }
    for (const auto& [id, unit] : it->items()) {
      const std::string path = c::Join("units", id);
      // A unit that is not an object is skipped after its error, and the remaining units are still
      // checked.
      if (!c::Object(unit, path, {"fill"}, issues)) continue;
      c::Bool(unit, path, "fill", issues);
    }
  }
}

// Registers the demo validator around each test. The log is cleared first because the tests search
// it, and a message left by an earlier test would satisfy a later check. Registration outlives a
// test, so TearDown takes it back.
class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    Sandbox::Reset();
    Sandbox::RegisterSection("demo", ValidateDemo);
  }
  void TearDown() override {
    Sandbox::UnregisterSection("demo");
    Sandbox::Reset();
  }
};

// One text that must be refused, with a fragment rather than the full error, so that the parser's
// own wording may vary.
struct BadCase {
  const char* name;
  const char* text;
  const char* expected;  // must appear in the error
};

TEST_F(SandboxTest, BadDocumentsFailWithAMessageNamingTheProblem) {
  const BadCase cases[] = {
      {"truncated", R"({"demo": {"fill": true)", "not valid JSON"},
      {"trailing comma", R"({"demo": {"fill": true,}})", "not valid JSON"},
      {"empty text", "", "not valid JSON"},
      {"top level array", R"([1, 2])", "top level must be an object, not an array"},
      {"section not an object", R"({"demo": 3})", "demo must be an object, not a number"},
      {"wrong type", R"({"demo": {"fill": "yes"}})", "demo.fill: must be true or false, not a string"},
      {"out of range", R"({"demo": {"delay": -1}})", "demo.delay: must be between 0 and 60"},
      {"not a number", R"({"demo": {"delay": "1s"}})", "demo.delay: must be a number"},
      {"fraction for a count", R"({"demo": {"count": 1.5}})", "demo.count: must be a whole number"},
      {"beyond int64", R"({"demo": {"count": 18446744073709551615}})", "demo.count: is too large"},
      {"bad choice", R"({"demo": {"mode": "medium"}})", R"(demo.mode: must be one of "fast", "slow", not "medium")"},
      {"nested field", R"({"demo": {"units": {"u-1": {"fill": 0}}}})", "demo.units.u-1.fill"},
      {"nested not an object", R"({"demo": {"units": {"u-1": []}}})", "demo.units.u-1: must be an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SandboxResult result = Sandbox::LoadText(c.text, "test.json");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // error starts with the file name.
    EXPECT_EQ(result.error.rfind("test.json: ", 0), 0u) << "the message names the file: " << result.error;
    EXPECT_TRUE(engine::Log::Contains(c.expected, engine::LogLevel::Error));
  }
}

TEST_F(SandboxTest, HostileTextFailsTheLoadAndTheMergeAndKeepsTheDocument) {
  ASSERT_TRUE(Sandbox::LoadText(R"({"demo": {"delay": 2}})", "first"));
  for (const engine::jsontest::HostileJson& c : engine::jsontest::HostileJsonTexts()) {
    SCOPED_TRACE(c.name);
    // Both ways in are tried with each text. The document loaded first is never replaced, so it
    // serves as the witness at the end.
    for (const bool merge : {false, true}) {
      const SandboxResult result =
          merge ? Sandbox::MergeText(c.text, "hostile.json") : Sandbox::LoadText(c.text, "hostile.json");
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.error.rfind("hostile.json: ", 0), 0u) << result.error;
      EXPECT_NE(result.error.find(c.problem), std::string::npos) << result.error;
    }
  }
  EXPECT_EQ(Sandbox::Section("demo").at("delay"), 2);
  EXPECT_EQ(Sandbox::Origin(), "first");
}

TEST_F(SandboxTest, EveryErrorIsReportedNotOnlyTheFirst) {
  // Two independent faults: 1 is not a bool, and 99 is above the limit of 60. The second must be
  // reported even though the first already condemns the text.
  SandboxResult result = Sandbox::LoadText(R"({"demo": {"fill": 1, "delay": 99}})");
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.errors.size(), 2u);
}

TEST_F(SandboxTest, UnknownKeysWarnButLoad) {
  SandboxResult result = Sandbox::LoadText(R"({"demo": {"fil": true, "units": {"u": {"fll": 1}}}, "extra": {}})");
  ASSERT_TRUE(result.ok) << result.error;
  // One warning for the section "extra", one for "fil" in demo and one for "fll" inside the unit.
  // The same key check therefore works at the nested level too.
  EXPECT_EQ(result.warnings.size(), 3u);
  EXPECT_TRUE(engine::Log::Contains("unknown section \"extra\"", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("demo.fil: unknown field", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("demo.units.u.fll: unknown field", engine::LogLevel::Warning));
}

TEST_F(SandboxTest, AFailedLoadKeepsThePreviousDocument) {
  ASSERT_TRUE(Sandbox::LoadText(R"({"demo": {"delay": 2}})", "first"));
  // The text parses but fails validation, so both the content and the origin must still be those
  // of "first".
  ASSERT_FALSE(Sandbox::LoadText(R"({"demo": {"delay": "x"}})", "second"));
  EXPECT_EQ(Sandbox::Section("demo").at("delay"), 2);
  EXPECT_EQ(Sandbox::Origin(), "first");
}

// An absent section reads as an empty object, both before a load and beside a loaded section, so a
// caller can search it without testing for its presence.
TEST_F(SandboxTest, AbsentSectionsAreEmptyObjects) {
  EXPECT_TRUE(Sandbox::Section("demo").is_object());
  EXPECT_TRUE(Sandbox::Section("demo").empty());
  ASSERT_TRUE(Sandbox::LoadText(R"({"demo": {"fill": false}})"));
  EXPECT_TRUE(Sandbox::Section("missing").is_object());
  EXPECT_TRUE(Sandbox::Section("missing").empty());
}

TEST_F(SandboxTest, ASectionReferenceOutlivesAReload) {
  ASSERT_TRUE(Sandbox::LoadText(R"({"demo": {"mode": "fast"}})"));
  // Deliberately held as a reference across the reload. A copy would pass even if the old document
  // had been freed.
  const json& before = Sandbox::Section("demo");
  ASSERT_TRUE(Sandbox::LoadText(R"({"demo": {"mode": "slow"}})"));
  EXPECT_EQ(before.at("mode"), "fast");  // the retired document is still alive
  EXPECT_EQ(Sandbox::Section("demo").at("mode"), "slow");
}

TEST_F(SandboxTest, MergeOverridesKeyByKeyAndValidatesTheResult) {
  ASSERT_TRUE(Sandbox::LoadText(R"({"demo": {"fill": true, "delay": 1, "units": {"a": {"fill": true}}}})", "base"));
  // Objects are merged at each depth: delay goes from 1 to 3, fill is untouched, and unit "b"
  // joins "a" instead of replacing the whole units map.
  ASSERT_TRUE(Sandbox::MergeText(R"({"demo": {"delay": 3, "units": {"b": {"fill": false}}}})", "more"));
  const json& demo = Sandbox::Section("demo");
  EXPECT_EQ(demo.at("fill"), true);
  EXPECT_EQ(demo.at("delay"), 3);
  EXPECT_EQ(demo.at("units").size(), 2u);
  EXPECT_EQ(Sandbox::Origin(), "base + more");

  // The merged text replaces a valid value with a bad one. Validation refuses the result, so unit
  // "a" must still read true.
  SandboxResult bad = Sandbox::MergeText(R"({"demo": {"units": {"a": {"fill": "no"}}}})", "broken");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("demo.units.a.fill"), std::string::npos) << bad.error;
  EXPECT_EQ(Sandbox::Section("demo").at("units").at("a").at("fill"), true);
}

TEST_F(SandboxTest, FilesAreReadAndAMissingFileIsAnError) {
  const auto dir = UniqueTempDir("squish_sandbox_test");
  const auto path = dir / "box.json";
  {
    // The inner scope closes the stream, which writes out its buffer before the file is read.
    std::ofstream out(path);
    // The count is 2^53 + 1. Passing through a double would round it to 9007199254740992, so the
    // exact comparison shows that it stays an integer.
    out << "// comments are allowed\n{\"demo\": {\"count\": 9007199254740993}}\n";
  }
  SandboxResult ok = Sandbox::LoadFile(path);
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(Sandbox::Section("demo").at("count").get<int64_t>(), 9007199254740993LL);  // exact past 2^53

  SandboxResult missing = Sandbox::LoadFile(dir / "none.json");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("none.json: cannot be read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services

namespace services {
namespace {

// Adds a folder of its own for startup files. The base SetUp runs first and the base TearDown
// last, so the Sandbox is ready for as long as the folder exists.
class SandboxStartupTest : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    dir_ = UniqueTempDir("squish_sandbox_startup");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SandboxTest::TearDown();
  }
  // The temporary stream is closed at the end of the statement, so the file is complete when this
  // returns.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::filesystem::path dir_;
};

// The files are written in a different order from the one expected, so creation order cannot
// explain the result. By name sandbox.json would come last and delay would be 1; instead it is the
// base, a.json sets 2 and b.json then sets 3. Reading notes.txt would fail the load, as it is not
// JSON.
TEST_F(SandboxStartupTest, TheDefaultFileAndItsSiblingsMergeInNameOrder) {
  Write("sandbox.json", R"({"demo": {"delay": 1, "mode": "fast"}})");
  Write("b.json", R"({"demo": {"delay": 3}})");
  Write("a.json", R"({"demo": {"delay": 2, "fill": true}})");
  Write("notes.txt", "not json, not read");
  SandboxResult r = Sandbox::LoadStartup(dir_);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Sandbox::Section("demo").at("delay"), 3);  // b.json came last
  EXPECT_EQ(Sandbox::Section("demo").at("fill"), true);
  EXPECT_EQ(Sandbox::Section("demo").at("mode"), "fast");
}

TEST_F(SandboxStartupTest, AChosenFileIsLoadedAloneAndABadSiblingStopsTheStart) {
  Write("sandbox.json", R"({"demo": {"delay": 1}})");
  Write("extra.json", R"({"demo": {"delay": "soon"}})");
  SandboxResult bad = Sandbox::LoadStartup(dir_);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("demo.delay"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("extra.json"), std::string::npos) << bad.error;

  Write("mine.json", R"({"demo": {"mode": "slow"}})");
  // Neither sibling takes part: the broken extra.json would fail the load, and sandbox.json would
  // leave a delay behind.
  SandboxResult chosen = Sandbox::LoadStartup(dir_, dir_ / "mine.json");
  ASSERT_TRUE(chosen.ok) << chosen.error;
  EXPECT_EQ(Sandbox::Section("demo").at("mode"), "slow");
  EXPECT_FALSE(Sandbox::Section("demo").contains("delay"));
}

}  // namespace
}  // namespace services
