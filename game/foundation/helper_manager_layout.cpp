// HelperManager's canvas, conversion and scroll-into-view operations.
#include <algorithm>

#include "engine/render/camera.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/helper_manager.h"
#include "game/foundation/helpers.h"

engine::Vector2 HelperManager::GetSizeOfCanvas(engine::Canvas* canvas) {
  if (canvas == nullptr || canvas->GetRectTransform() == nullptr) return {};
  return canvas->GetRectTransform()->Size();
}

engine::Vector2 HelperManager::ConvertWorldToCanvasPoint(engine::Canvas* canvas, engine::Vector3 worldPosition) {
  engine::Camera* camera = engine::Camera::Main();
  // A missing canvas or rectangle gives the same (0, 0) as a missing camera, so a caller cannot
  // tell these cases from a point at the rectangle's origin.
  if (camera == nullptr || canvas == nullptr || canvas->GetRectTransform() == nullptr) return {};
  const engine::Vector3 screen = camera->WorldToScreenPoint(worldPosition);
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas->GetRectTransform(), {screen.x, screen.y},
                                                                   camera, local);
  return local;
}

void HelperManager::BringChildIntoView(engine::RectTransform* child, engine::RectTransform* contentPanel,
                                       engine::RectTransform* viewport, engine::ScrollRect* scrollRect,
                                       bool horizontalView, bool _immediately, float duration) {
  // Pending layout is applied before the local positions are read; otherwise a child just added or
  // resized would be measured at its old place.
  engine::Canvas::ForceUpdateCanvases();
  const engine::Vector3 v = viewport->LocalPosition();
  const engine::Vector3 c = child->LocalPosition();
  const engine::Vector3 content = contentPanel->LocalPosition();
  // The content moves opposite to the child's offset. With the viewport at x = -10 and the child
  // at x = 250, the target x is -(-10 + 250) = -240, while y stays as it was.
  const engine::Vector3 target = horizontalView ? engine::Vector3{-(v.x + c.x), content.y, 0.0f}
                                                : engine::Vector3{content.x, -(v.y + c.y), 0.0f};
  Helpers::MoveScrollContent(contentPanel, scrollRect, target, _immediately, duration);
}
