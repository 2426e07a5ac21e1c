/*
 * Runs each worker's actions on its own thread from a queue sorted by due time. Posting inserts
 * under the worker's lock and signals wake_; Run() takes due items, runs them unlocked and signals
 * idle_ for the waiters. A process-wide registry lists the live workers so that WakeAll() and
 * WaitAllIdle() can reach them. Code that moves a manual clock must follow with WakeAll(), since
 * sleeping workers do not watch it.
 */
#include "services/tasks/worker_thread.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/base/log.h"
#include "services/tasks/clock.h"

namespace services {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<WorkerThread*> workers;
};

Registry& Workers() {
  static Registry* registry = new Registry();  // never destroyed: worker threads may outlive statics
  return *registry;
}

}  // namespace

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {
  // Started in the body, once all members are initialised, because Run() uses them at once.
  thread_ = std::thread([this] { Run(); });
  std::lock_guard lock(Workers().mutex);
  Workers().workers.push_back(this);
}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(Workers().mutex);
    auto& list = Workers().workers;
    // Leaving the registry first means WakeAll() can no longer reach this object while it shuts
    // down.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Run() tests stop_ before taking another item, so a running action finishes and the queued ones
  // are dropped. A worker must not be destroyed from its own thread, which cannot join itself.
  if (thread_.joinable()) thread_.join();
}

void WorkerThread::Post(Action action) { PostDelayed(0.0, std::move(action)); }

void WorkerThread::PostDelayed(double seconds, Action action) {
  if (!action) return;
  const double due = ServiceClock::Now() + std::max(0.0, seconds);
  {
    std::lock_guard lock(mutex_);
    Item item{due, nextSeq_++, std::move(action)};
    // Inserts after equal due times: with 1, 2, 2, 5 queued, a new 2 goes just before the 5, which
    // keeps posting order.
    auto at = std::upper_bound(items_.begin(), items_.end(), item,
                               [](const Item& a, const Item& b) { return a.due < b.due; });
    items_.insert(at, std::move(item));
  }
  wake_.notify_all();
}

bool WorkerThread::HasDueLocked(double now) const { return !items_.empty() && items_.front().due <= now; }

bool WorkerThread::Idle() {
  const double now = ServiceClock::Now();
  std::lock_guard lock(mutex_);
  return !running_ && !HasDueLocked(now);
}

void WorkerThread::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !running_ && !HasDueLocked(ServiceClock::Now()); });
}

void WorkerThread::Clear() {
  {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  idle_.notify_all();
}

uint64_t WorkerThread::Executed() {
  std::lock_guard lock(mutex_);
  return executed_;
}

void WorkerThread::WakeAll() {
  // Held for the whole loop, so a worker being destroyed waits at its unregistering step and the
  // pointers stay valid.
  std::lock_guard lock(Workers().mutex);
  for (WorkerThread* w : Workers().workers) {
    // Taking the worker's lock orders the wake after any wait that already tested its predicate.
    { std::lock_guard inner(w->mutex_); }
    w->wake_.notify_all();
    w->idle_.notify_all();
  }
}

void WorkerThread::WaitAllIdle() {
  for (;;) {
    std::vector<WorkerThread*> list;
    {
      std::lock_guard lock(Workers().mutex);
      list = Workers().workers;
    }
    // Idle flags alone could mislead: a worker found idle early may get work from one checked
    // later. If the total rises from 10 to 11 during the pass, something ran and the pass repeats.
    uint64_t before = 0;
    for (WorkerThread* w : list) before += w->Executed();
    for (WorkerThread* w : list) w->WaitIdle();
    uint64_t after = 0;
    bool idle = true;
    for (WorkerThread* w : list) {
      after += w->Executed();
      idle = idle && w->Idle();
    }
    if (idle && after == before) return;
  }
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_) return;
    const double now = ServiceClock::Now();
    if (HasDueLocked(now)) {
      Item item = std::move(items_.front());
      items_.pop_front();
      // Set under the same lock as the pop, so WaitIdle() never sees the item gone from the queue
      // but not yet running.
      running_ = true;
      lock.unlock();
      try {
        item.action();
      } catch (const std::exception& e) {
        engine::Log::Exception(e);
      } catch (...) {
        engine::Log::Exception(name_ + ": unknown exception in a callback");
      }
      item.action = nullptr;  // release captures outside the lock
      lock.lock();
      running_ = false;
      ++executed_;
      idle_.notify_all();
      continue;
    }
    idle_.notify_all();
    // Real time says nothing about a manual due time, so this sleeps until a post, WakeAll() or
    // the destructor signals.
    if (items_.empty() || ServiceClock::IsManual()) {
      wake_.wait(lock);
    } else {
      const double wait = items_.front().due - now;
      // With an item due at 12.5 and now at 12.0 this sleeps at most about 0.5 seconds. An early
      // wake is harmless, as the loop checks again.
      wake_.wait_for(lock, std::chrono::duration<double>(wait));
    }
  }
}

}  // namespace services
