// The program's wiring: where the data folder, the log file and the engine systems (window, input,
// rendering, audio, ...) are set up. New platform modules plug in here.
#pragma once

#include <filesystem>

#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

// Points the persistent data folder at `dir` (empty: the default) and opens the log file there.
void ConfigureDataFolder(const std::filesystem::path& dir);
// Registers every scene of the build list.
void RegisterScenes();
// Adds the engine systems of this run (none yet: no window, input or render system exists).
void InstallSystems(engine::Engine& engine, const AppOptions& options);

}  // namespace app
