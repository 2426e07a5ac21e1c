// Routines: resumable steps written as C++20 coroutines.
//
//   engine::Routine Blink(Ref<Image> image) {
//     for (;;) {
//       co_await engine::WaitForSeconds(0.5f);
//       ...
//     }
//   }
//   component->StartCoroutine(Blink(image));
//
// A routine is lazy: nothing runs until a runner starts it; then its first step runs at once, up to
// its first co_await. It is resumed by the frame loop at two points: after the Update hooks (all
// waits but the end-of-frame one) and after rendering (WaitForEndOfFrame). Every suspending wait
// resumes at the earliest in the next frame, except WaitForEndOfFrame (the end of this frame) and a
// nested routine (the parent resumes in the same step in which the child ends). Predicate waits and
// waits on an operation that already hold do not suspend at all.
//
// A Routine value is a shared handle: copies name the same coroutine, which runs at most once, under
// the first runner that starts it; starting it again (on any runner) only logs a warning.
//
// Ownership: a component's routines are stopped when its object is deactivated or destroyed (not when
// the component alone is disabled). Stopping destroys the coroutine frame (its locals' destructors run);
// when a routine stops itself or its owner mid-step, the frame is destroyed right after that step.
// An exception that escapes a step is logged and ends that routine only (a parent waiting on it
// resumes).
//
// g++ 12: co_await a named local when the awaitable holds a std::function or a Routine
// (`auto w = WaitUntil(f); co_await w;`), never write a coroutine lambda with captures, and take no
// reference parameters into a routine that outlives the call.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/async_operation.h"

namespace engine {

class Object;
class RoutineRunner;
namespace detail {
struct RoutineState;
}

enum class RoutinePhase { Update, EndOfFrame };

// Waits. They are plain values: keep and reuse them freely.
struct WaitForSeconds {  // scaled time: stands still while the time scale is 0
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {  // real time
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};
// Polls IsDone() once a frame. The reference form does not keep the operation alive.
struct WaitFor {
  explicit WaitFor(AsyncOperation& op) : operation(&op) {}
  template <class Op>
  explicit WaitFor(std::shared_ptr<Op> op) : keep(std::move(op)), operation(keep.get()) {}
  std::shared_ptr<AsyncOperation> keep;
  AsyncOperation* operation;
};
// Resumes once `done` returns true (the tween module waits on a tween's completion with it).
inline WaitUntil WaitForCondition(std::function<bool()> done) { return WaitUntil(std::move(done)); }

namespace detail {
struct SimpleAwaiter {
  bool ready;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};
struct ChildAwaiter;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    detail::SimpleAwaiter await_transform(WaitForSeconds w);
    detail::SimpleAwaiter await_transform(WaitForSecondsRealtime w);
    detail::SimpleAwaiter await_transform(NextFrame);
    detail::SimpleAwaiter await_transform(WaitForEndOfFrame);
    detail::SimpleAwaiter await_transform(const WaitUntil& w);
    detail::SimpleAwaiter await_transform(const WaitWhile& w);
    detail::SimpleAwaiter await_transform(const WaitFor& w);
    detail::ChildAwaiter await_transform(const Routine& child);
  };

  Routine() = default;
  // Holds a coroutine.
  bool Valid() const { return state_ != nullptr; }
  bool Started() const;
  // Finished, failed or stopped.
  bool Done() const;
  const std::shared_ptr<detail::RoutineState>& State() const { return state_; }

 private:
  explicit Routine(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::RoutineState> state_;
};

namespace detail {
struct ChildAwaiter {
  std::shared_ptr<RoutineState> child;
  RoutineState* parent;
  bool await_ready() const noexcept;
  bool await_suspend(std::coroutine_handle<>);
  void await_resume() const noexcept {}
};
}  // namespace detail

// What StartCoroutine gives back: names a started routine without keeping it alive.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // Started and not yet finished or stopped.
  bool Running() const;
  explicit operator bool() const { return Running(); }

 private:
  friend class RoutineRunner;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  std::weak_ptr<detail::RoutineState> state_;
};

// Owns and steps a set of routines. Every component has one; the dispatcher has one of its own.
// Main thread only.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Runs the first step now. An empty, started or finished routine is not run again (a warning is
  // logged when it is already running elsewhere).
  RoutineHandle Start(Routine routine);
  void Stop(const RoutineHandle& handle);
  void Stop(const Routine& routine);
  void StopAll();
  // Resumes the routines whose wait is over at this point of the frame.
  void Resume(RoutinePhase phase);
  // Routines started and not finished.
  size_t Count() const;
  bool Empty() const { return Count() == 0; }
  // For messages: the object whose routines these are.
  void SetOwner(const Object* owner) { owner_ = owner; }
  const Object* Owner() const { return owner_; }

 private:
  void Compact();

  std::vector<std::shared_ptr<detail::RoutineState>> routines_;
  const Object* owner_ = nullptr;
  int iterating_ = 0;
};

}  // namespace engine
