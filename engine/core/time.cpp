/*
 * Serves Time queries from three sources: a shared TimeState with the per-frame values, an atomic
 * for the time scale, and a Clock asked at the moment of the call. That clock is the current
 * Engine's; without an engine, wall time comes from the system and RealtimeSinceStartup gives 0.
 * ResetTime puts the shared values back to their defaults.
 */
#include "engine/core/time.h"

#include <atomic>
#include <cmath>
#include <ctime>

#include "engine/core/engine.h"

namespace engine {
namespace {
std::atomic<float> g_timeScale{1.0f};
}  // namespace

double RealClock::Monotonic() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double RealClock::UtcSeconds() const {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double RealClock::UtcOffsetSeconds(double utcSeconds) const {
  // The cast drops the fraction. The zone is looked up for this instant, so daylight saving
  // follows the date asked about.
  std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<double>(local.tm_gmtoff);
}

namespace detail {
TimeState& TimeStateRef() {
  static TimeState state;
  return state;
}
}  // namespace detail

using detail::TimeStateRef;

float Time::DeltaTime() {
  const auto& s = TimeStateRef();
  return s.inFixedStep ? s.fixedDelta : s.delta;
}
float Time::UnscaledDeltaTime() {
  const auto& s = TimeStateRef();
  return s.inFixedStep ? s.fixedDelta : s.unscaledDelta;
}
float Time::FixedDeltaTime() { return TimeStateRef().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
  // NaN, infinity and values of 0.0001 or less are ignored, and the previous step stays.
  if (std::isfinite(seconds) && seconds > 0.0001f) TimeStateRef().fixedDelta = seconds;
}
float Time::FixedUnscaledDeltaTime() { return TimeStateRef().fixedDelta; }
float Time::TimeScale() { return g_timeScale.load(std::memory_order_relaxed); }
void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  g_timeScale.store(scale, std::memory_order_relaxed);
}
int64_t Time::FrameCount() { return TimeStateRef().frameCount; }
double Time::TimeSinceStartup() { return TimeStateRef().time; }
double Time::UnscaledTime() { return TimeStateRef().unscaledTime; }
double Time::RealtimeSinceStartup() {
  Engine* e = Engine::Current();
  return e != nullptr ? e->GetClock().Monotonic() - TimeStateRef().startMonotonic : 0.0;
}
bool Time::InFixedStep() { return TimeStateRef().inFixedStep; }
float Time::MaximumDeltaTime() { return TimeStateRef().maxDelta; }
void Time::SetMaximumDeltaTime(float seconds) {
  // Unlike the fixed step, a bad value is stored: NaN, infinity and negatives become 0, which
  // removes the bound.
  TimeStateRef().maxDelta = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

double Time::UtcNowSeconds() {
  Engine* e = Engine::Current();
  static RealClock real;
  const Clock& c = e != nullptr ? e->GetClock() : real;
  return c.UtcSeconds();
}

double Time::LocalNowSeconds() {
  Engine* e = Engine::Current();
  static RealClock real;
  const Clock& c = e != nullptr ? e->GetClock() : real;
  double utc = c.UtcSeconds();
  // UTC 1767225600 with an offset of 3600 gives 1767229200, one hour later.
  return utc + c.UtcOffsetSeconds(utc);
}

Time::WallClock::time_point Time::UtcNow() {
  return WallClock::time_point(std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(UtcNowSeconds())));
}

Time::WallClock::time_point Time::LocalNow() {
  return WallClock::time_point(
      std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(LocalNowSeconds())));
}

void detail::ResetTime() {
  TimeState& s = TimeStateRef();
  // This also zeroes startMonotonic, so RealtimeSinceStartup reports the bare clock reading until
  // it is set again.
  s = TimeState{};
  g_timeScale.store(1.0f);
}

}  // namespace engine
