// AdsManager: the one door through which the game reaches advertising.
//
// The game asks it for an interstitial or a rewarded video with a placement name and a result
// callback; the start-up flow starts the advertising through it and asks for the splash ads; the
// screen hooks show and hide the banner and the default MREC; the native-ad orchestrator attaches
// its hooks. Behind it stands a table of ad providers (AdvertisingHandler).
//
// What the facade owns beyond forwarding:
//   - the gates of each kind of ad: the remote switches (read live from the analytics handler's
//     record at every use), whether the provider is active (in the active-provider table, filled
//     by Inititalize) and initialised, the start-up's "game loaded" flag, extra conditions;
//   - the interstitial delay clock (a local wall-clock time before which no interstitial shows);
//   - one stored result callback per full-screen kind: a newer request replaces the older
//     callback, and a result goes to the callback stored when it is delivered;
//   - the main-thread list: callbacks posted from any thread, run on the main thread in posting
//     order once a frame (in the facade's Update); an entry posted while the list runs runs in the
//     same frame;
//   - muting the game (listener volume and time scale) while a full-screen ad is open.
//
// Threads. The game, the start-up flow, the hooks and the orchestrator call in on the main thread.
// The ad SDK reports on its own threads; every operation it reaches (the Execute... results, the
// splash and loaded events, the delay clock, the splash-load count, muting) may be called from any
// thread and, called off the main thread, is handed to the main-thread list as a whole, in calling
// order, so no field of the facade is written off the main thread. Application states from the
// SDK's notifier reach the providers the same way. Results always reach the game from the list.
//
// Once-per-run state (the provider tables, the stored callbacks, the rewarded waiting flag, the
// banner conditions, the ad flags) lives on the running engine (engine::Engine::Local), so a new
// engine starts from nothing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "game/ads/ads_setting.h"
#include "game/ads/advertising_handler.h"
#include "game/ads/ready_conditions.h"
#include "services/ads/ad_types.h"

// The main-thread list: appending (any thread) and the drain's taking of the entries exclude each
// other; the entries run outside the lock, so an entry may post again, and runs in the same drain.
class MainThreadEventList {
 public:
  // Appends `callback` (nothing for an empty one). Any thread.
  void Post(SimpleCallback callback);
  // Runs every entry posted before and during the call, in posting order. An entry that throws is
  // logged and the rest still run. Costs one atomic load when nothing was posted. Main thread.
  void Drain();
  // Entries posted since the last drain.
  int Count() const { return mainThreadEventsCount.load(); }

 private:
  std::mutex mutex_;
  std::vector<MainThreadEvent> mainThreadEvents;
  std::atomic<int> mainThreadEventsCount{0};
};

class AdsManager : public engine::Component {
 public:
  // An extra condition of the interstitial or the small banner.
  using IsAdsReadyCallback = std::function<bool()>;
  using ProviderList = std::vector<std::shared_ptr<AdvertisingHandler>>;

  AdsManager() = default;

  // The registered facade, or nullptr. Any thread.
  static AdsManager* Instance() { return instance_.load(); }

  // --- configuration --------------------------------------------------------------------------

  // The provider of every operation without an explicit one.
  AdvertisingModules adsProvider = AdvertisingModules::AdMob;

  const std::shared_ptr<::AdsSetting>& GetAdsSetting() const { return settings; }
  // The configuration asset (the scene builder's, or a test's). Without one, the facade reads
  // assets/ads/AdsSetting.json when it is created.
  void SetAdsSetting(std::shared_ptr<::AdsSetting> value) { settings = std::move(value); }
  // Reads the configuration file into adsProvider and the settings. A missing or malformed file
  // is logged as an error and leaves the facade without settings: advertising stays off. False then.
  bool LoadConfiguration(const std::string& resourcePath = kAdsConfigurationResource);

  // Every provider the system has, built on the first use in an engine (ProviderFactory). Tests and
  // the program may replace the list before Inititalize.
  static const ProviderList& AdvertisingModulesList();
  static void SetAdvertisingModules(ProviderList providers);
  // The providers a run starts with.
  static ProviderList DefaultAdvertisingModules();

  // The game's ad flags, once per run with these first values (nothing reads them yet). Main thread.
  struct AdFlags {
    bool IsUseAdsOpenApp = true;
    bool IsShowAdsBanner = false;
    bool IsNativeAdsSplashSecene = false;
    bool IsUseNativeSplastScene = false;
    bool IsTestAds = true;
    float TimeShowAdsWhenUserNotClickScreen = 30.0f;
    int NumClickButtonShowAdsInter = 2;
  };
  static AdFlags& Flags();

  // --- remote switches (live, main thread; in brackets the value without an analytics handler) ---

  bool isForcedAdEnabled() const;       // forceAdEnabled (true): the master switch
  float InterstitialShowingDelay() const;  // TimeDelayShowInter (30); not a finite number: 30
  bool UseMrecBanner() const;           // (false)
  bool UseInter() const;                // (false)
  bool UseReward() const;               // (false)
  bool UseOpenAds() const;              // (false)
  bool UseSmallBanner() const;          // (false)
  bool UseNative() const;               // (false)

  // --- start and providers --------------------------------------------------------------------

  // Starts the advertising: resets the splash-load count, adds the delay clock to the interstitial
  // conditions, restarts the delay clock, builds the active-provider table from every provider
  // not of kind Disable and initialises each.
  void Inititalize();
  void InitModule(AdvertisingModules module);
  static bool IsModuleActive(AdvertisingModules module);
  bool IsModuleEnabled(AdvertisingModules module) const { return module != AdvertisingModules::Disable; }
  static bool IsModuleInititalized(AdvertisingModules module);
  // After a late consent: starts the SDK again on a provider that is active but not initialised.
  // On a run whose start-up skipped Inititalize, it first starts the advertising as Inititalize
  // would, without the splash formats, when consent now allows ad requests. At most once a run.
  void ForceInitAgain();

  // --- splash ---------------------------------------------------------------------------------

  bool IsInterSplashReady();
  bool IsInterstitialSplashLoaded(AdvertisingModules module);
  void ShowInterSplash();
  void RequestMrectSplash();
  void RequestMrectSplash(AdvertisingModules module);
  void ShowMrectSplash();
  void HideMrectSplash();
  void DestroyMrectSplash();
  bool IsOpenAdSplashReady();
  bool IsOpenAdSplashReady(AdvertisingModules module);
  void ShowOpenAdSplash();
  void ShowOpenAdSplash(AdvertisingModules module);
  // The number of finished splash-ad slots since Inititalize. Any thread.
  int StepLoadSplash() const { return stepLoadSplash.load(); }
  // Raises it (`stepLoadSplash += count`); from another thread the raise is handed to the main
  // thread.
  void AddStepLoadSplash(int count = 1);

  // --- full-screen ads ------------------------------------------------------------------------

  bool IsInterstitialLoaded();
  bool IsInterstitialLoaded(AdvertisingModules module);
  void RequestInterstitial(const std::string& placement);
  void RequestInterstitial(AdvertisingModules module, const std::string& placement);
  // The result reaches `callback` from the main-thread list: true after the interstitial closed,
  // false when it was turned down, none could be shown or it failed.
  void ShowInterstitial(AdvertisingHandler::InterstitialCallback callback, const std::string& placement);
  void ShowInterstitial(AdvertisingModules module, AdvertisingHandler::InterstitialCallback callback,
                        const std::string& placement);
  bool IsRewardBasedVideoLoaded();
  bool IsRewardBasedVideoLoaded(AdvertisingModules module);
  void RequestRewardBasedVideo(const std::string& placement);
  void RequestRewardBasedVideo(AdvertisingModules module, const std::string& placement);
  // True once when the reward was earned, false when no video could be shown, nothing when the
  // video was closed before its reward. The master switch does not gate rewarded videos.
  void ShowRewardBasedVideo(AdvertisingHandler::RewardedVideoCallback callback, const std::string& placement);
  void ShowRewardBasedVideo(AdvertisingModules module, AdvertisingHandler::RewardedVideoCallback callback,
                            const std::string& placement);
  bool IsOpenAdsReady();
  bool IsOpenAdsReady(AdvertisingModules module);
  void ShowOpenAds();
  void ShowOpenAds(AdvertisingModules module);
  // Skip the next app-open ad on resume once (a native-ad click took the user out of the game).
  void UseHideApp(bool hideApp);

  // Delivers an interstitial result to the stored callback (through the main-thread list; through
  // the _OnInterShowComplete hook first when it is set and the result is true). Any thread.
  void ExecuteInterstitialCallback(bool result);
  // Delivers a rewarded result once per request. Any thread.
  void ExecuteRewardVideoCallback(bool result);

  // --- banners and MRECs ----------------------------------------------------------------------

  void ShowSmallBanner();
  void ShowSmallBanner(AdvertisingModules module);
  void HideSmallBanner();
  void HideSmallBanner(AdvertisingModules module);
  void DestroyBanner();
  void DestroyBanner(AdvertisingModules module);
  void RequestMrectDefaultAds();
  void RequestMrectDefaultAds(AdvertisingModules module);
  void ShowMrectDefault(RectanglePosition showPos, Vector2Int adPositionOffset, const std::string& placement);
  void ShowMrectDefault(AdvertisingModules module, RectanglePosition showPos, Vector2Int adPositionOffset,
                        const std::string& placement);
  void HideMrectDefault();
  void HideMrectDefault(AdvertisingModules module);
  ::AdsSetting::KeyList GetAdmobMrectKeyID(MrectType mrectType);

  // --- native ads and paid events -------------------------------------------------------------

  void RequestNativeAds(AdmobNativePanel* _panel);
  void RequestNativeAds(AdvertisingModules module, AdmobNativePanel* _panel);
  void OnAdPaid(const std::string& typeAd, const services::ads::AdValue& adValue);
  void RequestNativeSplashCallBack();

  // --- the delay clock and the conditions -----------------------------------------------------

  // The next interstitial may show once the local clock has passed now + the delay. Any thread.
  void ResetInterstitialDelayTime();
  bool CheckInterstitialTime();
  bool CheckExtraInterstitialCondition();
  bool CheckExtraBannerCondition();
  // Extra conditions of the interstitial; Inititalize adds CheckInterstitialTime.
  ReadyConditions ExtraInterstitialReadyConditions;
  // Extra conditions of the small banner (once per run).
  static ReadyConditions& ExtraBannerReadyConditions();

  // --- the main-thread list and the hooks ------------------------------------------------------

  // Appends `callback` to the main-thread list (nothing for an empty one). Any thread.
  void CallEventInMainThread(SimpleCallback callback);
  // Posts the _OnInterLoaded hook. Any thread.
  void _ExcuteInterLoadedCallBack();
  // Posts the splash-complete event: _OnSlashADsShowComplete when it is set at that moment. Any thread.
  void _SplashAdsShowCompleteCallBack();

  // Run on the main thread after each interstitial load success.
  engine::Event<> _OnInterLoaded;
  // Asks for the native splash ad (set by the native-ad orchestrator, run by the provider).
  engine::Event<> _OnRequestNativeSplashAds;
  // Receive the continuation of a shown interstitial / an earned reward; running it delivers the
  // game's result.
  engine::Event<SimpleCallback> _OnInterShowComplete;
  engine::Event<SimpleCallback> _OnRewardShowComplete;
  // A splash interstitial or splash app-open ad closed or failed to show.
  engine::Event<> _OnSlashADsShowComplete;

  // --- sound and time around full-screen ads (any thread) --------------------------------------

  // Logs "[AdsManager] SetVolumeFade", completes the running fade and fades the listener volume to
  // `endValue` over `duration` unscaled seconds (tween id "SetVolumeFade").
  void SetVolumeFade(float endValue, float duration);
  // Volume to 0 over 0.25 s, then time scale 0.
  void MuteGameSound();
  // Time scale 1, then volume to 1 over 1 s.
  void OpenGameSound();

  // The volume fade's tween id.
  static constexpr const char* kVolumeFadeId = "SetVolumeFade";

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  struct RunState;
  static RunState& Run();

  AdvertisingHandler* Active(AdvertisingModules module) const;
  bool Logs() const;
  // Runs `work` now on the main thread, else posts it to the main-thread list. True when it ran.
  bool OnMainThread(SimpleCallback work);
  // The deliveries; `inList`: already running as an entry of the main-thread list (a hand-over
  // from another thread), so the result event runs in place instead of joining the list's end.
  void ExecuteInterstitial(bool result, bool inList);
  void ExecuteReward(bool result, bool inList);
  void RunOrPost(SimpleCallback event, bool now);
  // Hands a result to the stored callback of its kind (as stored at this moment).
  static void DeliverInterstitial(bool result);
  static void DeliverReward(bool result);
  void StartProviders(bool lateStart);

  std::shared_ptr<::AdsSetting> settings;
  std::atomic<int> stepLoadSplash{0};
  double lastInterstitialTime = 0;
  // Shared with the application-state handler, which may still run on the notifier's thread while
  // the facade goes away.
  std::shared_ptr<MainThreadEventList> mainThreadEvents = std::make_shared<MainThreadEventList>();
  uint64_t appStateSubscription_ = 0;
  // This object won the registration at creation (a duplicate never does).
  bool registered_ = false;

  static inline std::atomic<AdsManager*> instance_{nullptr};
};
