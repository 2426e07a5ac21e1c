// The program's wiring: where the data folder, the log file, the service stand-ins and the engine
// systems (window, input, rendering, audio, tweens) are set up. New platform modules plug in here.
#pragma once

#include <filesystem>
#include <string>

#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

// Points the persistent data folder at `dir` (empty: the default) and opens the log file there.
void ConfigureDataFolder(const std::filesystem::path& dir);
// Registers every scene of the build list.
void RegisterScenes();
// Registers the stand-ins' sandbox sections, loads the sandbox file (`chosen`, or the defaults under
// assets/sandbox) and applies it. False with `error` set when the file is malformed.
bool ConfigureServices(const std::filesystem::path& chosen, std::string& error);
// Opens the window (or the offscreen surface when headless) and adds the engine systems of this
// run. False with `error` set when the graphics device or the input script cannot be opened.
bool InstallSystems(engine::Engine& engine, const AppOptions& options, std::string& error);
// Work after the last frame: the screenshot, saving the preference store, closing devices.
bool Finish(const AppOptions& options, std::string& error);

}  // namespace app
