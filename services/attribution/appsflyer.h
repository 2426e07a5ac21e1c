// Stand-in for the attribution service with its ad-revenue module.
//
// initSDK(devKey, appID, listener) and startSDK() start it; once started, the service reports the
// install's conversion data (and, when the sandbox scripts one, an app-open attribution) to the
// listener by method name: the report is sent from the service's thread as a platform message to
// the listener's receiver object and arrives on the main thread ("onConversionDataSuccess",
// "onConversionDataFail", "onAppOpenAttribution", "onAppOpenAttributionFailure"). A listener that
// has been removed by then gets nothing; the message is logged and dropped.
//
// logAdRevenue records each report (AdRevenues(), for tests) and appends it to the events file.
//
// The developer key is a secret: it is read from the environment (SQUISH_APPSFLYER_DEV_KEY) or the
// sandbox ("attribution.devKey") by ConfiguredDevKey(), kept only in memory, and never logged,
// written or shown. Without a key the service logs an error and reports nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services {
class SdkThread;
class SandboxIssues;
}  // namespace services

namespace services::appsflyer {

class IAppsFlyerConversionData {
 public:
  virtual ~IAppsFlyerConversionData() = default;
  virtual void onConversionDataSuccess(std::string conversionData) = 0;
  virtual void onConversionDataFail(std::string error) = 0;
  virtual void onAppOpenAttribution(std::string attributionData) = 0;
  virtual void onAppOpenAttributionFailure(std::string error) = 0;
};

enum class MediationNetwork { GoogleAdMob, Custom };
std::string_view ToString(MediationNetwork network);

class AFAdRevenueData {
 public:
  AFAdRevenueData(std::string monetizationNetwork, MediationNetwork mediationNetwork, std::string currencyIso4217Code,
                  double eventRevenue)
      : monetizationNetwork_(std::move(monetizationNetwork)),
        mediationNetwork_(mediationNetwork),
        currency_(std::move(currencyIso4217Code)),
        revenue_(eventRevenue) {}
  const std::string& MonetizationNetwork() const { return monetizationNetwork_; }
  appsflyer::MediationNetwork MediationNetwork() const { return mediationNetwork_; }
  const std::string& CurrencyIso4217Code() const { return currency_; }
  double EventRevenue() const { return revenue_; }

 private:
  std::string monetizationNetwork_;
  appsflyer::MediationNetwork mediationNetwork_;
  std::string currency_;
  double revenue_;
};

struct RecordedAdRevenue {
  AFAdRevenueData data;
  std::map<std::string, std::string> additionalParameters;
  std::thread::id thread;
};

class AppsFlyer {
 public:
  // The object name the listener's methods are registered under as platform messages.
  static constexpr const char* ReceiverObject = "AppsFlyerConversionReceiver";

  static void setIsDebug(bool isDebug);
  // listener may be null (no conversion reports). Main thread.
  static void initSDK(const std::string& devKey, const std::string& appID, IAppsFlyerConversionData* listener);
  static void startSDK();
  // Any thread.
  static void logAdRevenue(const AFAdRevenueData& data, const std::map<std::string, std::string>& additionalParameters);
  // The report's JSON text as a key-value table (values that are not text become their JSON text,
  // null becomes ""); nothing, and a log line, when the text is not a JSON object.
  static std::optional<std::map<std::string, std::string>> CallbackStringToDictionary(const std::string& text);
  // The service's own log line.
  static void AFLog(const std::string& methodName, const std::string& text);

  // The key from the environment or the sandbox ("" when neither has one).
  static std::string ConfiguredDevKey();

  // Stand-in controls and records.
  // Stops reports to `listener` (call before the listener goes away).
  static void RemoveListener(IAppsFlyerConversionData* listener);
  static bool IsStarted();
  static bool IsDebug();
  static std::string AppID();
  static std::vector<RecordedAdRevenue> AdRevenues();
  // What the service sends on its thread, as if its servers had answered.
  static void SendConversionData(std::string conversionData);
  static void SendConversionDataFail(std::string error);
  static void SendAppOpenAttribution(std::string attributionData);
  static void SendAppOpenAttributionFailure(std::string error);
  static SdkThread& CallbackThread();
  static void Reset();
};

class AppsFlyerAdRevenue {
 public:
  static void start();
  // How many times start() was called in this process (the game starts it once).
  static int StartCount();
};

// The "attribution" section of the sandbox configuration:
//
//   "attribution": {
//     "devKey": "",                      // prefer the environment: SQUISH_APPSFLYER_DEV_KEY
//     "conversionData": {"af_status": "Organic"},  // an object, or raw text (to test bad reports)
//     "conversionError": "",             // a message: report onConversionDataFail instead
//     "conversionDelay": 1.0,            // seconds after startSDK
//     "appOpenAttribution": null,        // an object or text: also report an app-open attribution
//     "appOpenAttributionError": ""      // a message: report its failure instead
//   }
void ValidateAttributionSection(const nlohmann::json& section, SandboxIssues& issues);
void RegisterAttributionSandbox();
void ApplyAttributionSection(const nlohmann::json& section);
void ApplyAttributionSandbox();

}  // namespace services::appsflyer
