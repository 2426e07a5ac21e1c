// Command-line options of the squish program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The seed of a headless run that names none, so that two such runs play out alike.
inline constexpr uint32_t kHeadlessSeed = 1;

// A frame to save as PNG: the first frame whose game time reaches `time` seconds.
struct Capture {
  double time = 0;
  std::filesystem::path file;
};

struct AppOptions {
  bool headless = false;       // no window; game time moves 1/60 s a frame and frames run flat out
  int64_t frames = -1;         // stop after this many frames; -1 = until asked to quit (or, headless,
                               // one second after the input script's last event)
  std::filesystem::path dataDir;  // empty = the default persistent folder
  std::string scene = "InitScene";
  std::filesystem::path screenshot;  // write the last frame here as PNG; empty = none
  std::vector<Capture> captures;     // further frames to save, in the order given
  std::filesystem::path inputScript;  // timed pointer and key events to play; empty = none
  std::filesystem::path sandbox;  // the services' sandbox configuration; empty = the defaults
  std::optional<uint32_t> seed;   // seeds the game's random numbers; headless runs default to kHeadlessSeed
  bool help = false;

  // True when some frame is saved as a picture.
  bool SavesPictures() const { return !screenshot.empty() || !captures.empty(); }
};

struct ParseResult {
  AppOptions options;
  std::string error;  // empty when the command line was good
  bool Ok() const { return error.empty(); }
};

// `args` without the program name. Accepts "--name value" and "--name=value".
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText(std::string_view program);

}  // namespace app
