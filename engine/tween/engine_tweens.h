// Tweens in the engine: the frame's tween phase, engine objects as targets, shortcuts for
// transforms, setter-based hooks for the UI and audio modules, and a routine wait.
//
// Engine objects are tween targets by the address of their `Object` part (TargetOf), with a
// liveness test on their handle: when the object is freed its tweens are killed without callbacks.
// KillTweens(object) kills the tweens made with that object as target.
#pragma once

#include <functional>

#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine {

// Advances a tween manager (the shared one by default) in the frame's tween phase, with the frame's
// scaled and unscaled deltas. On shutdown every tween left is dropped without callbacks.
class TweenSystem : public EngineSystem {
 public:
  explicit TweenSystem(TweenManager& manager = TweenManager::Instance()) : manager_(manager) {}
  // Adds the system to `engine` unless one is there already; returns it.
  static TweenSystem* Install(Engine& engine);
  TweenManager& Manager() const { return manager_; }

  void OnTweens(float deltaTime, float unscaledDeltaTime) override { manager_.Update(deltaTime, unscaledDeltaTime); }
  void OnShutdown() override { manager_.Clear(); }

 private:
  TweenManager& manager_;
};

// The key an engine object is a target by.
inline const void* TargetOf(const Object* object) { return object; }
// Sets `object` as the tween's target, with its handle's liveness.
Tween& SetTargetObject(Tween& tween, const Object* object);
inline Tween&& SetTargetObject(Tween&& tween, const Object* object) {
  SetTargetObject(tween, object);
  return std::move(tween);
}
// Kills the shared manager's tweens whose target is `object`; with `complete`, completes each first.
int KillTweens(const Object* object, bool complete = false);

// Transform shortcuts (shared manager, target = the transform). `Local` moves and rotations work in
// the parent's space. Rotations take Euler degrees and turn the shortest way on each axis.
Tween DoLocalMove(Transform* transform, Vector3 end, float duration);
Tween DoMove(Transform* transform, Vector3 end, float duration);
Tween DoScale(Transform* transform, Vector3 end, float duration);
Tween DoScale(Transform* transform, float end, float duration);
Tween DoScaleX(Transform* transform, float end, float duration);
Tween DoScaleY(Transform* transform, float end, float duration);
Tween DoScaleZ(Transform* transform, float end, float duration);
Tween DoLocalRotate(Transform* transform, Vector3 endEuler, float duration);
Tween DoRotate(Transform* transform, Vector3 endEuler, float duration);
Tween DoShakeScale(Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
Tween DoShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);

// Setter-based hooks for properties that live in other modules: a colour, an alpha, a canvas
// group's alpha, an image's fill amount, the listener volume, ... e.g.
//   DoFloat(&AudioListener::Volume, &AudioListener::SetVolume, 0.0f, 0.5f).SetId("fade");
//   DoFloat(group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, 1, 1);
// With an `owner`, the tween's target is that object (and dies with it).
Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween DoFloat(const Object* owner, std::function<float()> getter, std::function<void(float)> setter, float end,
              float duration);
Tween DoColor(const Object* owner, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
              float duration);
// Only the alpha of a colour moves; r, g and b are read fresh at every step and kept.
Tween DoAlpha(const Object* owner, std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
              float duration);

// A routine's wait for a tween to end (completed or killed): `auto w = WaitForCompletion(t); co_await w;`
inline WaitUntil WaitForCompletion(const Tween& tween) {
  return WaitForCondition([tween] { return !tween.IsActive(); });
}

}  // namespace engine
