// The UI step of the frame and the pointer-over-UI raycaster.
//
// UISystem, in the render phase: brings every canvas up to date (Canvas::ForceUpdateCanvases),
// builds the draw list (ui_draw.h) and draws it over what the cameras drew, as screen-space quads
// batched by texture, canvases by sorting order; on the null backend the draws are recorded like
// any other. Install it after the RenderSystem: it then presents the frame itself, after the UI.
//
// UIRaycaster is the interface group's raycaster of the input module's event system; UISystem
// registers one. Its hits carry the canvas's sorting order, and their distance is their rank from
// the top (0 = topmost), so the event system's ordering agrees with the drawing.
#pragma once

#include "engine/core/engine.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/ui_draw.h"

namespace engine {

class UIRaycaster final : public IPointerRaycaster {
 public:
  int RaycasterGroup() const override { return Interface; }
  void Raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) override;
};

class UISystem final : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;
  // Adds the system to `engine` unless one is there; takes over presenting from a RenderSystem.
  static UISystem* Install(Engine& engine);

  void OnRender() override;
  void OnShutdown() override;

  // Present after drawing (Install turns it on when it took over from the RenderSystem).
  void SetPresent(bool on) { present_ = on; }
  bool Present() const { return present_; }
  // What the last frame drew.
  const UIDrawList& LastDrawList() const { return list_; }
  UIRaycaster& Raycaster() { return raycaster_; }
  // Draws the UI now, into the active render target or the screen (tools and tests).
  void Draw();

 private:
  UIRaycaster raycaster_;
  UIDrawList list_;
  bool present_ = false;
};

}  // namespace engine
