#include "services/tasks/clock.h"

#include <mutex>

#include "services/tasks/worker_thread.h"

namespace services {
namespace {

struct ClockState {
  std::mutex mutex;
  bool manual = false;
  double manualNow = 0.0;
  ServiceClock::UtcTime manualUtc{};
};

ClockState& State() {
  static ClockState* state = new ClockState();  // outlives every worker thread
  return *state;
}

double RealNow() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double ServiceClock::Now() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.manual ? s.manualNow : RealNow();
}

ServiceClock::UtcTime ServiceClock::UtcNow() {
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  return s.manual ? s.manualUtc : std::chrono::system_clock::now();
}

void ServiceClock::SetManual(UtcTime utcStart) {
  ClockState& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.manual = true;
    s.manualNow = 0.0;
    s.manualUtc = utcStart;
  }
  WorkerThread::WakeAll();
}

void ServiceClock::SetReal() {
  {
    std::lock_guard lock(State().mutex);
    State().manual = false;
  }
  WorkerThread::WakeAll();
}

bool ServiceClock::IsManual() {
  std::lock_guard lock(State().mutex);
  return State().manual;
}

void ServiceClock::Advance(double seconds) {
  ClockState& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (!s.manual || seconds <= 0.0) return;
    s.manualNow += seconds;
    s.manualUtc += std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(seconds));
  }
  WorkerThread::WakeAll();
}

}  // namespace services
