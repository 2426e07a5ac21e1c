// The stand-ins' hand-off to the game thread: the analytics library's continue-on-main-thread,
// the platform messages and the attribution callbacks all arrive through it, in posting order.
//
// The program drains it once a frame on the main thread (Drain()), or forwards every post to the
// engine's own dispatcher with SetForwarder(). Tests drain it by hand; Settle() settles the SDK
// threads and drains until nothing is left.
#pragma once

#include <cstddef>
#include <functional>

namespace services {

class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  // From any thread.
  static void Post(Action action);
  // On the main thread: runs everything posted before the call; an action that throws is logged.
  static size_t Drain();
  static size_t Pending();
  static void Clear();
  // When set, Post hands every action to `forward` instead of queueing it (nullptr to undo).
  static void SetForwarder(std::function<void(Action)> forward);
};

// Settles the stand-ins for tests and headless runs, on the main thread: waits until every SDK
// thread has run what is due, drains this queue, and repeats until a pass does nothing. Delayed
// callbacks that are not due yet stay queued (step the clock, then settle again).
void Settle();
// The same, but runs delayed callbacks too (SdkThread::Pump, which steps a manual clock to each
// due time).
void PumpAll();

}  // namespace services
