// The program's wiring: where the data folder, the log file, the service stand-ins and the engine
// systems (window, input, rendering, audio, tweens) are set up. New platform modules plug in here.
#pragma once

#include <filesystem>
#include <string>

#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

// Points the persistent data folder at `dir` (empty: the default) and opens the log file there.
// False, with `problem` set and no log file, when the folder cannot be made or written.
bool ConfigureDataFolder(const std::filesystem::path& dir, std::string& problem);
// Registers every scene of the build list.
void RegisterScenes();
// Registers the stand-ins' sandbox sections, loads the sandbox file (`chosen`, or the defaults under
// assets/sandbox) and applies it. False with `error` set when the file is malformed.
bool ConfigureServices(const std::filesystem::path& chosen, std::string& error);
// Opens the graphics device and adds the engine systems of this run: a window; headless, the
// offscreen surface with drawing off (the run turns it on for the frames it saves), or the null
// backend when no frame is saved. False with `error` set when the graphics device cannot be opened.
bool InstallSystems(engine::Engine& engine, const AppOptions& options, std::string& error);
// Work after the last frame: saving the preference store (unless `saveData` is off because the
// data folder cannot be written), closing devices.
void Finish(bool saveData);

}  // namespace app
