// A named thread that runs posted actions in order, the stand-ins' "library threads".
//
// Each stand-in owns one (the task continuations, the consent library, the native-ad library...),
// so its callbacks arrive off the main thread as the real services' do. Delayed actions become due
// on ServiceClock; under a manual clock they wait for ServiceClock::Advance().
//
// WaitIdle() blocks until nothing due is queued or running: delayed actions that are not yet due
// do not count, so a test can settle the threads, look, advance the clock and settle again.
// An action that throws is logged; the thread goes on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace services {

class WorkerThread {
 public:
  using Action = std::function<void()>;

  explicit WorkerThread(std::string name);
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  const std::string& Name() const { return name_; }
  std::thread::id Id() const { return thread_.get_id(); }
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

  void Post(Action action);
  // Runs `action` once ServiceClock::Now() has moved `seconds` on; order among equal due times is
  // the posting order.
  void PostDelayed(double seconds, Action action);
  // Waits until no due action is queued or running. Must not be called from this thread.
  void WaitIdle();
  // True when no due action is queued or running.
  bool Idle();
  // Drops every queued action (for tests between cases). A running action finishes.
  void Clear();
  // How many actions this thread has run.
  uint64_t Executed();

  // Wakes every live worker thread (the clock moved).
  static void WakeAll();
  // Waits until every worker thread is idle and stays so: an action on one thread may post to
  // another, so this repeats until a whole pass ran nothing new.
  static void WaitAllIdle();

 private:
  struct Item {
    double due;
    uint64_t seq;
    Action action;
  };
  void Run();
  bool HasDueLocked(double now) const;

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Item> items_;  // kept sorted by (due, seq)
  uint64_t nextSeq_ = 0;
  uint64_t executed_ = 0;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace services
