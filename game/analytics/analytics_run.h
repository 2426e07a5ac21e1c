// What the analytics module keeps for one run of the program: the analytics status, the debug switch
// of the registered analytics handler, whether the ad-revenue module was started, the user's tier
// and the geolocation service chosen in code.
//
// These values last as long as the process in the game, but the program's process is one engine's
// life, so the engine owns them: the first use on the main thread makes them and hands them to the
// current engine, which drops them when it goes. A new engine (a new run, the next test) starts from
// the defaults. The event helpers read them from SDK threads, so every value is an atomic or sits
// behind the run's lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "game/analytics/analytics_types.h"

class FirebaseHandle;

class AnalyticsRun {
 public:
  // The current engine's run. From another thread, or with no engine: the engine's run when there
  // is one, else a run of defaults that nobody keeps (what is written to it is lost).
  static std::shared_ptr<AnalyticsRun> Current();

  std::atomic<FirebaseStatus> analyticStatus{FirebaseStatus::Initialing};
  std::atomic<bool> appsFlyerAdRevenueStarted{false};
  std::atomic<UserTrackingTier> userTrackingTier{UserTrackingTier::tier_3};

  // The analytics handler whose debug switch the event helpers read; nullptr to forget `handler`
  // (only when it is the one registered). Main thread.
  void SetHandler(FirebaseHandle* handler);
  void ClearHandler(const FirebaseHandle* handler);
  // The registered handler's logDebug; false without one. Any thread.
  bool HandlerLogDebug() const;

  // The geolocation service's origin set in code (empty: none).
  std::string GeoServiceOrigin() const;
  void SetGeoServiceOrigin(std::string origin);

 private:
  mutable std::mutex mutex_;
  FirebaseHandle* handler_ = nullptr;  // cleared by the handler before it goes
  std::string geoServiceOrigin_;
};
