// The program's reactions to window events that are not input: focus and minimise changes reach
// the engine's pause and focus hooks and the ad SDK's app-state notifier; size changes reach the
// ad SDK's screen metrics. The input system reads the window's events and hands these on.
#pragma once

#include <SDL_events.h>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/render/graphics_device.h"

namespace app {

// Copies the device's pixel size and scale into the engine's and the ad SDK's screen metrics.
void UpdateScreenMetrics(engine::GraphicsDevice& device);

// Owned by the engine like any system, so its subscription lasts exactly as long as the input
// system it listens to.
class WindowEventsSystem final : public engine::EngineSystem {
 public:
  WindowEventsSystem(engine::Engine& engine, engine::InputSystem& input);
  ~WindowEventsSystem() override;
  void Handle(const SDL_Event& event);

 private:
  engine::Engine& engine_;
  engine::InputSystem& input_;
};

}  // namespace app
