// Tween shortcuts for UI properties, on the shared tween manager with the component as target
// (so KillTweens(component) finds them and they die with it).
#pragma once

#include "engine/tween/engine_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Tween DoFade(CanvasGroup* group, float endAlpha, float duration);
Tween DoFade(Graphic* graphic, float endAlpha, float duration);
Tween DoColor(Graphic* graphic, Color end, float duration);
Tween DoFillAmount(Image* image, float end, float duration);
Tween DoAnchorPos(RectTransform* rect, Vector2 end, float duration);
Tween DoSizeDelta(RectTransform* rect, Vector2 end, float duration);

}  // namespace engine
