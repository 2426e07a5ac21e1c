// The clock the service stand-ins use for their delays and time stamps.
//
// By default it follows the real steady clock and the real UTC clock. Tests switch it to manual
// mode and step it with Advance(): delayed callbacks then become due only when the test says so,
// and time stamps (a throttle end, a fetch time) are exact.
#pragma once

#include <chrono>

namespace services {

class ServiceClock {
 public:
  using UtcTime = std::chrono::system_clock::time_point;

  // Seconds since an arbitrary start, never going back.
  static double Now();
  static UtcTime UtcNow();

  // Manual mode: Now() and UtcNow() stand still until Advance(). `utcStart` is the UTC time the
  // manual clock starts from.
  static void SetManual(UtcTime utcStart);
  static void SetReal();
  static bool IsManual();
  // Steps the manual clock and wakes every worker thread so that delayed work that became due runs.
  static void Advance(double seconds);
};

}  // namespace services
