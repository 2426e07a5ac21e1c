/*
 * Turns game and advertising happenings into named analytics events. Most helpers follow one
 * pattern: test the status, pass the event to SendLog, then write a debug line. The class keeps no
 * state of its own; the status and the debug switch are read from the current AnalyticsRun at each
 * use. SendLog tests the status again, which is what stops events from callers that did not test
 * it. FormatNumber shapes numbers for debug text, while the event itself carries the raw double.
 */
#include "game/analytics/firebase_log_handle.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>

#include "engine/base/log.h"
#include "game/analytics/analytics_run.h"
#include "services/platform/device_info.h"
#include "services/platform/network.h"
#include "services/sandbox/sdk_thread.h"

using services::firebase::FirebaseAnalytics;

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

int64_t TicksSince1970(services::SdkClock::UtcTime now) {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
  // The cast drops anything finer than a tick: 1.5 seconds after the epoch gives 15000000.
  return std::chrono::duration_cast<Ticks>(now.time_since_epoch()).count();
}

}  // namespace

FirebaseStatus FirebaseLogHandle::AnalyticStatus() { return AnalyticsRun::Current()->analyticStatus.load(); }

void FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus status) { AnalyticsRun::Current()->analyticStatus.store(status); }

bool FirebaseLogHandle::isInitiated() { return AnalyticStatus() == FirebaseStatus::Initialized; }

bool FirebaseLogHandle::logDebug() { return AnalyticsRun::Current()->HandlerLogDebug(); }

void FirebaseLogHandle::Debug(const std::string& line) {
  // The caller has already built the line, so this test saves the logging but not the string work.
  if (logDebug()) engine::Log::Info(line);
}

void FirebaseLogHandle::SendLog(const std::string& logName, std::vector<Parameter> param) {
  // The guard covers the device and network lookups as well as the send, so a lookup that throws
  // loses the event but does not disturb the caller.
  try {
    // The vector was passed by value, so it can be moved and extended without touching the
    // caller's data.
    std::vector<Parameter> list = std::move(param);
    list.emplace_back(DEVICE_ID, services::platform::DeviceInfo::DeviceUniqueIdentifier());
    list.emplace_back(TIME_STAMP, TicksSince1970(services::SdkClock::UtcNow()));
    list.emplace_back(NETWORK, std::string(services::platform::ToString(
                                   services::platform::Network::InternetReachability())));
    // The status is tested last, so the common parameters are gathered even for an event that is
    // then dropped.
    if (isInitiated()) FirebaseAnalytics::LogEvent(logName, std::move(list));
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  } catch (...) {
    engine::Log::Exception(std::string(TAG) + "unknown exception while sending " + logName);
  }
}

void FirebaseLogHandle::AdFunnel(const std::string& typeAds, const char* suffix, const std::string& placement,
                                 const std::string& ID) {
  if (!isInitiated()) return;
  SendLog(typeAds + suffix, {Parameter(PLACEMENT, placement), Parameter(UNIT_ID, ID)});
  Debug(TAG + typeAds + suffix + " placement " + placement + " unit_ID: " + ID);
}

void FirebaseLogHandle::OnAdsCall(const std::string& typeAds, const std::string& placement, const std::string& ID) {
  AdFunnel(typeAds, "_call", placement, ID);
}

void FirebaseLogHandle::OnAdsLoaded(const std::string& typeAds, const std::string& placement, const std::string& ID) {
  AdFunnel(typeAds, "_loaded", placement, ID);
}

void FirebaseLogHandle::OnAdsOpened(const std::string& typeAds, const std::string& placement, const std::string& ID) {
  AdFunnel(typeAds, "_opened", placement, ID);
}

void FirebaseLogHandle::OnAdsShowSuccess(const std::string& typeAds, const std::string& placement,
                                         const std::string& ID) {
  AdFunnel(typeAds, "_show_success", placement, ID);
}

void FirebaseLogHandle::OnAdsLoadFailed(const std::string& typeAds, const std::string& placement,
                                        const std::string& ID) {
  AdFunnel(typeAds, "_load_failed", placement, ID);
}

void FirebaseLogHandle::OnAdImpression(const std::string& typeAds, const std::string& placement) {
  if (!isInitiated()) return;
  SendLog(typeAds + "_impression", {Parameter(PLACEMENT, placement)});
  Debug(TAG + typeAds + "_impression placement " + placement);
}

void FirebaseLogHandle::AdsRevenue(const std::string& typeAds, const std::string& currenyCode, double value) {
  SendLog(typeAds + "_admob_revenue",
          {Parameter(FirebaseAnalytics::ParameterValue, value), Parameter(CURRENCY_CODE, currenyCode)});
  // Written whatever the status is, so this line alone does not prove that the event was sent.
  Debug(TAG + typeAds + "_admob_revenue: " + FormatNumber(value));
}

void FirebaseLogHandle::LogAppflyerTracker(const std::string& _status) {
  if (!isInitiated()) return;
  SendLog("appflyer_tracker", {Parameter("status", _status)});
  // TAG is wrapped in a std::string because two C strings cannot be joined with +; in AdFunnel the
  // std::string typeAds makes this unnecessary.
  Debug(std::string(TAG) + "appflyer_tracker status: " + _status);
}

void FirebaseLogHandle::LogGEOTrackingWeb(const std::string& code, const std::string& _status) {
  if (!isInitiated()) return;
  FirebaseAnalytics::LogEvent("geo_tier_tracker", {Parameter(TYPE, code), Parameter("status", _status)});
}

void FirebaseLogHandle::PushEventOpenAppByNoti(bool isNoti) {
  if (!isInitiated()) return;
  SendLog("user_open_app", {Parameter(TYPE, isNoti ? "open_noti" : "open_normal")});
  Debug(std::string("[FirebaseLog]user_open_app : isNoti: ") + (isNoti ? "True" : "False"));
}

void FirebaseLogHandle::LogAllDay(int dayNumber, const std::string& stage, const std::string& step,
                                  const std::string& modeName, int currentStep, int stepCount) {
  (void)step;
  // There is no lower limit: day 3 passes, day 4 stops, and 0 or a negative day passes too.
  if (!isInitiated() || dayNumber > 3) return;
  const std::string day = std::to_string(dayNumber);
  // Day 2, stage "5", mode "Hard", step 3 of 10 sends "day_2_stage_5_modeHard" with "step_3/10",
  // then "day_2_stage_5" with "Hard". No underscore separates "mode" from its name.
  SendLog("day_" + day + "_stage_" + stage + "_mode" + modeName,
          {Parameter("Step", "step_" + std::to_string(currentStep) + "/" + std::to_string(stepCount))});
  SendLog("day_" + day + "_stage_" + stage, {Parameter("Mode", modeName)});
  Debug("[FirebaseLog]day: " + day + " stage: " + stage + " mode: " + modeName +
        " currentStep: " + std::to_string(currentStep) + " stepCount: " + std::to_string(stepCount));
}

void FirebaseLogHandle::LogDayStart(int dayNumber) {
  if (!isInitiated()) return;
  SendLog("day_all_start", {Parameter("DayNumber", static_cast<int64_t>(dayNumber))});
  Debug("[FirebaseLog]day_all_start : DayNumber: " + std::to_string(dayNumber));
}

void FirebaseLogHandle::LogDayFinish(int dayNumber) {
  if (!isInitiated()) return;
  SendLog("day_all_finish", {Parameter("DayNumber", static_cast<int64_t>(dayNumber))});
  Debug("[FirebaseLog]day_all_finish : DayNumber: " + std::to_string(dayNumber));
}

// Splits the value into its significant digits and a decimal exponent, then places the point
// itself, because the exponent limits and the "E+20" style differ from what the library prints.
std::string FirebaseLogHandle::FormatNumber(double value) {
  // NaN and the infinities have no digits or exponent to split, so they must leave before the
  // conversion.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Negative zero compares equal to zero, so only the sign bit tells them apart.
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The shortest digits that read back as the value, and their decimal exponent.
  char buffer[64];
  // Without a precision, to_chars gives the shortest round-trip digits: 1234.5 becomes
  // "1.2345e+03". The sign is removed here and put back below.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  if (ec != std::errc()) return std::to_string(value);
  const std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits.push_back(c);
  // For "1.2345e+03" the digits are "12345" and the exponent is 3. The copy into a std::string
  // gives atoi the terminating null that a string_view lacks.
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

  std::string out = value < 0 ? "-" : "";
  // 1.5e20 has digits "15" and exponent 20 and gives "1.5E+20"; 0.00001 gives "1E-05", its
  // exponent padded to two places.
  if (exponent >= 15 || exponent < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    out += std::string(exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  } else if (exponent >= 0) {
    // The number of digits before the point. 1500 has digits "15" and exponent 3, so whole is 4
    // and two zeros are added; 1234.5 also has whole 4 and is split into "1234" and "5".
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  } else {
    // Exponents -1 to -4 end up here. 0.00025 has digits "25" and exponent -4, so three zeros
    // follow the point.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  return out;
}
