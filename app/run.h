// A whole run of the program, from the checks at start to the last saved file.
//
// Headless runs are repeatable: game time moves a fixed 1/60 s a frame on the engine's manual
// clock (so input scripts' times are game seconds), the stand-ins' delays count the same time and
// what they have due is run before each frame, the game's random numbers start from a fixed seed,
// and only frames that are saved as pictures are drawn. A window run keeps real time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the run could not start or finish; the message says why
inline constexpr int kExitUsage = 2;   // the command line is wrong

// Game seconds per headless frame.
inline constexpr double kHeadlessStep = 1.0 / 60.0;

// Asks the run to end cleanly at the next frame on SIGINT and SIGTERM (a second one ends the
// process at once). Call it first thing in main.
void InstallStopSignals();
// True once a stop signal arrived.
bool StopRequested();

// The frames of a headless run: how long each is, which one is the last and which ones are drawn
// and saved. Frames are numbered from 1. Frame k's delta is chosen so that the engine's game time,
// which adds up the deltas, is exactly k / 60 (the double nearest to it): an event scripted at 1.5
// happens in frame 90 and a capture at 2 is frame 120, whatever the rounding of 1/60.
class HeadlessSchedule {
 public:
  // `scriptEnd`: the time of the input script's last event, or a negative value without a script.
  // Without --frames the run ends with the first frame at or after one second past the script's
  // end.
  HeadlessSchedule(const AppOptions& options, double scriptEnd);

  int64_t LastFrame() const { return lastFrame_; }
  static double TimeOf(int64_t frame) { return static_cast<double>(frame) / 60.0; }
  // The first --capture that comes after the last frame, if any.
  const Capture* CaptureAfterEnd() const;

  struct Frame {
    int64_t number = 0;
    double time = 0;   // game time in this frame
    double delta = 0;  // what the engine steps by to reach it
    bool last = false;
    bool draw = false;
    std::vector<std::filesystem::path> saves;  // pictures of this frame, in the order given
  };
  // What the next frame does; `stop` makes it the last (a stop signal).
  Frame Next(bool stop);

 private:
  std::vector<Capture> captures_;
  std::filesystem::path screenshot_;
  int64_t lastFrame_ = 0;
  int64_t number_ = 0;
  std::vector<bool> taken_;
};

// Called after every frame of a run with the frame's number (from 1) and its time: game seconds
// in a headless run, unscaled seconds in a window. Tools and tests watch a run through it; it may
// end the run with engine::Engine::Current()->RequestQuit().
using FrameWatch = std::function<void(int64_t frame, double time)>;

// Runs the program with parsed, valid options; gives the exit status. Messages for the person
// who started it go to stderr.
int Run(const AppOptions& options, const FrameWatch& watch = {});

}  // namespace app
