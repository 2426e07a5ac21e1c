#include "game/foundation/bg_game_canvas.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/helper_manager.h"

namespace {

// The canvas size and the rect's own size, the canvas brought up to date first (its rectangle
// follows the screen only after a layout pass). False, with a warning, when either is missing or
// the rect has no area to divide by.
bool Sizes(const char* who, engine::Component* self, engine::Canvas* canvas, engine::Vector2& canvasSize,
           engine::Vector2& rectSize) {
  auto* rt = self->GetGameObject()->GetTransformAs<engine::RectTransform>();
  if (canvas == nullptr || rt == nullptr) {
    engine::Log::Warning(std::string(who) + ": no canvas or no rect transform; the scale is left as it is");
    return false;
  }
  engine::Canvas::ForceUpdateCanvases();
  canvasSize = HelperManager::GetSizeOfCanvas(canvas);
  rectSize = rt->Size();
  if (rectSize.x <= 0.0f || rectSize.y <= 0.0f) {
    engine::Log::Warning(std::string(who) + ": the rect has no size; the scale is left as it is");
    return false;
  }
  return true;
}

void Uniform(engine::Component* self, float m) { self->GetTransform()->SetLocalScale({m, m, m}); }

}  // namespace

void BgGameCanvas::Start() {
  engine::Vector2 c, r;
  if (!Sizes("BgGameCanvas", this, _canvas.Get(), c, r)) return;
  const float rx = c.x / r.x, ry = c.y / r.y;
  if (IsUseMaxSize) {
    Uniform(this, std::max(rx, ry));
  } else if (rx < 1.0f || ry < 1.0f) {
    Uniform(this, std::min(rx, ry));
  }
}

void ScaleObjectWithCanvas::Start() {
  engine::Vector2 c, r;
  if (!Sizes("ScaleObjectWithCanvas", this, canvas.Get(), c, r)) return;
  const float ry = c.y / r.y;
  if (!isWidh) {
    Uniform(this, ry);
    return;
  }
  const float width = r.x + xAdd;
  if (width <= 0.0f) {
    engine::Log::Warning("ScaleObjectWithCanvas: the rect's width plus xAdd is not above 0; the scale is left as it is");
    return;
  }
  const float rx = c.x / width;
  Uniform(this, isFlowWidh ? rx : std::min(rx, ry));
}
