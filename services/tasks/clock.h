// UTC time for the service stand-ins (fetch times, throttle ends, stored consent).
//
// Delays and library threads use the shared SdkClock (services/sandbox/sdk_thread.h). While that
// clock is manual, UtcNow() follows it from a fixed origin, so time stamps in tests are exact:
// SetManualUtc(t) says which UTC time the manual clock's current reading stands for.
#pragma once

#include <chrono>

namespace services {

class ServiceClock {
 public:
  using UtcTime = std::chrono::system_clock::time_point;

  static UtcTime UtcNow();
  // Pins the UTC origin of the manual SdkClock: from now on UtcNow() = utc + (SdkClock::Now() - its
  // reading at this call) while the clock is manual.
  static void SetManualUtc(UtcTime utc);
};

}  // namespace services
