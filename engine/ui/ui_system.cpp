/*
 * Joins the UI to the frame and to pointer input. Draw brings the canvases up to date, rebuilds
 * the quad list and submits one draw for each batch, and the raycaster runs the same layout update
 * before its hit test, so both work on the same positions. The raycaster is registered for exactly
 * the lifetime of the system that holds it.
 */
#include "engine/ui/ui_system.h"

#include "engine/input/event_system.h"
#include "engine/input/screen.h"
#include "engine/render/graphics_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Made on first use and then kept. It stands in for a batch without a texture, so the quads show
// their vertex colours unchanged.
Texture2D* WhiteTexture() {
  static std::shared_ptr<Texture2D> tex = [] {
    auto t = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32);
    t->SetName("ui_white");
    std::vector<Color32> px(4, Color32{255, 255, 255, 255});
    t->SetPixels32(px);
    t->Apply(false);
    return t;
  }();
  return tex.get();
}
}  // namespace

// Hits are appended, so what other raycasters have already put into `hits` stays.
void UIRaycaster::Raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) {
  // Layouts as of now: elements made or moved this frame are hit where they will be drawn.
  Canvas::ForceUpdateCanvases();
  auto results = RaycastUI(screenPoint);
  for (size_t i = 0; i < results.size(); ++i) {
    PointerHit h;
    h.gameObject = results[i].gameObject;
    h.sortingOrder = results[i].sortingOrder;
    h.distance = static_cast<float>(i);
    h.worldPosition = {screenPoint.x, screenPoint.y, 0};
    hits.push_back(h);
  }
}

UISystem::UISystem() { EventSystem::AddRaycaster(&raycaster_); }

UISystem::~UISystem() { EventSystem::RemoveRaycaster(&raycaster_); }

UISystem* UISystem::Install(Engine& engine) {
  // A second Install returns the system already there and leaves both present flags as they are.
  if (auto* s = engine.GetSystem<UISystem>()) return s;
  auto* ui = static_cast<UISystem*>(engine.AddSystem(std::make_unique<UISystem>()));
  if (auto* render = engine.GetSystem<RenderSystem>()) {
    // One system must present: if the RenderSystem kept doing it, the frame would go out before
    // the UI is drawn over it.
    render->SetPresent(false);
    ui->SetPresent(true);
  }
  return ui;
}

void UISystem::OnShutdown() { list_.Clear(); }

void UISystem::Draw() {
  Canvas::ForceUpdateCanvases();
  BuildUIDrawList(list_);
  auto* dev = GraphicsDevice::Current();
  // The list has been built by now even without a device, so LastDrawList still describes the
  // frame.
  if (dev == nullptr || list_.batches.empty()) return;
  DrawList draws;
  for (const UIDrawBatch& b : list_.batches) {
    Texture* tex = b.texture ? b.texture.get() : WhiteTexture();
    draws.DrawQuads(std::span<const SpriteVertex>(list_.vertices.data() + b.firstVertex, b.vertexCount), tex,
                    nullptr, true);
  }
  // Canvases lay out in screen pixels, drawn 1:1 into the target.
  CameraView view;
  if (auto active = RenderTexture::Active()) {
    view.SetPixelRect({0, 0, static_cast<float>(active->Width()), static_cast<float>(active->Height())});
  } else {
    view.SetPixelRect({0, 0, static_cast<float>(dev->PixelWidth()), static_cast<float>(dev->PixelHeight())});
  }

  RenderTargetInfo target;
  // Nothing is cleared, as that would wipe what the cameras have drawn.
  target.clear = ClearFlags::Nothing;
  Graphics::Render(view, draws, target);
}

void UISystem::OnRender() {
  Draw();
  if (present_) {
    // Draw may have returned early for want of batches; the frame is presented all the same, or a
    // screen without UI would not appear.
    if (auto* dev = GraphicsDevice::Current()) dev->Present();
  }
}

}  // namespace engine
