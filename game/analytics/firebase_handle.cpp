/*
 * The start-up is a chain of callbacks: dependency check, defaults, fetch, activation, and finally
 * the write into the switch record. A failed check, fetch or activation ends the chain and leaves
 * the switches as they were. The handler travels along the chain as an engine::Ref and is looked
 * up again before use, because it may be destroyed while a task is still running. The callbacks
 * that run off the main thread are static and touch no member; they only pass the reference on.
 */
#include "game/analytics/firebase_handle.h"

#include <chrono>
#include <ctime>
#include <string>

#include "engine/base/log.h"
#include "game/analytics/analytics_run.h"
#include "game/analytics/firebase_log_handle.h"
#include "game/analytics/remote_value.h"
#include "services/remoteconfig/remote_config.h"

namespace rc = services::firebase::remoteconfig;
using services::firebase::DependencyStatus;
using services::firebase::FirebaseApp;

namespace {

constexpr float kInitWaitSeconds = 1.5f;

rc::FirebaseRemoteConfig& RemoteConfig() { return *rc::FirebaseRemoteConfig::DefaultInstance(); }

// The throttle's end in UTC as "MM/dd/yyyy HH:mm:ss".
std::string FormatThrottleEnd(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  // The result goes into a local buffer; plain gmtime uses a shared one, which would be a risk on
  // the task thread.
  gmtime_r(&seconds, &utc);
  char text[96];
  // tm_mon counts from 0 and tm_year from 1900, so a month of 0 and a year of 125 print as 01 and
  // 2025.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace

FirebaseHandle::FirebaseHandle(FirebaseRemoteData remoteData) : remoteData(remoteData) {}

void FirebaseHandle::Awake() {
  PersistentSingleton<FirebaseHandle>::Awake();
  // A duplicate must not register, or it would take the place of the object that stays.
  if (!IsDuplicate()) AnalyticsRun::Current()->SetHandler(this);
}

void FirebaseHandle::OnDestroy() {
  AnalyticsRun::Current()->ClearHandler(this);
  PersistentSingleton<FirebaseHandle>::OnDestroy();
}

engine::Routine FirebaseHandle::_DoInit() {
  firebaseRemoteLoaded = false;
  const engine::Ref<FirebaseHandle> self(this);
  FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
      [self](services::Task<DependencyStatus> check) {
        // Get() gives null once the handler is gone, and a late check result is then dropped.
        if (FirebaseHandle* handle = self.Get()) handle->OnDependencyChecked(check);
      });
  co_await engine::WaitForSeconds(kInitWaitSeconds);
}

void FirebaseHandle::OnDependencyChecked(const services::Task<DependencyStatus>& check) {
  if (!check.IsCompletedSuccessfully()) {
    if (logDebug) engine::Log::Info("[Firebase] Could not resolve all Firebase dependencies: " + check.ErrorMessage());
    return;
  }
  // The result is read only after the completion test above, since a failed or canceled task has
  // none to give.
  const DependencyStatus status = check.Result();
  if (status != DependencyStatus::Available) {
    // No retry: analytics stays off and the switches keep their record values for the run.
    if (logDebug) {
      engine::Log::Info("[Firebase] Could not resolve all Firebase dependencies: " +
                        std::string(services::firebase::ToString(status)));
    }
    return;
  }
  FirebaseApp::DefaultInstance();
  if (logDebug) engine::Log::Info("[Firebase] Init firebase successful");
  // From here on the gated event helpers let events through. This comes before the remote-config
  // steps, so events do not wait for the fetch.
  FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  // The defaults are handed over before the fetch, so that a key the server does not set can read
  // back as the record's own value.
  RegisterDefaults();
  FetchFireBase();
}

void FirebaseHandle::RegisterDefaults() {
  const FirebaseRemoteData& d = remoteData;
  // The values are taken from the live record at this moment, so a start-up repeated after an
  // update registers the updated switches. The returned task is not awaited.
  RemoteConfig().SetDefaultsAsync({
      {"forceAdEnabled", d.forceAdEnabled},
      {"UseInter", d.UseInter},
      {"UseReward", d.UseReward},
      {"UseOpenAds", d.UseOpenAds},
      {"UseSmallBanner", d.UseSmallBanner},
      {"UseMrecBanner", d.UseMrecBanner},
      {"UseNative", d.UseNative},
      {"TimeDelayShowInter", d.TimeDelayShowInter},
      {"timeReloadNative", d.timeReloadNative},
      {"nativeFullShowTimer", d.nativeFullShowTimer},
      {"nativeFullLoadFailMax", d.nativeFullLoadFailMax},
  });
}

void FirebaseHandle::FetchFireBase() {
  const engine::Ref<FirebaseHandle> self(this);
  // The task argument is ignored because OnFetchComplete reads the outcome from the config's
  // Info(). ContinueWith does not return to the main thread, which is why the handler is only
  // passed along here.
  RemoteConfig().FetchAsync(std::chrono::milliseconds(0)).ContinueWith([self](services::Task<void>) {
    OnFetchComplete(self);
  });
}

void FirebaseHandle::OnFetchComplete(engine::Ref<FirebaseHandle> handle) {
  const rc::ConfigInfo info = RemoteConfig().Info();
  // Success is the one outcome that goes on to activation. Fetched values are not visible through
  // GetValue until they have been activated.
  switch (info.LastFetchStatus()) {
    case rc::LastFetchStatus::Pending:
      engine::Log::Info("[Firebase Remote] Latest Fetch call still pending.");
      return;
    case rc::LastFetchStatus::Failure:
      switch (info.LastFetchFailureReason()) {
        case rc::FetchFailureReason::Throttled:
          engine::Log::Info("[Firebase Remote] Fetch throttled until " + FormatThrottleEnd(info.ThrottledEndTime()));
          return;
        case rc::FetchFailureReason::Error:
          engine::Log::Info("[Firebase Remote] Fetch failed for unknown reason");
          return;
        // This reason ends the chain without a log line.
        case rc::FetchFailureReason::Invalid:
          return;
      }
      return;
    case rc::LastFetchStatus::Success:
      RemoteConfig().ActivateAsync().ContinueWith(
          [handle](services::Task<bool> activation) { OnActivated(handle, activation); });
      return;
  }
}

void FirebaseHandle::OnActivated(engine::Ref<FirebaseHandle> handle, const services::Task<bool>& activation) {
  if (!activation.IsCompletedSuccessfully()) {
    // The values the remote config holds now are not the fetched ones: keep the record.
    const std::string reason = activation.IsCanceled() ? "canceled" : activation.ErrorMessage();
    engine::Log::Error("[Firebase Remote] Activation failed: " + reason + "; the switches keep their values");
    return;
  }
  // The record is the main thread's; the handle is checked there.
  engine::MainThreadDispatcher::Instance().Enqueue([handle] {
    if (FirebaseHandle* h = handle.Get()) h->ApplyRemoteValues();
  });
}

void FirebaseHandle::ApplyRemoteValues() {
  const auto value = [](const char* key) { return RemoteConfig().GetValue(key); };
  FirebaseRemoteData& d = remoteData;
  // Each reader writes its field only when the remote text is acceptable, so one bad value costs
  // one switch: with "maybe" for UseInter and "20" for TimeDelayShowInter, the first keeps its
  // value and the second becomes 20. A new switch needs a line here and one in RegisterDefaults,
  // both with the same key.
  ReadRemoteBool("forceAdEnabled", value("forceAdEnabled"), d.forceAdEnabled);
  ReadRemoteBool("UseInter", value("UseInter"), d.UseInter);
  ReadRemoteBool("UseReward", value("UseReward"), d.UseReward);
  ReadRemoteBool("UseOpenAds", value("UseOpenAds"), d.UseOpenAds);
  ReadRemoteBool("UseSmallBanner", value("UseSmallBanner"), d.UseSmallBanner);
  ReadRemoteBool("UseMrecBanner", value("UseMrecBanner"), d.UseMrecBanner);
  ReadRemoteBool("UseNative", value("UseNative"), d.UseNative);
  ReadRemoteFloat("TimeDelayShowInter", value("TimeDelayShowInter"), d.TimeDelayShowInter);
  ReadRemoteFloat("timeReloadNative", value("timeReloadNative"), d.timeReloadNative);
  ReadRemoteInt("nativeFullShowTimer", value("nativeFullShowTimer"), d.nativeFullShowTimer);
  ReadRemoteInt("nativeFullLoadFailMax", value("nativeFullLoadFailMax"), d.nativeFullLoadFailMax);
  if (logDebug) engine::Log::Info("[Firebase] Load remote config success!");
  // Set after the last field, and even when some values were refused: it says that an update was
  // applied, not that every key was accepted.
  firebaseRemoteLoaded = true;
}
