// The tween manager: creates tweens and advances them once a frame.
//
// Update(scaledDt, unscaledDt) advances, in creation order, every tween that existed when the pass
// began: unscaled tweens (SetUpdate(true)) by unscaledDt, the others by scaledDt. A tween made during
// a pass, e.g. in a callback, waits for the next pass; its first pass advances it by that pass's full
// delta. Main thread only (the thread that calls Update). `Tweens` forwards to the shared instance
// that the engine's frame updates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {

class TweenManager {
 public:
  template <class T>
  using Getter = std::type_identity_t<std::function<T()>>;
  template <class T>
  using Setter = std::type_identity_t<std::function<void(T)>>;

  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The shared manager (never destroyed, so tweens may outlive static objects at exit).
  static TweenManager& Instance();

  void Update(float scaledDt, float unscaledDt);

  // A tween from the getter's value (read when the tween starts) to `end`. T: float, Vector2,
  // Vector3, Vector4 or Color. The ease is kDefaultEase.
  template <class T>
  Tween To(Getter<T> getter, Setter<T> setter, T end, float duration) {
    auto core = std::make_shared<tween_detail::ValueCore<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->end = end;
    core->duration = duration > 0.0f ? duration : 0.0f;
    return Add(std::move(core));
  }
  // A tween of a value of its own, from `from` to `to`, written to `setter`.
  template <class T>
  Tween FromTo(T from, T to, float duration, Setter<T> setter) {
    auto core = std::make_shared<tween_detail::ValueCore<T>>();
    core->setter = std::move(setter);
    core->start = from;
    core->end = to;
    core->hasFrom = true;
    core->duration = duration > 0.0f ? duration : 0.0f;
    return Add(std::move(core));
  }
  // Euler angles in degrees; each axis turns the shortest way from where it is to `endDegrees`, and
  // the last step writes `endDegrees` as given.
  Tween ToAngles(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 endDegrees, float duration);
  Sequence NewSequence();
  // Calls `call` once after `delay` seconds (of scaled time unless SetUpdate(true)). The call is the
  // tween's OnComplete: Kill(true) runs it now, Kill() drops it.
  Tween DelayedCall(float delay, std::function<void()> call);
  // Shakes a value around where it is when the shake starts and ends exactly there. `strength` is the
  // largest offset per axis; vibrato the swings per second; randomness (0 to 180 degrees) how far each
  // swing turns from straight back; fadeOut shrinks the swings to the end. The path comes from the
  // manager's random generator (SetRandomSeed), so it repeats for a seed.
  Tween Shake(Getter<Vector3> getter, Setter<Vector3> setter, float duration, Vector3 strength,
              int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
  Tween Shake(Getter<Vector3> getter, Setter<Vector3> setter, float duration, float strength,
              int vibrato = 10, float randomness = 90.0f, bool fadeOut = true) {
    return Shake(std::move(getter), std::move(setter), duration, Vector3{strength, strength, strength}, vibrato,
                 randomness, fadeOut);
  }

  // Kill the active tweens whose target (or id) matches, in creation order; with `complete`, each runs
  // its completion steps first. Tweens inside sequences are not matched. Returns how many.
  int KillTarget(const void* target, bool complete = false);
  int KillId(const TweenId& id, bool complete = false);
  int KillAll(bool complete = false);
  // Drops every tween without any callback (teardown).
  void Clear();

  bool IsTweening(const void* target) const;
  int ActiveCount() const;
  void SetRandomSeed(uint64_t seed) { random_ = tween_detail::TweenRandom(seed); }

 private:
  template <class C>
  std::shared_ptr<C> Register(std::shared_ptr<C> core) {
    incoming_.push_back(core);
    return core;
  }
  Tween Add(std::shared_ptr<tween_detail::Core> core) { return Tween(Register(std::move(core))); }
  int KillWhere(const std::function<bool(const tween_detail::Core&)>& match, bool complete);

  std::vector<std::shared_ptr<tween_detail::Core>> active_;
  std::vector<std::shared_ptr<tween_detail::Core>> incoming_;
  bool updating_ = false;
  tween_detail::TweenRandom random_;
};

// Shortcuts to the shared manager.
struct Tweens {
  template <class T>
  static Tween To(TweenManager::Getter<T> getter, TweenManager::Setter<T> setter, T end, float duration) {
    return TweenManager::Instance().To<T>(std::move(getter), std::move(setter), end, duration);
  }
  template <class T>
  static Tween FromTo(T from, T to, float duration, TweenManager::Setter<T> setter) {
    return TweenManager::Instance().FromTo<T>(from, to, duration, std::move(setter));
  }
  static Sequence NewSequence() { return TweenManager::Instance().NewSequence(); }
  static Tween DelayedCall(float delay, std::function<void()> call) {
    return TweenManager::Instance().DelayedCall(delay, std::move(call));
  }
  static int KillTarget(const void* target, bool complete = false) {
    return TweenManager::Instance().KillTarget(target, complete);
  }
  static int KillId(const TweenId& id, bool complete = false) { return TweenManager::Instance().KillId(id, complete); }
};

}  // namespace engine
