// An ad provider for tests of the facade and of whatever calls it: it records every call the
// facade makes, answers the readiness questions with fields the test sets, and keeps the callbacks
// it was handed so the test can report results as a network would.
//
//   auto provider = std::make_shared<ads_test::RecordingAdProvider>();
//   AdsManager::SetAdvertisingModules({provider});   // before Inititalize, with a running engine
//   facade->Inititalize();                           // provider->Calls() == {"Init"}, initialised
//   provider->interstitialLoaded = false;
//
// Init and ForceInitAgain mark the provider initialised at once unless `startsAtOnce` is cleared
// (then MarkInitialized() plays the SDK's late report). Results reach the game as a network's do,
// through the facade: FinishInterstitial / FinishRewarded report them, and `autoFinish` makes every
// show report at once (an interstitial closed, a reward earned), for tests of the facade's callers.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/ads/ads_manager.h"
#include "game/ads/advertising_handler.h"

namespace ads_test {

class RecordingAdProvider : public AdvertisingHandler {
 public:
  explicit RecordingAdProvider(AdvertisingModules module = AdvertisingModules::AdMob) : AdvertisingHandler(module) {}

  // --- what the test sets -----------------------------------------------------------------------
  bool startsAtOnce = true;
  bool interstitialLoaded = true;
  bool rewardedLoaded = true;
  bool interSplashLoaded = true;
  bool openAdsSplashLoaded = true;
  bool openAdsReady = true;

  bool autoFinish = false;

  void MarkInitialized(bool value = true) { isInitialized = value; }
  // What the provider reports when a shown interstitial closes (true) or fails to show (false),
  // and when a rewarded video earns its reward (true) or fails to show (false).
  static void FinishInterstitial(bool displayed) { AdsManager::Instance()->ExecuteInterstitialCallback(displayed); }
  static void FinishRewarded(bool earned) { AdsManager::Instance()->ExecuteRewardVideoCallback(earned); }

  // --- what the facade did ----------------------------------------------------------------------
  // One entry per call: the operation's name, with its argument in brackets where it has one
  // ("ShowInterstitial(OnHomeSetting)", "RequestMrectSplash(true)").
  const std::vector<std::string>& Calls() const { return calls_; }
  int Count(std::string_view name) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
      return c == name || (c.size() > name.size() && c.compare(0, name.size(), name) == 0 && c[name.size()] == '(');
    }));
  }
  void ClearCalls() { calls_.clear(); }

  const std::shared_ptr<AdsSetting>& Settings() const { return adsSettings; }
  InterstitialCallback lastInterstitialCallback;
  RewardedVideoCallback lastRewardedCallback;
  RectanglePosition lastMrecPosition = RectanglePosition::None;
  Vector2Int lastMrecOffset;
  std::vector<services::ads::AppState> appStates;
  std::vector<std::thread::id> appStateThreads;
  std::vector<std::pair<std::string, services::ads::AdValue>> paid;

  // --- the interface ----------------------------------------------------------------------------
  void Init(std::shared_ptr<AdsSetting> settings) override {
    Record("Init");
    adsSettings = std::move(settings);
    if (startsAtOnce) isInitialized = true;
  }
  void ForceInitAgain() override {
    Record("ForceInitAgain");
    if (startsAtOnce) isInitialized = true;
  }
  void ShowBanner() override { Record("ShowBanner"); }
  void HideBanner() override { Record("HideBanner"); }
  void DestroyBanner() override { Record("DestroyBanner"); }
  void RequestInterstitial(std::string placement) override { Record("RequestInterstitial", placement); }
  void ShowInterstitial(InterstitialCallback callback, std::string placement) override {
    Record("ShowInterstitial", placement);
    lastInterstitialCallback = std::move(callback);
    if (autoFinish) FinishInterstitial(true);
  }
  bool IsInterstitialLoaded() override { return interstitialLoaded; }
  void RequestRewardedVideo(std::string placement) override { Record("RequestRewardedVideo", placement); }
  void ShowRewardedVideo(RewardedVideoCallback callback, std::string placement) override {
    Record("ShowRewardedVideo", placement);
    lastRewardedCallback = std::move(callback);
    if (autoFinish) FinishRewarded(true);
  }
  bool IsRewardedVideoLoaded() override { return rewardedLoaded; }
  void DestroyMrectSplash() override { Record("DestroyMrectSplash"); }
  void ShowMrecSplash() override { Record("ShowMrecSplash"); }
  void HideMrectSplash() override { Record("HideMrectSplash"); }
  void RequestMrectSplash(bool reset) override { Record("RequestMrectSplash", reset ? "true" : "false"); }
  void RequestInterSplash(bool reset) override { Record("RequestInterSplash", reset ? "true" : "false"); }
  bool IsInterstitialSplashLoaded() override { return interSplashLoaded; }
  void ShowInterSplash() override { Record("ShowInterSplash"); }
  bool IsOpenAdsSplashLoaded() override { return openAdsSplashLoaded; }
  void ShowOpenAdSplash() override { Record("ShowOpenAdSplash"); }
  void RequestMrectDefaultAds() override { Record("RequestMrectDefaultAds"); }
  void ShowMrecDefault(RectanglePosition showPos, Vector2Int offset, std::string placement) override {
    Record("ShowMrecDefault", placement);
    lastMrecPosition = showPos;
    lastMrecOffset = offset;
  }
  void HideMrecDefault() override { Record("HideMrecDefault"); }
  bool IsOpenAdsReady() override { return openAdsReady; }
  void ShowOpenAds() override { Record("ShowOpenAds"); }
  void OnAppStateChanged(services::ads::AppState state) override {
    Record("OnAppStateChanged");
    appStates.push_back(state);
    appStateThreads.push_back(std::this_thread::get_id());
  }
  void RequestNativeAds(AdmobNativePanel*) override { Record("RequestNativeAds"); }
  void OnAdPaid(std::string adType, services::ads::AdValue adValue) override {
    Record("OnAdPaid", adType);
    paid.emplace_back(std::move(adType), adValue);
  }
  void _OnDestroy() override { Record("_OnDestroy"); }

 private:
  void Record(std::string name, const std::string& argument = {}) {
    calls_.push_back(argument.empty() ? std::move(name) : name + "(" + argument + ")");
  }

  std::vector<std::string> calls_;
};

}  // namespace ads_test
