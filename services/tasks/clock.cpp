/*
 * Gives UTC time that follows the manual SdkClock from a pinned origin, and the system clock when
 * the clock is not manual or nothing is pinned.
 */
#include "services/tasks/clock.h"

#include <mutex>

#include "services/sandbox/sdk_thread.h"

namespace services {
namespace {

struct ClockState {
  std::mutex mutex;
  bool pinned = false;
  ServiceClock::UtcTime utc{};
  double reading = 0.0;
};

ClockState& State() {
  static ClockState* state = new ClockState();
  return *state;
}

}  // namespace

ServiceClock::UtcTime ServiceClock::UtcNow() {
  if (!SdkClock::IsManual()) return std::chrono::system_clock::now();
  const double now = SdkClock::Now();
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.pinned) return std::chrono::system_clock::now();
  // Pinned at reading 5.0 and now at 7.5, this returns utc plus 2.5 seconds. The cast truncates to
  // the system clock's tick.
  return s.utc + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                     std::chrono::duration<double>(now - s.reading));
}

void ServiceClock::SetManualUtc(UtcTime utc) {
  const double now = SdkClock::Now();
  ClockState& s = State();
  std::lock_guard lock(s.mutex);
  s.pinned = true;
  s.utc = utc;
  s.reading = now;
}

}  // namespace services
