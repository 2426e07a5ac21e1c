/*
 * Moves a panel in and out with one float tween per direction, whose value sets the position and,
 * with useFade, the scale. Show activates the panel, lets PreAnimIn set the start pose and AnimIn
 * travel to orginPos; Hide travels from wherever the panel stands to orginPos + offsetOut. Awake
 * has to store orginPos before either runs, since both paths are measured from it. Target ties
 * each tween to the panel, so that a kill by transform reaches it.
 */
#include "game/foundation/ui_anim_base.h"

#include <memory>
#include <utility>

#include "engine/math/math.h"
#include "engine/tween/engine_tweens.h"

void UIAnimBase::Awake() {
  rectTransform = engine::Ref<engine::RectTransform>(GetGameObject()->GetTransformAs<engine::RectTransform>());
  const engine::Vector3 p = GetTransform()->LocalPosition();
  orginPos = {p.x, p.y};
}

void UIAnimBase::OnEnable() {
  if (rectTransform && playonEnable) Show();
}

void UIAnimBase::OnDisable() { engine::KillTweens(GetTransform(), true); }

void UIAnimBase::Target(engine::Tween& tween) {
  // The panel's transform is the target (so killing the panel's tweens finds it); the tween also
  // ends, without callbacks, when this component goes.
  const engine::HandleId self = Handle();
  // Handles are captured instead of pointers, so the check can still be made after the component
  // or its panel is destroyed.
  const engine::HandleId panel = GetTransform()->Handle();
  tween.SetTarget(engine::TargetOf(GetTransform()),
                  [self, panel] { return engine::Object::IsAlive(self) && engine::Object::IsAlive(panel); });
}

void UIAnimBase::Place(engine::Vector2 p) { GetTransform()->SetLocalPosition({p.x, p.y, 0.0f}); }

void UIAnimBase::Show(std::function<void()> actionOnShowStart, std::function<void()> actionOnShowCompleted,
                      std::function<void()> actionOnHideCompleted_) {
  GetGameObject()->SetActive(true);
  if (actionOnShowStart) actionOnShowStart();
  actionOnHideCompleted = std::move(actionOnHideCompleted_);
  PreAnimIn();
  AnimIn(std::move(actionOnShowCompleted));
}

void UIAnimBase::PreAnimIn() {
  engine::KillTweens(GetTransform(), true);
  Place(orginPos + offsetIn);
  if (useFade) GetTransform()->SetLocalScale(engine::Vector3::Zero());
}

void UIAnimBase::AnimIn(std::function<void()> onComplete) {
  const engine::Vector3 start = GetTransform()->LocalPosition();
  const engine::Vector2 p0{start.x, start.y};
  // v is the progress from p0 to orginPos: from (1, 1) to (0, 0), v = 0.25 places the panel at
  // (0.75, 0.75). Only the position is clamped, so an ease that overshoots can take the scale past
  // 1 but not the panel past its resting place.
  engine::Tween tween = engine::Tweens::FromTo<float>(0.0f, 1.0f, timeIn, [this, p0](float v) {
    if (useFade) GetTransform()->SetLocalScale({v, v, v});
    Place(p0 + (orginPos - p0) * engine::Clamp01(v));
  });
  tween.SetDelay(delayIn).SetEase(easeIn).SetUpdate(true);
  Target(tween);
  tween.OnComplete([this, once = std::make_shared<bool>(false), onComplete = std::move(onComplete)] {
    // The flag sits behind a shared pointer so that copies of this callback share it; if a
    // callback below deactivates the panel, OnDisable completes its tweens and these steps must
    // not run again.
    if (std::exchange(*once, true)) return;
    if (useFade) GetTransform()->SetLocalScale(engine::Vector3::One());
    Place(orginPos);
    if (onComplete) onComplete();
    _OnShowCompleted();
    if (PlaySessionCanChangeShop) {
      if (bool* canChange = PlaySessionCanChangeShop()) *canChange = true;
    }
  });
}

void UIAnimBase::Hide(std::function<void()> onComplete) {
  engine::KillTweens(GetTransform(), false);
  const engine::Vector2 e = orginPos + offsetOut;
  const engine::Vector3 start = GetTransform()->LocalPosition();
  const engine::Vector2 p0{start.x, start.y};
  // Here v is the distance still to go: at 1 the panel is at p0, at 0.5 halfway, at 0 at e.
  engine::Tween tween = engine::Tweens::FromTo<float>(1.0f, 0.0f, timeOut, [this, p0, e](float v) {
    if (useFade) GetTransform()->SetLocalScale({v, v, v});
    Place(e + (p0 - e) * engine::Clamp01(v));
  });
  tween.SetDelay(delayOut).SetEase(easeOut).SetUpdate(true);
  Target(tween);
  // The deactivation at the end runs OnDisable, which completes this panel's tweens, this one
  // included while its completion is still running: the steps run once all the same.
  tween.OnComplete([this, e, once = std::make_shared<bool>(false), onComplete = std::move(onComplete)] {
    if (std::exchange(*once, true)) return;
    if (useFade) GetTransform()->SetLocalScale(engine::Vector3::Zero());
    Place(e);
    if (onComplete) onComplete();
    if (actionOnHideCompleted) actionOnHideCompleted();
    _OnHideCompleted();
    // Deactivation comes last, after the callbacks and the hook have run.
    GetGameObject()->SetActive(false);
  });
}

void UIAnimBase::SetHide() { GetGameObject()->SetActive(false); }
