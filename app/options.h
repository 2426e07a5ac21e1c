// Command-line options of the squish program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct AppOptions {
  bool headless = false;       // no window; with --frames the frames run as fast as possible
  int64_t frames = -1;         // stop after this many frames; -1 = until asked to quit
  std::filesystem::path dataDir;  // empty = the default persistent folder
  std::string scene = "SlimePlay";
  std::filesystem::path screenshot;  // write the last frame here as PNG; empty = none
  std::filesystem::path inputScript;  // timed pointer and key events to play; empty = none
  std::filesystem::path sandbox;  // the services' sandbox configuration; empty = the defaults
  bool help = false;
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
