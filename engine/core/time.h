// Frame time and clocks.
//
// The Engine writes the per-frame values once at the start of every frame; read them from the main
// thread. The time scale is atomic and may be read and written from any thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Where the engine gets "now" from. RealClock reads the system; ManualClock is stepped by tests.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a monotonic clock (any origin).
  virtual double Monotonic() const = 0;
  // Seconds since 1970-01-01 UTC.
  virtual double UtcSeconds() const = 0;
  // Offset of the local time zone from UTC in seconds (local = UTC + offset) at `utcSeconds`.
  virtual double UtcOffsetSeconds(double utcSeconds) const = 0;
};

class RealClock final : public Clock {
 public:
  double Monotonic() const override;
  double UtcSeconds() const override;
  double UtcOffsetSeconds(double utcSeconds) const override;
};

// A clock that moves only when told to. Wall time starts at `utcStart` and moves with Advance().
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double utcStart = 1767225600.0 /* 2026-01-01 00:00 UTC */, double utcOffset = 0)
      : utc_(utcStart), offset_(utcOffset) {}
  void Advance(double seconds) { now_ += seconds; utc_ += seconds; }
  void SetUtcSeconds(double s) { utc_ = s; }
  void SetUtcOffsetSeconds(double s) { offset_ = s; }
  double Monotonic() const override { return now_; }
  double UtcSeconds() const override { return utc_; }
  double UtcOffsetSeconds(double) const override { return offset_; }

 private:
  double now_ = 0;
  double utc_;
  double offset_;
};

class Time {
 public:
  using WallClock = std::chrono::system_clock;

  // Scaled seconds of this frame (the fixed step inside FixedUpdate).
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float FixedUnscaledDeltaTime();
  // Global time scale, any thread. Negative and non-finite values are stored as 0.
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Frames started since the engine began; 1 during the first frame.
  static int64_t FrameCount();
  // Scaled seconds since start-up, as of the start of this frame.
  static double TimeSinceStartup();
  // Unscaled seconds since start-up, as of the start of this frame.
  static double UnscaledTime();
  // Real seconds since the engine started, read from the clock now (moves inside a frame).
  static double RealtimeSinceStartup();
  static bool InFixedStep();
  // Upper bound of the scaled delta of one frame (0 = no bound, the default).
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);

  // Wall clocks of the engine's clock (injectable, so tests can set the date).
  static double UtcNowSeconds();
  static double LocalNowSeconds();  // UTC + the local zone's offset
  static WallClock::time_point UtcNow();
  // A system_clock time point shifted by the zone offset: read its fields as local time.
  static WallClock::time_point LocalNow();
};

namespace detail {
// The values Time reports; written by the Engine at the start of each frame.
struct TimeState {
  float delta = 0;
  float unscaledDelta = 0;
  float fixedDelta = 0.02f;
  float maxDelta = 0;
  int64_t frameCount = 0;
  double time = 0;
  double unscaledTime = 0;
  double startMonotonic = 0;
  bool inFixedStep = false;
};
TimeState& TimeStateRef();
void ResetTime();
}  // namespace detail

}  // namespace engine
