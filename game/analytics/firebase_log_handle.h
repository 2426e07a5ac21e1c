// The analytics event log: every event of the game goes through these static helpers.
//
// Each helper forms an event name and its own parameters; the common send step (SendLog) appends
// the three parameters every event carries, in this order: "deviceUniqueIdentifier" (the device
// id), "timeStamp" (100-nanosecond ticks since 1970-01-01 00:00:00 UTC, 64-bit) and "network" (the
// reachability's name), and lets the event through only once analytics is up (AnalyticStatus
// Initialized). Events raised before that are lost; nothing queues them. An exception inside the
// send step is logged and goes no further.
//
// Helpers marked "gated" return at once, before building anything and without a debug line, while
// analytics is not up. Debug lines are information lines, written when the analytics handler's
// logDebug is set (no handler: no debug lines).
//
// Every helper may be called from any thread (the ad SDK's and the native-ad library's callbacks
// call them on their own threads).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/analytics/analytics_types.h"
#include "services/analytics/firebase_analytics.h"

class FirebaseLogHandle : public engine::Component {
 public:
  using Parameter = services::firebase::Parameter;

  // Initialing at the start of a run; Initialized once the analytics start-up has found the
  // library available.
  static FirebaseStatus AnalyticStatus();
  static void SetAnalyticStatus(FirebaseStatus status);
  // AnalyticStatus is Initialized.
  static bool isInitiated();
  // The analytics handler's logDebug, read at each use; false without a handler.
  static bool logDebug();

  // The common send step: `param` in order, then the three common parameters; sent only while
  // initialised.
  static void SendLog(const std::string& logName, std::vector<Parameter> param);

  // Gated. typeAds + "_call" / "_loaded" / "_opened" / "_show_success" / "_load_failed" with
  // "placement" and "unit_id".
  static void OnAdsCall(const std::string& typeAds, const std::string& placement, const std::string& ID);
  static void OnAdsLoaded(const std::string& typeAds, const std::string& placement, const std::string& ID);
  static void OnAdsOpened(const std::string& typeAds, const std::string& placement, const std::string& ID);
  static void OnAdsShowSuccess(const std::string& typeAds, const std::string& placement, const std::string& ID);
  static void OnAdsLoadFailed(const std::string& typeAds, const std::string& placement, const std::string& ID);
  // Gated. typeAds + "_impression" with "placement".
  static void OnAdImpression(const std::string& typeAds, const std::string& placement);
  // Not gated (the send step drops it before analytics is up; its debug line is written anyway).
  // typeAds + "_admob_revenue" with "value" (double) and "currency_code".
  static void AdsRevenue(const std::string& typeAds, const std::string& currenyCode, double value);
  // Gated. "appflyer_tracker" with "status".
  static void LogAppflyerTracker(const std::string& _status);
  // Gated. "geo_tier_tracker" with "type" and "status" only, straight to the analytics library:
  // no common parameters and no exception guard (an exception reaches the caller).
  static void LogGEOTrackingWeb(const std::string& code, const std::string& _status);
  // Gated. "user_open_app" with "type" = "open_noti" or "open_normal".
  static void PushEventOpenAppByNoti(bool isNoti);
  // Gated, and only for dayNumber up to 3: "day_<day>_stage_<stage>_mode<mode>" with "Step" =
  // "step_<currentStep>/<stepCount>", then "day_<day>_stage_<stage>" with "Mode". `step` is unused.
  static void LogAllDay(int dayNumber, const std::string& stage, const std::string& step, const std::string& modeName,
                        int currentStep, int stepCount);
  // Gated. "day_all_start" / "day_all_finish" with "DayNumber" (64-bit).
  static void LogDayStart(int dayNumber);
  static void LogDayFinish(int dayNumber);

  // A double as the log lines write numbers: the shortest text that reads back as the same value,
  // in exponent form ("1E-05", "1.5E+20") below 0.0001 and from 1e15 on.
  static std::string FormatNumber(double value);

 private:
  static void AdFunnel(const std::string& typeAds, const char* suffix, const std::string& placement,
                       const std::string& ID);
  static void Debug(const std::string& line);

  static constexpr const char* TAG = "[FirebaseLogHandle] ";
  static constexpr const char* TIME_STAMP = "timeStamp";
  static constexpr const char* DEVICE_ID = "deviceUniqueIdentifier";
  static constexpr const char* NETWORK = "network";
  static constexpr const char* TYPE = "type";
  static constexpr const char* PLACEMENT = "placement";
  static constexpr const char* CURRENCY_CODE = "currency_code";
  static constexpr const char* UNIT_ID = "unit_id";
};
