// What a program calls once after making its Engine to get input and sound going:
//   engine::PlatformSetupOptions o;
//   o.inputScript = options.inputFile;      // --input FILE (empty: none)
//   o.pollWindowEvents = !options.headless;
//   if (!engine::SetUpInputAndAudio(engine, o)) return 1;   // the script's fault is in the log
// Adds the InputSystem (polling the window's events when asked), the scripted source when a file is
// given, and the AudioSystem with the device opened (a device that cannot open is logged and the
// game stays silent; that is not a failure). False only when the script cannot be read or is
// malformed ("<file>:<line>: <what is wrong>" in the log); the systems are added all the same.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace engine {

struct PlatformSetupOptions {
  std::filesystem::path inputScript;
  bool pollWindowEvents = true;
  bool openAudio = true;
  // Sound in frame time rather than real time (fast headless runs).
  bool audioClockFollowsFrames = false;
};

bool SetUpInputAndAudio(Engine& engine, const PlatformSetupOptions& options);

}  // namespace engine
