// The attribution service's start and its conversion reports.
//
// On its first frame the helper starts the attribution SDK, with itself as the receiver of
// conversion reports when getConversionData is set. A report whose "af_status" is not exactly
// "Organic" marks the installation non-organic for good (the preference "af_status" = 1, saved at
// once); the first report of a run that carries a status is sent to analytics ("appflyer_tracker").
// The stored flag is kept for whoever wants it; no decision reads it.
//
// The developer key is a secret: an empty devKey means the configured one (SQUISH_APPSFLYER_DEV_KEY
// or the sandbox's), and neither is ever logged.
//
// One object, kept across scene loads. The SDK delivers the reports on the main thread.
#pragma once

#include <string>

#include "game/foundation/singleton.h"
#include "services/attribution/appsflyer.h"

class AppFlyerHelper : public PersistentSingleton<AppFlyerHelper>,
                       public services::appsflyer::IAppsFlyerConversionData {
 public:
  // Scene data.
  std::string devKey;
  std::string appID;
  std::string UWPAppID;    // not used
  std::string macOSAppID;  // not used
  bool isDebug = false;
  bool getConversionData = false;

  // Conversion-data interface, called by the SDK by method name.
  void onConversionDataSuccess(std::string conversionData) override;
  void onConversionDataFail(std::string error) override;
  void onAppOpenAttribution(std::string attributionData) override;
  void onAppOpenAttributionFailure(std::string error) override;

  // Reads the stored flag again.
  void LoadSaveValue();
  // The installation was reported non-organic at some time.
  bool isNonOrganic() const { return !saveOrganic; }

  // For tests and diagnostics: a report arrived in this run; the last reported status was organic
  // (or none came).
  bool CallbackSuccess() const { return callbackSuccess; }
  bool LoadOrganic() const { return loadOrganic; }

 protected:
  void Start() override;
  // The SDK must stop calling an object that is going.
  void OnDestroy() override;

 private:
  bool callbackSuccess = false;
  bool saveOrganic = true;
  bool loadOrganic = true;
  const std::string afStatusKey = "af_status";
};
