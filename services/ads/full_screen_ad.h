// Full-screen formats of the ad network stand-in: interstitial, rewarded and app-open ads.
//
// Load(unitId, request, callback): the callback runs on the SDK thread after the outcome's load
// delay with (ad, nullptr) or (nullptr, error). An empty (or blank) unit id fails with an invalid
// request error; a unit id the sandbox does not name gets the sandbox's default outcome.
//
// An ad can be shown once: CanShowAd() turns false the moment Show() is called. Show() returns at
// once; then, on the SDK thread, either the failed-to-show event (the sandbox's showFailure, an ad
// shown twice) or: opened, impression, paid (when the outcome pays), the reward (rewarded ads whose
// reward is earned) and closed, in that order. The presenter decides when the ad closes; with none
// it closes after the outcome's showDuration. Destroy() drops every handler and stops further shows.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "services/ads/ad_types.h"
#include "services/ads/ads_sandbox.h"
#include "services/sandbox/sdk_event.h"

namespace services::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<AdError> OnAdFullScreenContentFailed;
  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;

  bool CanShowAd() const { return !shown_.load() && !destroyed_.load(); }
  void Destroy();
  bool IsDestroyed() const { return destroyed_.load(); }
  const std::string& GetAdUnitID() const { return unitId_; }
  AdFormat Format() const { return format_; }

 protected:
  FullScreenAd(AdFormat format, std::string unitId, AdOutcome outcome)
      : format_(format), unitId_(std::move(unitId)), outcome_(std::move(outcome)) {}

  // The shared show sequence; `onReward` is the rewarded ad's callback (empty otherwise).
  void ShowInternal(std::function<void(Reward)> onReward);

  const AdFormat format_;
  const std::string unitId_;
  const AdOutcome outcome_;
  std::atomic<bool> shown_{false};
  std::atomic<bool> destroyed_{false};

  friend class FullScreenLoader;
};

class InterstitialAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::shared_ptr<LoadAdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show();

  InterstitialAd(std::string unitId, AdOutcome outcome)
      : FullScreenAd(AdFormat::Interstitial, std::move(unitId), std::move(outcome)) {}
};

class RewardedAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::shared_ptr<LoadAdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  // `userRewardEarnedCallback` runs on the SDK thread before the closed event, when the reward
  // is earned.
  void Show(std::function<void(Reward)> userRewardEarnedCallback);
  Reward GetRewardItem() const { return outcome_.GrantedReward(); }

  RewardedAd(std::string unitId, AdOutcome outcome)
      : FullScreenAd(AdFormat::Rewarded, std::move(unitId), std::move(outcome)) {}
};

class AppOpenAd final : public FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::shared_ptr<LoadAdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  void Show();

  AppOpenAd(std::string unitId, AdOutcome outcome)
      : FullScreenAd(AdFormat::AppOpen, std::move(unitId), std::move(outcome)) {}
};

// The load sequence shared by the formats (and the banner and native loads): records the load,
// resolves the outcome on the caller's thread and reports on the SDK thread.
class FullScreenLoader {
 public:
  // True when `unitId` is empty or only blanks.
  static bool IsBlank(const std::string& unitId);
  static std::shared_ptr<LoadAdError> EmptyUnitError();
  static std::shared_ptr<LoadAdError> NoFillError(const AdOutcome& outcome);
};

}  // namespace services::ads
