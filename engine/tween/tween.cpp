/*
 * Runs the timeline of every tween: a step's delta first uses up the delay, then moves `position`,
 * which is mapped to a cycle and a place in it and handed to the content as a value, a shake
 * offset or a sequence's items. Sequences drive their children through the same GoTo, but without
 * the children's own delay stepping or final kill. Callbacks can re-enter at any point, so the
 * code tests `killed` again after calls that may run one. The `busy_` count holds back the release
 * of callbacks until the outermost call has unwound. The handle classes at the end check state
 * before they change a core.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/tween/tween_internal.h"

namespace engine {
namespace tween_detail {

// The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 it is -340,
// which becomes 20. A gap of exactly 180 comes out as -180.
float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d >= 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// ---- Core ---------------------------------------------------------------------------------------

void Core::CycleOf(double pos, int64_t& cycle, double& local) const {
  // The end belongs to the last cycle, not to one after it: with 3 cycles of 2 s, position 6 gives
  // cycle 2 at local 2, where the division below would give cycle 3 at 0. An inner boundary does
  // go to the next cycle: position 2 gives cycle 1 at 0. Callers keep a zero duration away from
  // the division.
  const double d = Duration();
  if (!Infinite() && pos >= Total()) {
    cycle = loops - 1;
    local = d;
    return;
  }
  cycle = static_cast<int64_t>(std::floor(pos / d));
  local = std::clamp(pos - static_cast<double>(cycle) * d, 0.0, d);
}

// Odd Yoyo cycles are mirrored: with a 2 s cycle, 0.5 s into cycle 1 shows the content at 1.5.
double Core::ContentIn(int64_t cycle, double local) const {
  return (loopType == LoopType::Yoyo && (cycle & 1) != 0) ? Duration() - local : local;
}

// The target is tested again before each callback, because an earlier callback or setter in the
// same step may have freed it. `killed` is not tested here, since OnKill runs with it already set.
void Core::Invoke(const std::function<void()>& fn) {
  if (!fn) return;
  if (!TargetAlive()) {
    KillSilently();
    return;
  }
  Busy busy(*this);
  // A copy, so that a callback may replace itself (or be dropped) while it runs.
  const std::function<void()> call = fn;
  call();
}

void Core::Advance(double dt) {
  if (killed || paused) return;
  if (!(dt > 0.0)) dt = 0.0;  // a negative or NaN delta never runs a tween backwards
  Busy busy(*this);
  if (!TargetAlive()) {
    KillSilently();
    return;
  }
  // Time beyond the delay is carried into the timeline: with a delay of 0.5, 0.4 already waited
  // and a step of 0.2, the tween starts and moves on by 0.1.
  if (delayElapsed < delay) {
    delayElapsed += dt;
    if (delayElapsed < static_cast<double>(delay) - kEndEpsilon) return;
    dt = std::max(0.0, delayElapsed - static_cast<double>(delay));
    delayElapsed = delay;
  }
  if (Duration() <= 0.0) {
    // Nothing to play: the end value once, whatever the loops.
    GoTo(0.0, true);
    if (!killed) Finish();
    return;
  }
  double next = position + dt;
  const bool finite = !Infinite();
  // Snapping to the exact total makes the last step write the end value and lets the comparison
  // after GoTo succeed despite rounding or a step that is too long.
  if (finite && next >= Total() - kEndEpsilon) next = Total();
  GoTo(next, true);
  if (killed) return;
  if (finite && position >= Total()) Finish();
}

// Shared by top-level steps, completion and a sequence's moves of its children. The first call
// also starts the content, so start values are read only when the timeline is first reached.
void Core::GoTo(double pos, bool events) {
  if (killed) return;
  Busy busy(*this);
  if (!TargetAlive()) {
    KillSilently();
    return;
  }
  if (!started) {
    // Set before any callback runs, so a re-entrant call cannot start the content twice and
    // OnStart can no longer change delay or loops.
    started = true;
    StartContent();
    if (events) Invoke(onStart);
    if (killed) return;
  }
  const double old = position;
  position = pos;
  {
    // While the flag is set, CompleteNow only records a request. The destructor clears it even
    // when a setter throws.
    struct MoveScope {
      bool& flag;
      explicit MoveScope(bool& f) : flag(f) { flag = true; }
      ~MoveScope() { flag = false; }
    } scope(inMove_);
    const double d = Duration();
    if (d <= 0.0) {
      MoveContent(0.0, events);
    } else if (!Sweeps()) {
      // Plain values skip the cycles in between: with four 1 s Yoyo cycles, position 3.25 is cycle
      // 3 at 0.25, so only content 0.75 is written.
      int64_t c = 0;
      double l = 0.0;
      CycleOf(pos, c, l);
      MoveContent(ContentIn(c, l), events);
    } else {
      // Every cycle crossed is played in turn, so that each one's callbacks run.
      int64_t c0 = 0, c1 = 0;
      double l0 = 0.0, l1 = 0.0;
      CycleOf(old, c0, l0);
      CycleOf(pos, c1, l1);
      // With 1 s cycles, going from 0.5 to 2.25 plays cycle 0 to its end, all of cycle 1, then
      // cycle 2 up to 0.25. Restart rewinds between them; Yoyo needs no rewind, as its next cycle
      // begins where the last one stopped.
      if (pos >= old) {
        for (int64_t c = c0; c <= c1 && !killed; ++c) {
          if (c > c0 && loopType == LoopType::Restart) RewindContent(false);
          if (!killed) MoveContent(ContentIn(c, c == c1 ? l1 : d), events);
        }
      } else {
        for (int64_t c = c0; c >= c1 && !killed; --c) {
          if (c < c0 && loopType == LoopType::Restart) RewindContent(true);
          if (!killed) MoveContent(ContentIn(c, c == c1 ? l1 : 0.0), events);
        }
      }
    }
  }
  if (killed) return;
  // Handled after the scope above has closed, or CompleteNow would defer again. OnUpdate is left
  // out here because the completing GoTo runs it.
  if (completeRequested_) {
    completeRequested_ = false;
    CompleteNow();
    return;
  }
  if (events) Invoke(onUpdate);
}

void Core::NestedStep(double pos, bool events) {
  const double total = Total();
  // Taken before GoTo changes `position`, so OnComplete runs on arrival at the end and not on
  // later calls there. The child is not killed, because a Yoyo or Restart cycle may play it again.
  const bool wasBefore = !started || position < total;
  GoTo(pos, events);
  if (killed) return;
  if (pos >= total) {
    if (events && wasBefore) {
      completed = true;
      Invoke(onComplete);
    }
  } else {
    completed = false;
  }
}

// Works on a paused tween and on one still in its delay, which it skips. A request made while the
// completion itself is moving values is dropped by the `completing_` test.
void Core::CompleteNow() {
  if (killed || completing_ || completed) return;  // also from inside its own OnComplete
  if (nested) {
    Log::Warning("Tween: a tween inside a sequence completes with its sequence only");
    return;
  }
  if (inMove_) {
    // Called from inside this tween's own step (a setter or a nested callback): the step finishes
    // first, then the completion runs, so callbacks keep their order.
    completeRequested_ = true;
    return;
  }
  Busy busy(*this);
  if (!TargetAlive()) {
    KillSilently();
    return;
  }
  completing_ = true;
  delayElapsed = delay;
  if (Infinite()) {
    // End with the current cycle; a Yoyo cycle that plays backwards is followed by one forward cycle,
    // so the tween ends on its end value.
    int64_t c = 0;
    double l = 0.0;
    if (Duration() > 0.0) CycleOf(position, c, l);
    // Makes the total finite, so GoTo has an end to go to. With 1 s Yoyo cycles at position 1.5, c
    // is 1, loops becomes 2 and then 3, and the tween ends at 3.
    loops = static_cast<int>(c + 1);
    if (loopType == LoopType::Yoyo && (c & 1) != 0) ++loops;
  }
  GoTo(Total(), true);
  completing_ = false;
  if (killed) return;
  Finish();
}

void Core::Finish() {
  // Set before OnComplete so that Complete() called from it does nothing. The tween still counts
  // as active during OnComplete; if that callback kills it, OnKill has already run and the test
  // below prevents a second run.
  completed = true;
  Invoke(onComplete);
  if (killed) return;
  killed = true;
  Invoke(onKill);
}

void Core::Kill() {
  if (killed) return;
  Busy busy(*this);
  // Set before OnKill, so a Kill from inside that callback returns at once.
  killed = true;
  Invoke(onKill);
}

void Core::KillSilently() {
  // A core that was already killed still gets `targetDied` once, since a sequence reads that flag
  // to decide whether it must die too.
  if (killed && targetDied) return;
  killed = true;
  targetDied = true;
  if (busy_ == 0) Release();
}

void Core::Discard() {
  killed = true;
  if (busy_ == 0) Release();
}

void Core::Release() {
  // Moved out first: dropping a callback may drop the last reference to this core.
  auto start = std::move(onStart);
  auto update = std::move(onUpdate);
  auto complete = std::move(onComplete);
  auto kill = std::move(onKill);
  auto live = std::move(alive);
  // A moved-from std::function has an unspecified value, so the members are emptied explicitly.
  onStart = onUpdate = onComplete = onKill = nullptr;
  alive = nullptr;
  ReleaseContent();
}

// ---- SequenceCore -------------------------------------------------------------------------------

void SequenceCore::Place(Item item, bool setLastStart) {
  // A child takes up its delay plus all its cycles: placed at 1 with a delay of 0.5 and two 1 s
  // cycles, it ends at 3.5. The sequence only grows, so an item that ends earlier leaves its
  // length alone.
  const double length = item.child ? item.child->delay + item.child->Total() : 0.0;
  if (setLastStart) lastStart = item.at;
  duration = std::max(duration, item.at + length);
  items.push_back(std::move(item));
}

double SequenceCore::Eased(double content) const {
  // Also avoids dividing by zero for an empty timeline. An overshooting ease can give a time
  // outside the timeline or send it backwards for a while; PlayTo clamps it for each child.
  if (ease == Ease::Linear || duration <= 0.0) return content;
  return duration * EvaluateEase(ease, static_cast<float>(content / duration), overshoot);
}

// Going from 0 to 3 with a child spanning 1 to 2 and a callback at 1.5 plays to 1, 1.5, 2 and then
// 3. The callback thus sees the child halfway, and a child reaches its end before later items
// begin.
void SequenceCore::MoveContent(double content, bool events) {
  const double t = Eased(content);
  if (t == cursor_) return;
  const bool forward = t > cursor_;
  const double lo = std::min(t, cursor_);
  const double hi = std::max(t, cursor_);
  // Stop at every item's start and end between here and there, in time order.
  std::vector<double> stops;
  auto add = [&](double b) {
    if (b > lo && b < hi) stops.push_back(b);
  };
  for (const Item& item : items) {
    if (item.child) {
      const double s = ChildStart(item);
      add(s);
      add(s + item.child->Total());
    } else {
      add(item.at);
    }
  }
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  if (!forward) std::reverse(stops.begin(), stops.end());
  for (double b : stops) {
    PlayTo(b, events);
    if (killed) return;
  }
  PlayTo(t, events);
}

void SequenceCore::PlayTo(double t, bool events) {
  const double from = cursor_;
  const bool forward = t >= from;
  // Items are only appended before the sequence starts, so the list is stable here.
  for (size_t i = 0; i < items.size() && !killed; ++i) {
    Item& item = items[i];
    if (!item.child) {
      // The interval leaves out where the cursor was and includes where it goes, so a callback on
      // a stop runs once. For one at 1, the move 0 to 1 runs it and the move 1 to 1.5 does not.
      const bool crossed = forward ? (from < item.at && item.at <= t) : (t <= item.at && item.at < from);
      if (events && crossed) Invoke(item.callback);
      continue;
    }
    const std::shared_ptr<Core> child = item.child;
    if (child->killed) {
      // A child killed by hand is just skipped, while one whose target died takes the sequence
      // with it.
      if (child->targetDied) KillSilently();
      continue;
    }
    const double s = ChildStart(item);
    // A child not yet reached stays unstarted, so its getter reads the value left by the items
    // before it.
    if (t < s && !child->started) continue;
    const double local = std::clamp(t - s, 0.0, child->Total());
    // Avoids repeating the setter and OnUpdate of a child that is finished or has not moved. The
    // `started` test still lets a new child begin at local 0, which equals its initial position.
    if (child->started && local == child->position) continue;
    child->NestedStep(local, events);
    if (child->targetDied) KillSilently();
  }
  if (!killed) cursor_ = t;
}

void SequenceCore::RewindContent(bool toEnd) {
  if (toEnd) {
    for (size_t i = 0; i < items.size() && !killed; ++i) {
      const auto child = items[i].child;
      if (child && child->started && !child->killed) child->GoTo(child->Total(), false);
    }
    // Beyond every item, so playing backwards also crosses a callback placed exactly at the end.
    cursor_ = INFINITY;
  } else {
    // Backwards, so that the first tween on a shared target leaves its start value last.
    for (size_t i = items.size(); i-- > 0 && !killed;) {
      // If the first item moves a value from 0 to 1 and the second from 1 to 2, the second writes
      // 1 and then the first writes 0, where the new cycle begins.
      const auto child = items[i].child;
      if (child && child->started && !child->killed) {
        child->GoTo(0.0, false);
        // GoTo leaves this flag alone; only NestedStep would have cleared it.
        child->completed = false;
      }
    }
    // Below zero rather than zero, so a callback at time 0 is crossed again in the new cycle.
    cursor_ = -1.0;
  }
}

// Children are discarded without callbacks, so their OnKill does not run when the sequence ends.
// The list is emptied first, so code reached from here finds no items.
void SequenceCore::ReleaseContent() {
  std::vector<Item> dropped = std::move(items);
  items.clear();
  for (Item& item : dropped) {
    if (item.child) item.child->Discard();
  }
}

// ---- ShakeCore ----------------------------------------------------------------------------------

namespace {

// An even height and an even angle around the axis spread directions evenly over the sphere.
Vector3 RandomDirection(TweenRandom& random) {
  const float z = random.Range(-1.0f, 1.0f);
  const float a = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Normalised(Vector3 v) {
  const float m = std::sqrt(Vector3::Dot(v, v));
  // A vector too short to divide by falls back to the x axis.
  return m > 1e-6f ? v / m : Vector3{1, 0, 0};
}

}  // namespace

// Builds the whole path up front from the seed, as offsets from the value read now. A vibrato of
// 10 over 0.5 s gives 5 points; with the zero offset at each end that makes 7 entries and 6 legs.
void ShakeCore::StartContent() {
  base_ = getter ? getter() : Vector3{};
  TweenRandom random(seed);
  const int points = std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
  offsets_.assign(1, Vector3{});
  Vector3 dir = RandomDirection(random);
  for (int i = 0; i < points; ++i) {
    if (i > 0) {
      // Each point swings to the opposite side of the one before, then is turned by up to
      // `randomness` degrees.
      dir = -dir;
      if (randomness > 0.0f) {
        Vector3 axis = Vector3::Cross(dir, RandomDirection(random));
        // Nearly parallel vectors give no usable axis. The direction cannot be parallel to both z
        // and y, so one of the fallbacks works.
        if (Vector3::Dot(axis, axis) < 1e-8f) axis = Vector3::Cross(dir, Vector3{0, 0, 1});
        if (Vector3::Dot(axis, axis) < 1e-8f) axis = Vector3::Cross(dir, Vector3{0, 1, 0});
        const float angle = random.Range(-randomness, randomness);
        dir = Normalised(Quaternion::AngleAxis(angle, Normalised(axis)) * dir);
      }
    }
    // With 5 points the fading strengths are 1, 0.8, 0.6, 0.4 and 0.2.
    const float magnitude = fadeOut ? static_cast<float>(points - i) / static_cast<float>(points) : 1.0f;
    offsets_.push_back(Vector3::Scale(dir * magnitude, strength));
  }
  offsets_.push_back(Vector3{});
}

void ShakeCore::MoveContent(double content, bool) {
  if (!setter) return;
  const float t = duration > 0.0f ? static_cast<float>(content / duration) : 1.0f;
  // Both ends write the base value itself, so no remainder of the shake stays behind.
  if (t <= 0.0f || t >= 1.0f || offsets_.size() < 2) {
    setter(base_);
    return;
  }
  const size_t legs = offsets_.size() - 1;
  // Clamped because an overshooting ease would index outside the offsets. With 6 legs, an eased
  // 0.6 gives p = 3.6, which is 0.6 of the way from offset 3 to offset 4.
  const double p = std::clamp(static_cast<double>(EvaluateEase(ease, t, overshoot)), 0.0, 1.0) *
                   static_cast<double>(legs);
  // At p equal to `legs` this stays on the last leg with f = 1 instead of reading past the end.
  const size_t k = std::min(static_cast<size_t>(p), legs - 1);
  const float f = static_cast<float>(p - static_cast<double>(k));
  setter(base_ + LerpValue(offsets_[k], offsets_[k + 1], f));
}

// ---- TweenRandom --------------------------------------------------------------------------------

uint64_t TweenRandom::Next() {
  // The state moves by a fixed odd step and wraps, so it visits every 64-bit value before
  // repeating and any seed works, zero included. The lines below only mix the bits of the result.
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The top 24 bits fit a float exactly, so the result is in [0, 1) and cannot round up to 1.
float TweenRandom::Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }

}  // namespace tween_detail

// ---- Tween handle -------------------------------------------------------------------------------

void Tween::Kill(bool complete) {
  // A tween inside a sequence is not stopped this way, because Complete() ignores it.
  if (complete) {
    Complete();
    return;
  }
  const auto core = core_;  // keeps the core alive even if a callback drops this handle
  if (!core) return;
  // A standard exception from a callback ends here: it is logged and the tween dropped without
  // further callbacks. Other thrown types pass through to the caller.
  try {
    core->Kill();
  } catch (const std::exception& e) {
    Log::Exception(e);
    core->Discard();
  }
}

void Tween::Complete() {
  const auto core = core_;
  if (!core || core->killed) return;
  try {
    core->CompleteNow();
  } catch (const std::exception& e) {
    Log::Exception(e);
    core->Discard();
  }
}

void Tween::Pause() {
  // Advance checks this flag but a sequence's steps do not, so a paused child still moves with its
  // sequence.
  if (core_) core_->paused = true;
}

void Tween::Play() {
  if (core_) core_->paused = false;
}

bool Tween::CanConfigure(const char* what) const {
  if (!core_ || core_->killed) return false;
  // A null `what` marks a setting that may change until the tween is killed. Delay and loops are
  // locked earlier, because a sequence has already computed its length from them.
  if (what && (core_->started || core_->nested)) {
    Log::Warning(std::string("Tween: ") + what + " is ignored once a tween has started or joined a sequence");
    return false;
  }
  return true;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (CanConfigure(nullptr)) {
    // Read on every step, so a change during play makes the value jump to the new curve.
    core_->ease = ease;
    core_->overshoot = overshoot;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (CanConfigure("SetDelay")) core_->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (CanConfigure("SetLoops")) {
    // Any negative count means forever and 0 plays once: -5 becomes -1, 0 becomes 1.
    core_->loops = loops < 0 ? -1 : std::max(1, loops);
    core_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (CanConfigure(nullptr)) core_->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(const void* target, std::function<bool()> alive) {
  if (CanConfigure(nullptr)) {
    core_->target = target;
    // Calling without a test removes one set before, and the target then counts as alive.
    core_->alive = std::move(alive);
  }
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  if (CanConfigure(nullptr)) core_->id = std::move(id);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  if (CanConfigure(nullptr)) core_->onStart = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (CanConfigure(nullptr)) core_->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (CanConfigure(nullptr)) core_->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  if (CanConfigure(nullptr)) core_->onKill = std::move(fn);
  return *this;
}

// ---- Sequence handle ----------------------------------------------------------------------------

bool Sequence::AddChild(double at, const Tween& tween, bool setLastStart) {
  // All checks come before any change, so a refused tween keeps its settings and stays
  // independent. The test against `core_` stops a sequence from containing itself.
  if (!core_ || core_->killed) return false;
  if (core_->started || core_->nested) {
    Log::Warning("Sequence: items can only be added before the sequence starts or is nested");
    return false;
  }
  const auto child = tween.core_;
  if (!child || child == core_ || child->killed || child->started || child->nested) {
    Log::Warning("Sequence: only a new tween (not started, not in a sequence) can be added");
    return false;
  }
  if (child->Infinite()) {
    Log::Warning("Sequence: a tween with infinite loops plays once inside a sequence");
    // An infinite child would give the sequence an infinite length, and nothing could be appended
    // after it.
    child->loops = 1;
  }
  // From here on the child's delay and loops are locked and Complete() on it is refused.
  child->nested = true;
  child->delayElapsed = 0.0;
  static_cast<tween_detail::SequenceCore&>(*core_).Place({std::max(0.0, at), child, {}}, setLastStart);
  return true;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (core_) AddChild(static_cast<tween_detail::SequenceCore&>(*core_).duration, tween, true);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  // Callbacks do not move `lastStart`, so a Join after AppendCallback still lines up with the last
  // tween added.
  if (core_) AddChild(static_cast<tween_detail::SequenceCore&>(*core_).lastStart, tween, true);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  AddChild(atSeconds, tween, true);
  return *this;
}

bool Sequence::AddCallback(double at, std::function<void()> fn) {
  if (!core_ || core_->killed) return false;
  if (core_->started || core_->nested) {
    Log::Warning("Sequence: items can only be added before the sequence starts or is nested");
    return false;
  }
  static_cast<tween_detail::SequenceCore&>(*core_).Place({std::max(0.0, at), nullptr, std::move(fn)}, false);
  return true;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  AddCallback(atSeconds, std::move(fn));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // Placed at the current end, so it does not lengthen the sequence.
  if (core_) AddCallback(static_cast<tween_detail::SequenceCore&>(*core_).duration, std::move(fn));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (!core_ || core_->killed || core_->started || core_->nested) return *this;
  // Only the end moves, so the next Append lands after the gap.
  static_cast<tween_detail::SequenceCore&>(*core_).duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!core_ || core_->killed || core_->started || core_->nested) return *this;
  auto& seq = static_cast<tween_detail::SequenceCore&>(*core_);
  const double d = std::max(0.0f, seconds);
  // Everything shifts together, `lastStart` included, so a later Join stays aligned. With items at
  // 0 and 1 and a duration of 2, an interval of 0.5 gives 0.5, 1.5 and 2.5.
  for (auto& item : seq.items) item.at += d;
  seq.lastStart += d;
  seq.duration += d;
  return *this;
}

}  // namespace engine
