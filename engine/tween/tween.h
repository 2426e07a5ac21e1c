// Tweens: values driven over time by a setter, sequences of them, delayed calls and shakes.
//
// A `Tween` (or `Sequence`) is a handle: a shared reference to the running tween's state. It stays
// safe to use after the tween has ended (it then reports !IsActive() and ignores settings). Tweens are
// created by a `TweenManager` and advanced by its `Update(scaledDt, unscaledDt)`; they run on one
// thread, the one that calls Update.
//
// Timeline of a tween: an optional delay, then `loops` cycles of `duration` seconds (Restart plays
// each cycle from the start; Yoyo plays every second cycle backwards; -1 loops forever). The start
// value of a `To` tween is read from its getter when the tween starts, i.e. after its delay. The last
// step of a finite tween writes its end value exactly (the start value for an even Yoyo count).
//
// Callbacks, in the order they run on a step: OnStart (once, when the delay has elapsed), the setter,
// OnUpdate (after every step), OnComplete (once, after the final value), OnKill (once, whenever the
// tween stops: completed or killed). A tween whose liveness test fails is killed without any
// callback. A tween, or another one, may be killed or completed from inside any callback.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/math/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_id.h"

namespace engine {

enum class LoopType : uint8_t { Restart, Yoyo };

class TweenManager;
class Sequence;

namespace tween_detail {

// Completion tolerance: a timeline this close to its end counts as ended, so that steps such as ten
// of 0.02 s end a 0.2 s tween on the tenth step despite rounding.
inline constexpr double kEndEpsilon = 1e-6;

class Core {
 public:
  virtual ~Core() = default;

  // Settings.
  float delay = 0.0f;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  Ease ease = kDefaultEase;
  float overshoot = kDefaultOvershoot;
  const void* target = nullptr;
  std::function<bool()> alive;
  TweenId id;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  // State.
  bool started = false;    // the delay has elapsed and the start values are taken
  bool killed = false;     // no longer active (completed or killed)
  bool completed = false;
  bool paused = false;
  bool nested = false;     // owned by a sequence, not by the manager
  bool targetDied = false;
  double delayElapsed = 0.0;
  double position = 0.0;   // time into the cycles, [0, Total()]

  virtual double Duration() const = 0;  // one cycle
  double Total() const { return loops < 0 ? INFINITY : Duration() * loops; }
  bool Infinite() const { return loops < 0; }
  bool TargetAlive() const { return !alive || alive(); }

  // One step of a top-level tween: delay, then timeline, then completion.
  void Advance(double dt);
  // Moves the timeline to `pos`; `events` false moves values only (no callbacks).
  void GoTo(double pos, bool events);
  // A sequence's step of a nested tween: GoTo plus OnComplete when it reaches its end going forward.
  void NestedStep(double pos, bool events);
  // Jumps to the end, running every callback still due, then OnComplete; the tween is then killed.
  void CompleteNow();
  void Kill();
  void KillSilently();  // the target died: no callbacks

 protected:
  virtual void StartContent() {}
  // Sets the content (one cycle, in [0, Duration()]) to `content`.
  virtual void MoveContent(double content, bool events) = 0;
  // True when intermediate cycles matter (sequences with callbacks); values need only the last.
  virtual bool Sweeps() const { return false; }
  // Between Restart cycles: to the start (or, playing backwards, the end) without callbacks.
  virtual void RewindContent(bool /*toEnd*/) {}
  virtual void ReleaseContent() {}
  void Invoke(const std::function<void()>& fn);
  void CycleOf(double pos, int64_t& cycle, double& local) const;
  double ContentIn(int64_t cycle, double local) const;

 public:
  // Stops without any callback and drops the callbacks (teardown, errors, a dying sequence).
  void Discard();

 private:
  friend struct Busy;
  void Finish();
  void Release();
  int busy_ = 0;             // callbacks and moves on the stack: release waits for 0
  bool inMove_ = false;
  bool completing_ = false;
  bool completeRequested_ = false;
};

// Keeps a core's callbacks alive while any of them runs (a callback may kill its own tween).
struct Busy {
  explicit Busy(Core& c) : core(c) { ++core.busy_; }
  ~Busy() {
    if (--core.busy_ == 0 && core.killed) core.Release();
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
  Core& core;
};

inline float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 LerpValue(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Vector4 LerpValue(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
inline Color LerpValue(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Shortest signed way from angle a to angle b in degrees, in [-180, 180).
float DeltaAngle(float a, float b);

template <class T>
class ValueCore final : public Core {
 public:
  std::function<T()> getter;
  std::function<void(T)> setter;
  T start{};
  T end{};
  float duration = 0.0f;
  bool hasFrom = false;     // `start` is given, not read from the getter
  bool shortestAngles = false;  // Vector3 Euler angles: each axis goes the shortest way round

  double Duration() const override { return duration; }

 protected:
  void StartContent() override {
    if (!hasFrom && getter) start = getter();
    if constexpr (std::is_same_v<T, Vector3>) {
      if (shortestAngles) {
        pathEnd_ = {start.x + DeltaAngle(start.x, end.x), start.y + DeltaAngle(start.y, end.y),
                    start.z + DeltaAngle(start.z, end.z)};
        return;
      }
    }
    pathEnd_ = end;
  }
  void MoveContent(double content, bool) override {
    if (!setter) return;
    const float t = duration > 0.0f ? static_cast<float>(content / duration) : 1.0f;
    if (t >= 1.0f) {
      setter(end);
    } else if (t <= 0.0f) {
      setter(start);
    } else {
      setter(LerpValue(start, pathEnd_, EvaluateEase(ease, t, overshoot)));
    }
  }
  void ReleaseContent() override {
    getter = nullptr;
    setter = nullptr;
  }

 private:
  T pathEnd_{};
};

}  // namespace tween_detail

// Handle of a tween. Default-constructed handles are empty: every query is false, every call a no-op.
class Tween {
 public:
  Tween() = default;

  bool Empty() const { return core_ == nullptr; }
  // Not yet completed or killed (waiting, in its delay, playing or paused).
  bool IsActive() const { return core_ && !core_->killed; }
  // Active and not paused (a tween in its delay is playing).
  bool IsPlaying() const { return IsActive() && !core_->paused; }
  bool IsComplete() const { return core_ && core_->completed; }
  // Time into the cycles (without the delay).
  float Elapsed() const { return core_ ? static_cast<float>(core_->position) : 0.0f; }
  // One cycle's length.
  float Duration() const { return core_ ? static_cast<float>(core_->Duration()) : 0.0f; }
  const void* Target() const { return core_ ? core_->target : nullptr; }
  TweenId Id() const { return core_ ? core_->id : TweenId(); }

  // Stops the tween; with `complete`, first runs its completion steps (see Complete()).
  void Kill(bool complete = false);
  // Jumps to the end now: sets the end value, runs sequence callbacks not yet run, OnComplete, and
  // kills the tween. A tween with infinite loops ends at the end of its forward cycle. A nested tween
  // is completed by its sequence only (the call is ignored with a warning).
  void Complete();
  void Pause();
  void Play();

  // Settings; they return the handle for chaining. Delay, loops and timing are for tweens that have
  // not started (and are not yet in a sequence).
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
  Tween& SetUpdate(bool unscaled);  // true: unscaled time, independent of the time scale
  // The object the tween belongs to (for KillTarget), and an optional liveness test: when it fails
  // the tween is killed without further callbacks.
  Tween& SetTarget(const void* target, std::function<bool()> alive = {});
  Tween& SetId(TweenId id);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  bool operator==(const Tween& other) const { return core_ == other.core_; }

 protected:
  explicit Tween(std::shared_ptr<tween_detail::Core> core) : core_(std::move(core)) {}
  bool CanConfigure(const char* what) const;

  std::shared_ptr<tween_detail::Core> core_;

  friend class TweenManager;
  friend class Sequence;
};

// A timeline of tweens and callbacks. Items are placed when added: Append at the current end, Join at
// the start of the item added before, Insert at a given time. A sequence is built before it starts
// (on the manager's next pass); tweens added to it leave the manager and play as the sequence does.
// A tween whose target dies kills its whole sequence. In one step, items are played in time order
// (ties in the order they were added), so callbacks run between the tweens around them.
class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);

  // Settings with the sequence's own type for chaining. A sequence's timeline is linear unless an
  // ease is set on it.
  Sequence& SetEase(Ease ease, float overshoot = kDefaultOvershoot) { Tween::SetEase(ease, overshoot); return *this; }
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetUpdate(bool unscaled) { Tween::SetUpdate(unscaled); return *this; }
  Sequence& SetTarget(const void* target, std::function<bool()> alive = {}) { Tween::SetTarget(target, std::move(alive)); return *this; }
  Sequence& SetId(TweenId id) { Tween::SetId(std::move(id)); return *this; }
  Sequence& OnStart(std::function<void()> fn) { Tween::OnStart(std::move(fn)); return *this; }
  Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
  Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
  Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }

 private:
  explicit Sequence(std::shared_ptr<tween_detail::Core> core) : Tween(std::move(core)) {}
  bool AddChild(double at, const Tween& tween, bool setLastStart);
  bool AddCallback(double at, std::function<void()> fn);

  friend class TweenManager;
};

}  // namespace engine
