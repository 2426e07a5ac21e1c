// Slides a UI panel into its resting place when shown and out again when hidden, optionally growing
// it from nothing and shrinking it back. The tweens run on unscaled time with the panel's own
// transform as their target, so KillTweens(panel) finds them.
//
// States: at rest (active, at orginPos, scale 1), showing, hiding, hidden (inactive, at
// orginPos + offsetOut, scale 0 with useFade). Show and Hide start from any state; a hide stops a
// running show without its completion, a show first completes a running hide, and deactivating the
// panel by other means completes a running tween at once.
//
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

class UIAnimBase : public engine::Component {
 public:
  // How a completed show reaches the current play session: a lookup that gives the session's
  // isCanChangeShop flag, or nullptr while there is no session. Unset: there is never a session.
  static inline std::function<bool*()> PlaySessionCanChangeShop;

  // Scene data.
  bool useFade = false;
  bool playonEnable = false;
  engine::Ease easeIn = engine::Ease::OutCubic;
  float timeIn = 0.25f;
  engine::Vector2 offsetIn{1.0f, 1.0f};
  float delayIn = 0.0f;
  engine::Ease easeOut = engine::Ease::InCubic;
  float timeOut = 0.175f;
  engine::Vector2 offsetOut{1.0f, 1.0f};
  float delayOut = 0.0f;
  // Taken at creation.
  engine::Vector2 orginPos{};
  engine::Ref<engine::RectTransform> rectTransform;
  // The hide-completed action given to the last Show, run at the end of every later hide.
  std::function<void()> actionOnHideCompleted;
  bool playWithParent = false;

  void Show(std::function<void()> actionOnShowStart = {}, std::function<void()> actionOnShowCompleted = {},
            std::function<void()> actionOnHideCompleted = {});
  void Hide(std::function<void()> onComplete = {});
  // Kills the running tweens (completing them) and places the panel at its start position.
  void PreAnimIn();
  // The show tween.
  void AnimIn(std::function<void()> onComplete = {});
  // Deactivates the panel at once.
  void SetHide();

  virtual void _OnShowCompleted() {}
  virtual void _OnHideCompleted() {}

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnEnable() override;

 private:
  void Target(engine::Tween& tween);
  // Local position (x, y, 0).
  void Place(engine::Vector2 p);
};
