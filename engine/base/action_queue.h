// A queue of actions fed from any thread and drained on one thread.
//
// Drain() takes a snapshot under the lock and runs it outside, so an action may post again (it runs
// at the next drain) and producers never wait for a running action. Each producer's order is kept.
// An action that throws is logged; the rest of the snapshot still runs.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class ActionQueue {
 public:
  using Action = std::function<void()>;

  void Post(Action action);
  // Runs every action posted before this call; returns how many ran.
  size_t Drain();
  size_t Pending() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Action> pending_;
};

}  // namespace engine
