/*
 * Drives coroutines through a shared state that records what each one is waiting for. A co_await
 * goes through await_transform, which fills in that wait; a runner's Resume pass later asks
 * WaitOver whether it has ended, and ResumeNow runs the next step. A routine first started by its
 * parent's co_await is stepped through that parent, not from the runner's list. Stopping destroys
 * the frame at once unless it is executing, in which case ResumeNow does so after the step.
 * Finished entries leave the list only when no pass or first step is under way.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {
namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Predicate, Operation, Child };

struct RoutineState {
  std::coroutine_handle<Routine::promise_type> handle;
  RoutineRunner* runner = nullptr;
  bool started = false;
  bool done = false;
  bool stopped = false;
  // True while a step is on the stack. Resuming or destroying the frame then would be undefined
  // behaviour, so StepState and DestroyFrame both check it.
  bool running = false;

  WaitKind wait = WaitKind::None;
  int64_t frame = 0;             // frame in which it suspended
  bool suspendedAtEndOfFrame = false;
  double until = 0;
  std::function<bool()> predicate;
  bool negate = false;
  AsyncOperation* operation = nullptr;
  std::shared_ptr<AsyncOperation> keepOperation;
  std::shared_ptr<RoutineState> child;
  // True when the parent's co_await started the child: the parent then steps it, and stopping the
  // parent stops it too. A child that was already started is only watched.
  bool childOwned = false;
  std::exception_ptr error;

  ~RoutineState() {
    if (handle) handle.destroy();
  }
  bool Finished() const { return done || stopped; }
  void ClearWait() {
    wait = WaitKind::None;
    predicate = nullptr;
    operation = nullptr;
    keepOperation.reset();
    child.reset();
    childOwned = false;
  }
  // Destroys the frame unless it is executing; then the step that runs it does this afterwards.
  void DestroyFrame() {
    if (running || !handle) return;
    ClearWait();
    // The member is cleared first, so code reached from a local's destructor finds no handle, and
    // ~RoutineState does not destroy the frame a second time.
    auto h = handle;
    handle = {};
    h.destroy();
  }
};

namespace {
bool g_inEndOfFrame = false;

void Suspend(RoutineState& s, WaitKind kind) {
  s.wait = kind;
  s.frame = Time::FrameCount();
  s.suspendedAtEndOfFrame = g_inEndOfFrame;
}

std::string Where(const RoutineState& s) {
  const Object* owner = s.runner != nullptr ? s.runner->Owner() : nullptr;
  if (owner == nullptr) return "in a routine";
  return "in a routine of " + TypeName(typeid(*owner)) + " '" + owner->Name() + "'";
}

void LogError(const RoutineState& s, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Exception(std::string(e.what()) + " (" + Where(s) + ")");
  } catch (...) {
    Log::Exception("unknown exception (" + Where(s) + ")");
  }
}

void Stop(RoutineState& s) {
  if (s.stopped || s.done) return;
  // Set before the child is stopped and the frame destroyed, so a Stop made again from a
  // destructor returns at once.
  s.stopped = true;
  if (s.child && s.childOwned) Stop(*s.child);
  s.DestroyFrame();
}

// Runs one step. The caller holds `s` alive.
void ResumeNow(const std::shared_ptr<RoutineState>& s) {
  // The old wait is dropped before the step, because the step's next co_await writes a new one
  // into the same fields.
  s->ClearWait();
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->error) {
    LogError(*s, s->error);
    s->error = nullptr;
    s->done = true;
  } else if (s->handle.done()) {
    s->done = true;
  }
  if (s->Finished()) {
    s->DestroyFrame();
  }
}

bool WaitOver(RoutineState& s, RoutinePhase phase) {
  int64_t now = Time::FrameCount();
  if (s.wait == WaitKind::EndOfFrame) {
    // A routine that suspends during the Update pass of frame 10 resumes at the end of frame 10.
    // One that suspends in the end-of-frame pass of frame 10 resumes in that of frame 11, so a
    // loop on this wait runs once a frame.
    return phase == RoutinePhase::EndOfFrame && (now > s.frame || !s.suspendedAtEndOfFrame);
  }
  if (phase != RoutinePhase::Update || now <= s.frame) return false;
  switch (s.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::ScaledTime:
      return Time::TimeSinceStartup() >= s.until;
    case WaitKind::RealTime:
      return Time::RealtimeSinceStartup() >= s.until;
    case WaitKind::Predicate:
      // WaitUntil has negate false and is over on true. WaitWhile has negate true, so a predicate
      // still giving true yields true != true and keeps waiting.
      return s.predicate() != s.negate;
    case WaitKind::Operation:
      return s.operation == nullptr || s.operation->IsDone();
    default:
      return false;
  }
}

// One pass over a routine at `phase`: steps its owned child first, then resumes it when its wait is over.
void StepState(const std::shared_ptr<RoutineState>& s, RoutinePhase phase) {
  if (s->Finished() || s->running || !s->handle) return;
  if (s->wait == WaitKind::Child) {
    std::shared_ptr<RoutineState> child = s->child;
    if (s->childOwned) StepState(child, phase);
    // The child's step may have stopped this parent, so the parent is checked again. If the child
    // has just ended, control falls through and the parent resumes in this same pass.
    if (!child->Finished() || s->Finished()) return;
  } else {
    bool over;
    try {
      over = WaitOver(*s, phase);
    } catch (...) {
      // A predicate that throws ends its routine like a throwing step.
      LogError(*s, std::current_exception());
      s->done = true;
      s->DestroyFrame();
      return;
    }
    if (!over || s->Finished()) return;
  }
  ResumeNow(s);
}

void StartState(const std::shared_ptr<RoutineState>& s, RoutineRunner* runner) {
  s->started = true;
  s->runner = runner;
  ResumeNow(s);
}

}  // namespace
}  // namespace detail

using detail::RoutineState;
using detail::SimpleAwaiter;
using detail::WaitKind;

// ---- promise ----

Routine Routine::promise_type::get_return_object() {
  auto s = std::make_shared<RoutineState>();
  s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
  // A raw pointer back: the state owns the frame, and a shared pointer held inside the frame would
  // form a cycle that keeps both alive.
  state = s.get();
  return Routine(std::move(s));
}

void Routine::promise_type::unhandled_exception() noexcept { state->error = std::current_exception(); }

SimpleAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  detail::Suspend(*state, WaitKind::ScaledTime);
  // At 12.0 with a wait of 0.5 this gives 12.5; the routine resumes in the first later Update pass
  // at or past that time.
  state->until = Time::TimeSinceStartup() + w.seconds;
  return {false};
}

SimpleAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  detail::Suspend(*state, WaitKind::RealTime);
  state->until = Time::RealtimeSinceStartup() + w.seconds;
  return {false};
}

SimpleAwaiter Routine::promise_type::await_transform(NextFrame) {
  detail::Suspend(*state, WaitKind::NextFrame);
  return {false};
}

SimpleAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
  detail::Suspend(*state, WaitKind::EndOfFrame);
  return {false};
}

SimpleAwaiter Routine::promise_type::await_transform(const WaitUntil& w) {
  if (!w.predicate || w.predicate()) return {true};
  detail::Suspend(*state, WaitKind::Predicate);
  state->predicate = w.predicate;
  state->negate = false;
  return {false};
}

SimpleAwaiter Routine::promise_type::await_transform(const WaitWhile& w) {
  if (!w.predicate || !w.predicate()) return {true};
  detail::Suspend(*state, WaitKind::Predicate);
  state->predicate = w.predicate;
  state->negate = true;
  return {false};
}

SimpleAwaiter Routine::promise_type::await_transform(const WaitFor& w) {
  if (w.operation == nullptr || w.operation->IsDone()) return {true};
  detail::Suspend(*state, WaitKind::Operation);
  state->operation = w.operation;
  state->keepOperation = w.keep;
  return {false};
}

detail::ChildAwaiter Routine::promise_type::await_transform(const Routine& child) { return {child.state_, state}; }

bool detail::ChildAwaiter::await_ready() const noexcept { return !child || child->Finished(); }

bool detail::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
  // Returning true leaves the parent suspended, false resumes it at once. A child that ends in its
  // first step therefore lets the parent go on within its current step.
  bool owned = false;
  if (!child->started) {
    // Its first step runs now, under the parent's runner.
    owned = true;
    StartState(child, parent->runner);
    if (parent->Finished()) return true;  // the child's step stopped us: suspend, the frame goes next
    if (child->Finished()) return false;
  } else if (child.get() == parent) {
    Log::Error("a routine cannot wait on itself");
    return false;
  }
  parent->wait = WaitKind::Child;
  parent->frame = Time::FrameCount();
  parent->child = child;
  parent->childOwned = owned;
  return true;
}

bool Routine::Started() const { return state_ && state_->started; }
bool Routine::Done() const { return state_ && state_->Finished(); }

bool RoutineHandle::Running() const {
  auto s = state_.lock();
  return s && s->started && !s->Finished();
}

// ---- runner ----

RoutineRunner::~RoutineRunner() {
  for (auto& s : routines_) detail::Stop(*s);
  for (auto& s : routines_) s->runner = nullptr;
}

RoutineHandle RoutineRunner::Start(Routine routine) {
  std::shared_ptr<RoutineState> s = routine.State();
  if (!s || s->Finished()) return {};
  if (s->started) {
    Log::Warning("a routine that is already running was started again; it keeps running once");
    return RoutineHandle(s);
  }
  // Listed before its first step, so a StopAll called from within that step reaches it as well.
  routines_.push_back(s);
  ++iterating_;  // a step may stop routines of this runner; compact only after it
  detail::StartState(s, this);
  --iterating_;
  Compact();
  return RoutineHandle(s);
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
  auto s = handle.state_.lock();
  // A nested child carries its parent's runner, so it can be stopped here although it is not in
  // routines_. Its waiting parent then resumes the next time it is stepped.
  if (!s || s->runner != this) return;
  detail::Stop(*s);
  Compact();
}

void RoutineRunner::Stop(const Routine& routine) {
  const auto& s = routine.State();
  if (!s || s->runner != this) return;
  detail::Stop(*s);
  Compact();
}

void RoutineRunner::StopAll() {
  // Stopping may run destructors of routine locals, which may start or stop routines: walk a copy.
  auto snapshot = routines_;
  for (auto& s : snapshot) detail::Stop(*s);
  Compact();
}

void RoutineRunner::Resume(RoutinePhase phase) {
  if (routines_.empty()) return;
  bool wasEnd = detail::g_inEndOfFrame;
  detail::g_inEndOfFrame = phase == RoutinePhase::EndOfFrame;
  ++iterating_;
  size_t end = routines_.size();  // routines started during the pass already ran their first step
  for (size_t i = 0; i < end && i < routines_.size(); ++i) {
    // Held by value: a step may start routines, and the push_back could reallocate the vector
    // under a reference.
    std::shared_ptr<RoutineState> s = routines_[i];
    detail::StepState(s, phase);
  }
  --iterating_;
  detail::g_inEndOfFrame = wasEnd;
  Compact();
}

size_t RoutineRunner::Count() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->Finished(); }));
}

void RoutineRunner::Compact() {
  // Counts nested passes and first steps. Erasing during one would shift entries under Resume's
  // index, so the outermost call does the compacting.
  if (iterating_ > 0) return;
  std::erase_if(routines_, [](const auto& s) { return s->Finished(); });
}

}  // namespace engine
