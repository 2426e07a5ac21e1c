/*
 * Two process-wide queues, each built on first use, carry work to the main thread; a routine
 * travels as an action that starts it.
 */
#include "engine/core/dispatcher.h"

namespace engine {

MainThreadDispatcher& MainThreadDispatcher::Instance() {
  static MainThreadDispatcher instance;
  return instance;
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) { queue_.Post(std::move(action)); }

void MainThreadDispatcher::Enqueue(Routine routine) {
  // An invalid routine is dropped silently and never shows in Pending.
  if (!routine.Valid()) return;
  // Starting inside the action keeps the posting thread off runner_.
  queue_.Post([this, routine] { runner_.Start(routine); });
}

size_t MainThreadDispatcher::Drain() { return queue_.Drain(); }

NextFrameQueue& NextFrameQueue::Instance() {
  static NextFrameQueue instance;
  return instance;
}

}  // namespace engine
