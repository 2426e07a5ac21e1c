/*
 * Routes posted actions either to a forwarder or to one shared queue that the main thread drains.
 * Settle() and PumpAll() alternate between the SDK threads and that queue, because work on either
 * side may post to the other. Forwarded actions bypass the queue, so Drain() and Pending() do not
 * see them.
 */
#include "services/tasks/main_thread_queue.h"

#include <mutex>

#include "engine/base/action_queue.h"
#include "services/sandbox/sdk_thread.h"

namespace services {
namespace {

struct QueueState {
  engine::ActionQueue queue;
  std::mutex forwardMutex;
  std::function<void(MainThreadQueue::Action)> forward;
};

QueueState& State() {
  static QueueState* state = new QueueState();  // library threads may post during shutdown
  return *state;
}

}  // namespace

void MainThreadQueue::Post(Action action) {
  if (!action) return;
  QueueState& s = State();
  std::function<void(Action)> forward;
  {
    // Copied under the lock and called outside it, so a forwarder may itself call Post() or
    // SetForwarder() without deadlock.
    std::lock_guard lock(s.forwardMutex);
    forward = s.forward;
  }
  if (forward) {
    forward(std::move(action));
    return;
  }
  s.queue.Post(std::move(action));
}

size_t MainThreadQueue::Drain() { return State().queue.Drain(); }
size_t MainThreadQueue::Pending() { return State().queue.Pending(); }
void MainThreadQueue::Clear() { State().queue.Clear(); }

void MainThreadQueue::SetForwarder(std::function<void(Action)> forward) {
  std::lock_guard lock(State().forwardMutex);
  State().forward = std::move(forward);
}

void Settle() {
  for (;;) {
    SdkThread::WaitAllIdle();
    if (MainThreadQueue::Drain() == 0) {
      // An SDK thread may have posted just after the empty drain, so the threads are waited for
      // again before Pending() decides.
      SdkThread::WaitAllIdle();
      if (MainThreadQueue::Pending() == 0) return;
    }
  }
}

void PumpAll() {
  for (;;) {
    SdkThread::Pump();
    if (MainThreadQueue::Drain() == 0) {
      SdkThread::Pump();
      if (MainThreadQueue::Pending() == 0) return;
    }
  }
}

}  // namespace services
