// The render step of the frame: every enabled camera, by depth, into its target or the screen; then
// the frame is presented. Add it to the Engine once: engine.AddSystem<RenderSystem>().
#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace engine {

class RenderSystem final : public EngineSystem {
 public:
  void OnRender() override;
  // Present after drawing (on by default; a program that presents itself turns it off).
  void SetPresent(bool on) { present_ = on; }
  uint64_t FramesRendered() const { return frames_; }

 private:
  bool present_ = true;
  uint64_t frames_ = 0;
};

}  // namespace engine
