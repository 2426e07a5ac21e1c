// Pumps the window's SDL events at the start of every frame: quit requests, focus and minimise
// changes (the engine's pause and focus hooks and the ad SDK's app-state notifier), resizes (screen
// metrics), and pointer and key events for the input state. A scripted input file, when given, is
// played on top by the run's unscaled time.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/input/window_input.h"
#include "engine/render/graphics_device.h"

namespace app {

// Copies the device's pixel size and scale into the engine's and the ad SDK's screen metrics.
void UpdateScreenMetrics(engine::GraphicsDevice& device);

class WindowEventsSystem final : public engine::EngineSystem {
 public:
  explicit WindowEventsSystem(engine::Engine& engine) : engine_(engine) {}
  // False when the file cannot be read or has a bad line (logged with its line number).
  bool LoadScript(const std::filesystem::path& file);
  void OnInput() override;

 private:
  void HandleWindowEvent(const SDL_WindowEvent& event);

  engine::Engine& engine_;
  engine::WindowInputSource window_;
  std::unique_ptr<engine::ScriptedInputSource> script_;
};

}  // namespace app
