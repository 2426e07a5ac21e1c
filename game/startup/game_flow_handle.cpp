#include "game/startup/game_flow_handle.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/dispatcher.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/ads_loading.h"
#include "game/ads/ads_manager.h"
#include "game/ads/game_flow_flags.h"
#include "game/ads/game_native_handle.h"
#include "game/analytics/att_helper.h"
#include "game/analytics/firebase_handle.h"
#include "game/analytics/firebase_log_handle.h"
#include "game/analytics/ump.h"
#include "game/analytics/user_tracking_helper.h"
#include "game/foundation/helpers.h"
#include "game/foundation/sc_static.h"
#include "game/startup/splash_helper.h"
#include "services/platform/network.h"

namespace {

constexpr const char* kPrefix = "[GameFlowHandle] ";

bool NetworkReachable() {
  using services::platform::Network;
  using services::platform::NetworkReachability;
  const NetworkReachability r = Network::InternetReachability();
  return r == NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

// The one-step follow-up of the late consent retry: starts the advertising now that consent
// allows it.
void ForceAdsAgain() {
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->ForceInitAgain();
  } else {
    engine::Log::Warning(std::string(kPrefix) + "no ads facade: the advertising stays off after consent");
  }
}

}  // namespace

// --- the shared flags ------------------------------------------------------------------------

bool GameFlowHandle::gameLoaded() { return GameFlowFlags::gameLoaded(); }
bool GameFlowHandle::_canUseSplashPopup() { return GameFlowFlags::_canUseSplashPopup(); }
bool GameFlowHandle::waitSplashLoad() { return GameFlowFlags::waitSplashLoad(); }
void GameFlowHandle::SetWaitSplashLoad(bool value) { GameFlowFlags::SetWaitSplashLoad(value); }
bool GameFlowHandle::useFullAds() { return GameFlowFlags::useFullAds(); }
bool GameFlowHandle::waitSplashAds() { return GameFlowFlags::waitSplashAds(); }

// --- lifecycle -------------------------------------------------------------------------------

void GameFlowHandle::Awake() {
  PersistentSingleton<GameFlowHandle>::Awake();
  if (!IsDuplicate()) GameFlowLink::Register(this, this);
}

void GameFlowHandle::Start() { StartCoroutine(DOInitSDK()); }

void GameFlowHandle::OnDestroy() {
  GameFlowLink::Unregister(this);
  adsOpenTween.Kill();
  PersistentSingleton<GameFlowHandle>::OnDestroy();
}

void GameFlowHandle::Update() {
  // The splash-load wait: the splash slots report to the facade's counter; the time-out counts
  // scaled time, so it stands still while a full-screen ad holds the game.
  if (isLoadingSplash) {
    timeWaitSplashCount += engine::Time::DeltaTime();
    AdsManager* ads = AdsManager::Instance();
    if (timeWaitSplashCount >= timeWaitInterOpen || (ads != nullptr && ads->StepLoadSplash() >= 2)) {
      isLoadingSplash = false;
      StartCoroutine(_InitComplete());
    }
  }

  // The late consent retry, once a run, when the start-up went on without consent for ads.
  if (gameLoaded() && completeInit && !isAcceptUMP && NetworkReachable()) {
    UMP* consent = UMP::Instance();
    // A gathering the library has not settled yet (its update never answered at start-up): asking
    // again now would only be refused; wait until it has.
    if (consent != nullptr && consent->isChecking()) return;
    if (consent == nullptr) {
      // Nobody could ask: keep the retry for when a consent controller is there.
      if (!lateRetryWarned) {
        lateRetryWarned = true;
        engine::Log::Warning(std::string(kPrefix) + "no consent controller: the consent retry waits for one");
      }
      return;
    }
    isAcceptUMP = true;
    engine::Ref<GameFlowHandle> self(this);
    engine::MainThreadDispatcher::Instance().Enqueue([self] {
      if (GameFlowHandle* flow = self.Get()) flow->StartLateConsent();
    });
  }
}

void GameFlowHandle::StartLateConsent() {
  // The controller may have gone with its scene, or a gathering begun, since the retry was handed
  // over.
  if (UMP::Instance() == nullptr || UMP::Instance()->isChecking()) {
    isAcceptUMP = false;
    return;
  }
  engine::Log::Info(std::string(kPrefix) + "consent again, then the advertising");
  // The routine outlives any scene: it runs on the dispatcher's own runner.
  engine::MainThreadDispatcher::Instance().Runner().Start(
      UMP::DOGatherConsent(Helpers::ActionWrapper(&ForceAdsAgain)));
}

// --- the start-up ----------------------------------------------------------------------------

engine::Routine GameFlowHandle::DOInitSDK() {
  // 1. The data step; the country tier is looked up alongside.
  GameFlowFlags::SetUseFullAds(false);
  isLoadingSplash = false;
  GameFlowFlags::SetGameLoaded(false);
  StartCoroutine(UserTrackingHelper::GetCountry());
  AdsLoading::SetUpdate("Data manager initialize...", 0.05f, 1.5f, true);
  co_await waitForSeconds;

  // 2. The tracking step.
  AdsLoading::SetUpdate("Loading-Checking ATT...", 0.1f, 1.5f, true);
  {
    engine::Routine att = ATTHelper::DOCheckATT();
    co_await att;
  }

  // 3.
  co_await waitForSeconds;

  // 4. Analytics.
  engine::Log::Info("Firebase Manager initialize...");
  AdsLoading::SetUpdate("Firebase Manager initialize......", 0.15f, 1.5f, true);
  if (FirebaseHandle* analytics = FirebaseHandle::Instance()) {
    engine::Routine init = analytics->_DoInit();
    co_await init;
  } else {
    engine::Log::Warning(std::string(kPrefix) + "no analytics handler: analytics and remote switches stay off");
  }

  // 5.
  co_await waitForSeconds;

  // 6. The remote switches arrive whenever their fetch ends; nothing waits for them.
  engine::Log::Info("Firebase Manager getting remote config...");
  AdsLoading::SetUpdate("Firebase manager getting remote config...", 0.2f, 1.5f, true);
  co_await engine::WaitForSeconds(1.5f);

  // 7. Consent.
  GameFlowFlags::Set_canUseSplashPopup(SplashHelper::_CanUseSplashPopup() || forceUseSplashPopup);
  AdsLoading::SetUpdate("Checking UMP...", 0.3f, 1.5f, true);
  {
    engine::Routine consent = UMP::DOGatherConsent(engine::Routine());
    const engine::RoutineHandle bound = StartCoroutine(BoundConsentUpdate(consent));
    co_await consent;
    StopCoroutine(bound);
  }

  // 8. The advertising, when consent allows ad requests; then the splash-load wait (Update).
  isLoadingSplash = true;
  timeWaitSplashCount = 0;
  if (UMP::CanRequestAds()) {
    isAcceptUMP = true;
    AdsLoading::SetUpdate("Ads Manager initialize...", 0.7f, timeWaitInterOpen, true);
    if (AdsManager* ads = AdsManager::Instance()) {
      ads->Inititalize();
    } else {
      engine::Log::Warning(std::string(kPrefix) + "no ads facade: the advertising stays off");
    }
  }
  if (GameNativeHandle* natives = GameNativeHandle::Instance()) natives->_InitOnOpenSession();
  completeInit = true;
}

engine::Routine GameFlowHandle::BoundConsentUpdate(engine::Routine consent) {
  // Bounds only the library's answer to the update (the status stays unknown until it comes); a
  // form on screen waits for the player as long as the player takes.
  const double start = engine::Time::RealtimeSinceStartup();
  const float bound = timeWaitInterOpen;
  auto unanswered = engine::WaitUntil([consent, start, bound] {
    return consent.Done() ||
           (services::ump::ConsentInformation::ConsentStatus() == services::ump::ConsentStatus::Unknown &&
            engine::Time::RealtimeSinceStartup() - start >= bound);
  });
  co_await unanswered;
  if (consent.Done()) co_return;
  engine::Log::Warning(std::string(kPrefix) + "the consent library did not answer within " +
                       std::to_string(static_cast<int>(bound)) + " s: going on without ads");
  Routines().Stop(consent);
}

engine::Routine GameFlowHandle::_InitComplete() {
  // 1.
  const std::string nextScene = _canUseSplashPopup() ? ScStatic::SPLASH_SCENE : ScStatic::HOMESCENE;
  AdsLoading::SetUpdate("Everything OK!...", 0.9f, 1.0f, true);
  co_await engine::WaitForSeconds(1.0f);

  // 2. The splash ad: the interstitial before the app-open ad.
  GameFlowFlags::SetWaitSplashAds(false);
  if (AdsManager* ads = AdsManager::Instance()) {
    if (ads->IsInterSplashReady()) {
      GameFlowFlags::SetWaitSplashAds(true);
      ads->ShowInterSplash();
    } else if (ads->IsOpenAdSplashReady()) {
      GameFlowFlags::SetWaitSplashAds(true);
      ads->ShowOpenAdSplash();
    }
  }

  // 3. The splash-ad wait, until the orchestrator says the ad and its follow-up are over. It polls
  // in unscaled time and is bounded by timeWaitInterOpen unscaled seconds: when nothing clears the
  // flag (no handler of the splash-ad end, a follow-up that never reports), the start-up goes on.
  const double waitStart = engine::Time::RealtimeSinceStartup();
  while (waitSplashAds()) {
    if (engine::Time::RealtimeSinceStartup() - waitStart >= timeWaitInterOpen) {
      engine::Log::Warning(std::string(kPrefix) + "the splash ad did not end within " +
                           std::to_string(static_cast<int>(timeWaitInterOpen)) + " s: going on");
      GameFlowFlags::SetWaitSplashAds(false);
      break;
    }
    co_await engine::WaitForSecondsRealtime(0.25f);
  }

  // 4.
  AdsLoading::SetUpdate("Loading game favorite...", 0.95f, 0.5f, true);
  co_await engine::WaitForSeconds(0.5f);

  // 5. The next scene, activation held.
  if (_canUseSplashPopup() && !waitSplashLoad()) {
    if (GameNativeHandle* natives = GameNativeHandle::Instance()) natives->RequestNativeSplash();
  }
  AdsLoading::SetUpdate("Loading game assets...", 1.0f, 1.0f, true);
  std::shared_ptr<engine::SceneLoadOperation> op = BeginHeldLoad(nextScene);
  if (!op) co_return;

  // 6.
  {
    engine::Routine load = WaitHeldLoad(op);
    co_await load;
  }

  // 7.
  engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(nextScene));
  AdsLoading::HideLoading(std::string());
  GameFlowFlags::SetGameLoaded(true);
  engine::MainThreadDispatcher::Instance().Enqueue([] {
    if (GameNativeHandle* natives = GameNativeHandle::Instance()) natives->_InitOnSplash();
  });
}

std::shared_ptr<engine::SceneLoadOperation> GameFlowHandle::BeginHeldLoad(const std::string& sceneName) {
  std::shared_ptr<engine::SceneLoadOperation> op =
      engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
  if (!op) {
    engine::Log::Error(kSceneNotInBuild);
    return nullptr;
  }
  op->SetAllowSceneActivation(false);
  return op;
}

engine::Routine GameFlowHandle::WaitHeldLoad(std::shared_ptr<engine::SceneLoadOperation> op) {
  const engine::WaitForSeconds poll(0.25f);
  while (op->Progress() < 0.9f) co_await poll;
  op->SetAllowSceneActivation(true);
  while (!op->IsDone()) co_await poll;
}

// --- the scene hop ---------------------------------------------------------------------------

engine::Routine GameFlowHandle::DoLoadSingleScene(std::string sceneName) {
  co_await engine::WaitForEndOfFrame();
  AdsLoading::ShowLoading(kSceneHopText, 3, true, false);
  std::shared_ptr<engine::SceneLoadOperation> op = BeginHeldLoad(sceneName);
  if (!op) co_return;
  {
    engine::Routine load = WaitHeldLoad(op);
    co_await load;
  }
  engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(sceneName));
  AdsLoading::HideLoading(std::string());
}

void GameFlowHandle::LoadSingleScene(const std::string& sceneName) { StartCoroutine(DoLoadSingleScene(sceneName)); }

// --- what the ad network handler calls -------------------------------------------------------

bool GameFlowHandle::HandOff(void (*work)(GameFlowHandle&, bool), bool arg) {
  if (engine::IsMainThread()) return false;
  // Runs on the flow registered when the call reaches the main thread; the dispatcher keeps the
  // order of each thread's calls.
  engine::MainThreadDispatcher::Instance().Enqueue([work, arg] {
    if (GameFlowHandle* flow = Instance()) work(*flow, arg);
  });
  return true;
}

void GameFlowHandle::CheckFullAds(bool nonRev) {
  if (HandOff([](GameFlowHandle& flow, bool value) { flow.DoCheckFullAds(value); }, nonRev)) return;
  DoCheckFullAds(nonRev);
}

void GameFlowHandle::WaitAdsOpen() {
  if (HandOff([](GameFlowHandle& flow, bool) { flow.DoWaitAdsOpen(); }, false)) return;
  DoWaitAdsOpen();
}

void GameFlowHandle::ShowAdsOpenDone() {
  if (HandOff([](GameFlowHandle&, bool) { engine::Time::SetTimeScale(1.0f); }, false)) return;
  engine::Time::SetTimeScale(1.0f);
}

void GameFlowHandle::DoCheckFullAds(bool nonRev) {
  if (currentCheck >= checkFullAdsTime || useFullAds()) return;
  const bool firstCheck = currentCheck == 0;
  ++currentCheck;
  GameFlowFlags::SetUseFullAds(forceFullAds || !nonRev);
  if (useFullAds()) {
    FirebaseLogHandle::LogAppflyerTracker("Ad-paid-Non-organic");
    if (GameNativeHandle* natives = GameNativeHandle::Instance()) natives->_InitNativeInter();
  } else if (firstCheck) {
    FirebaseLogHandle::LogAppflyerTracker("Ad-paid-Organic");
  }
}

void GameFlowHandle::DoWaitAdsOpen() {
  engine::Ref<AdsManager> ads(AdsManager::Instance());
  AdsLoading::ShowLoading("Loading... please wait!", adsOpenWaitTime + 2, true, true);
  // Polls in unscaled time; once the ad has shown it no longer counts as ready, so later updates
  // do nothing.
  engine::Ref<GameFlowHandle> self(this);
  adsOpenTween = engine::Tweens::FromTo<float>(0.0f, adsOpenWaitTime, adsOpenWaitTime, [](float) {})
                     .SetUpdate(true)
                     .SetTarget(this, [self] { return static_cast<bool>(self); })
                     .OnUpdate([ads] {
                       AdsManager* facade = ads.Get();
                       if (facade == nullptr || !facade->IsOpenAdsReady()) return;
                       AdsLoading::HideLoading(std::string());
                       engine::Time::SetTimeScale(0.0f);
                       facade->ShowOpenAds();
                     });
}
