/*
 * Three flags hold the attribution state: saveOrganic mirrors the stored preference, while
 * loadOrganic and callbackSuccess describe the current run. Start sets all three before it hands
 * this object to the SDK, so a report never meets values from before the start. Success reports
 * update the flags; the other callbacks change no state here.
 */
#include "game/analytics/app_flyer_helper.h"

#include <map>
#include <optional>
#include <utility>

#include "engine/base/log.h"
#include "engine/storage/player_prefs.h"
#include "game/analytics/firebase_log_handle.h"

using services::appsflyer::AppsFlyer;

void AppFlyerHelper::Start() {
  loadOrganic = true;
  callbackSuccess = false;
  LoadSaveValue();
  AppsFlyer::setIsDebug(isDebug);
  const std::string key = devKey.empty() ? AppsFlyer::ConfiguredDevKey() : devKey;
  AppsFlyer::initSDK(key, appID, getConversionData ? this : nullptr);
  AppsFlyer::startSDK();
}

void AppFlyerHelper::OnDestroy() {
  // The listener is removed before the base class teardown, while this object is still whole.
  AppsFlyer::RemoveListener(this);
  PersistentSingleton<AppFlyerHelper>::OnDestroy();
}

// With nothing stored the default -1 leaves saveOrganic true, and so does a stored 0; a stored 1
// alone makes it false.
void AppFlyerHelper::LoadSaveValue() { saveOrganic = engine::PlayerPrefs::Instance().GetInt(afStatusKey, -1) != 1; }

void AppFlyerHelper::onConversionDataSuccess(std::string conversionData) {
  AppsFlyer::AFLog("OnConversionDataReceived", conversionData);
  const std::optional<std::map<std::string, std::string>> table = AppsFlyer::CallbackStringToDictionary(conversionData);
  if (!table) {
    engine::Log::Warning("[AppFlyerHelper] The conversion data is not a JSON object: no status is read");
  } else if (auto status = table->find(afStatusKey); status != table->end()) {
    if (status->second == "Organic") {
      loadOrganic = true;
    } else {
      loadOrganic = false;
      // The preference is written on the change only: later non-organic reports find saveOrganic
      // false and skip the save. An organic report never sets it back.
      if (saveOrganic) {
        saveOrganic = false;
        engine::PlayerPrefs& prefs = engine::PlayerPrefs::Instance();
        prefs.SetInt(afStatusKey, 1);
        prefs.Save();
      }
    }
    // The flag is raised after this test; raising it earlier would suppress the event altogether.
    if (!callbackSuccess) FirebaseLogHandle::LogAppflyerTracker(status->second);
  }
  callbackSuccess = true;
}

void AppFlyerHelper::onConversionDataFail(std::string error) {
  AppsFlyer::AFLog("didReceiveConversionDataWithError", error);
}

void AppFlyerHelper::onAppOpenAttribution(std::string attributionData) {
  AppsFlyer::AFLog("onAppOpenAttribution", attributionData);
  (void)AppsFlyer::CallbackStringToDictionary(attributionData);
}

void AppFlyerHelper::onAppOpenAttributionFailure(std::string error) {
  AppsFlyer::AFLog("onAppOpenAttributionFailure", error);
}
