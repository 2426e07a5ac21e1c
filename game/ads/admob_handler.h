// AdMobHandler: the ad provider behind the ads facade, on the ad network SDK (services/ads).
//
// It starts the SDK, fills the two splash slots the start-up waits for (the splash-scene ad and
// the full-screen ad shown before the first scene, each adding 1 to the facade's splash-load
// count when it is settled), preloads the ordinary formats once, shows interstitial and rewarded
// ads (with the tea-break wait: a timed overlay while one loads on demand), the app-open ad when
// the game comes back to the foreground, the small banner and the default MREC, hands native
// panels their unit lists, and reports every step to the event log and paid impressions to
// attribution.
//
// Every format walks an ordered unit list (a waterfall): a failed load moves on to the next unit
// at once, a success keeps its place. In debug mode every attempt uses the SDK's test unit of the
// format, three attempts in all. Unit ids are trimmed of surrounding blanks.
//
// Threads. The facade calls in on the main thread (application states too: the facade hands the
// notifier's reports over). The SDK reports loads and ad events on its own thread; the handler
// touches nothing there but carries each report to the main thread at the next frame
// (MobileAdsEventExecutor::ExecuteInUpdate), one queue in the order the SDK raised them, and reacts
// there. So every flag, every ad object and every call into the facade, the wait screen and the
// start-up flow is the main thread's, and the tea-break's load result and the end of its wait
// follow one another instead of racing.
//
// The tea-break gives one result per wait: the ad shown (its close or failure then answers), or
// false when the wait's time runs out without one. A load that arrives after that stays loaded and
// the next show plays it at once. A second wait replaces the first, as the wait screen does.
//
// A load answered twice, or an ad closed twice, is reported in a warning and the second answer is
// ignored. The handler is made as a shared object (the facade's provider list holds it); reports
// that arrive after it has gone are dropped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/advertising_handler.h"
#include "services/ads/banner_view.h"
#include "services/ads/full_screen_ad.h"

class AdsManager;
class GameFlowLink;

class AdMobHandler : public AdvertisingHandler, public std::enable_shared_from_this<AdMobHandler> {
 public:
  explicit AdMobHandler(AdvertisingModules moduleType);

  // --- start-up and splash formats ------------------------------------------------------------

  void Init(std::shared_ptr<AdsSetting> adsSettings) override;
  void ForceInitAgain() override;
  // Preloads the ordinary formats, once between two Init calls.
  void RequestAllAds();
  void RequestInterSplash(bool reset) override;
  bool IsInterstitialSplashLoaded() override;
  void ShowInterSplash() override;
  void _HandleRequestOpenAdsSplash(bool reset);
  bool IsOpenAdsSplashLoaded() override;
  void ShowOpenAdSplash() override;
  void RequestMrectSplash(bool reset) override;
  void ShowMrecSplash() override;
  void HideMrectSplash() override;
  void DestroyMrectSplash() override;
  // A paid impression of any format: to attribution and the event log (micro-units to currency),
  // then the start-up flow's organic decision.
  void OnAdPaid(std::string adType, services::ads::AdValue adValue) override;
  void _OnDestroy() override {}

  // --- interstitial and rewarded --------------------------------------------------------------

  void RequestInterstitial(std::string _placement) override;
  void ShowInterstitial(InterstitialCallback callback, std::string placement) override;
  bool IsInterstitialLoaded() override;
  void _HandleRequestInter(bool reset, std::function<void()> _onReady, std::string placement);
  void RegisterEventHandlers(const std::shared_ptr<services::ads::InterstitialAd>& ad, std::string placement);
  void RequestRewardedVideo(std::string _placement) override;
  void ShowRewardedVideo(RewardedVideoCallback callback, std::string placement) override;
  bool IsRewardedVideoLoaded() override;
  void _HandleRequestRewardVideo(bool reset, std::function<void()> _onReady, std::string placement);
  void RegisterEventHandlers(const std::shared_ptr<services::ads::RewardedAd>& ad, std::string placement);

  // --- app-open on resume ---------------------------------------------------------------------

  void OnAppStateChanged(services::ads::AppState state) override;
  bool IsOpenAdsReady() override;
  void ShowOpenAds() override;
  void RequestOpenAds();
  void _HandleRequestOpenAds(bool reset);
  void RegisterEventHandlers(const std::shared_ptr<services::ads::AppOpenAd>& ad);

  // --- small banner, default MREC, native panels ----------------------------------------------

  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void RequestSmallBanner();
  void _HandleRequestSmallBanner(bool reset);
  // Centres the banner near the bottom of a screen with a notch (nothing while the safe area is the
  // whole screen).
  void SetSmallBannerPos(services::ads::BannerView* _banner);
  void RequestMrectDefaultAds() override;
  void _HandleRequestMrectDefault(bool reset);
  // None stands for the configured position, an offset of (0, 0) for the configured offset.
  void ShowMrecDefault(RectanglePosition showPos, Vector2Int adPositionOffset, std::string placement) override;
  void HideMrecDefault() override;
  // Clears the panel's canShow and hands it the unit list of its kind (the kind's first group, else
  // the first group; nothing when there is no group or the group is not in use).
  void RequestNativeAds(AdmobNativePanel* _panel) override;

  // --- state (main thread) --------------------------------------------------------------------

  bool loadAllAds = false;
  int interSplashRetry = 0;
  std::shared_ptr<services::ads::InterstitialAd> interSplash;
  bool showMrecOpen = false;
  int mrecOpenRetry = 0;
  std::shared_ptr<services::ads::BannerView> mrecOpen;
  std::shared_ptr<services::ads::AppOpenAd> openAdSplash;
  int openAdsSplashRetry = 0;
  std::shared_ptr<services::ads::InterstitialAd> inter;
  int interDefaultRetry = 0;
  // A tea-break wait for an interstitial is running (set when it starts, cleared when its time has
  // run out); _forceShowInter: the ad of that wait has loaded. The same pair for rewarded ads.
  bool _waitingInter = true;
  bool _forceShowInter = false;
  std::shared_ptr<services::ads::RewardedAd> rewardedAd;
  int rewardDefaultRetry = 0;
  bool _waitingReward = true;
  bool _forceShowReward = false;
  int smallBannerRetry = 0;
  std::shared_ptr<services::ads::BannerView> bannerSmall;
  bool isBannerLoaded = false;
  // The small banner is wanted on screen.
  bool isShowSmallBanner = false;
  // Posted to the main-thread dispatcher whenever the small banner is shown.
  std::function<void()> _onShowSmallBanner;
  int mrecDefaultRetry = 0;
  // The default MREC is wanted on screen.
  bool showMrecDefault = false;
  std::shared_ptr<services::ads::BannerView> mrecDefault;
  // The game has gone to the background.
  bool appPause = false;
  // A resume app-open ad is being loaded for the start-up flow's wait.
  bool loadOpenAd = false;
  // An app-open ad (splash or resume) is on screen.
  bool isShowingAppOpen = false;
  std::shared_ptr<services::ads::AppOpenAd> openAd;
  int openAdsRetry = 0;
  // Divisor from the SDK's micro-units to currency units.
  float microValue = 1000000.0f;
  // An interstitial or rewarded ad is on screen.
  bool isShowingAds = false;

  // Log lines of the handler, for its messages.
  static constexpr const char* kLog = "[AdsManager]: ";

 private:
  // One tea-break wait: whether it has shown its ad.
  struct TeaBreak {
    bool _success = false;
  };
  // What differs between the interstitial's and the rewarded ad's tea-break.
  struct TeaBreakKind {
    const char* what;     // in log lines
    const char* message;  // on the overlay
    float AdsSetting::*time;
    bool AdMobHandler::*waiting;
    bool AdMobHandler::*forceShow;
    std::shared_ptr<TeaBreak> AdMobHandler::*current;
    bool (AdMobHandler::*loaded)();
    void (AdMobHandler::*show)();
    void (AdMobHandler::*request)(bool, std::function<void()>, std::string);
    void (AdsManager::*answer)(bool);
    bool restartsDelayClock;
  };
  static const TeaBreakKind kInterBreak;
  static const TeaBreakKind kRewardBreak;
  // One run of a waterfall attempt: the unit to load and the run's size.
  struct Attempt {
    std::string unit;
    int totalId = 0;
  };

  // The next attempt of a format's waterfall, or nothing when its list has no unit left.
  std::optional<Attempt> NextAttempt(const std::vector<std::string>& list, const std::string& debugUnit, int& index,
                                     bool reset) const;
  // After a failed attempt: true (and the index moved on) when another unit is left.
  static bool NextUnit(int& index, int totalId);

  // Runs `reaction` on the main thread at the next frame, if the handler still exists then.
  void OnMain(std::function<void(AdMobHandler&)> reaction);
  // A load callback for the SDK that hands its answer to `reply` on the main thread, once.
  template <class Ad>
  typename Ad::LoadCallback Answer(
      const char* format,
      std::function<void(AdMobHandler&, std::shared_ptr<Ad>, std::shared_ptr<services::ads::LoadAdError>)> reply);
  // The banner handlers: each report reaches `loaded` / `failed` on the main thread while `banner`
  // is still the one of its slot (a replaced banner's late reports are dropped).
  void WatchBanner(const std::shared_ptr<services::ads::BannerView>& banner,
                   std::shared_ptr<services::ads::BannerView> AdMobHandler::*slot, std::function<void(AdMobHandler&)> loaded,
                   std::function<void(AdMobHandler&, const services::ads::LoadAdError&)> failed, std::string paidType);
  // Ad events of a full-screen ad, on the main thread; closed and failed count once per ad.
  template <class Ad>
  void WatchFullScreen(const std::shared_ptr<Ad>& ad, std::function<void(AdMobHandler&)> opened,
                       std::function<void(AdMobHandler&)> closed, std::function<void(AdMobHandler&)> failed,
                       std::string paidType);

  void InitComplete();
  void FillSplashSlots();
  void SplashSlotDone(const char* why);
  // Show the loaded interstitial / rewarded ad; its events answer.
  void ShowLoadedInter();
  void ShowLoadedReward();
  // The tea-break: the wait screen up while the ad loads from the first unit; shown the moment it
  // loads within the wait, else false when the wait ends.
  void RunTeaBreak(const TeaBreakKind& kind, std::string placement);
  services::ads::AdSize AdaptiveSize() const;

  AdsManager* Facade(const char* what) const;
  GameFlowLink* Flow(const char* what) const;
  bool Logs() const;
  void Decision(const std::string& line) const;
  const AdMobData& Data() const;

  std::shared_ptr<TeaBreak> interBreak_;
  std::shared_ptr<TeaBreak> rewardBreak_;
};
