// How the ad network stand-in decides what happens: the "ads" section of the sandbox file, the
// device it pretends to run on, our own test unit ids and outcomes scripted by tests.
//
// The "ads" section (every field optional; the values shown are the built-in defaults, which
// assets/sandbox/sandbox.json repeats):
//
//   "ads": {
//     "initDelay": 0.2,                  // seconds until Initialize's completion
//     "device": {
//       "screenWidth": 1080, "screenHeight": 2400,   // pixels (the window replaces them)
//       "density": 2.8125,               // pixels per dp; 0 = screenWidth / 384
//       "reportedScale": 2.8125,         // what Utils.GetDeviceScale() answers (0 as on some devices)
//       "reportedSafeWidth": 384         // what Utils.GetDeviceSafeWidth() answers (0 likewise)
//     },
//     "default": { OUTCOME },            // every load
//     "formats": {                       // per format, over "default"
//       "interstitial": { OUTCOME }, "rewarded": { OUTCOME }, "appOpen": { OUTCOME },
//       "banner": { OUTCOME }, "native": { OUTCOME }
//     },
//     "units": { "UNIT ID": { OUTCOME } } // per unit id, over its format's
//   }
//
//   OUTCOME = {
//     "fill": true,                      // false: the load fails with noFillMessage
//     "loadDelay": 0.1,                  // seconds from Load to its result
//     "noFillMessage": "No fill.",
//     "showFailure": false,              // Show raises the failed-to-show event instead
//     "showFailureMessage": "The ad could not be shown.",
//     "showDuration": 1.0,               // seconds a full-screen ad stays up when nothing draws it
//     "rewardEarned": true,              // a rewarded ad grants its reward before it closes
//     "reward": { "type": "coins", "amount": 10 },
//     "paid": { "valueMicros": 2500, "currency": "USD", "precision": "estimated" },  // or false
//     "refreshPeriod": 60,               // banners: seconds between refreshes, 0 = none
//     "native": {                        // native ads' assets: false / 0 / "" leave one out
//       "icon": true, "adChoices": true, "images": 1,
//       "headline": null, "body": null, "advertiser": null, "callToAction": null,
//       "store": null, "price": null,    // null: a generated text
//       "starRating": null               // null: a generated rating in [3.5, 5]
//     }
//   }
//
// A unit id that "units" does not name behaves as "formats" and "default" say. Our test unit ids
// (TestUnitIds) always fill and always show unless "units" names them or a test scripts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/ads/ad_types.h"
#include "services/sandbox/sandbox.h"

namespace services::ads {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Native };
const char* ToString(AdFormat format);

// Sample unit ids of our own, one per format, that always fill (the debug-mode units). The second
// set stands for the other mobile platform's ids.
struct TestUnitIds {
  static constexpr const char* Banner = "sandbox-test/android/banner";
  static constexpr const char* Interstitial = "sandbox-test/android/interstitial";
  static constexpr const char* Rewarded = "sandbox-test/android/rewarded";
  static constexpr const char* AppOpen = "sandbox-test/android/app-open";
  static constexpr const char* Native = "sandbox-test/android/native";
  static constexpr const char* BannerIos = "sandbox-test/ios/banner";
  static constexpr const char* InterstitialIos = "sandbox-test/ios/interstitial";
  static constexpr const char* RewardedIos = "sandbox-test/ios/rewarded";
  static constexpr const char* AppOpenIos = "sandbox-test/ios/app-open";
  static constexpr const char* NativeIos = "sandbox-test/ios/native";

  static bool IsTestUnit(std::string_view unitId);
};

struct NativeAssetPlan {
  bool icon = true;
  bool adChoices = true;
  int images = 1;
  // Unset: generated; set (possibly empty): used as given.
  std::optional<std::string> headline, body, advertiser, callToAction, store, price;
  std::optional<double> starRating;
};

struct AdOutcome {
  bool fill = true;
  double loadDelay = 0.1;
  std::string noFillMessage = "No fill.";
  bool showFailure = false;
  std::string showFailureMessage = "The ad could not be shown.";
  double showDuration = 1.0;
  bool rewardEarned = true;
  std::string rewardType = "coins";
  double rewardAmount = 10.0;
  bool paid = true;
  int64_t paidMicros = 2500;
  std::string currency = "USD";
  AdValue::PrecisionType precision = AdValue::PrecisionType::Estimated;
  double refreshPeriod = 60.0;
  NativeAssetPlan native;
  // Scripted only (tests of a misbehaving SDK): a full-screen load's callback runs a second time
  // right after the first, with another ad (or the same error).
  bool answerTwice = false;

  AdValue PaidValue() const { return AdValue(paidMicros, currency, precision); }
  Reward GrantedReward() const { return Reward(rewardType, rewardAmount); }
};

// The device the stand-in pretends to be. The window owner sets the screen; tests set anything.
struct DeviceMetrics {
  int screenWidth = 1080;
  int screenHeight = 2400;
  float density = 2.8125f;  // pixels per dp, above 0
  float reportedScale = 2.8125f;
  int reportedSafeWidth = 384;
};

class Device {
 public:
  static DeviceMetrics Metrics();
  static void SetMetrics(const DeviceMetrics& metrics);
  // The window's size in pixels. The device keeps its short side in dp (the sandbox's phone is
  // 384 dp wide whatever the window), so the density, and a reported scale that is not 0, follow
  // the window's pixels: banners keep their size and place relative to the screen.
  static void SetScreen(int widthPixels, int heightPixels);
  static float Density();
  static float WidthDp();
  static float HeightDp();
  static bool IsLandscape();
  // Back to the sandbox's device (or the built-in one).
  static void Reset();
};

class AdsSandbox {
 public:
  // Registers the "ads" section's validator with services::Sandbox; call before loading the file.
  static void Register();
  // The outcome for the next load of `unitId` in `format`; a scripted outcome is taken (once).
  static AdOutcome Resolve(AdFormat format, const std::string& unitId);
  static double InitDelay();

  // Tests: the next load of `unitId` (any format; "*" for any unit) gets `outcome`, once per call,
  // in the order scripted. Scripts win over the sandbox file.
  static void Script(const std::string& unitId, const AdOutcome& outcome);
  static void ClearScripts();

  // The validator, for tests of the sandbox layer.
  static void Validate(const nlohmann::json& section, SandboxIssues& issues);
};

}  // namespace services::ads
