#include "game/ads/native_ad_bridge.h"

#include <exception>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/dispatcher.h"
#include "game/ads/ads_manager.h"
#include "game/ads/game_flow_flags.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/ads/ads_sandbox.h"
#include "services/attribution/appsflyer.h"
#include "services/javabridge/native_ad_library.h"

namespace {

namespace java = services::java;

constexpr const char* kTag = "[NativeAdBridge] ";
constexpr const char* kEveryWhere = "everyWhere";
constexpr const char* kDefaultUnit = "default";

// Each callback's log line (the failure one is an error) and, in the same order, its Java name.
constexpr const char* kLines[] = {"Ad loaded: ", "Ad show success: ", "Ad impression: ", "Ad opened: ",
                                  "Ad closed: ", "Ad clicked: ",      "Ad failed: "};
constexpr const char* kMethods[] = {"onAdLoaded", "onAdShowSuccess", "onAdImpression", "onAdOpened",
                                    "onAdClosed", "onAdClicked",     "onAdShowFail"};

// The organic user's presentation case, else the one that asks for the click.
int CaseByOrganic() {
  return static_cast<int>(GameFlowFlags::useFullAds() ? NativeAdBridge::NativeAdCase::ForceClick
                                                      : NativeAdBridge::NativeAdCase::Default);
}

// The engine's player's current activity; the player class's handle is released also when
// reading it fails.
java::AndroidJavaObject CurrentActivity() {
  java::AndroidJavaClass player(java::kPlayerClass);
  struct Release {
    java::AndroidJavaClass& player;
    ~Release() { player.Dispose(); }
  } release{player};
  return player.GetStatic<java::AndroidJavaObject>("currentActivity");
}

}  // namespace

const std::string NativeAdBridge::kSampleUnitId = services::ads::TestUnitIds::Native;

// --- the events -----------------------------------------------------------------------------------

NativeAdBridge::EventSet::EventSet()
    : collab_{&OnAdLoaded, &OnAdShowSuccess, &OnAdImpression, &OnAdOpened, &OnAdClosed, &OnAdClicked, &OnAdFailed},
      full_{&OnNativeFullAdLoaded, &OnNativeFullAdShowSuccess, &OnNativeFullAdImpression, &OnNativeFullAdOpened,
            &OnNativeFullAdClosed, &OnNativeFullAdClicked,     &OnNativeFullAdFailed},
      splash_{&OnNativeSplashLoaded, &OnNativeSplashShowSuccess, &OnNativeSplashImpression, &OnNativeSplashOpened,
              &OnNativeSplashClosed, &OnNativeSplashClicked,     &OnNativeSplashFailed},
      banner_{&OnNativeBannerLoaded, &OnNativeBannerShowSuccess, &OnNativeBannerImpression, &OnNativeBannerOpened,
              &OnNativeBannerClosed, &OnNativeBannerClicked,     &OnNativeBannerFailed} {}

const NativeAdBridge::EventSet::Group* NativeAdBridge::EventSet::GroupOf(const std::string& adType) const {
  if (adType == NATIVE_FULL) return &full_;
  if (adType == NATIVE_COLLAB) return &collab_;
  if (adType == NATIVE_SPLASH) return &splash_;
  if (adType == NATIVE_BANNER) return &banner_;
  return nullptr;
}

void NativeAdBridge::EventSet::Clear() {
  for (const Group* group : {&collab_, &full_, &splash_, &banner_})
    for (NativeAdEvent* event : *group) event->Clear();
}

NativeAdBridge::EventSet& NativeAdBridge::Events() { return engine::Engine::RequireLocal<EventSet>(); }

// --- start and end --------------------------------------------------------------------------------

void NativeAdBridge::Start() {
  if (IsDuplicate()) return;
  InitializeNativeAd();
  SetupEventSubscriptions();
}

void NativeAdBridge::InitializeNativeAd() {
  try {
    java::AndroidJavaClass library(java::kVornelNativeAdClass);
    nativeAdManager = library.CallStatic<java::AndroidJavaObject>("getInstance", CurrentActivity());
    auto listener = std::make_shared<NativeAdListenerProxy>();
    nativeAdManager.Call("setListener", java::ProxyHandle(listener));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Failed to initialize Native Ad: ") + e.what());
  }
}

void NativeAdBridge::SetupEventSubscriptions() {
  EventSet& e = Events();
  e.OnAdLoaded.Add(this, &NativeAdBridge::CollabLoaded);
  e.OnAdShowSuccess.Add(this, &NativeAdBridge::CollabEnded);
  e.OnAdClosed.Add(this, &NativeAdBridge::CollabEnded);
  e.OnAdFailed.Add(this, &NativeAdBridge::CollabEnded);
  e.OnAdClicked.Add(this, &NativeAdBridge::AdClicked);
  e.OnNativeFullAdFailed.Add(this, &NativeAdBridge::FullEnded);
  e.OnNativeFullAdClosed.Add(this, &NativeAdBridge::FullEnded);
  e.OnNativeFullAdShowSuccess.Add(this, &NativeAdBridge::FullEnded);
  e.OnNativeFullAdLoaded.Add(this, &NativeAdBridge::FullLoaded);
  e.OnNativeFullAdClicked.Add(this, &NativeAdBridge::AdClicked);
  e.OnNativeSplashShowSuccess.Add(this, &NativeAdBridge::SplashEnded);
  e.OnNativeSplashFailed.Add(this, &NativeAdBridge::SplashEnded);
  e.OnNativeSplashClosed.Add(this, &NativeAdBridge::SplashEnded);
  e.OnNativeSplashLoaded.Add(this, &NativeAdBridge::SplashLoaded);
  e.OnNativeBannerShowSuccess.Add(this, &NativeAdBridge::BannerEnded);
  e.OnNativeBannerFailed.Add(this, &NativeAdBridge::BannerEnded);
  e.OnNativeBannerClosed.Add(this, &NativeAdBridge::BannerEnded);
  e.OnNativeBannerLoaded.Add(this, &NativeAdBridge::BannerLoaded);
  e.OnNativeBannerImpression.Add(this, &NativeAdBridge::BannerImpression);
  e.OnNativeBannerClicked.Add(this, &NativeAdBridge::AdClicked);
}

void NativeAdBridge::OnDestroy() {
  // A duplicate made by a scene loaded again goes away at once; only the registered bridge takes
  // the subscribers with it.
  const bool registered = Instance() == this;
  PersistentSingleton<NativeAdBridge>::OnDestroy();
  if (registered) {
    if (EventSet* e = engine::Engine::CurrentLocal<EventSet>()) e->Clear();
  }
}

// --- the bridge's own handlers --------------------------------------------------------------------

void NativeAdBridge::CollabLoaded(std::string) {
  isCollabLoaded = false;
  isCollabShowing = true;
}

void NativeAdBridge::CollabEnded(std::string) {
  isCollabLoaded = false;
  isCollabShowing = false;
}

void NativeAdBridge::AdClicked(std::string) {
  if (AdsManager* ads = AdsManager::Instance()) ads->UseHideApp(true);
}

void NativeAdBridge::FullEnded(std::string) {
  isNativeFullLoading = false;
  if (fullTimeout_) StopCoroutine(fullTimeout_);
  if (AdsManager* ads = AdsManager::Instance()) ads->OpenGameSound();
}

void NativeAdBridge::FullLoaded(std::string) {
  isNativeFullLoading = false;
  if (fullTimeout_) StopCoroutine(fullTimeout_);
}

void NativeAdBridge::SplashEnded(std::string) {
  isNativeSplashLoading = false;
  isSplashShowing = false;
}

void NativeAdBridge::SplashLoaded(std::string) {
  isNativeSplashLoading = false;
  isSplashShowing = true;
}

void NativeAdBridge::BannerEnded(std::string) {
  isNativeBannerLoading = false;
  isBannerShowing = false;
}

void NativeAdBridge::BannerLoaded(std::string) { isNativeBannerLoading = false; }

void NativeAdBridge::BannerImpression(std::string) {
  isNativeBannerLoading = false;
  isBannerShowing = true;
}

// --- requests -------------------------------------------------------------------------------------

std::string NativeAdBridge::Unit(const std::string& own) const {
  const AdsManager* ads = AdsManager::Instance();
  const bool debug = ads != nullptr && ads->GetAdsSetting() && ads->GetAdsSetting()->isDebug;
  return debug ? debugUnitId : own;
}

bool NativeAdBridge::CallLibrary(const char* method, const java::JavaArgs& args) {
  if (nativeAdManager.IsNull()) return false;
  try {
    java::JavaVM::Call(nativeAdManager, method, args);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + method + " failed: " + e.what());
    return false;
  }
}

bool NativeAdBridge::Request(bool& outstanding, const char* method, const java::JavaArgs& args, const char* callType) {
  if (nativeAdManager.IsNull()) return false;
  outstanding = true;
  if (!CallLibrary(method, args)) {
    outstanding = false;  // nothing went out: the kind stays free
    return false;
  }
  FirebaseLogHandle::OnAdsCall(callType, kEveryWhere, kDefaultUnit);
  return true;
}

bool NativeAdBridge::ShowNativeSplash(NativePosition position, int x, int y) {
  if (isNativeSplashLoading) return false;
  return Request(isNativeSplashLoading, "showNativeSplash",
                 {Unit(nativeSplashUnitId), static_cast<int32_t>(position), x, y, CaseByOrganic(), true}, "native_splash");
}

bool NativeAdBridge::ShowNativeCollab(NativePosition position, int x, int y, NativeAdCase index) {
  if (isCollabLoaded) return false;
  return Request(isCollabLoaded, "showNativeCollab",
                 {Unit(nativeCollabUnitId), static_cast<int32_t>(position), x, y, static_cast<int32_t>(index), true},
                 "native_collab");
}

bool NativeAdBridge::ShowNativeBanner(NativePosition position, int x, int y) {
  if (isCollabShowing || isNativeBannerLoading) return false;
  return Request(isNativeBannerLoading, "showNativeBanner",
                 {Unit(nativeBanner), static_cast<int32_t>(position), x, y, CaseByOrganic(), true}, "native_banner");
}

bool NativeAdBridge::ShowNativeFull(NativeAdCase index, NativeAdFullType type) {
  if (nativeAdManager.IsNull()) return false;
  const std::string& unit = type == NativeAdFullType::Splash   ? nativeSplashFull
                            : type == NativeAdFullType::Reward ? nativeRewardFull
                                                               : nativeInterFull;
  AdsManager* ads = AdsManager::Instance();
  if (ads != nullptr) ads->MuteGameSound();
  if (!Request(isNativeFullLoading, "showNativeFull", {Unit(unit), static_cast<int32_t>(index), true}, "native_full")) {
    if (ads != nullptr) ads->OpenGameSound();
    return false;
  }
  if (fullTimeout_) StopCoroutine(fullTimeout_);
  fullTimeout_ = StartCoroutine(FullTimeout(nativeFullTimeout));
  return true;
}

engine::Routine NativeAdBridge::FullTimeout(float seconds) {
  // Real time: the game's time stands still while the ad is up.
  co_await engine::WaitForSecondsRealtime(seconds);
  fullTimeout_ = {};
  if (!isNativeFullLoading) co_return;
  engine::Log::Warning(std::string(kTag) + "The full-screen ad got no answer in " + std::to_string(seconds) +
                       " s: the game goes on without it");
  // Whoever waits for the ad hears of it as a failure; the bridge's own handler brings the sound
  // back. A late answer of the library finds nothing waiting any more.
  Events().OnNativeFullAdFailed.Invoke("Timed out");
}

void NativeAdBridge::HideAdSplash() {
  if (!isSplashShowing) return;
  CallLibrary("hideAdSplash", {});
}

void NativeAdBridge::HideAdCollab() {
  CallLibrary("hideAdCollab", {});
  isCollabLoaded = false;
  isCollabShowing = false;
}

void NativeAdBridge::HideNativeBanner() {
  if (!isBannerShowing) return;
  CallLibrary("hideNativeBanner", {});
  isBannerShowing = false;
}

void NativeAdBridge::SetAdCollabPosition(NativePosition position, int x, int y) {
  if (!isCollabShowing) return;
  CallLibrary("setAdCollabPosition", {static_cast<int32_t>(position), x, y});
}

void NativeAdBridge::SetAdSplashPosition(NativePosition position, int x, int y) {
  if (!isSplashShowing) return;
  CallLibrary("setAdSplashPosition", {static_cast<int32_t>(position), x, y});
}

// --- the library's callbacks on the main thread ---------------------------------------------------

void NativeAdBridge::Raise(NativeAdCallback callback, const std::string& adType, const std::string& msg) {
  EventSet* events = engine::Engine::CurrentLocal<EventSet>();
  if (events == nullptr) return;
  const int index = static_cast<int>(callback);
  if (const EventSet::Group* group = events->GroupOf(adType)) {
    // A subscriber that throws is logged; the analytics below and the library's later callbacks
    // still go on.
    try {
      (*group)[index]->Invoke(msg);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string(kTag) + "A handler of " + kMethods[index] + " (" + adType + ") failed: " + e.what());
    }
  } else {
    engine::Log::Warning(std::string(kTag) + "Unknown ad type \"" + adType + "\" in " + kMethods[index] +
                         ": no event raised");
  }
  switch (callback) {
    case NativeAdCallback::ShowSuccess: FirebaseLogHandle::OnAdsShowSuccess(adType, kEveryWhere, kDefaultUnit); break;
    case NativeAdCallback::Opened: FirebaseLogHandle::OnAdsOpened(adType, kEveryWhere, kDefaultUnit); break;
    case NativeAdCallback::Failed: FirebaseLogHandle::OnAdsLoadFailed(adType, msg, kDefaultUnit); break;
    default: break;
  }
}

void NativeAdBridge::OnAdPaid(const std::string& adType, int64_t adRevenue, const std::string& currencyCode) {
  const double value = static_cast<double>(adRevenue) / static_cast<double>(NativeAdListenerProxy::microValue);
  services::appsflyer::AppsFlyer::logAdRevenue(
      services::appsflyer::AFAdRevenueData(adType, services::appsflyer::MediationNetwork::GoogleAdMob, currencyCode,
                                           value),
      {});
  FirebaseLogHandle::AdsRevenue(adType, currencyCode, value);
}

// --- the listener ---------------------------------------------------------------------------------

NativeAdListenerProxy::NativeAdListenerProxy() : AndroidJavaProxy(java::kNativeAdListenerInterface) {
  for (int i = 0; i < 7; ++i) {
    const auto callback = static_cast<NativeAdCallback>(i);
    const char* method = kMethods[i];
    Implement(method, [this, callback, method](const java::JavaArgs& args) {
      Callback(callback, method, args);
      return java::JavaValue();
    });
  }
  Implement("onAdRevenuePaid", [this](const java::JavaArgs& args) {
    RevenuePaid(args);
    return java::JavaValue();
  });
}

void NativeAdListenerProxy::Callback(NativeAdCallback callback, const char* method, const java::JavaArgs& args) {
  std::string adType, msg;
  try {
    adType = java::Arg<std::string>(args, 0);
    msg = java::Arg<std::string>(args, 1);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + method + " with arguments it cannot read (" + java::Signature(args) +
                       "): ignored; " + e.what());
    return;
  }
  const int index = static_cast<int>(callback);
  const std::string line = std::string(kTag) + kLines[index] + adType + msg;
  if (callback == NativeAdCallback::Failed) {
    engine::Log::Error(line);
  } else {
    engine::Log::Info(line);
  }
  if (callback == NativeAdCallback::Loaded) FirebaseLogHandle::OnAdsLoaded(adType, kEveryWhere, kDefaultUnit);
  engine::MainThreadDispatcher::Instance().Enqueue(
      [callback, adType, msg] { NativeAdBridge::Raise(callback, adType, msg); });
}

void NativeAdListenerProxy::RevenuePaid(const java::JavaArgs& args) {
  std::string adType, currencyCode;
  int64_t adRevenue = 0;
  try {
    adType = java::Arg<std::string>(args, 0);
    adRevenue = java::Arg<int64_t>(args, 1);
    currencyCode = java::Arg<std::string>(args, 2);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + "onAdRevenuePaid with arguments it cannot read (" + java::Signature(args) +
                       "): ignored; " + e.what());
    return;
  }
  engine::Log::Info(std::string(kTag) + "Ad revenue paid: Type=" + adType + ", Revenue=" + std::to_string(adRevenue) +
                    ", Currency=" + currencyCode);
  engine::MainThreadDispatcher::Instance().Enqueue(
      [adType, adRevenue, currencyCode] { NativeAdBridge::OnAdPaid(adType, adRevenue, currencyCode); });
}

// --- the older bridge -----------------------------------------------------------------------------

void NativeAndroidBrige::Start() {
  if (IsDuplicate()) return;
  java::AndroidJavaClass library(java::kVornelNativeAdClass);
  nativeAdManager = library.CallStatic<java::AndroidJavaObject>("getInstance", CurrentActivity());
  nativeAdManager.Call("setListener", java::ProxyHandle(std::make_shared<NativeAdListenerProxy>()));
}

void NativeAndroidBrige::ShowAds() { nativeAdManager.Call("loadAd", NativeAdBridge::kSampleUnitId); }

void NativeAndroidBrige::HideAds() { java::AndroidJavaClass(java::kVornelNativeAdClass).CallStatic("hideAdFromVornel"); }
