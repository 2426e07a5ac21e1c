#include "game/ads/game_native_handle.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/core/dispatcher.h"
#include "engine/tween/engine_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/ads_manager.h"
#include "game/ads/game_flow_flags.h"
#include "game/ads/ui_wait_screen.h"
#include "game/analytics/firebase_log_handle.h"

namespace {

using Case = NativeAdBridge::NativeAdCase;
using FullType = NativeAdBridge::NativeAdFullType;
using Position = NativeAdBridge::NativePosition;

// The registered orchestrator of the running engine.
struct Registration {
  engine::Ref<GameNativeHandle> instance;
};

// The ad settings, or a new asset's defaults while the facade has none.
const AdsSetting& Settings() {
  static const AdsSetting defaults;
  const AdsManager* ads = AdsManager::Instance();
  return ads != nullptr && ads->GetAdsSetting() ? *ads->GetAdsSetting() : defaults;
}

NativeAdBridge* Bridge() { return NativeAdBridge::Instance(); }

}  // namespace

GameNativeHandle* GameNativeHandle::Instance() {
  const Registration* r = engine::Engine::CurrentLocal<Registration>();
  return r != nullptr ? r->instance.Get() : nullptr;
}

bool GameNativeHandle::useOrganic() { return !GameFlowFlags::useFullAds(); }

bool GameNativeHandle::UseNativeBanner() const {
  const AdsManager* ads = AdsManager::Instance();
  return ads != nullptr && ads->UseNative() && ads->isForcedAdEnabled();
}

void GameNativeHandle::Run(SimpleCallback& callback) {
  SimpleCallback pending = std::move(callback);
  callback = nullptr;
  if (pending) pending();
}

void GameNativeHandle::SetWaitSplashAds(bool value) { GameFlowFlags::SetWaitSplashAds(value); }

// --- creation and first frame ---------------------------------------------------------------------

void GameNativeHandle::Awake() {
  Registration& r = engine::Engine::RequireLocal<Registration>();
  if (GameNativeHandle* registered = r.instance.Get(); registered != nullptr && registered != this &&
                                                       !registered->GetGameObject()->IsDestroyPending()) {
    engine::Destroy(GetGameObject());
    return;
  }
  r.instance = engine::Ref<GameNativeHandle>(this);
  engine::DontDestroyOnLoad(GetGameObject());
}

void GameNativeHandle::OnDestroy() {
  if (Registration* r = engine::Engine::CurrentLocal<Registration>(); r != nullptr && r->instance.Get() == this) {
    r->instance.Reset();
  }
}

void GameNativeHandle::Start() {
  if (Instance() != this) return;
  if (!useNativeBridge) ShowNativeSplash(false);
  if (!UseNativeBanner() || !Settings().useNativeSplash) return;
  AdsManager::Instance()->_OnRequestNativeSplashAds.Add(this, &GameNativeHandle::OnRequestNativeSplashAds);
  if (useNativeBridge) {
    NativeAdBridge::Events().OnNativeSplashClicked.Add(this, &GameNativeHandle::OnBridgeSplashClicked);
    NativeAdBridge::Events().OnNativeSplashLoaded.Add(this, &GameNativeHandle::OnBridgeSplashLoaded);
  } else if (AdmobNativePanel* splash = nativeSplash.Get()) {
    splash->_OnNativeClick.Add(this, &GameNativeHandle::RequestNativeSplash);
    splash->_OnRequireReload.Add(this, &GameNativeHandle::RequestNativeSplash);
    splash->_OnNativeLoaded.Add(this, &GameNativeHandle::OnNativeSplashLoaded);
  }
}

void GameNativeHandle::OnRequestNativeSplashAds() {
  // The splash slot counts when the native splash loads; an organic user gets none, so the slot
  // counts now instead of holding the start-up until its time-out.
  if (useOrganic()) {
    if (AdsManager* ads = AdsManager::Instance()) ads->AddStepLoadSplash(1);
    return;
  }
  RequestNativeSplash();
}

void GameNativeHandle::OnNativeSplashLoaded() {
  if (AdsManager* ads = AdsManager::Instance()) ads->AddStepLoadSplash(1);
}

void GameNativeHandle::OnBridgeSplashClicked(std::string) { RequestNativeSplash(); }

void GameNativeHandle::OnBridgeSplashLoaded(std::string) { OnNativeSplashLoaded(); }

// --- the session ----------------------------------------------------------------------------------

void GameNativeHandle::_InitOnOpenSession() {
  AdsManager* ads = AdsManager::Instance();
  if (!UseNativeBanner()) {
    // No native follow-up will come after the splash ad: its end ends the start-up's wait.
    if (ads != nullptr) ads->_OnSlashADsShowComplete.Add(this, &GameNativeHandle::EndSplashWait);
    return;
  }
  collabClicked = false;
  showNativeCollabCount = 0;
  const AdsSetting& settings = Settings();
  bool splashFollowUp = false;
  if (AdmobNativePanel* panel = nativeDefault.Get()) {
    panel->_OnNativeClick.Add(this, &GameNativeHandle::OnDefaultClicked);
    panel->_OnRequireReload.Add(this, &GameNativeHandle::RequestNativeDefault);
  }
  if (useNativeBridge) {
    NativeAdBridge::EventSet& e = NativeAdBridge::Events();
    e.OnAdImpression.Add(this, &GameNativeHandle::OnBridgeCollabImpression);
    e.OnAdClicked.Add(this, &GameNativeHandle::OnBridgeCollabClicked);
    e.OnAdShowSuccess.Add(this, &GameNativeHandle::OnBridgeCollabEnded);
    e.OnAdClosed.Add(this, &GameNativeHandle::OnBridgeCollabEnded);
    if (settings.useInterSplash || settings.useOpenAdSplash) {
      ads->_OnSlashADsShowComplete.Add(this, &GameNativeHandle::OnBridgeSplashShowComplete);
      AttachBridgeFullHandlers();
      splashFollowUp = true;
    }
  } else {
    if (AdmobNativePanel* panel = nativeCollab.Get()) {
      panel->_OnNativeLoaded.Add(this, &GameNativeHandle::OnCollabLoaded);
      panel->_OnNativeClick.Add(this, &GameNativeHandle::OnCollabClicked);
      panel->_OnNativeClose.Add(this, &GameNativeHandle::OnCollabClosed);
    }
    if (settings.useOpenAdsInter || settings.useOpenAdSplash) {
      ads->_OnSlashADsShowComplete.Add(this, &GameNativeHandle::OnPanelSplashShowComplete);
      splashFollowUp = true;
      if (AdmobNativePanel* panel = nativeFullSplash.Get()) {
        panel->_OnNativeLoaded.Add(this, &GameNativeHandle::OnFullSplashLoaded);
        panel->_OnNativeLoadFailed.Add(this, &GameNativeHandle::OnFullSplashFailed);
        panel->_OnNativeClick.Add(this, &GameNativeHandle::OnFullSplashClicked);
        panel->_OnNativeClose.Add(this, &GameNativeHandle::OnFullSplashClosed);
      }
    }
  }
  if (!splashFollowUp) ads->_OnSlashADsShowComplete.Add(this, &GameNativeHandle::EndSplashWait);
  isInitiated = true;
}

void GameNativeHandle::EndSplashWait() { SetWaitSplashAds(false); }

void GameNativeHandle::AttachBridgeFullHandlers() {
  NativeAdBridge::EventSet& e = NativeAdBridge::Events();
  e.OnNativeFullAdLoaded.Add(this, &GameNativeHandle::OnBridgeFullLoaded);
  e.OnNativeFullAdImpression.Add(this, &GameNativeHandle::OnBridgeFullImpression);
  e.OnNativeFullAdClosed.Add(this, &GameNativeHandle::OnBridgeFullEnded);
  e.OnNativeFullAdShowSuccess.Add(this, &GameNativeHandle::OnBridgeFullEnded);
  e.OnNativeFullAdClicked.Add(this, &GameNativeHandle::OnBridgeFullClicked);
  e.OnNativeFullAdFailed.Add(this, &GameNativeHandle::OnBridgeFullFailed);
  bridgeFullHandlers_ = true;
}

void GameNativeHandle::_InitNativeInter() {
  if (useOrganic() || nativeInterInitiated) return;
  FirebaseLogHandle::LogAppflyerTracker("init_success");
  nativeInterInitiated = true;
  if (!UseNativeBanner()) return;
  AdsManager* ads = AdsManager::Instance();
  const AdsSetting& settings = Settings();
  if (settings.useNativeInter) {
    if (useNativeBridge) {
      ads->_OnInterShowComplete.Add(this, &GameNativeHandle::OnBridgeInterShowComplete);
      ads->_OnRewardShowComplete.Add(this, &GameNativeHandle::OnBridgeRewardShowComplete);
      // The library's full-screen answers end these follow-ups too, also when no splash format
      // brought their handlers.
      if (!bridgeFullHandlers_) AttachBridgeFullHandlers();
      return;
    }
    RequestNativeInter();
    ads->_OnInterShowComplete.Add(this, &GameNativeHandle::OnPanelInterShowComplete);
    ads->_OnRewardShowComplete.Add(this, &GameNativeHandle::OnPanelRewardShowComplete);
    if (AdmobNativePanel* panel = nativeInter.Get()) {
      panel->_OnNativeClose.Add(this, &GameNativeHandle::OnInterClosed);
      panel->_OnNativeClick.Add(this, &GameNativeHandle::OnInterClicked);
      panel->_OnNativeLoaded.Add(this, &GameNativeHandle::OnInterLoaded);
    }
    if (AdmobNativePanel* panel = nativeReward.Get()) {
      panel->_OnNativeClose.Add(this, &GameNativeHandle::OnRewardClosed);
      panel->_OnNativeClick.Add(this, &GameNativeHandle::OnRewardClicked);
      panel->_OnNativeLoaded.Add(this, &GameNativeHandle::OnRewardLoaded);
    }
  } else if (settings.useOpenAdsInter) {
    ads->_OnInterShowComplete.Add(this, &GameNativeHandle::OnOpenAdsShowComplete);
    ads->_OnRewardShowComplete.Add(this, &GameNativeHandle::OnOpenAdsShowComplete);
  }
}

void GameNativeHandle::OnOpenAdsShowComplete(SimpleCallback continuation) {
  // The game goes on while the app-open ad is up.
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowOpenAds(ads->adsProvider);
  if (continuation) continuation();
}

// --- the queue ------------------------------------------------------------------------------------

void GameNativeHandle::_EnqueueNative(NativePriority priority) {
  if (std::find(nativePriorities.begin(), nativePriorities.end(), priority) != nativePriorities.end()) return;
  nativePriorities.push_back(priority);
  std::sort(nativePriorities.begin(), nativePriorities.end());
  _ExcuteShowNative();
}

void GameNativeHandle::_ExcuteShowNative() {
  if (nativePriorities.empty()) return;
  const size_t top = static_cast<size_t>(nativePriorities.back());
  for (size_t i = 0; i < nativeParent.size(); ++i) {
    if (engine::GameObject* container = nativeParent[i].Get()) container->SetActive(i == top);
  }
}

void GameNativeHandle::_DequeueNative(NativePriority priority) {
  if (nativePriorities.empty()) return;
  const engine::Ref<GameNativeHandle> self(this);
  engine::MainThreadDispatcher::Instance().Enqueue([self, priority] {
    GameNativeHandle* handle = self.Get();
    if (handle == nullptr) return;
    auto& queue = handle->nativePriorities;
    queue.erase(std::remove(queue.begin(), queue.end(), priority), queue.end());
    const size_t index = static_cast<size_t>(priority);
    if (index < handle->nativeParent.size()) {
      if (engine::GameObject* container = handle->nativeParent[index].Get()) container->SetActive(false);
    }
    handle->_ExcuteShowNative();
  });
}

void GameNativeHandle::_InitOnHome() {
  if (UseNativeBanner()) _EnqueueNative(NativePriority::Banner);
}

void GameNativeHandle::_HideBottomBanner() {
  if (UseNativeBanner()) _DequeueNative(NativePriority::Banner);
}

// --- requests -------------------------------------------------------------------------------------

void GameNativeHandle::RequestPanel(const engine::Ref<AdmobNativePanel>& panel) {
  AdsManager* ads = AdsManager::Instance();
  if (AdmobNativePanel* p = panel.Get(); p != nullptr && ads != nullptr) ads->RequestNativeAds(ads->adsProvider, p);
}

void GameNativeHandle::RequestNativeDefault() { RequestPanel(nativeDefault); }
void GameNativeHandle::RequestNativeInter() { RequestPanel(nativeInter); }
void GameNativeHandle::RequestNativeReward() { RequestPanel(nativeReward); }

bool GameNativeHandle::ShowNativeFull(Case index, FullType type) {
  NativeAdBridge* bridge = Bridge();
  return bridge != nullptr && bridge->ShowNativeFull(index, type);
}

// --- the collab ad --------------------------------------------------------------------------------

void GameNativeHandle::_DelayShowCollab() {
  if (!isInitiated || useOrganic() || isWaitNativeCollab) return;
  RequestNativeDefault();
  isWaitNativeCollab = true;
  StartCoroutine(DeLayShowNativeCollab());
}

engine::Routine GameNativeHandle::DeLayShowNativeCollab() {
  co_await engine::WaitForSeconds(kCollabDelaySeconds);
  ExcuteShowNativeCollab();
  isWaitNativeCollab = false;
}

void GameNativeHandle::ExcuteShowNativeCollab() {
  if (!UseNativeBanner()) return;
  if (useNativeBridge) {
    const Case adCase = !collabClicked                ? Case::ForceClick
                        : showNativeCollabCount % 2 == 0 ? Case::CountDount
                                                         : Case::Default;
    if (NativeAdBridge* bridge = Bridge()) bridge->ShowNativeCollab(Position::BottomCenter, 0, 0, adCase);
    return;
  }
  AdmobNativePanel* panel = nativeCollab.Get();
  if (panel == nullptr) return;
  panel->useFakeCollider = !collabClicked && showNativeCollabCount > 0;
  if (!panel->canShow && !panel->isLoading) RequestPanel(nativeCollab);
}

void GameNativeHandle::OnDefaultClicked() {
  if (AdmobNativePanel* panel = nativeDefault.Get()) panel->useFakeCollider = false;
  RequestNativeDefault();
}

void GameNativeHandle::OnBridgeCollabImpression(std::string) {
  ++showNativeCollabCount;
  _EnqueueNative(NativePriority::Collab);
}

void GameNativeHandle::OnBridgeCollabClicked(std::string) {
  collabClicked = true;
  if (AdsManager* ads = AdsManager::Instance()) ads->UseHideApp(true);
}

void GameNativeHandle::OnBridgeCollabEnded(std::string) { _DequeueNative(NativePriority::Collab); }

void GameNativeHandle::OnCollabLoaded() {
  const engine::Ref<GameNativeHandle> self(this);
  engine::MainThreadDispatcher::Instance().Enqueue([self] {
    if (GameNativeHandle* handle = self.Get()) {
      ++handle->showNativeCollabCount;
      handle->_EnqueueNative(NativePriority::Collab);
    }
  });
}

void GameNativeHandle::OnCollabClicked() {
  collabClicked = true;
  if (AdmobNativePanel* panel = nativeCollab.Get()) panel->OnClose();
}

void GameNativeHandle::OnCollabClosed() { _DequeueNative(NativePriority::Collab); }

// --- the native splash ----------------------------------------------------------------------------

void GameNativeHandle::RequestNativeSplash() {
  if (useOrganic()) return;
  const AdsSetting& settings = Settings();
  if (useNativeBridge) {
    NativeAdBridge* bridge = Bridge();
    if (bridge != nullptr && !bridge->isNativeSplashLoading) bridge->ShowNativeSplash(Position::BottomCenter, 0, 0);
    return;
  }
  if (settings.useNativeSplash) {
    if (AdmobNativePanel* panel = nativeSplash.Get(); panel != nullptr && !panel->isLoading) RequestPanel(nativeSplash);
    return;
  }
  if (settings.useMrectSplash && !saveMrectSplash) {
    // At most one MREC splash request a second.
    saveMrectSplash = true;
    const engine::Ref<GameNativeHandle> self(this);
    engine::SetTargetObject(engine::Tweens::DelayedCall(1.0f,
                                                        [self] {
                                                          if (GameNativeHandle* handle = self.Get())
                                                            handle->saveMrectSplash = false;
                                                        })
                                .SetUpdate(true),
                            this);
    if (AdsManager* ads = AdsManager::Instance()) ads->RequestMrectSplash(ads->adsProvider);
  }
}

void GameNativeHandle::ShowNativeSplash(bool show) {
  if (useNativeBridge) {
    // The library's splash is on screen once it has loaded.
    if (!show) {
      if (NativeAdBridge* bridge = Bridge()) bridge->HideAdSplash();
    }
    return;
  }
  const bool organic = useOrganic();
  const int count = static_cast<int>(splashChildSort.size());
  for (int i = 0; i < count; ++i) {
    if (engine::Transform* child = splashChildSort[static_cast<size_t>(i)].Get())
      child->SetSiblingIndex(organic ? i : count - 1 - i);
  }
  if (engine::Image* bg = bgNativeSplash.Get()) bg->SetColor(organic ? bgNativeColor : engine::Color::White());
  if (engine::RectTransform* button = callToActionBtn.Get())
    button->SetSizeDelta({button->SizeDelta().x, organic ? 120.0f : 180.0f});
  if (engine::GameObject* parent = nativeSplashParent.Get()) parent->SetActive(!organic && show);
  if (engine::BoxCollider2D* collider = slpashFakeCollider.Get())
    collider->SetOffset(organic ? engine::Vector2{} : offsetFullAds);
}

void GameNativeHandle::ShowMrectBanner() {
  const AdsSetting& settings = Settings();
  if (settings.useMrectSplash) {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowMrectSplash();
  } else if (settings.useNativeSplash) {
    ShowNativeSplash(true);
  }
}

void GameNativeHandle::HideMrectBanner() {
  const AdsSetting& settings = Settings();
  if (settings.useMrectSplash) {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideMrectSplash();
  } else if (settings.useNativeSplash) {
    ShowNativeSplash(false);
  }
}

// --- full-screen follow-ups through the bridge ----------------------------------------------------

void GameNativeHandle::OnBridgeInterShowComplete(SimpleCallback continuation) {
  BridgeFollowUp(FullType::Inter, nativeFullInterShowSuccess, callbackInter, std::move(continuation));
}

void GameNativeHandle::OnBridgeRewardShowComplete(SimpleCallback continuation) {
  BridgeFollowUp(FullType::Reward, nativeFullRewardShowSuccess, callbackReward, std::move(continuation));
}

void GameNativeHandle::BridgeFollowUp(FullType type, float shownSoFar, SimpleCallback& pending,
                                      SimpleCallback continuation) {
  pending = std::move(continuation);
  nativeFullType = type;
  // The first shows ask for the click; then the cases alternate with the impressions.
  const int shown = static_cast<int>(shownSoFar);
  const Case adCase = shownSoFar < static_cast<float>(AdmobNativePanel::nativeFullShowTimer()) ? Case::ForceClick
                      : shown % 2 == 1                                                         ? Case::Default
                                                                                               : Case::CountDount;
  // Nothing went out (no bridge, no library, a failed call): the game goes on at once.
  if (!ShowNativeFull(adCase, type)) Run(pending);
}

void GameNativeHandle::OnBridgeSplashShowComplete() {
  if (useOrganic()) {
    SetWaitSplashAds(false);
    return;
  }
  nativeFullType = FullType::Splash;
  const Case adCase = engine::Random::Range(0, 3) == 0 ? Case::ForceClick : Case::Default;
  if (!ShowNativeFull(adCase, FullType::Splash)) SetWaitSplashAds(false);
}

void GameNativeHandle::OnBridgeFullLoaded(std::string) {
  NativeAdBridge* bridge = Bridge();
  if (bridge != nullptr && bridge->isCollabShowing) {
    _DequeueNative(NativePriority::Collab);
    bridge->HideAdCollab();
  }
  switch (nativeFullType) {
    case FullType::Inter: _EnqueueNative(NativePriority::Inter); break;
    case FullType::Reward: _EnqueueNative(NativePriority::Reward); break;
    case FullType::Splash: _EnqueueNative(NativePriority::SplashFull); break;
  }
}

void GameNativeHandle::OnBridgeFullImpression(std::string) {
  if (nativeFullType == FullType::Inter) nativeFullInterShowSuccess += 1;
  if (nativeFullType == FullType::Reward) nativeFullRewardShowSuccess += 1;
}

void GameNativeHandle::OnBridgeFullEnded(std::string) {
  if (AdsManager* ads = AdsManager::Instance()) ads->ResetInterstitialDelayTime();
  switch (nativeFullType) {
    case FullType::Splash:
      SetWaitSplashAds(false);
      _DequeueNative(NativePriority::SplashFull);
      break;
    case FullType::Reward:
      _DequeueNative(NativePriority::Reward);
      Run(callbackReward);
      break;
    case FullType::Inter:
      _DequeueNative(NativePriority::Inter);
      Run(callbackInter);
      break;
  }
}

void GameNativeHandle::OnBridgeFullClicked(std::string) {
  if (AdsManager* ads = AdsManager::Instance()) ads->UseHideApp(true);
}

void GameNativeHandle::OnBridgeFullFailed(std::string) {
  switch (nativeFullType) {
    case FullType::Splash: SetWaitSplashAds(false); break;
    case FullType::Reward: Run(callbackReward); break;
    case FullType::Inter: Run(callbackInter); break;
  }
}

// --- full-screen follow-ups in the panels ---------------------------------------------------------

void GameNativeHandle::OnPanelSplashShowComplete() {
  if (useOrganic()) {
    SetWaitSplashAds(false);
    return;
  }
  AdmobNativePanel* panel = nativeFullSplash.Get();
  if (panel == nullptr) {
    SetWaitSplashAds(false);
    return;
  }
  panel->useFakeCollider = engine::Random::Range(0, 2) == 0;
  RequestPanel(nativeFullSplash);
  // A request the facade or the panel turned down never reports: the splash wait ends now.
  if (!panel->isLoading && !panel->canShow) SetWaitSplashAds(false);
}

void GameNativeHandle::OnFullSplashLoaded() { _EnqueueNative(NativePriority::SplashFull); }

void GameNativeHandle::OnFullSplashFailed() { SetWaitSplashAds(false); }

void GameNativeHandle::OnFullSplashClicked() {
  if (AdmobNativePanel* panel = nativeFullSplash.Get()) panel->OnClose();
}

void GameNativeHandle::OnFullSplashClosed() {
  SetWaitSplashAds(false);
  _DequeueNative(NativePriority::SplashFull);
}

void GameNativeHandle::OnPanelInterShowComplete(SimpleCallback continuation) {
  callbackInter = std::move(continuation);
  _HandleShowNativeInter();
}

void GameNativeHandle::OnPanelRewardShowComplete(SimpleCallback continuation) {
  callbackReward = std::move(continuation);
  _HandleShowNativeReward();
}

void GameNativeHandle::_HandleShowNativeInter() {
  StartPanelFollowUp(NativePriority::Inter, nativeInter, waitingInter_, &GameNativeHandle::RequestNativeInter);
}

void GameNativeHandle::_HandleShowNativeReward() {
  StartPanelFollowUp(NativePriority::Reward, nativeReward, waitingReward_, &GameNativeHandle::RequestNativeReward);
}

void GameNativeHandle::StartPanelFollowUp(NativePriority priority, const engine::Ref<AdmobNativePanel>& panel,
                                          bool& waiting, void (GameNativeHandle::*request)()) {
  if (_onNativeFullShowing) _onNativeFullShowing(true);
  if (AdmobNativePanel* p = panel.Get(); p != nullptr && p->canShow) {
    _EnqueueNative(priority);
    return;
  }
  const engine::Ref<GameNativeHandle> self(this);
  const bool reward = priority == NativePriority::Reward;
  auto timeOut = [self, reward] {
    GameNativeHandle* handle = self.Get();
    if (handle == nullptr) return;
    (reward ? handle->waitingReward_ : handle->waitingInter_) = false;
    handle->isLoadingNativeFull = handle->waitingInter_ || handle->waitingReward_;
    if (handle->_onNativeFullShowing) handle->_onNativeFullShowing(false);
    Run(reward ? handle->callbackReward : handle->callbackInter);
  };
  waiting = true;
  isLoadingNativeFull = true;
  UIWaitScreen* screen = UIWaitScreen::Instance();
  if (screen == nullptr) {
    // No wait screen to wait behind: the panel loads for the next time and the game goes on now.
    (this->*request)();
    timeOut();
    return;
  }
  screen->_waitForLoading(kNativeFullWaitMessage, kNativeFullWaitSeconds,
                          [self, request] {
                            if (GameNativeHandle* handle = self.Get()) (handle->*request)();
                          },
                          timeOut);
}

void GameNativeHandle::PanelFullLoaded(NativePriority priority, const engine::Ref<AdmobNativePanel>& panel,
                                       bool& waiting) {
  if (!waiting) return;
  waiting = false;
  isLoadingNativeFull = waitingInter_ || waitingReward_;
  if (UIWaitScreen* screen = UIWaitScreen::Instance()) screen->_forceHide();
  if (AdmobNativePanel* p = panel.Get(); p != nullptr && p->canShow) _EnqueueNative(priority);
}

void GameNativeHandle::PanelFullClosed(NativePriority priority, const engine::Ref<AdmobNativePanel>& panel,
                                       SimpleCallback& callback) {
  if (AdsManager* ads = AdsManager::Instance()) ads->ResetInterstitialDelayTime();
  _DequeueNative(priority);
  if (_onNativeFullShowing) _onNativeFullShowing(false);
  RequestPanel(panel);  // the next one loads meanwhile
  if (callback) {
    engine::MainThreadDispatcher::Instance().Enqueue(std::move(callback));
    callback = nullptr;
  }
}

void GameNativeHandle::OnInterLoaded() { PanelFullLoaded(NativePriority::Inter, nativeInter, waitingInter_); }
void GameNativeHandle::OnRewardLoaded() { PanelFullLoaded(NativePriority::Reward, nativeReward, waitingReward_); }
void GameNativeHandle::OnInterClosed() { PanelFullClosed(NativePriority::Inter, nativeInter, callbackInter); }
void GameNativeHandle::OnRewardClosed() { PanelFullClosed(NativePriority::Reward, nativeReward, callbackReward); }

void GameNativeHandle::OnInterClicked() {
  if (AdmobNativePanel* panel = nativeInter.Get()) panel->OnClose();
}

void GameNativeHandle::OnRewardClicked() {
  if (AdmobNativePanel* panel = nativeReward.Get()) panel->OnClose();
}
