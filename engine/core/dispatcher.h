// Hand-offs to the main thread.
//
// MainThreadDispatcher: actions and routines posted from any thread, run on the main thread once a
// frame, right after the input phase (Engine::Frame). Each drain runs a snapshot of what was posted
// before it; anything posted while it runs waits for the next frame. Nothing posted is lost and each
// producer's order is kept. Routines posted here run on the dispatcher's own runner (no component
// owns them; they stop only when they end or the engine goes away).
//
// NextFrameQueue: "run this on the main thread at the next frame"; drained right after the
// dispatcher, in the same way.
#pragma once

#include <functional>

#include "engine/base/action_queue.h"
#include "engine/core/routine.h"

namespace engine {

class MainThreadDispatcher {
 public:
  static MainThreadDispatcher& Instance();

  void Enqueue(std::function<void()> action);
  void Enqueue(Routine routine);
  // Main thread: runs the actions posted so far (and starts posted routines); returns how many ran.
  size_t Drain();
  size_t Pending() const { return queue_.Pending(); }
  // Drops what is queued without running it (tests, between cases).
  void Clear() { queue_.Clear(); }
  RoutineRunner& Runner() { return runner_; }

 private:
  ActionQueue queue_;
  RoutineRunner runner_;
};

class NextFrameQueue {
 public:
  static NextFrameQueue& Instance();

  void Post(std::function<void()> action) { queue_.Post(std::move(action)); }
  size_t Drain() { return queue_.Drain(); }
  size_t Pending() const { return queue_.Pending(); }

 private:
  ActionQueue queue_;
};

}  // namespace engine
