// The ad provider interface, the result callbacks the game passes with its ad requests and the
// entry type of the facade's main-thread list.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/ads/ads_setting.h"
#include "services/ads/ad_types.h"

class AdmobNativePanel;
class AdsManager;

// A callback without arguments or result. Several targets are combined by calling them in turn
// from one function (`[a, b] { a(); b(); }`); the facade's hook fields are events instead.
using SimpleCallback = std::function<void()>;

// One entry of the facade's main-thread list.
class MainThreadEvent {
 public:
  explicit MainThreadEvent(SimpleCallback callback) : callback(std::move(callback)) {}
  const SimpleCallback& Callback() const { return callback; }

 private:
  SimpleCallback callback;
};

// The base of every ad provider. The facade (AdsManager) calls a provider only while it is in the
// facade's active-provider table, and on the main thread; a provider answers through the facade.
class AdvertisingHandler {
 public:
  // The result of an interstitial request: true after the interstitial closed, false when none
  // was shown.
  using InterstitialCallback = std::function<void(bool isDisplayed)>;
  // The result of a rewarded request: true when the reward was earned, false when no video could
  // be shown (and nothing when it was closed before the reward).
  using RewardedVideoCallback = std::function<void(bool hasReward)>;

  explicit AdvertisingHandler(AdvertisingModules moduleType) : moduleType(moduleType) {}
  virtual ~AdvertisingHandler() = default;
  AdvertisingHandler(const AdvertisingHandler&) = delete;
  AdvertisingHandler& operator=(const AdvertisingHandler&) = delete;

  AdvertisingModules ModuleType() const { return moduleType; }
  // The provider's ad SDK has finished starting.
  bool IsInitialized() const { return isInitialized.load(); }

  // Keep the settings and start the ad SDK; when it reports its start, set isInitialized and run
  // the splash sequence (with the master switch off, raise the facade's splash-load count by 2).
  virtual void Init(std::shared_ptr<AdsSetting> adsSettings) = 0;
  // Start the ad SDK again without the splash sequence; when it reports, set isInitialized and
  // request every ad.
  virtual void ForceInitAgain() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void RequestInterstitial(std::string _placement) = 0;
  // Reports through AdsManager::ExecuteInterstitialCallback.
  virtual void ShowInterstitial(InterstitialCallback callback, std::string placement) = 0;
  virtual bool IsInterstitialLoaded() = 0;
  virtual void RequestRewardedVideo(std::string _placement) = 0;
  // Reports through AdsManager::ExecuteRewardVideoCallback.
  virtual void ShowRewardedVideo(RewardedVideoCallback callback, std::string placement) = 0;
  virtual bool IsRewardedVideoLoaded() = 0;
  virtual void DestroyMrectSplash() = 0;
  virtual void ShowMrecSplash() = 0;
  virtual void HideMrectSplash() = 0;
  // `reset` starts the unit list from its first id.
  virtual void RequestMrectSplash(bool reset) = 0;
  virtual void RequestInterSplash(bool reset) = 0;
  virtual bool IsInterstitialSplashLoaded() = 0;
  // Its close or failure raises the facade's splash-complete event.
  virtual void ShowInterSplash() = 0;
  virtual bool IsOpenAdsSplashLoaded() = 0;
  virtual void ShowOpenAdSplash() = 0;
  virtual void RequestMrectDefaultAds() = 0;
  virtual void ShowMrecDefault(RectanglePosition showPos, Vector2Int adPositionOffset, std::string placement) = 0;
  virtual void HideMrecDefault() = 0;
  virtual bool IsOpenAdsReady() = 0;
  virtual void ShowOpenAds() = 0;
  // The application went to the background or came back (on the main thread: the facade hands
  // the notifier's reports over in the order they came).
  virtual void OnAppStateChanged(services::ads::AppState state) = 0;
  virtual void RequestNativeAds(AdmobNativePanel* _panel) = 0;
  virtual void OnAdPaid(std::string adType, services::ads::AdValue adValue) = 0;
  // Release what the provider holds; the facade is being destroyed.
  virtual void _OnDestroy() = 0;

  // Skip the next app-open ad on resume once (set through AdsManager::UseHideApp).
  std::atomic<bool> hideApp{false};

 protected:
  // The configuration, handed over by Init (or by the facade before a late ForceInitAgain).
  std::shared_ptr<AdsSetting> adsSettings;
  // Set by the provider when its SDK has started, possibly on the SDK's thread.
  std::atomic<bool> isInitialized{false};

 private:
  friend class AdsManager;  // reads isInitialized in its gates, hands over the settings late

  AdvertisingModules moduleType;
};
