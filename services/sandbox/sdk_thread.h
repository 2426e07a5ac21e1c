// A named worker thread that runs posted callbacks in order: the thread an outside SDK calls its
// callbacks on. Every stand-in that reports on "its own thread" owns one or more of these, so the
// game's hand-offs to the main thread are really exercised.
//
// Delays are measured on SdkClock: the real steady clock by default, a manual clock that tests step,
// or a source the program injects. Among equal due times the posting order is kept.
//
// Deterministic mode (tests): the clock turns manual, so outcomes depend only on what the test
// scripted and when it pumps. Callbacks still run on the real SDK threads. Pump() runs every pending
// callback, delayed ones included, by stepping the manual clock to each due time in turn; WaitIdle()
// waits only for the callbacks that are due now, so a test can look at the state "while loading",
// then Advance() or Pump().
//
// Wall-clock time for the stand-ins (fetch times, throttle ends, event stamps) comes from
// SdkClock::UtcNow(): the system clock, except while the clock is manual and a UTC origin has been
// pinned with SetManualUtc(), when it follows the manual clock from that origin so time stamps in
// tests are exact.
//
// A callback that throws is logged (engine::Log::Exception) and the thread goes on.
//
// Settle() and PumpAll() (services/sandbox/pump.h) run these threads together with the engine's
// main-thread queues.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace services {

class SdkClock {
 public:
  // Seconds on the current source; never goes back on the real or manual clock.
  static double Now();

  // The manual clock stands still at `start` (default: where the clock is now) until Advance().
  static void SetManual();
  static void SetManual(double start);
  // Back to the real steady clock.
  static void SetReal();
  // An injected source (for example the engine's own clock). Threads re-check their delays when
  // Notify() is called; call it after the source moved.
  static void SetSource(std::function<double()> now);
  static bool IsManual();
  // Moves the manual clock on (ignored on other sources) and wakes every SDK thread.
  static void Advance(double seconds);
  static void Notify();

  using UtcTime = std::chrono::system_clock::time_point;
  // UTC now: the system clock, or, while the clock is manual and an origin is pinned,
  // utc + (Now() - the reading when SetManualUtc(utc) was called).
  static UtcTime UtcNow();
  // Pins the UTC time that the manual clock's current reading stands for. The pin lasts until the
  // next call; it is only read while the clock is manual.
  static void SetManualUtc(UtcTime utc);
};

class SdkThread {
 public:
  using Action = std::function<void()>;

  explicit SdkThread(std::string name);
  // Lets the running callback finish and drops the queued ones.
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  const std::string& Name() const { return name_; }
  std::thread::id Id() const { return id_; }
  bool IsCurrent() const { return std::this_thread::get_id() == id_; }

  void Post(Action action);
  // Runs `action` once SdkClock::Now() has moved on by `seconds` (negative counts as 0).
  void PostDelayed(double seconds, Action action);
  // Like PostDelayed, for a periodic timer (a banner refresh): Pump() does not move the clock on to
  // reach it, so a timer that re-arms itself never keeps Pump() going. It runs once the clock gets
  // there by itself (the real clock, or Advance()).
  void PostTimer(double seconds, Action action);

  // Waits until no callback that is due is queued or running. Not from this thread.
  void WaitIdle();
  bool Idle() const;
  // Queued callbacks, due or not (timers included).
  size_t Pending() const;
  // Callbacks this thread has run.
  uint64_t Executed() const;
  // Drops every queued callback; a running one finishes.
  void Clear();

  // Deterministic mode: on switches the clock to manual (from the next whole second), off back to
  // real.
  static void SetDeterministic(bool on);
  static bool Deterministic();

  // Waits until every SDK thread is idle and stays so (a callback on one may post to another).
  static void WaitAllIdle();
  // Runs every pending callback on every SDK thread, delayed ones too (timers excepted), and returns
  // when none is left. On the manual clock it advances the clock to each next due time; on the real
  // clock it waits for them. Not from an SDK thread.
  static void Pump();
  // The earliest due time among all SDK threads' queued callbacks, timers excepted.
  static std::optional<double> NextDue();

  struct Core;

 private:
  void Enqueue(double seconds, Action action, bool timer);

  std::string name_;
  std::shared_ptr<Core> core_;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace services
