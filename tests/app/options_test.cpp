/*
 * Checks how command-line arguments become program options. Two tables drive ParseOptions: rows
 * that must parse are compared field by field, and rows that must be refused are compared with the
 * exact error text. The test names come from the rows, so a new case is normally just a new row.
 * Options the first table has no columns for (files, seed and captures) get a test of their own,
 * and the usage text is searched for the option names.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace app {
namespace {

// One accepted argument list with the values expected afterwards. A row states all the fields, so
// it also shows that options it does not pass keep their defaults.
struct GoodCase {
  const char* name;
  std::vector<std::string> args;
  bool headless;
  // -1 when no frame count was given; a count that is given must be at least 1.
  int64_t frames;
  std::string dataDir;
  std::string scene;
  bool help;
};

class GoodOptions : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodOptions, Parse) {
  const GoodCase& c = GetParam();
  ParseResult r = ParseOptions(c.args);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.options.headless, c.headless);
  EXPECT_EQ(r.options.frames, c.frames);
  EXPECT_EQ(r.options.dataDir, std::filesystem::path(c.dataDir));
  EXPECT_EQ(r.options.scene, c.scene);
  EXPECT_EQ(r.options.help, c.help);
}

// Mixes the two spellings, "--name value" and "--name=value", in one call, so both forms are
// covered next to each other.
TEST(Options, FilesSeedAndCaptures) {
  ParseResult r = ParseOptions({"--screenshot", "shot.png", "--input=touches.txt", "--sandbox", "s.json", "--seed",
                                "4294967295", "--capture", "1.5:a.png", "--capture=0:dir/b:c.png"});
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.options.sandbox, std::filesystem::path("s.json"));
  EXPECT_EQ(r.options.screenshot, std::filesystem::path("shot.png"));
  EXPECT_EQ(r.options.inputScript, std::filesystem::path("touches.txt"));
  // 4294967295 is the largest seed accepted; the table of refused input has 4294967296, one more.
  EXPECT_EQ(r.options.seed, 4294967295u);
  // Captures add up in the order given, unlike a repeated --scene, where the last one wins. The
  // size is asserted because the lines below index into the list.
  ASSERT_EQ(r.options.captures.size(), 2u);
  EXPECT_EQ(r.options.captures[0].time, 1.5);
  EXPECT_EQ(r.options.captures[0].file, "a.png");
  EXPECT_EQ(r.options.captures[1].time, 0.0);
  EXPECT_EQ(r.options.captures[1].file, "dir/b:c.png") << "split at the first colon";
  // 0 is a valid seed, so a seed that was not given has to be an empty optional and not a number.
  EXPECT_FALSE(ParseOptions({}).options.seed.has_value());
}

// The end rule for headless runs shapes several rows: --headless passes with --frames, with
// --input (the frame count then stays -1) or with --help.
INSTANTIATE_TEST_SUITE_P(
    App, GoodOptions,
    ::testing::Values(
        GoodCase{"Defaults", {}, false, -1, "", "InitScene", false},
        GoodCase{"All", {"--headless", "--frames", "30", "--data-dir", "/tmp/x", "--scene", "HomeScene"}, true, 30, "/tmp/x", "HomeScene", false},
        GoodCase{"InlineValues", {"--frames=5", "--scene=Blobmesh", "--data-dir=rel/dir"}, false, 5, "rel/dir", "Blobmesh", false},
        GoodCase{"Help", {"--help"}, false, -1, "", "InitScene", true},
        GoodCase{"LastOneWins", {"--scene", "A", "--scene", "B"}, false, -1, "", "B", false},
        GoodCase{"FilesOnly", {"--screenshot", "shot.png", "--input=touches.txt"}, false, -1, "", "InitScene", false},
        GoodCase{"HeadlessByScript", {"--headless", "--input", "touches.txt"}, true, -1, "", "InitScene", false},
        GoodCase{"LargestFrameCount", {"--frames", "9223372036854775807"}, false, INT64_MAX, "", "InitScene", false},
        GoodCase{"HeadlessHelp", {"--headless", "--help"}, true, -1, "", "InitScene", true}),
    [](const ::testing::TestParamInfo<GoodCase>& p) { return std::string(p.param.name); });

// One refused argument list and the complete message it must produce.
struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* error;
};

class BadOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, FailWithAClearMessage) {
  ParseResult r = ParseOptions(GetParam().args);
  EXPECT_FALSE(r.Ok());
  // The whole text is compared, so rewording a message in the parser means changing its rows here
  // too.
  EXPECT_EQ(r.error, GetParam().error);
}

// Numbers fail in two ways: "ten", "10x", "0" and "-3" are not acceptable counts, while
// 9223372036854775808, one above the largest 64-bit value, is reported as too large. "--frames -3"
// also shows that an argument starting with a dash is still taken as the value.
INSTANTIATE_TEST_SUITE_P(
    App, BadOptions,
    ::testing::Values(
        BadCase{"Unknown", {"--fullscreen"}, "unknown option '--fullscreen'"},
        BadCase{"UnknownWithValue", {"--speed=3"}, "unknown option '--speed'"},
        BadCase{"Positional", {"scene"}, "unexpected argument 'scene'"},
        BadCase{"MissingValue", {"--frames"}, "option '--frames' needs a value"},
        BadCase{"NotANumber", {"--frames", "ten"}, "option '--frames' needs a whole number of at least 1, not 'ten'"},
        BadCase{"TrailingJunk", {"--frames", "10x"}, "option '--frames' needs a whole number of at least 1, not '10x'"},
        BadCase{"Zero", {"--frames=0"}, "option '--frames' needs a whole number of at least 1, not '0'"},
        BadCase{"Negative", {"--frames", "-3"}, "option '--frames' needs a whole number of at least 1, not '-3'"},
        BadCase{"EmptyScene", {"--scene="}, "option '--scene' needs a scene name"},
        BadCase{"FlagWithValue", {"--headless=yes"}, "option '--headless' takes no value"},
        BadCase{"EmptyScreenshot", {"--screenshot="}, "option '--screenshot' needs a file"},
        BadCase{"InputWithoutFile", {"--input"}, "option '--input' needs a value"},
        BadCase{"FramesTooLarge", {"--frames", "99999999999999999999"},
                "option '--frames': 99999999999999999999 is too large (at most 9223372036854775807)"},
        BadCase{"FramesJustTooLarge", {"--frames=9223372036854775808"},
                "option '--frames': 9223372036854775808 is too large (at most 9223372036854775807)"},
        BadCase{"SeedTooLarge", {"--seed", "4294967296"}, "option '--seed': 4294967296 is too large (at most 4294967295)"},
        BadCase{"SeedNegative", {"--seed", "-1"}, "option '--seed' needs a whole number of at least 0, not '-1'"},
        BadCase{"HeadlessWithoutEnd", {"--headless", "--screenshot", "x.png"},
                "a headless run needs '--frames N' or '--input FILE' to know when to end"},
        BadCase{"CaptureWithoutFile", {"--capture", "1.5:"},
                "option '--capture' needs SECONDS:FILE (a time of 0 or more, a colon, a file), not '1.5:'"},
        BadCase{"CaptureWithoutTime", {"--capture", "shot.png"},
                "option '--capture' needs SECONDS:FILE (a time of 0 or more, a colon, a file), not 'shot.png'"},
        BadCase{"CaptureBeforeStart", {"--capture=-1:x.png"},
                "option '--capture' needs SECONDS:FILE (a time of 0 or more, a colon, a file), not '-1:x.png'"}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(Usage, NamesEveryOption) {
  std::string u = UsageText("squish");
  // The list is kept by hand: a new option is covered only once it is added here.
  for (const char* o : {"--headless", "--frames", "--data-dir", "--scene", "--screenshot", "--capture", "--input",
                        "--sandbox", "--seed", "--help"}) {
    EXPECT_NE(u.find(o), std::string::npos) << o;
  }
}

}  // namespace
}  // namespace app
