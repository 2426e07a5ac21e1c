/*
 * Steps the headless schedule on its own, with no engine or picture, and compares which frame is
 * the last, which frames are drawn and which files are saved. A table of options and script ends
 * goes through one helper that plays a schedule to its last frame and checks the clock on the way.
 * The search for captures that come too late is tested separately, without stepping.
 */
#include <gtest/gtest.h>

#include "app/run.h"

namespace app {
namespace {

// Serves both as the result of a run and as the expected value in the table, whose rows fill the
// fields in this order.
struct Frames {
  int64_t last = 0;                  // the number of the last frame
  std::vector<int64_t> drawn;        // frames drawn (each one saves a picture)
  std::vector<std::string> saved;    // files in the order saved
};

Frames Play(const AppOptions& options, double scriptEnd, int64_t stopAt = -1) {
  HeadlessSchedule schedule(options, scriptEnd);
  Frames out;
  double time = 0;
  for (;;) {
    HeadlessSchedule::Frame f = schedule.Next(f.number + 1 == stopAt);
    time += f.delta;  // as the engine adds it up
    // The comparison is exact. Adding a constant 1/60 would drift through rounding, so the deltas
    // must make the running sum land on number / 60 every time.
    EXPECT_EQ(time, f.time) << "frame " << f.number;
    EXPECT_EQ(f.time, static_cast<double>(f.number) / 60.0) << "frame " << f.number;
    if (f.draw) out.drawn.push_back(f.number);
    for (const auto& file : f.saves) out.saved.push_back(file.string());
    if (f.last) {
      out.last = f.number;
      return out;
    }
  }
}

TEST(HeadlessSchedule, EndsAndDrawsOnTheRightFrames) {
  // A frame count of -1 leaves the end to the script.
  auto with = [](int64_t frames, std::vector<Capture> captures, std::string screenshot) {
    AppOptions o;
    o.headless = true;
    o.frames = frames;
    o.captures = std::move(captures);
    o.screenshot = screenshot;
    return o;
  };
  // Frames count from 1, so a capture at 0.0 falls on frame 1. One at 1.5001 misses frame 90, at
  // 1.5 s, and takes 91. Files of one frame keep the order of the options, with the screenshot
  // last: a.png precedes b.png although 0.1 is later than 0.09.
  const struct {
    const char* what;
    AppOptions options;
    double scriptEnd;
    int64_t stopAt;
    Frames want;
  } cases[] = {
      {"frame count, nothing saved", with(120, {}, ""), -1, -1, {120, {}, {}}},
      {"script end plus one second", with(-1, {}, ""), 1.7, -1, {162, {}, {}}},
      {"script ending on a frame's time", with(-1, {}, ""), 0.5, -1, {90, {}, {}}},
      {"empty script", with(-1, {}, ""), 0, -1, {60, {}, {}}},
      {"frames win over the script", with(10, {}, ""), 1.7, -1, {10, {}, {}}},
      {"screenshot of the last frame", with(30, {}, "end.png"), -1, -1, {30, {30}, {"end.png"}}},
      {"captures at exact and in-between times",
       with(120, {{2.0, "two.png"}, {0.0, "zero.png"}, {1.5001, "late.png"}}, ""), -1, -1,
       {120, {1, 91, 120}, {"zero.png", "late.png", "two.png"}}},
      {"two captures and the screenshot in one frame", with(6, {{0.1, "a.png"}, {0.09, "b.png"}}, "end.png"), -1, -1,
       {6, {6}, {"a.png", "b.png", "end.png"}}},
      {"a stop signal ends with the screenshot", with(1000, {{5, "never.png"}}, "end.png"), -1, 42,
       {42, {42}, {"end.png"}}},
  };
  for (const auto& c : cases) {
    Frames got = Play(c.options, c.scriptEnd, c.stopAt);
    EXPECT_EQ(got.last, c.want.last) << c.what;
    EXPECT_EQ(got.drawn, c.want.drawn) << c.what;
    EXPECT_EQ(got.saved, c.want.saved) << c.what;
  }
}

TEST(HeadlessSchedule, FindsACaptureAfterTheLastFrame) {
  AppOptions o;
  o.frames = 60;
  o.captures = {{1.0, "last.png"}};
  // Frame 60 is at exactly 1.0 s, so this capture is still met.
  EXPECT_EQ(HeadlessSchedule(o, -1).CaptureAfterEnd(), nullptr) << "the last frame's own time";
  o.captures.push_back({1.01, "late.png"});
  const HeadlessSchedule schedule(o, -1);
  const Capture* late = schedule.CaptureAfterEnd();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->file, "late.png");
}

}  // namespace
}  // namespace app
