/*
 * Collects callbacks under a mutex and runs them in batches on the draining thread.
 */
#include "engine/base/action_queue.h"

#include "engine/base/log.h"

namespace engine {

void ActionQueue::Post(Action action) {
  // Calling an empty std::function would throw at the drain.
  if (!action) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(action));
}

size_t ActionQueue::Drain() {
  std::vector<Action> batch;
  {
    std::lock_guard lock(mutex_);
    // Leaves pending_ empty, so actions posted while the batch runs wait for the next one.
    batch.swap(pending_);
  }
  for (Action& a : batch) RunLoggingExceptions(a, "a queued action");
  return batch.size();
}

size_t ActionQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void ActionQueue::Clear() {
  std::lock_guard lock(mutex_);
  pending_.clear();
}

}  // namespace engine
