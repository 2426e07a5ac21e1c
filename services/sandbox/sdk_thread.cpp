#include "services/sandbox/sdk_thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "engine/base/log.h"

namespace services {

// --- clock ----------------------------------------------------------------------------------------

namespace {

enum class ClockMode { Real, Manual, Injected };

struct ClockState {
  std::mutex mutex;
  ClockMode mode = ClockMode::Real;
  double manual = 0.0;
  std::function<double()> source;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  // The UTC origin of the manual clock (SetManualUtc).
  bool utcPinned = false;
  SdkClock::UtcTime utc{};
  double utcReading = 0.0;
};

ClockState& Clock() {
  static ClockState* state = new ClockState();  // never destroyed: threads may read it at exit
  return *state;
}

double RealNow(const ClockState& c) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - c.start).count();
}

}  // namespace

double SdkClock::Now() {
  ClockState& c = Clock();
  std::function<double()> source;
  {
    std::lock_guard lock(c.mutex);
    switch (c.mode) {
      case ClockMode::Real: return RealNow(c);
      case ClockMode::Manual: return c.manual;
      case ClockMode::Injected: source = c.source; break;
    }
  }
  // Called outside the lock: the source may take locks of its own.
  return source ? source() : 0.0;
}

void SdkClock::SetManual() { SetManual(Now()); }

void SdkClock::SetManual(double start) {
  {
    ClockState& c = Clock();
    std::lock_guard lock(c.mutex);
    c.mode = ClockMode::Manual;
    c.manual = start;
    c.source = nullptr;
  }
  Notify();
}

void SdkClock::SetReal() {
  {
    ClockState& c = Clock();
    std::lock_guard lock(c.mutex);
    c.mode = ClockMode::Real;
    c.source = nullptr;
  }
  Notify();
}

void SdkClock::SetSource(std::function<double()> now) {
  if (!now) {
    SetReal();
    return;
  }
  {
    ClockState& c = Clock();
    std::lock_guard lock(c.mutex);
    c.mode = ClockMode::Injected;
    c.source = std::move(now);
  }
  Notify();
}

bool SdkClock::IsManual() {
  ClockState& c = Clock();
  std::lock_guard lock(c.mutex);
  return c.mode == ClockMode::Manual;
}

void SdkClock::Advance(double seconds) {
  {
    ClockState& c = Clock();
    std::lock_guard lock(c.mutex);
    if (c.mode != ClockMode::Manual || !(seconds > 0.0)) return;
    c.manual += seconds;
  }
  Notify();
}

SdkClock::UtcTime SdkClock::UtcNow() {
  ClockState& c = Clock();
  std::lock_guard lock(c.mutex);
  if (c.mode != ClockMode::Manual || !c.utcPinned) return std::chrono::system_clock::now();
  return c.utc + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                     std::chrono::duration<double>(c.manual - c.utcReading));
}

void SdkClock::SetManualUtc(UtcTime utc) {
  const double now = Now();
  ClockState& c = Clock();
  std::lock_guard lock(c.mutex);
  c.utcPinned = true;
  c.utc = utc;
  c.utcReading = now;
}

namespace {
bool ClockIsReal() {
  ClockState& c = Clock();
  std::lock_guard lock(c.mutex);
  return c.mode == ClockMode::Real;
}
}  // namespace

// --- thread ---------------------------------------------------------------------------------------

struct SdkThread::Core {
  struct Item {
    double due;
    uint64_t seq;
    Action action;
    bool timer;
  };

  explicit Core(std::string n) : name(std::move(n)) {}

  bool HasDueLocked(double now) const { return !items.empty() && items.front().due <= now; }

  const std::string name;
  mutable std::mutex mutex;
  std::condition_variable wake;  // the worker: new work, clock moved, stop
  std::condition_variable idle;  // waiters: a callback finished or the queue changed
  std::deque<Item> items;        // sorted by (due, seq)
  uint64_t nextSeq = 0;
  uint64_t executed = 0;
  bool running = false;
  bool stop = false;
};

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<SdkThread::Core>> cores;
  bool deterministic = false;
};

Registry& Threads() {
  static Registry* registry = new Registry();  // never destroyed
  return *registry;
}

std::vector<std::shared_ptr<SdkThread::Core>> LiveCores() {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  std::vector<std::shared_ptr<SdkThread::Core>> live;
  auto& list = r.cores;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
  for (const auto& w : list)
    if (auto c = w.lock()) live.push_back(std::move(c));
  return live;
}

void RunLoop(const std::shared_ptr<SdkThread::Core>& core) {
  std::unique_lock lock(core->mutex);
  for (;;) {
    if (core->stop) return;
    const double now = SdkClock::Now();
    if (core->HasDueLocked(now)) {
      SdkThread::Action action = std::move(core->items.front().action);
      core->items.pop_front();
      core->running = true;
      lock.unlock();
      try {
        action();
      } catch (const std::exception& e) {
        engine::Log::Exception(e);
      } catch (...) {
        engine::Log::Exception("[" + core->name + "] a callback threw a non-standard exception");
      }
      action = nullptr;  // its captures die on this thread, outside the lock
      lock.lock();
      core->running = false;
      ++core->executed;
      core->idle.notify_all();
      continue;
    }
    if (!core->items.empty() && ClockIsReal()) {
      const double wait = core->items.front().due - now;
      core->wake.wait_for(lock, std::chrono::duration<double>(std::max(wait, 0.0)));
    } else {
      // Manual or injected clock: SdkClock::Notify() wakes us when it moves.
      core->wake.wait(lock);
    }
  }
}

}  // namespace

void SdkClock::Notify() {
  for (const auto& core : LiveCores()) {
    { std::lock_guard lock(core->mutex); }  // orders the wake after a waiter's check
    core->wake.notify_all();
    core->idle.notify_all();
  }
}

SdkThread::SdkThread(std::string name) : name_(std::move(name)), core_(std::make_shared<Core>(name_)) {
  {
    Registry& r = Threads();
    std::lock_guard lock(r.mutex);
    r.cores.push_back(core_);
  }
  thread_ = std::thread([core = core_] { RunLoop(core); });
  id_ = thread_.get_id();
}

SdkThread::~SdkThread() {
  std::deque<Core::Item> dropped;  // destroyed outside the lock: a capture's destructor may post
  {
    std::lock_guard lock(core_->mutex);
    core_->stop = true;
    dropped.swap(core_->items);
  }
  core_->wake.notify_all();
  core_->idle.notify_all();
  if (IsCurrent()) {
    thread_.detach();  // destroyed by its own callback: the loop holds the core and ends by itself
  } else if (thread_.joinable()) {
    thread_.join();
  }
}

void SdkThread::Post(Action action) { Enqueue(0.0, std::move(action), false); }

void SdkThread::PostDelayed(double seconds, Action action) { Enqueue(seconds, std::move(action), false); }

void SdkThread::PostTimer(double seconds, Action action) { Enqueue(seconds, std::move(action), true); }

void SdkThread::Enqueue(double seconds, Action action, bool timer) {
  if (!action) return;
  const double due = SdkClock::Now() + std::max(0.0, seconds);
  // Once the item is queued the callback may run and destroy this SdkThread (a callback may own its
  // thread), so nothing of `this` is touched after the insert: the local keeps the core alive.
  const std::shared_ptr<Core> core = core_;
  {
    std::lock_guard lock(core->mutex);
    if (core->stop) return;
    Core::Item item{due, core->nextSeq++, std::move(action), timer};
    auto at = std::upper_bound(core->items.begin(), core->items.end(), item,
                               [](const Core::Item& a, const Core::Item& b) { return a.due < b.due; });
    core->items.insert(at, std::move(item));
  }
  core->wake.notify_all();
}

void SdkThread::WaitIdle() {
  std::unique_lock lock(core_->mutex);
  core_->idle.wait(lock, [this] { return core_->stop || (!core_->running && !core_->HasDueLocked(SdkClock::Now())); });
}

bool SdkThread::Idle() const {
  const double now = SdkClock::Now();
  std::lock_guard lock(core_->mutex);
  return !core_->running && !core_->HasDueLocked(now);
}

size_t SdkThread::Pending() const {
  std::lock_guard lock(core_->mutex);
  return core_->items.size();
}

uint64_t SdkThread::Executed() const {
  std::lock_guard lock(core_->mutex);
  return core_->executed;
}

void SdkThread::Clear() {
  std::deque<Core::Item> dropped;  // destroyed outside the lock, as in the destructor
  {
    std::lock_guard lock(core_->mutex);
    dropped.swap(core_->items);
  }
  core_->idle.notify_all();
}

void SdkThread::SetDeterministic(bool on) {
  {
    Registry& r = Threads();
    std::lock_guard lock(r.mutex);
    r.deterministic = on;
  }
  if (on) {
    // A whole-second start keeps sums of binary fractions exact in tests.
    SdkClock::SetManual(std::ceil(SdkClock::Now()));
  } else {
    SdkClock::SetReal();
  }
}

bool SdkThread::Deterministic() {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  return r.deterministic;
}

namespace {

void WaitCoreIdle(SdkThread::Core& core) {
  std::unique_lock lock(core.mutex);
  core.idle.wait(lock, [&core] { return core.stop || (!core.running && !core.HasDueLocked(SdkClock::Now())); });
}

uint64_t TotalExecuted(const std::vector<std::shared_ptr<SdkThread::Core>>& cores) {
  uint64_t total = 0;
  for (const auto& c : cores) {
    std::lock_guard lock(c->mutex);
    total += c->executed;
  }
  return total;
}

}  // namespace

void SdkThread::WaitAllIdle() {
  for (;;) {
    auto cores = LiveCores();
    const uint64_t before = TotalExecuted(cores);
    for (const auto& c : cores) WaitCoreIdle(*c);
    // Another pass when anything ran meanwhile: it may have posted to a thread already checked.
    auto after = LiveCores();
    if (after.size() == cores.size() && TotalExecuted(after) == before) {
      bool allIdle = true;
      const double now = SdkClock::Now();
      for (const auto& c : after) {
        std::lock_guard lock(c->mutex);
        if (c->running || c->HasDueLocked(now)) allIdle = false;
      }
      if (allIdle) return;
    }
  }
}

std::optional<double> SdkThread::NextDue() {
  std::optional<double> best;
  for (const auto& c : LiveCores()) {
    std::lock_guard lock(c->mutex);
    for (const auto& item : c->items) {
      if (item.timer) continue;
      if (!best || item.due < *best) best = item.due;
      break;  // sorted by due time: the first non-timer is this thread's earliest
    }
  }
  return best;
}

void SdkThread::Pump() {
  for (;;) {
    WaitAllIdle();
    auto due = NextDue();
    if (!due) return;
    const double now = SdkClock::Now();
    if (*due <= now) continue;
    if (SdkClock::IsManual()) {
      SdkClock::Advance(*due - now);
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(*due - now));
    }
  }
}

}  // namespace services
