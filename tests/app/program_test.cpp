// The program as a newcomer meets it: headless runs that end when they should and repeat exactly,
// and a clear message with the right exit status for every way of starting it wrongly.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/png.h"
#include "tests/app/program_fixture.h"
#include "tests/unreadable_file.h"

namespace app_test {
namespace {

// The input example of the README: a press near the middle of the 540 x 960 screen, a short drag,
// a release.
constexpr const char* kReadmeScript =
    "at 1.50 down 0 270 480\n"
    "at 1.60 move 0 280 500\n"
    "at 1.70 up 0 280 500\n";

// The mean colour of the 9 x 9 pixels around (x, y), y counted from the bottom as input scripts do.
struct Rgb {
  double r = 0, g = 0, b = 0;
};
// The square is read without clamping, so x and y must lie at least 4 pixels inside every edge of
// the picture. Averaging keeps one odd pixel, such as the edge of a decoration, from deciding a
// comparison.
Rgb MeanAround(const engine::PngImage& image, int x, int y) {
  Rgb sum;
  // PNG rows run from the top down, so y is flipped here: in a picture 960 high, y = 480 is row
  // 479. Because the square is symmetric, adding dy to the flipped row still covers the same nine
  // rows.
  const int row0 = image.height - 1 - y;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      // Four bytes per pixel, of which the fourth is left out of the sums. The cast comes before
      // the multiplication, so the offset is computed in size_t and not in int.
      const uint8_t* p = image.pixels.data() + (static_cast<size_t>(row0 + dy) * image.width + (x + dx)) * 4;
      sum.r += p[0], sum.g += p[1], sum.b += p[2];
    }
  return {sum.r / 81, sum.g / 81, sum.b / 81};
}

// A failed decode marks the test as failed but does not stop it, since the fatal ASSERT macros
// cannot be used in a function that returns a value.
engine::PngImage LoadPicture(const std::filesystem::path& file) {
  auto decoded = engine::LoadPngFile(file);
  EXPECT_TRUE(decoded) << file << ": " << decoded.error;
  return decoded.image;
}

// The program's main command opens "InitScene": the start-up runs behind its overlay, then, on a
// first launch with the splash questions open, the splash scene, then the home screen; no error
// on the way.
TEST_F(ProgramTest, TheMainCommandStartsUpThroughTheSplashSceneToHome) {
  // At 60 frames a second, 1500 frames are 25 s of game time, which has to cover the whole way
  // from start-up to the home screen.
  ProgramRun run = Run({"--headless", "--frames", "1500", "--data-dir", Path("data")});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  size_t from = 0;
  for (const char* scene : {"InitScene", "SplashScene", "HomeScene"}) {
    const size_t at = run.output.find(std::string("squish: in the scene \"") + scene + "\"", from);
    ASSERT_NE(at, std::string::npos) << scene << " after position " << from << " in\n" << run.output;
    // The next search starts at this match, so the scenes must appear in this order and not merely
    // somewhere in the output. Starting at the match itself is enough because the three names
    // differ.
    from = at;
  }
  EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[Exception]"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, TheReadmeExampleDentsTheSheetAndTheSameRunGivesTheSamePicture) {
  const auto script = Write("readme.txt", kReadmeScript);
  // Runs the program once and returns the bytes of the picture it saved, so the comparisons below
  // are exact to the byte. All four runs use the same data folder.
  auto shot = [&](const std::string& name, std::vector<std::string> more) {
    // The frame count wins over the script's own end. Without it, the run would go on to 2.70 s,
    // and the screenshot would show the sheet after the release at 1.70.
    std::vector<std::string> args = {"--headless", "--frames", "100", "--data-dir", Path("data"),
                                     "--scene", "SlimePlay", "--screenshot", Path(name)};
    args.insert(args.end(), more.begin(), more.end());
    ProgramRun run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadFile(dir_ / name);
  };
  // Frame 100 is 1.67 s in: the pointer is still down.
  const std::string pressed = shot("pressed.png", {"--input", script.string()});
  const std::string again = shot("again.png", {"--input", script.string()});
  const std::string untouched = shot("untouched.png", {});
  const std::string otherSeed = shot("seed.png", {"--seed", "2"});
  // Two empty results would compare equal, so the check for identical runs means something only
  // once a picture is known to exist.
  ASSERT_FALSE(pressed.empty());
  EXPECT_EQ(pressed, again) << "two identical headless runs give the same bytes";
  // The untouched run names no seed, so this also requires the default seed to place things
  // differently from seed 2.
  EXPECT_NE(untouched, otherSeed) << "the seed places the decorations";

  const engine::PngImage pressedImage = LoadPicture(dir_ / "pressed.png");
  const engine::PngImage untouchedImage = LoadPicture(dir_ / "untouched.png");
  // The absolute differences of the three channels are added up, on a scale from 0 to 765. A
  // threshold of 30 is thus an average of 10 steps per channel.
  auto change = [&](int x, int y) {
    const Rgb a = MeanAround(pressedImage, x, y), b = MeanAround(untouchedImage, x, y);
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  EXPECT_GT(change(270, 480), 30) << "the centre looks the same pressed and untouched";
  // The press pushes a light rim out below the dent: the bare slime shows it, nothing lies over it.
  EXPECT_GT(change(270, 420), 20) << "the lower rim of the press is hidden";
}

TEST_F(ProgramTest, ACaptureSavesTheFrameAtItsTimeAndOnlySavedFramesAreDrawn) {
  const auto script = Write("readme.txt", kReadmeScript);
  // No frame count is given, so the script sets the end. The capture at 1.6 s falls on frame 96,
  // with the pointer still down, and the one at 0 on the first frame, before any input.
  ProgramRun run = Run({"--headless", "--input", script.string(), "--data-dir", Path("data"), "--scene", "SlimePlay",
                        "--capture", "1.6:" + Path("during.png"), "--capture", "0:" + Path("first.png")});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The script's last event is at 1.70 s and the run lasts one second more: 2.70 x 60 = 162
  // frames.
  EXPECT_NE(run.output.find("squish: quit after 162 frames"), std::string::npos) << run.output;
  const Rgb during = MeanAround(LoadPicture(dir_ / "during.png"), 270, 480);
  const Rgb first = MeanAround(LoadPicture(dir_ / "first.png"), 270, 480);
  EXPECT_GT(std::abs(during.r - first.r) + std::abs(during.g - first.g) + std::abs(during.b - first.b), 30);

  // Without a picture to save, nothing opens the GL at all.
  run = Run({"--headless", "--frames", "30", "--data-dir", Path("data")});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("offscreen backend"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, AHeadlessRunEndsOneSecondAfterItsScriptAndEscapeOnThePlaySceneDoesNotEndIt) {
  const auto script = Write("escape.txt", "at 0.2 down 0 100 100\nat 0.3 up 0 100 100\nat 0.5 key escape\n");
  ProgramRun run = Run({"--headless", "--input", script.string(), "--data-dir", Path("data"), "--scene", "SlimePlay"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The last event is the escape at 0.5 s, and one more second gives 1.5 x 60 = 90 frames. If
  // escape ended the run, the count would be lower, so this one number proves both halves of the
  // test's name.
  EXPECT_NE(run.output.find("squish: quit after 90 frames"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, SigtermEndsTheRunCleanlyAndSavesWhatAQuitSaves) {
  // A headless run must be given an end, so this one gets an end about 19 days of game time away,
  // which leaves the signal to stop it.
  ProgramRun run = Run({"--headless", "--frames", "100000000", "--data-dir", Path("data")}, {.terminateAtOnce = true});
  // Status 0 shows that the program handled the signal and returned normally instead of being
  // killed by it.
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("squish: quit after"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "prefs.json"));
}

TEST_F(ProgramTest, ADataFolderThatCannotBeWrittenIsReportedOnceAtStart) {
  // A folder cannot be created beneath a regular file, whoever runs the test. Permission bits
  // would not hold back a root user.
  Write("plain", "a file where the data folder should be");
  ProgramRun run = Run({"--headless", "--frames", "3", "--data-dir", Path("plain") + "/data"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string told = "squish: the data folder '" + Path("plain") + "/data' cannot be written";
  const size_t at = run.output.find(told);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("nothing will be kept this run", at), std::string::npos) << run.output;
  // Searching from one past the first match finds only a second copy of the message.
  EXPECT_EQ(run.output.find(told, at + 1), std::string::npos) << "told twice:\n" << run.output;
  EXPECT_LT(at, run.output.find("squish: quit after")) << "told at start";
  // These words would come from further attempts to use the folder. One cause should give one
  // message, so none of them may show up.
  for (const char* noise : {"cannot create the data folder", "AtomicWrite", "prefs.json"})
    EXPECT_EQ(run.output.find(noise), std::string::npos) << noise << " in\n" << run.output;
}

TEST_F(ProgramTest, EveryBadStartSaysWhatIsWrongWithItsExitStatus) {
  std::filesystem::create_directories(dir_ / "folder");
  // The literal is split after \x7f because E is a hex digit: written together, the escape would
  // swallow it. The bytes include a raw escape character, which the loop below looks for in the
  // output.
  Write("binary.txt", "\x7f" "ELF\x02\x01\x1b[2J\x80\xff");
  const std::string data = Path("data");
  // Status 2 goes with mistakes in the options themselves, such as a capture at 2.5 s in a run of
  // 60 frames. Status 1 goes with well-formed options whose assets, script or sandbox file cannot
  // be used.
  const struct {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
    // Set only for the run of its own row; the default lets the other rows leave it out.
    std::map<std::string, std::string> env = {};
  } cases[] = {
      {"a frame count too large", {"--frames", "99999999999999999999"}, 2,
       "squish: option '--frames': 99999999999999999999 is too large (at most 9223372036854775807)"},
      {"a headless run without an end", {"--headless", "--data-dir", data}, 2,
       "squish: a headless run needs '--frames N' or '--input FILE' to know when to end"},
      {"an unknown scene", {"--headless", "--frames", "5", "--scene", "NoSuch", "--data-dir", data}, 2,
       "squish: there is no scene 'NoSuch'; the scenes are: Blobmesh, HomeScene, InitScene, Placeholder, SlimePlay, SplashScene"},
      {"a capture after the end", {"--headless", "--frames", "60", "--capture", "2.5:" + Path("x.png"), "--data-dir", data},
       2, "squish: the capture at 2.5 s comes after the run's last frame (frame 60, at 1 s)"},
      {"a seed below zero", {"--seed", "-1"}, 2, "squish: option '--seed' needs a whole number of at least 0, not '-1'"},
      {"no assets folder", {"--headless", "--frames", "5", "--data-dir", data}, 1,
       "squish: there is no assets folder at '/nonexistent/assets'", {{"SQUISH_ASSETS", "/nonexistent/assets"}}},
      {"a missing input script", {"--headless", "--input", Path("missing.txt"), "--data-dir", data}, 1,
       "squish: cannot read the input script '" + Path("missing.txt") + "': there is no such file"},
      {"a folder as input script", {"--headless", "--input", Path("folder"), "--data-dir", data}, 1,
       "squish: cannot read the input script '" + Path("folder") + "': it is a folder, not a file"},
      {"a binary input script", {"--headless", "--input", Path("binary.txt"), "--data-dir", data}, 1,
       "squish: the input script is not valid: " + Path("binary.txt") +
           ":1: expected 'at <seconds>' to start the line, found '\\x7fELF\\x02\\x01\\x1b[2J\\x80\\xff'"},
      {"a missing sandbox file", {"--headless", "--frames", "5", "--sandbox", Path("none.json"), "--data-dir", data}, 1,
       "squish: the sandbox configuration cannot be used: " + Path("none.json") + ": cannot be read: there is no such file"},
  };
  // The checks do not stop the loop, so one wrong message does not hide the rows after it; `what`
  // tells which row failed.
  for (const auto& c : cases) {
    ProgramRun run = Run(c.args, {.env = c.env});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << c.what << ": raw control codes reached the terminal";
  }

  const auto locked = squish_test::UnreadableFile(dir_);
  // An empty path means that no file could be made unreadable, as can happen for root. The skip
  // comes after the table, so those rows have been checked by then.
  if (locked.empty()) GTEST_SKIP() << "no file here is unreadable to this process";
  ProgramRun run = Run({"--headless", "--input", locked.string(), "--data-dir", data});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("cannot read the input script '" + locked.string() + "': permission denied"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace app_test
