/*
 * Loads, shows and reports the AdMob ads of the game. The formats share one path: a request picks
 * a unit id from its list, destroys the ad it holds and starts a load, and a failed load moves on
 * to the next unit until the list ends. SDK callbacks are posted to the main thread with a weak
 * reference before they touch the handler. At start-up two splash slots are counted on the facade,
 * and the general preloads follow once the full-screen splash load is settled. Results of shows go
 * back to the game through the facade. Init must have supplied the settings first, as requests do
 * nothing without them.
 */
#include "game/ads/admob_handler.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/core/dispatcher.h"
#include "engine/input/screen.h"
#include "game/ads/ad_helper.h"
#include "game/ads/ad_placements.h"
#include "game/ads/admob_native_panel.h"
#include "game/ads/ads_manager.h"
#include "game/ads/game_flow_flags.h"
#include "game/ads/game_flow_link.h"
#include "game/ads/ui_wait_screen.h"
#include "game/ads/unit_id.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/ads/mobile_ads.h"
#include "services/attribution/appsflyer.h"

namespace {

using services::ads::AdPosition;
using services::ads::AdRequest;
using services::ads::AdSize;
using services::ads::AdValue;
using services::ads::AppOpenAd;
using services::ads::BannerView;
using services::ads::InterstitialAd;
using services::ads::LoadAdError;
using services::ads::MobileAds;
using services::ads::MobileAdsEventExecutor;
using services::ads::RewardedAd;

// The unit id every funnel event carries.
constexpr const char* kUnitId = "default";

// Analytics types of the formats.
constexpr const char* kInterSplash = "inter_splash";
constexpr const char* kOpenSplash = "app_open_splash";
constexpr const char* kMrecSplash = "mrect_splash";
constexpr const char* kInter = "inter_home";
constexpr const char* kReward = "reward_video";
constexpr const char* kOpenResume = "app_open_resume";
constexpr const char* kSmallBanner = "small_banner";
constexpr const char* kMrecDefault = "mrect_default";

// These four wrappers put the same unit id on every event, so the analytics tell ads apart by type
// and placement, not by the unit that was loaded.
void Call(const char* type, const std::string& placement) { FirebaseLogHandle::OnAdsCall(type, placement, kUnitId); }
void Loaded(const char* type, const std::string& placement) { FirebaseLogHandle::OnAdsLoaded(type, placement, kUnitId); }
void Opened(const char* type, const std::string& placement) { FirebaseLogHandle::OnAdsOpened(type, placement, kUnitId); }
void ShowSuccess(const char* type, const std::string& placement) {
  FirebaseLogHandle::OnAdsShowSuccess(type, placement, kUnitId);
}

// Hands `reaction` to the main thread, where it runs at the next frame if the handler is still there.
void PostToMain(std::weak_ptr<AdMobHandler> weak, std::function<void(AdMobHandler&)> reaction) {
  MobileAdsEventExecutor::ExecuteInUpdate([weak = std::move(weak), reaction = std::move(reaction)] {
    // The reference is locked when the reaction runs, not when it is posted. A handler destroyed
    // in between is skipped, and one that is still there is kept alive until the reaction returns.
    if (std::shared_ptr<AdMobHandler> self = weak.lock()) reaction(*self);
  });
}

template <class Ad>
void DestroyAd(std::shared_ptr<Ad>& ad) {
  // Destroy is called explicitly because a callback may still hold a reference, in which case
  // letting go of this one would not end the ad. An empty slot is fine and stays empty.
  if (ad) ad->Destroy();
  ad.reset();
}

}  // namespace

AdMobHandler::AdMobHandler(AdvertisingModules moduleType) : AdvertisingHandler(moduleType) {}

// --- helpers --------------------------------------------------------------------------------------

AdsManager* AdMobHandler::Facade(const char* what) const {
  // Looked up on each call and not kept, since answers can arrive long after the request. Callers
  // must test the result for null; `what` serves the warning alone.
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) engine::Log::Warning(std::string(kLog) + "no ads facade for " + what + "; skipped");
  return ads;
}

GameFlowLink* AdMobHandler::Flow(const char* what) const {
  GameFlowLink* flow = GameFlowLink::Instance();
  if (flow == nullptr) engine::Log::Warning(std::string(kLog) + "no start-up flow for " + what + "; skipped");
  return flow;
}

// False until Init has supplied the settings, so Decision is silent before that. Warnings and
// errors are logged directly and do not depend on this switch.
bool AdMobHandler::Logs() const { return adsSettings && adsSettings->SystemLogs; }

void AdMobHandler::Decision(const std::string& line) const {
  if (Logs()) engine::Log::Info(kLog + line);
}

// Precondition: adsSettings is set. There is no test here, so a caller has to make it first.
const AdMobData& AdMobHandler::Data() const { return adsSettings->AdMobSettings(); }

void AdMobHandler::OnMain(std::function<void(AdMobHandler&)> reaction) {
  // The weak reference is empty unless a shared_ptr owns the handler, and the reaction would then
  // be dropped. The handler must therefore be created as a shared_ptr, and this cannot be used
  // from its constructor.
  PostToMain(weak_from_this(), std::move(reaction));
}

// Gives the unit to load now and the number of tries in the round, or nothing when the list is
// empty or the index lies outside it. `index` belongs to the format and survives between calls;
// `reset` starts a new round. In debug mode the list is not looked at: the debug unit is tried
// with a total of 3, so the index goes 0, 1, 2 and the same unit is loaded up to three times.
std::optional<AdMobHandler::Attempt> AdMobHandler::NextAttempt(const std::vector<std::string>& list,
                                                               const std::string& debugUnit, int& index,
                                                               bool reset) const {
  if (reset) index = 0;
  if (adsSettings->isDebug) return Attempt{debugUnit, 3};
  if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
  return Attempt{TrimUnitId(list[static_cast<size_t>(index)]), static_cast<int>(list.size())};
}

// Moves to the next unit after a failure, or returns false at the last one and leaves the index
// there. With two units, the first failure turns 0 into 1 and the second ends the round. A total
// of 0 ends it at once.
bool AdMobHandler::NextUnit(int& index, int totalId) {
  if (index >= totalId - 1) return false;
  ++index;
  return true;
}

// Wraps `reply` into a load callback that runs on the main thread and takes effect once for one
// load. The flag is made anew on each call, so a retry with the next unit has its own. `format` is
// kept as a bare pointer and must be a constant that outlives the load.
template <class Ad>
typename Ad::LoadCallback AdMobHandler::Answer(
    const char* format, std::function<void(AdMobHandler&, std::shared_ptr<Ad>, std::shared_ptr<LoadAdError>)> reply) {
  // Read and written on the main thread only: the SDK thread just forwards the answer.
  auto answered = std::make_shared<bool>(false);
  std::weak_ptr<AdMobHandler> weak = weak_from_this();
  return [weak, format, answered, reply = std::move(reply)](std::shared_ptr<Ad> ad, std::shared_ptr<LoadAdError> error) {
    PostToMain(weak, [format, answered, reply, ad = std::move(ad), error = std::move(error)](AdMobHandler& self) {
      if (*answered) {
        engine::Log::Warning(std::string(kLog) + "the ad SDK answered one " + format +
                             " load twice; the second answer is ignored");
        return;
      }
      *answered = true;
      if (ad == nullptr && error == nullptr) {
        engine::Log::Warning(std::string(kLog) + "the ad SDK answered one " + format +
                             " load with neither an ad nor an error; taken as a failure");
      }
      // An ad that comes together with an error counts as a failure, so a reply needs just one
      // test: a null ad means that the load failed.
      reply(self, ad != nullptr && error == nullptr ? ad : nullptr, error);
    });
  };
}

// Subscribes to a full-screen ad's events and brings them to the main thread. It has to be called
// before the ad is shown, or its opening could be missed. The closures capture neither the ad nor
// a strong reference to the handler, so the subscriptions keep neither of them alive.
template <class Ad>
void AdMobHandler::WatchFullScreen(const std::shared_ptr<Ad>& ad, std::function<void(AdMobHandler&)> opened,
                                   std::function<void(AdMobHandler&)> closed, std::function<void(AdMobHandler&)> failed,
                                   std::string paidType) {
  std::weak_ptr<AdMobHandler> weak = weak_from_this();
  // An ad ends once, closed or failed; a second end is reported and ignored (main thread only).
  auto ended = std::make_shared<bool>(false);
  // Both wrapped reactions share the one `ended` flag, so a failure after a close is ignored as
  // well as a second close. The name is copied here because paidType itself is moved into the paid
  // handler below.
  auto once = [ended, what = paidType](std::function<void(AdMobHandler&)> reaction) {
    return [ended, what, reaction = std::move(reaction)](AdMobHandler& self) {
      if (*ended) {
        engine::Log::Warning(std::string(kLog) + "one " + what + " ad ended twice; the second end is ignored");
        return;
      }
      *ended = true;
      reaction(self);
    };
  };
  ad->OnAdFullScreenContentOpened.Add([weak, opened = std::move(opened)] { PostToMain(weak, opened); });
  ad->OnAdFullScreenContentClosed.Add([weak, closed = once(std::move(closed))] { PostToMain(weak, closed); });
  ad->OnAdFullScreenContentFailed.Add(
      [weak, failed = once(std::move(failed))](const services::ads::AdError&) { PostToMain(weak, failed); });
  // Not guarded by `ended`: a paid report counts whether it comes before or after the ad's end.
  ad->OnAdPaid.Add([weak, paidType = std::move(paidType)](AdValue value) {
    PostToMain(weak, [paidType, value](AdMobHandler& self) { self.OnAdPaid(paidType, value); });
  });
}

// Subscribes to a banner's events. `slot` names the field that owns the banner, which lets a late
// report be compared with what the handler holds now. The field must be assigned before the banner
// loads, or its own reports would be taken for those of a replaced one.
void AdMobHandler::WatchBanner(const std::shared_ptr<BannerView>& banner,
                               std::shared_ptr<BannerView> AdMobHandler::*slot, std::function<void(AdMobHandler&)> loaded,
                               std::function<void(AdMobHandler&, const LoadAdError&)> failed, std::string paidType) {
  std::weak_ptr<AdMobHandler> weak = weak_from_this();
  // Weak, because the banner stores these closures: a strong reference would make it keep itself
  // alive.
  std::weak_ptr<BannerView> weakBanner = banner;
  // Reports of a banner that has since been replaced or destroyed change nothing.
  auto current = [weakBanner, slot](AdMobHandler& self) {
    std::shared_ptr<BannerView> b = weakBanner.lock();
    return b != nullptr && (self.*slot) == b;
  };
  banner->OnBannerAdLoaded.Add([weak, current, loaded = std::move(loaded)] {
    PostToMain(weak, [current, loaded](AdMobHandler& self) {
      if (current(self)) loaded(self);
    });
  });
  banner->OnBannerAdLoadFailed.Add([weak, current, failed = std::move(failed)](const LoadAdError& error) {
    PostToMain(weak, [current, failed, error](AdMobHandler& self) {
      if (current(self)) failed(self, error);
    });
  });
  // There is no check against the slot here: an impression of a banner that has since been
  // replaced still earned its revenue.
  banner->OnAdPaid.Add([weak, paidType = std::move(paidType)](AdValue value) {
    PostToMain(weak, [paidType, value](AdMobHandler& self) { self.OnAdPaid(paidType, value); });
  });
}

AdSize AdMobHandler::AdaptiveSize() const {
  return AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
}

// --- start-up -------------------------------------------------------------------------------------

void AdMobHandler::Init(std::shared_ptr<AdsSetting> settings) {
  adsSettings = std::move(settings);
  isShowingAds = false;
  // Lets RequestAllAds run once more after a new Init.
  loadAllAds = false;
  AdsManager* ads = Facade("the start-up");
  if (ads == nullptr) return;
  if (!adsSettings) {
    engine::Log::Error(std::string(kLog) + "AdMob has no ad configuration; advertising stays off");
    // Settles both splash slots together. FillSplashSlots, which counts them one by one, is not
    // reached on this path, and the start-up would be left waiting for them.
    ads->AddStepLoadSplash(2);
    return;
  }
  if (!ads->isForcedAdEnabled()) {
    ads->AddStepLoadSplash(2);
    return;
  }
  Decision("AdMob is trying to initialize!");
  MobileAds::SetiOSAppPauseOnBackground(true);
  // Has to come before Initialize, which is what would start the mediation adapters.
  if (ads->adsProvider != AdvertisingModules::AdMob) MobileAds::DisableMediationInitialization();
  std::weak_ptr<AdMobHandler> weak = weak_from_this();
  // The reported status is not looked at: any completion counts as started. The handler may be
  // gone by then, hence the weak reference.
  MobileAds::Initialize([weak](services::ads::InitializationStatus) {
    PostToMain(weak, [](AdMobHandler& self) { self.InitComplete(); });
  });
}

void AdMobHandler::InitComplete() {
  isInitialized = true;
  FillSplashSlots();
}

void AdMobHandler::SplashSlotDone(const char* why) {
  // One step stands for one slot. The splash requests call this after a load or after their last
  // unit has failed, not between units, so that a retry keeps the slot open.
  if (AdsManager* ads = Facade(why)) ads->AddStepLoadSplash(1);
}

void AdMobHandler::FillSplashSlots() {
  AdsManager* ads = Facade("the splash slots");
  if (ads == nullptr || !adsSettings) return;
  // Slot 1: the ad of the splash scene, loaded now only when the start-up waits for it.
  if (GameFlowFlags::_canUseSplashPopup() && GameFlowFlags::waitSplashLoad()) {
    // The MREC comes before the native ad when both are switched on. Whichever branch is taken
    // settles slot 1 alone; slot 2 below is decided independently of it.
    if (ads->UseMrecBanner() && adsSettings->useMrectSplash) {
      RequestMrectSplash(true);  // counts when it loads, or when its last unit fails
    } else if (ads->UseNative() && adsSettings->useNativeSplash) {
      // The native-ad orchestrator counts this slot when its native splash loads.
      if (!ads->_OnRequestNativeSplashAds.Empty()) {
        ads->_OnRequestNativeSplashAds.Invoke();
      } else {
        Decision("no native splash handler: the splash scene's slot does not count");
      }
    } else {
      // No format is switched on for this slot, so it is counted at once and holds nothing up.
      ads->AddStepLoadSplash(1);
    }
  } else {
    ads->AddStepLoadSplash(1);
  }
  // Slot 2: the full-screen ad shown before the first scene. The interstitial wins; the app-open
  // splash is never tried after the interstitial splash has failed.
  if (ads->UseInter() && adsSettings->useInterSplash) {
    // Logged here, once for the slot. RequestInterSplash logs no call itself, so its retries with
    // further units do not show up as new calls.
    Call(kInterSplash, AdPlacements::init_game);
    RequestInterSplash(true);
  } else if (ads->UseOpenAds() && adsSettings->useOpenAdSplash) {
    Call(kOpenSplash, AdPlacements::init_game);
    _HandleRequestOpenAdsSplash(true);
  } else {
    ads->AddStepLoadSplash(1);
    // With no splash ad to wait for, the preloads start now. In the two branches above they start
    // when the splash load has succeeded or run out of units, so they do not compete with it.
    RequestAllAds();
  }
}

void AdMobHandler::ForceInitAgain() {
  AdsManager* ads = Facade("a late start");
  if (ads == nullptr) return;
  if (!adsSettings) {
    engine::Log::Error(std::string(kLog) + "AdMob has no ad configuration; advertising stays off");
    return;
  }
  if (!ads->isForcedAdEnabled()) {
    // Counts both slots, as Init does when advertising is off.
    ads->AddStepLoadSplash(2);
    return;
  }
  MobileAds::SetiOSAppPauseOnBackground(true);
  if (ads->adsProvider != AdvertisingModules::AdMob) MobileAds::DisableMediationInitialization();
  std::weak_ptr<AdMobHandler> weak = weak_from_this();
  MobileAds::Initialize([weak](services::ads::InitializationStatus) {
    PostToMain(weak, [](AdMobHandler& self) {
      // Unlike InitComplete, this goes straight to the preloads and fills no splash slot.
      self.isInitialized = true;
      self.RequestAllAds();
    });
  });
}

void AdMobHandler::RequestAllAds() {
  if (loadAllAds) return;
  // Set before the checks below, so the first call is the one that counts. Several splash outcomes
  // end in this method; the flag keeps a later one from requesting again and destroying ads that
  // are already loaded.
  loadAllAds = true;
  AdsManager* ads = Facade("the preloads");
  if (ads == nullptr || !adsSettings) return;
  const AdMobData& d = Data();
  if (ads->UseOpenAds() && d.preloadAdOpen) _HandleRequestOpenAds(true);
  // The first interstitial is always requested, whatever preloadInter says.
  if (ads->UseInter()) RequestInterstitial(AdPlacements::everyWhere);
  if (ads->UseReward() && d.preloadReward) RequestRewardedVideo(AdPlacements::everyWhere);
  if (ads->UseMrecBanner() && d.preloadMrectDefault) RequestMrectDefaultAds();
  if (ads->UseSmallBanner()) _HandleRequestSmallBanner(true);
}

// --- splash interstitial --------------------------------------------------------------------------

void AdMobHandler::RequestInterSplash(bool reset) {
  // Callers pass true to start at the first unit; the load reply passes false to go on from the
  // index that NextUnit has moved.
  if (!adsSettings) return;
  const std::optional<Attempt> attempt =
      NextAttempt(Data().inter_splash_keyID.key_android, AdMobData::inter_id_android, interSplashRetry, reset);
  if (!attempt) {
    // No unit at all: the slot is settled as if every unit had failed.
    Decision("inter_splash has no unit to load");
    SplashSlotDone("the splash interstitial");
    RequestAllAds();
    return;
  }
  DestroyAd(interSplash);
  const int totalId = attempt->totalId;
  InterstitialAd::Load(
      attempt->unit, AdRequest(),
      Answer<InterstitialAd>(kInterSplash, [totalId](AdMobHandler& self, std::shared_ptr<InterstitialAd> ad,
                                                     std::shared_ptr<LoadAdError>) {
        if (ad == nullptr) {
          // The slot stays uncounted while units remain. With two units, the first failure moves
          // the index from 0 to 1 and loads again; the second finds no further unit, counts the
          // slot and starts the preloads.
          if (NextUnit(self.interSplashRetry, totalId)) return self.RequestInterSplash(false);
          self.Decision("no inter_splash unit loaded");
          self.SplashSlotDone("the splash interstitial");
          self.RequestAllAds();
          return;
        }
        Loaded(kInterSplash, AdPlacements::init_game);
        // The slot counts as soon as the ad has loaded. Showing it is a separate step, through
        // ShowInterSplash.
        self.SplashSlotDone("the splash interstitial");
        self.interSplash = ad;
        self.RequestAllAds();
        self.WatchFullScreen(
            ad,
            [](AdMobHandler& h) {
              if (AdsManager* ads = h.Facade("the splash interstitial")) ads->MuteGameSound();
              Opened(kInterSplash, AdPlacements::init_game);
            },
            [](AdMobHandler& h) {
              AdsManager* ads = h.Facade("the splash interstitial");
              if (ads != nullptr) {
                ads->ResetInterstitialDelayTime();
                ads->OpenGameSound();
              }
              h.isShowingAds = false;
              ShowSuccess(kInterSplash, AdPlacements::init_game);
              // Comes last, so the showing flag, the delay clock and the sound are already
              // restored when the start-up goes on.
              if (ads != nullptr) ads->_SplashAdsShowCompleteCallBack();
            },
            [](AdMobHandler& h) {
              h.isShowingAds = false;
              if (AdsManager* ads = h.Facade("the splash interstitial")) {
                ads->ResetInterstitialDelayTime();
                ads->OpenGameSound();
                // A failed show must report completion too, or the start-up would not learn that
                // the splash is over. No success is logged on this path.
                ads->_SplashAdsShowCompleteCallBack();
              }
            },
            kInterSplash);
      }));
}

// Holding an ad is not enough: CanShowAd is asked as well, because a full-screen ad can be shown
// once and stays in its field afterwards.
bool AdMobHandler::IsInterstitialSplashLoaded() {
  return adsSettings && adsSettings->useInterSplash && interSplash && interSplash->CanShowAd();
}

// Does nothing without a showable ad, and no completion callback follows then. Ask
// IsInterstitialSplashLoaded first.
void AdMobHandler::ShowInterSplash() {
  if (interSplash && interSplash->CanShowAd()) interSplash->Show();
}

// --- splash app-open ------------------------------------------------------------------------------

void AdMobHandler::_HandleRequestOpenAdsSplash(bool reset) {
  if (!adsSettings) return;
  const std::optional<Attempt> attempt =
      NextAttempt(Data().openad_splash_keyID.key_android, AdMobData::openad_id_android, openAdsSplashRetry, reset);
  if (!attempt) {
    Decision("app_open_splash has no unit to load");
    SplashSlotDone("the splash app-open ad");
    RequestAllAds();
    return;
  }
  DestroyAd(openAdSplash);
  const int totalId = attempt->totalId;
  AppOpenAd::Load(
      attempt->unit, AdRequest(),
      Answer<AppOpenAd>(kOpenSplash, [totalId](AdMobHandler& self, std::shared_ptr<AppOpenAd> ad,
                                               std::shared_ptr<LoadAdError>) {
        // The same steps as for the splash interstitial: further units are tried while the slot
        // stays open, then the slot is counted and the preloads start.
        if (ad == nullptr) {
          if (NextUnit(self.openAdsSplashRetry, totalId)) return self._HandleRequestOpenAdsSplash(false);
          self.Decision("no app_open_splash unit loaded");
          self.SplashSlotDone("the splash app-open ad");
          self.RequestAllAds();
          return;
        }
        Loaded(kOpenSplash, AdPlacements::init_game);
        self.SplashSlotDone("the splash app-open ad");
        self.RequestAllAds();
        self.openAdSplash = ad;
        // Weak, because the closure below is stored in the ad's own events and would otherwise
        // keep the ad alive.
        std::weak_ptr<AppOpenAd> weakAd = ad;
        auto forget = [weakAd](AdMobHandler& h) {
          std::shared_ptr<AppOpenAd> shown = weakAd.lock();
          if (shown) shown->Destroy();
          // Clears the field only if it still holds the ad that ended, so a newer one loaded
          // meanwhile is kept. If the ad is already gone, `shown` is null and matches just an
          // empty field.
          if (h.openAdSplash == shown) h.openAdSplash.reset();
        };
        self.WatchFullScreen(
            ad,
            [](AdMobHandler& h) {
              // While this is set, OnAppStateChanged starts no app-open ad, so returning to the
              // game from this ad does not bring up another.
              h.isShowingAppOpen = true;
              if (AdsManager* ads = h.Facade("the splash app-open ad")) ads->MuteGameSound();
              Opened(kOpenSplash, AdPlacements::init_game);
            },
            [forget](AdMobHandler& h) {
              forget(h);
              h.isShowingAppOpen = false;
              AdsManager* ads = h.Facade("the splash app-open ad");
              if (ads != nullptr) {
                ads->OpenGameSound();
                ads->ResetInterstitialDelayTime();
              }
              ShowSuccess(kOpenSplash, AdPlacements::init_game);
              if (ads != nullptr) ads->_SplashAdsShowCompleteCallBack();
            },
            [forget](AdMobHandler& h) {
              // It never opened, so the game was never muted.
              if (AdsManager* ads = h.Facade("the splash app-open ad")) ads->_SplashAdsShowCompleteCallBack();
              forget(h);
            },
            kOpenSplash);
      }));
}

bool AdMobHandler::IsOpenAdsSplashLoaded() {
  return adsSettings && adsSettings->useOpenAdSplash && openAdSplash && openAdSplash->CanShowAd();
}

void AdMobHandler::ShowOpenAdSplash() {
  if (openAdSplash && openAdSplash->CanShowAd()) openAdSplash->Show();
}

// --- splash MREC ----------------------------------------------------------------------------------

void AdMobHandler::RequestMrectSplash(bool reset) {
  if (!adsSettings) return;
  const AdMobData& d = Data();
  if (reset) {
    mrecOpenRetry = 0;
    // Logged at the start of a round only; a retry with the next unit passes false and adds no
    // call.
    Call(kMrecSplash, AdPlacements::init_game);
  }
  const std::optional<Attempt> attempt =
      NextAttempt(d.mrec_open_keyID.key_android, AdMobData::banner_id_android, mrecOpenRetry, reset);
  if (!attempt) {
    Decision("mrect_splash has no unit to load");
    SplashSlotDone("the splash MREC");
    return;
  }
  DestroyAd(mrecOpen);
  AdSize size = AdSize::MediumRectangle;
  if (d.adaptiveMrecOpen) {
    size = AdaptiveSize();
    engine::Log::Info(std::string(kLog) + "Mrect open adaptiveSize Width " + std::to_string(size.Width()) +
                      ", Height" + std::to_string(size.Height()));
  }
  const int totalId = attempt->totalId;
  std::shared_ptr<BannerView> banner = BannerView::Create(attempt->unit, size, AdPosition::Bottom);
  // Assigned before the events are wired and the load starts, because WatchBanner accepts reports
  // just from the banner in this field.
  mrecOpen = banner;
  WatchBanner(
      banner, &AdMobHandler::mrecOpen,
      [](AdMobHandler& h) {
        // Every load report counts, a refresh too.
        h.SplashSlotDone("the splash MREC");
        Loaded(kMrecSplash, AdPlacements::init_game);
        if (h.showMrecOpen) {
          // The field cannot be empty here: WatchBanner has just found the reporting banner in it.
          // The flag may have changed since the request, so it is read when the load reports and
          // not when it starts.
          h.mrecOpen->Show();
        } else {
          h.mrecOpen->Hide();
        }
      },
      [totalId](AdMobHandler& h, const LoadAdError&) {
        // The next request destroys the failed banner and creates a new one for the next unit.
        // From then on, reports of the old one no longer match the field.
        if (NextUnit(h.mrecOpenRetry, totalId)) return h.RequestMrectSplash(false);
        h.Decision("no mrect_splash unit loaded");
        h.SplashSlotDone("the splash MREC");
      },
      kMrecSplash);
  AdHelper::SetBannerPos(banner.get(), d.mrec_open_pos, d.mrec_open_offset);
  // Placed and hidden before the load, so nothing appears until the loaded handler has looked at
  // showMrecOpen.
  banner->Hide();
  banner->LoadAd(AdRequest());
}

void AdMobHandler::ShowMrecSplash() {
  if (!adsSettings || !adsSettings->useMrectSplash) return;
  AdsManager* ads = Facade("the splash MREC");
  if (ads == nullptr) return;
  if (!ads->UseMrecBanner()) {
    if (mrecOpen) mrecOpen->Hide();
    return;
  }
  // The wish is recorded before a request may start, so a banner that loads later knows it has to
  // show.
  showMrecOpen = true;
  if (!mrecOpen) {
    RequestMrectSplash(true);  // it shows when it loads
    return;
  }
  // Placed again on every show, from the settings and the screen as they are now.
  AdHelper::SetBannerPos(mrecOpen.get(), Data().mrec_open_pos, Data().mrec_open_offset);
  mrecOpen->Show();
}

void AdMobHandler::HideMrectSplash() {
  if (!adsSettings || !adsSettings->useMrectSplash) return;
  // Cleared first, so a load still under way ends hidden. The banner itself is kept and can be
  // shown again without a new load.
  showMrecOpen = false;
  if (mrecOpen) mrecOpen->Hide();
}

void AdMobHandler::DestroyMrectSplash() {
  if (!adsSettings || !adsSettings->useMrectSplash) return;
  // Unlike hiding, this gives the banner up: the next ShowMrecSplash has to request a new one.
  showMrecOpen = false;
  DestroyAd(mrecOpen);
}

// --- paid impressions -----------------------------------------------------------------------------

void AdMobHandler::OnAdPaid(std::string adType, AdValue adValue) {
  // The SDK gives the value in micro-units. With a million of them to the currency unit, 2500
  // becomes 0.0025. Both sides are converted first, as an integer division would turn such amounts
  // into 0.
  const double revenue = static_cast<double>(adValue.Value()) / static_cast<double>(microValue);
  services::appsflyer::AppsFlyer::logAdRevenue(
      services::appsflyer::AFAdRevenueData("admob", services::appsflyer::MediationNetwork::GoogleAdMob,
                                           adValue.CurrencyCode(), revenue),
      {});
  FirebaseLogHandle::AdsRevenue(adType, adValue.CurrencyCode(), revenue);
  // The flow learns whether this impression earned nothing: a value of 0 or less passes true, a
  // positive one false.
  if (GameFlowLink* flow = Flow("the organic decision")) flow->CheckFullAds(adValue.Value() <= 0);
}

// --- interstitial ---------------------------------------------------------------------------------

void AdMobHandler::RequestInterstitial(std::string _placement) { _HandleRequestInter(true, nullptr, std::move(_placement)); }

// Loads the default interstitial. `_onReady` is null for plain preloads; the tea-break passes its
// own, and the retries carry it along, so it runs for whichever unit loads first.
void AdMobHandler::_HandleRequestInter(bool reset, std::function<void()> _onReady, std::string placement) {
  if (!adsSettings) return;
  const std::optional<Attempt> attempt =
      NextAttempt(Data().inter_keyID.key_android, AdMobData::inter_id_android, interDefaultRetry, reset);
  // With no unit to load, `_onReady` is not called. A tea-break waiting for it is then answered
  // when its time runs out.
  if (!attempt) return;
  // Gives up the ad held now, even one that could still be shown. The show methods therefore test
  // for a ready ad before they request a new one.
  DestroyAd(inter);
  Call(kInter, placement);
  const int totalId = attempt->totalId;
  InterstitialAd::Load(
      attempt->unit, AdRequest(),
      Answer<InterstitialAd>(kInter, [totalId, _onReady, placement](AdMobHandler& self,
                                                                    std::shared_ptr<InterstitialAd> ad,
                                                                    std::shared_ptr<LoadAdError>) {
        if (ad == nullptr) {
          // Retries carry "everyWhere"; after the last unit nothing more happens here.
          if (NextUnit(self.interDefaultRetry, totalId)) {
            self._HandleRequestInter(false, _onReady, AdPlacements::everyWhere);
          } else {
            self.Decision("no inter_home unit loaded");
          }
          return;
        }
        // Stored and watched before `_onReady` runs: the tea-break shows the ad from inside that
        // call, through this very field, and its events must be wired by then.
        self.inter = ad;
        self.RegisterEventHandlers(ad, placement);
        if (_onReady) _onReady();
        if (AdsManager* ads = self.Facade("the interstitial")) ads->_ExcuteInterLoadedCallBack();
        Loaded(kInter, placement);
      }));
}

void AdMobHandler::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad, std::string placement) {
  WatchFullScreen(
      ad,
      [placement](AdMobHandler& h) {
        if (AdsManager* ads = h.Facade("the interstitial")) ads->MuteGameSound();
        Opened(kInter, placement);
      },
      [placement](AdMobHandler& h) {
        h.isShowingAds = false;
        if (AdsManager* ads = h.Facade("the interstitial")) {
          ads->ResetInterstitialDelayTime();
          ads->OpenGameSound();
          // The caller is answered when the ad closes, after the flag, the delay clock and the
          // sound have been restored.
          ads->ExecuteInterstitialCallback(true);
        }
        // Requested after the ad has ended, since a request destroys the ad in the field.
        if (h.Data().preloadInter) h.RequestInterstitial(AdPlacements::everyWhere);
        ShowSuccess(kInter, placement);
      },
      [](AdMobHandler& h) {
        h.isShowingAds = false;
        if (AdsManager* ads = h.Facade("the interstitial")) {
          // The ad did not show, so the waiting caller is told false; without this it would get no
          // answer, as no close follows a failure.
          ads->ExecuteInterstitialCallback(false);
          ads->ResetInterstitialDelayTime();
          ads->OpenGameSound();
        }
        if (h.Data().preloadInter) h.RequestInterstitial(AdPlacements::everyWhere);
      },
      kInter);
}

bool AdMobHandler::IsInterstitialLoaded() { return inter && inter->CanShowAd(); }

// Precondition: `inter` is set and showable; there is no test here. ShowInterstitial and the
// tea-break make sure of it first.
void AdMobHandler::ShowLoadedInter() {
  // Set before Show, so that an app-state change caused by the ad already finds it. The close and
  // failure handlers clear it.
  isShowingAds = true;
  inter->Show();
  if (AdsManager* ads = Facade("the interstitial")) ads->ResetInterstitialDelayTime();
}

// The callback parameter is unused: the facade is answered through ExecuteInterstitialCallback.
// There are four outcomes. A ready ad is shown and answers when it ends. With preloading on, a new
// ad is requested for next time and the answer is false now. Otherwise the tea-break waits for a
// load if it is switched on, and if not the answer is false.
void AdMobHandler::ShowInterstitial(InterstitialCallback, std::string placement) {
  AdsManager* ads = Facade("an interstitial");
  if (ads == nullptr || !adsSettings) return;
  if (inter && inter->CanShowAd()) return ShowLoadedInter();  // its close or failure answers
  if (Data().preloadInter) {
    RequestInterstitial(std::move(placement));
    return ads->ExecuteInterstitialCallback(false);
  }
  if (adsSettings->useTeaBrake) return RunTeaBreak(kInterBreak, std::move(placement));
  ads->ExecuteInterstitialCallback(false);
}

// --- the tea-break --------------------------------------------------------------------------------

const AdMobHandler::TeaBreakKind AdMobHandler::kInterBreak{
    "interstitial", "Time to break!", &AdsSetting::timeWaitInter, &AdMobHandler::_waitingInter,
    &AdMobHandler::_forceShowInter, &AdMobHandler::interBreak_, &AdMobHandler::IsInterstitialLoaded,
    &AdMobHandler::ShowLoadedInter, &AdMobHandler::_HandleRequestInter, &AdsManager::ExecuteInterstitialCallback,
    true};

// The delay clock is not restarted on the rewarded show path, only when the video closes or fails.
const AdMobHandler::TeaBreakKind AdMobHandler::kRewardBreak{
    "rewarded video", "Wait a minute!", &AdsSetting::timeWaitReward, &AdMobHandler::_waitingReward,
    &AdMobHandler::_forceShowReward, &AdMobHandler::rewardBreak_, &AdMobHandler::IsRewardedVideoLoaded,
    &AdMobHandler::ShowLoadedReward, &AdMobHandler::_HandleRequestRewardVideo,
    &AdsManager::ExecuteRewardVideoCallback, false};

// Holds the player on a wait screen while an ad loads, for both interstitials and rewarded videos.
// `kind` supplies the differences as pointers to members: the flags, the request, the show and the
// answer. Its address is kept by the closures below, so it must be one of the static tables and
// not a temporary.
void AdMobHandler::RunTeaBreak(const TeaBreakKind& kind, std::string placement) {
  AdsManager* ads = Facade("the tea-break");
  if (ads == nullptr) return;
  UIWaitScreen* screen = UIWaitScreen::Instance();
  if (screen == nullptr) {
    engine::Log::Warning(std::string(kLog) + "no ad-wait screen: the " + kind.what + " is not waited for");
    // Without the screen nothing would run the wait's callbacks, so the caller is answered right
    // away.
    return (ads->*kind.answer)(false);
  }
  if (kind.restartsDelayClock) ads->ResetInterstitialDelayTime();
  // `waiting` lasts until the time runs out, `forceShow` records that this wait's own ad has
  // arrived, and `current` says which wait is the latest.
  this->*kind.waiting = true;
  this->*kind.forceShow = false;
  // A fresh object identifies this wait. The closures compare it with `current`, so callbacks left
  // over from an earlier wait cannot act on a newer one.
  auto wait = std::make_shared<TeaBreak>();
  this->*kind.current = wait;
  std::weak_ptr<AdMobHandler> weak = weak_from_this();
  const TeaBreakKind* k = &kind;

  // The wait's ad has loaded: shown at once and the wait ends, unless the wait is over.
  auto onReady = [weak, wait, k] {
    std::shared_ptr<AdMobHandler> self = weak.lock();
    if (self == nullptr || (*self).*k->current != wait) return;  // a later wait took over; the ad stays loaded
    (*self).*k->forceShow = true;
    if (!((*self).*k->waiting) || wait->_success) return;  // too late: the next show plays it at once
    // Set before the screen is hidden: if hiding ends the wait on the spot, onComplete finds the
    // success and does not answer false for an ad that is about to show.
    wait->_success = true;
    if (UIWaitScreen* s = UIWaitScreen::Instance()) {
      s->_forceHide();
    } else {
      engine::Log::Warning(std::string(kLog) + "the ad-wait screen has gone; nothing to hide");
    }
    ((*self).*k->show)();
  };
  auto onStart = [weak, onReady, placement, k] {
    // The request starts when the screen reports its start, not when it is asked for.
    if (std::shared_ptr<AdMobHandler> self = weak.lock()) ((*self).*k->request)(true, onReady, placement);
  };
  // The wait's time has run out: an ad loaded meanwhile by another request still shows.
  auto onComplete = [weak, wait, k] {
    std::shared_ptr<AdMobHandler> self = weak.lock();
    if (self == nullptr || (*self).*k->current != wait) return;
    (*self).*k->waiting = false;
    // The ad has been shown already, and its own events give the answer; a second one from here
    // would contradict it.
    if (wait->_success) return;
    // The wait's own ad has not arrived, but the field may hold one from another request. Marking
    // the success keeps a late onReady from showing a second ad.
    if (!((*self).*k->forceShow) && ((*self).*k->loaded)()) {
      wait->_success = true;
      ((*self).*k->show)();
      return;
    }
    self->Decision(std::string("no ") + k->what + " loaded within the wait");
    if (AdsManager* a = self->Facade("the tea-break")) (a->*k->answer)(false);
  };
  // Example with a wait of 5: a load after 3 shows the ad through onReady, and onComplete then
  // just clears `waiting`. A load after 7 comes too late: onComplete has answered false by then,
  // and the ad stays in its field for the next show.
  screen->_waitForLoading(kind.message, (*adsSettings).*kind.time, onStart, onComplete);
}

// --- rewarded -------------------------------------------------------------------------------------

void AdMobHandler::RequestRewardedVideo(std::string _placement) {
  _HandleRequestRewardVideo(true, nullptr, std::move(_placement));
}

// Works like _HandleRequestInter: one unit at a time, with `_onReady` carried through the retries.
// A retry logs its call under the general placement instead of the caller's.
void AdMobHandler::_HandleRequestRewardVideo(bool reset, std::function<void()> _onReady, std::string placement) {
  if (!adsSettings) return;
  const std::optional<Attempt> attempt =
      NextAttempt(Data().reward_keyID.key_android, AdMobData::reward_id_android, rewardDefaultRetry, reset);
  if (!attempt) return;
  DestroyAd(rewardedAd);
  Call(kReward, placement);
  const int totalId = attempt->totalId;
  RewardedAd::Load(
      attempt->unit, AdRequest(),
      Answer<RewardedAd>(kReward, [totalId, _onReady, placement](AdMobHandler& self, std::shared_ptr<RewardedAd> ad,
                                                                 std::shared_ptr<LoadAdError>) {
        if (ad == nullptr) {
          if (NextUnit(self.rewardDefaultRetry, totalId)) {
            self._HandleRequestRewardVideo(false, _onReady, AdPlacements::everyWhere);
          } else {
            self.Decision("no reward_video unit loaded");
          }
          return;
        }
        // The tea-break shows the video from within `_onReady`, so the field and the events must
        // be ready before that call.
        self.rewardedAd = ad;
        self.RegisterEventHandlers(ad, placement);
        if (_onReady) _onReady();
        Loaded(kReward, placement);
      }));
}

void AdMobHandler::RegisterEventHandlers(const std::shared_ptr<RewardedAd>& ad, std::string placement) {
  WatchFullScreen(
      ad,
      [placement](AdMobHandler& h) {
        if (AdsManager* ads = h.Facade("the rewarded video")) ads->MuteGameSound();
        Opened(kReward, placement);
      },
      [placement](AdMobHandler& h) {
        // No result here: an earned reward has been reported already, and a video closed before
        // its reward gives none.
        h.isShowingAds = false;
        if (h.Data().preloadReward) h.RequestRewardedVideo(AdPlacements::everyWhere);
        if (AdsManager* ads = h.Facade("the rewarded video")) {
          ads->ResetInterstitialDelayTime();
          ads->OpenGameSound();
        }
        ShowSuccess(kReward, placement);
      },
      [](AdMobHandler& h) {
        h.isShowingAds = false;
        if (h.Data().preloadReward) h.RequestRewardedVideo(AdPlacements::everyWhere);
        if (AdsManager* ads = h.Facade("the rewarded video")) {
          ads->ResetInterstitialDelayTime();
          ads->OpenGameSound();
          // No reward can follow a failed show, so the caller is told false here. A close gives no
          // such answer.
          ads->ExecuteRewardVideoCallback(false);
        }
      },
      kReward);
}

bool AdMobHandler::IsRewardedVideoLoaded() { return rewardedAd && rewardedAd->CanShowAd(); }

// Precondition: `rewardedAd` is set and showable; ShowRewardedVideo and the tea-break check that
// before they call.
void AdMobHandler::ShowLoadedReward() {
  isShowingAds = true;
  std::weak_ptr<AdMobHandler> weak = weak_from_this();
  // The reward reaches the facade on the main thread, before the close that follows it.
  rewardedAd->Show([weak](services::ads::Reward) {
    PostToMain(weak, [](AdMobHandler& self) {
      // This is where the caller hears of success: true is reported for an earned reward, not for
      // a video that merely closed.
      if (AdsManager* ads = self.Facade("the reward")) ads->ExecuteRewardVideoCallback(true);
    });
  });
}

// Decides in the same order as ShowInterstitial: show a ready video, else request one for next
// time when preloading is on, else wait on the tea-break screen, else answer false.
void AdMobHandler::ShowRewardedVideo(RewardedVideoCallback, std::string placement) {
  AdsManager* ads = Facade("a rewarded video");
  if (ads == nullptr || !adsSettings) return;
  if (rewardedAd && rewardedAd->CanShowAd()) return ShowLoadedReward();
  if (Data().preloadReward) {
    RequestRewardedVideo(std::move(placement));
    return ads->ExecuteRewardVideoCallback(false);
  }
  if (adsSettings->useTeaBrake) return RunTeaBreak(kRewardBreak, std::move(placement));
  ads->ExecuteRewardVideoCallback(false);
}

// --- app-open on resume ---------------------------------------------------------------------------

void AdMobHandler::OnAppStateChanged(services::ads::AppState state) {
  if (state == services::ads::AppState::Background) {
    appPause = true;
    return;
  }
  if (!appPause) return;  // a foreground without a background before it
  // A return uses up the pause, so a second foreground report in a row does nothing.
  appPause = false;
  if (hideApp) {
    // A native-ad click took the player out of the game: no app-open ad for this return.
    hideApp = false;
    return;
  }
  AdsManager* ads = AdsManager::Instance();
  // Nothing while the advertising is off or its SDK has not started: no wait overlay for an ad
  // that cannot come.
  if (ads == nullptr || !adsSettings || !ads->isForcedAdEnabled() || !IsInitialized()) return;
  const bool preload = Data().preloadAdOpen;
  // Without preloading, loadOpenAd blocks a second request while one is under way; with preloading
  // that flag does not matter. In both cases nothing happens while another full-screen ad is
  // showing.
  if (!((!loadOpenAd || preload) && !isShowingAppOpen && !isShowingAds && ads->UseOpenAds())) return;
  // Shows the ad held from before. If none is ready, ShowOpenAds requests one for the next return.
  if (preload) return ShowOpenAds();
  GameFlowLink* flow = Flow("the app-open wait");
  if (flow == nullptr) return;
  // Without preloading the ad is requested on the return itself, while the flow runs its wait. The
  // flag stays up until the ad has ended or the last unit has failed.
  loadOpenAd = true;
  flow->WaitAdsOpen();
  _HandleRequestOpenAds(true);
}

void AdMobHandler::RequestOpenAds() { _HandleRequestOpenAds(true); }

void AdMobHandler::_HandleRequestOpenAds(bool reset) {
  if (!adsSettings) return;
  const std::optional<Attempt> attempt =
      NextAttempt(Data().openad_keyID.key_android, AdMobData::openad_id_android, openAdsRetry, reset);
  if (!attempt) return;
  Call(kOpenResume, AdPlacements::everyWhere);
  DestroyAd(openAd);
  const int totalId = attempt->totalId;
  AppOpenAd::Load(attempt->unit, AdRequest(),
                  Answer<AppOpenAd>(kOpenResume, [totalId](AdMobHandler& self, std::shared_ptr<AppOpenAd> ad,
                                                           std::shared_ptr<LoadAdError>) {
                    if (ad == nullptr) {
                      if (NextUnit(self.openAdsRetry, totalId)) return self._HandleRequestOpenAds(false);
                      // Lets the next return to the game start a new request when preloading is
                      // off.
                      self.loadOpenAd = false;
                      self.Decision("no app_open_resume unit loaded");
                      return;
                    }
                    Loaded(kOpenResume, AdPlacements::everyWhere);
                    // The loaded ad is just stored here; ShowOpenAds is what shows it.
                    self.openAd = ad;
                    self.RegisterEventHandlers(ad);
                  }));
}

void AdMobHandler::RegisterEventHandlers(const std::shared_ptr<AppOpenAd>& ad) {
  std::weak_ptr<AppOpenAd> weakAd = ad;
  // Destroys the ad that ended and forgets it, then lets the game's time run again.
  auto end = [weakAd](AdMobHandler& h) {
    std::shared_ptr<AppOpenAd> shown = weakAd.lock();
    if (shown) shown->Destroy();
    if (h.openAd == shown) h.openAd.reset();
    h.loadOpenAd = false;
  };
  auto done = [](AdMobHandler& h) {
    if (GameFlowLink* flow = h.Flow("the end of the app-open wait")) flow->ShowAdsOpenDone();
    // Runs after `end` has emptied the field, so the new request does not meet the ad that has
    // just finished.
    if (h.Data().preloadAdOpen) h._HandleRequestOpenAds(true);
  };
  WatchFullScreen(
      ad,
      [](AdMobHandler& h) {
        h.isShowingAppOpen = true;
        // The showing flag goes up when the ad opens, and the close lowers it. A failed show never
        // opened, so its handler leaves the flag alone.
        Opened(kOpenResume, AdPlacements::everyWhere);
      },
      [end, done](AdMobHandler& h) {
        end(h);
        h.isShowingAppOpen = false;
        done(h);
        ShowSuccess(kOpenResume, AdPlacements::everyWhere);
      },
      [end, done](AdMobHandler& h) {
        end(h);
        done(h);
      },
      "app_open");
}

bool AdMobHandler::IsOpenAdsReady() { return openAd && openAd->CanShowAd(); }

void AdMobHandler::ShowOpenAds() {
  if (openAd && openAd->CanShowAd()) {
    openAd->Show();
    // Restarts the delay clock of the interstitials, so the time until the next one counts from
    // this ad too.
    if (AdsManager* ads = Facade("the app-open ad")) ads->ResetInterstitialDelayTime();
    return;
  }
  Decision("Show openAds failed!");
  // Loads an ad for a later call; this one shows nothing. With preloading off, nothing is
  // requested here.
  if (adsSettings && Data().preloadAdOpen) _HandleRequestOpenAds(true);
}

// --- small banner ---------------------------------------------------------------------------------

void AdMobHandler::RequestSmallBanner() { _HandleRequestSmallBanner(true); }

void AdMobHandler::_HandleRequestSmallBanner(bool reset) {
  if (!adsSettings) return;
  const AdMobData& d = Data();
  const std::optional<Attempt> attempt =
      NextAttempt(d.small_banner_keyID.key_android, AdMobData::banner_id_android, smallBannerRetry, reset);
  if (!attempt) return;
  // The old banner is about to be destroyed, so the flag must not claim a loaded one until the new
  // one reports.
  isBannerLoaded = false;
  Call(kSmallBanner, AdPlacements::everyWhere);
  DestroyAd(bannerSmall);
  const AdSize size = d.adaptiveBanner ? AdaptiveSize() : AdSize::Banner;
  const int totalId = attempt->totalId;
  std::shared_ptr<BannerView> banner = BannerView::Create(attempt->unit, size, d.small_banner_pos);
  bannerSmall = banner;
  WatchBanner(
      banner, &AdMobHandler::bannerSmall,
      [](AdMobHandler& h) {
        h.isBannerLoaded = true;
        Loaded(kSmallBanner, AdPlacements::everyWhere);
        if (h.isShowSmallBanner) {
          h.bannerSmall->Show();
          // Queued on the dispatcher instead of being called here, so the listener runs after this
          // handler has finished with the banner.
          if (h._onShowSmallBanner) engine::MainThreadDispatcher::Instance().Enqueue(h._onShowSmallBanner);
        } else {
          h.bannerSmall->Hide();
        }
      },
      [totalId](AdMobHandler& h, const LoadAdError&) {
        // A retry replaces the banner but leaves isShowSmallBanner alone, so a wish to show it
        // carries over to the next unit.
        if (NextUnit(h.smallBannerRetry, totalId)) return h._HandleRequestSmallBanner(false);
        h.Decision("no small_banner unit loaded");
      },
      "banner_small");
  banner->Hide();
  banner->LoadAd(AdRequest());
}

void AdMobHandler::ShowBanner() {
  // Before the SDK has started the wish is not remembered.
  if (!IsInitialized()) return;
  isShowSmallBanner = true;
  if (!bannerSmall) return;  // it shows when it loads
  // The listener is queued before the check below, so it also runs when the banner ends up hidden
  // because advertising is off.
  if (_onShowSmallBanner) engine::MainThreadDispatcher::Instance().Enqueue(_onShowSmallBanner);
  AdsManager* ads = Facade("the small banner");
  if (ads != nullptr && ads->isForcedAdEnabled()) {
    bannerSmall->Show();
  } else {
    bannerSmall->Hide();
  }
}

void AdMobHandler::HideBanner() {
  // The loaded banner is kept for the next ShowBanner, and one still loading will stay hidden when
  // it arrives.
  isShowSmallBanner = false;
  if (bannerSmall) bannerSmall->Hide();
}

void AdMobHandler::DestroyBanner() {
  isShowSmallBanner = false;
  DestroyAd(bannerSmall);
}

void AdMobHandler::SetSmallBannerPos(BannerView* _banner) {
  if (_banner == nullptr) return;
  const engine::Rect safe = engine::Screen::SafeArea();
  // Moves the banner only when the safe area is shorter than the screen. The width test also
  // guards the division below.
  if (static_cast<int>(safe.height) == engine::Screen::Height() || safe.width <= 0) return;
  float scale = MobileAds::Utils::GetDeviceScale();
  if (scale == 0.0f) scale = AdHelper::kFallbackScale;
  int safeWidth = MobileAds::Utils::GetDeviceSafeWidth();
  if (safeWidth == 0) safeWidth = AdHelper::kFallbackSafeWidth;
  const double W = safeWidth;
  const double ratio = AdHelper::ScreenRatio();
  const int bw = static_cast<int>(_banner->GetWidthInPixels() / scale);
  const int bh = static_cast<int>(_banner->GetHeightInPixels() / scale);
  const int x = static_cast<int>(static_cast<int>(W - bw) / 2.0);
  // The safe width in dp is scaled up to the full width, divided by the ratio to get the height,
  // and the banner's height is taken off. On a landscape 2000 x 1000 screen with a safe area 1600
  // wide, a safe width of 640 dp gives 800, then 400, so a banner 50 high goes to 350.
  const int y = static_cast<int>(W * (engine::Screen::Width() / static_cast<double>(safe.width)) / ratio - bh);
  _banner->SetPosition(x, y);
}

// --- default MREC ---------------------------------------------------------------------------------

void AdMobHandler::RequestMrectDefaultAds() {
  if (adsSettings && Data().useMrectDefault) _HandleRequestMrectDefault(true);
}

void AdMobHandler::_HandleRequestMrectDefault(bool reset) {
  if (!adsSettings) return;
  const AdMobData& d = Data();
  if (reset) mrecDefaultRetry = 0;
  // Logged before the index check: an exhausted list still logs its call.
  Call(kMrecDefault, AdPlacements::everyWhere);
  const std::optional<Attempt> attempt =
      NextAttempt(d.mrec_default_keyID.key_android, AdMobData::banner_id_android, mrecDefaultRetry, reset);
  if (!attempt) return;
  DestroyAd(mrecDefault);
  AdSize size = AdSize::MediumRectangle;
  if (d.adaptiveMrectDefault) {
    size = AdaptiveSize();
    engine::Log::Info(std::string(kLog) + "Mrect default adaptiveSize = " + size.ToString());
  }
  const int totalId = attempt->totalId;
  // Created at (0, 0) as a temporary place; SetBannerPos moves it before the load starts.
  std::shared_ptr<BannerView> banner = BannerView::Create(attempt->unit, size, 0, 0);
  mrecDefault = banner;
  WatchBanner(
      banner, &AdMobHandler::mrecDefault,
      [](AdMobHandler& h) {
        Loaded(kMrecDefault, AdPlacements::everyWhere);
        if (h.showMrecDefault) {
          h.mrecDefault->Show();
        } else {
          h.mrecDefault->Hide();
        }
      },
      [totalId](AdMobHandler& h, const LoadAdError&) {
        // While units remain, a failure leads to a new banner for the next one; showMrecDefault is
        // untouched, so that one still shows if it was asked for.
        if (NextUnit(h.mrecDefaultRetry, totalId)) return h._HandleRequestMrectDefault(false);
        h.Decision("no mrect_default unit loaded");
      },
      "mrect_banner");
  AdHelper::SetBannerPos(banner.get(), d.admob_baner_pos, d.mrec_default_offset);
  banner->Hide();
  banner->LoadAd(AdRequest());
}

void AdMobHandler::ShowMrecDefault(RectanglePosition showPos, Vector2Int adPositionOffset, std::string) {
  if (!adsSettings || !Data().useMrectDefault) return;
  showMrecDefault = true;
  if (showPos == RectanglePosition::None) showPos = Data().admob_baner_pos;
  // None and a zero offset both mean the configured value. With (0, 20) configured, a caller
  // passing (0, 0) gets (0, 20), so a zero offset cannot be asked for on its own.
  if (adPositionOffset == Vector2Int{}) adPositionOffset = Data().mrec_default_offset;
  if (!mrecDefault) {
    RequestMrectDefaultAds();  // placed as configured; it shows when it loads
    return;
  }
  AdHelper::SetBannerPos(mrecDefault.get(), showPos, adPositionOffset);
  mrecDefault->Show();
}

void AdMobHandler::HideMrecDefault() {
  if (!adsSettings || !Data().useMrectDefault) return;
  // Clears the wish even while no banner exists, so one that is still loading stays hidden.
  showMrecDefault = false;
  if (mrecDefault) mrecDefault->Hide();
}

// --- native panels --------------------------------------------------------------------------------

void AdMobHandler::RequestNativeAds(AdmobNativePanel* _panel) {
  if (_panel == nullptr || !adsSettings) return;
  // Whatever the panel showed before no longer counts; this also holds when the method returns
  // below without a request.
  _panel->canShow = false;
  const std::vector<AbmobNativeGroup>& groups = Data().native_keyID;
  if (groups.empty()) {
    Decision("no native unit group: the " + ToString(_panel->admobNativeType) + " panel requests nothing");
    return;
  }
  // The first group serves panel types that have none of their own. The loop replaces it with the
  // first group of the matching type.
  const AbmobNativeGroup* group = &groups.front();
  for (const AbmobNativeGroup& g : groups) {
    if (g.type == _panel->admobNativeType) {
      group = &g;
      break;
    }
  }
  // The switch is read from the chosen group, so a panel that fell back to the first group follows
  // that group's setting.
  if (!group->forceUse) return;
  std::vector<std::string> units =
      adsSettings->isDebug ? std::vector<std::string>{AdMobData::native_id_android} : group->adsKeyID.key_android;
  // The panel gets the whole list and a fresh start, and steps through the units itself;
  // NextAttempt and NextUnit play no part here.
  _panel->_HandleRequestNativeAds(std::move(units), true);
}
