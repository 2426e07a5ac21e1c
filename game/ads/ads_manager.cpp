/*
 * Stands between the game and the ad providers: each request passes the remote switches, finds the
 * active provider of its module and is forwarded, or is refused. LoadConfiguration must have
 * filled `settings` before StartProviders builds the provider table, because until then lookups
 * find no provider. Results and SDK reports from other threads enter a locked list that Update
 * drains on the main thread, and show results reach the game from that list. The provider table,
 * the stored callbacks and the banner conditions belong to the engine's run state, while the
 * interstitial clock and its conditions belong to the facade.
 */
#include "game/ads/ads_manager.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <exception>
#include <optional>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/resources/resources.h"
#include "engine/tween/tween_manager.h"
#include "game/ads/admob_handler.h"
#include "game/ads/game_flow_flags.h"
#include "game/ads/remote_switches.h"
#include "game/foundation/time_utils.h"
#include "services/ads/mobile_ads.h"
#include "services/consent/consent.h"

namespace {

constexpr float kDefaultInterstitialDelay = 30.0f;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Seconds as decimal text, as short as the value allows ("1700000030.25").
std::string Decimal(double value) {
  // The shortest text that reads back as the same double is at most 24 characters, so the buffer
  // has room to spare.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

// --- the main-thread list -------------------------------------------------------------------------

void MainThreadEventList::Post(SimpleCallback callback) {
  // Empty callbacks are refused here, so they never count as pending work.
  if (!callback) return;
  std::lock_guard lock(mutex_);
  mainThreadEvents.emplace_back(std::move(callback));
  // Raised under the same lock as the insertion, so the count and the list agree whenever Drain
  // swaps them.
  mainThreadEventsCount.fetch_add(1);
}

void MainThreadEventList::Drain() {
  // Spares the lock on frames with nothing to do. A post that lands just after this read is picked
  // up by the next Update.
  if (mainThreadEventsCount.load() == 0) return;
  // Take what is there and clear the list in one step under the lock, so a post arriving from
  // another thread at any moment lands either in this batch or in the fresh list; entries posted
  // while a batch runs make the next batch of this same drain.
  for (;;) {
    // The callbacks run after the lock is released, so they can post again without blocking on the
    // mutex. The loop ends only on an empty batch, so an event must not repost itself
    // unconditionally.
    std::vector<MainThreadEvent> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(mainThreadEvents);
      mainThreadEventsCount.store(0);
    }
    if (batch.empty()) return;
    for (const MainThreadEvent& e : batch) {
      if (!e.Callback()) continue;
      // One failing event is logged and the rest of the batch still runs.
      try {
        e.Callback()();
      } catch (const std::exception& ex) {
        engine::Log::Error(std::string("[AdsManager]: a main-thread event failed: ") + ex.what());
      }
    }
  }
}

// --- once-per-run state ---------------------------------------------------------------------------

struct AdsManager::RunState {
  // The providers offered to the next start. StartProviders copies the usable ones into the table
  // below, so replacing this list does not touch providers that are already active.
  ProviderList advertisingModules = DefaultAdvertisingModules();
  // The active-provider table, in the order of advertisingModules.
  std::vector<std::pair<AdvertisingModules, std::shared_ptr<AdvertisingHandler>>> advertisingActiveModules;
  // The callbacks of the latest show requests. Delivery leaves them in place and the next request
  // overwrites them.
  AdvertisingHandler::RewardedVideoCallback rewardedVideoCallback;
  AdvertisingHandler::InterstitialCallback interstitalCallback;
  // Set by ShowRewardBasedVideo and cleared by ExecuteReward, which ignores a result that arrives
  // while it is false.
  bool waitingForRewardVideoCallback = false;
  ReadyConditions ExtraBannerReadyConditions;
  // ForceInitAgain has started a provider in this run.
  bool forceInitStarted = false;
  AdFlags flags;
};

// For code that may count on a current engine. Entries that can run late use CurrentLocal and
// check for nullptr instead.
AdsManager::RunState& AdsManager::Run() { return engine::Engine::RequireLocal<RunState>(); }

AdsManager::ProviderList AdsManager::DefaultAdvertisingModules() {
  return {std::make_shared<AdMobHandler>(AdvertisingModules::AdMob)};
}

const AdsManager::ProviderList& AdsManager::AdvertisingModulesList() { return Run().advertisingModules; }

// Takes effect at the next StartProviders, so call it before Inititalize.
void AdsManager::SetAdvertisingModules(ProviderList providers) { Run().advertisingModules = std::move(providers); }

ReadyConditions& AdsManager::ExtraBannerReadyConditions() { return Run().ExtraBannerReadyConditions; }

AdsManager::AdFlags& AdsManager::Flags() { return Run().flags; }

// --- remote switches ------------------------------------------------------------------------------

bool AdsManager::isForcedAdEnabled() const { return ReadRemoteSwitches().forceAdEnabled; }

float AdsManager::InterstitialShowingDelay() const {
  const float delay = ReadRemoteSwitches().TimeDelayShowInter;
  // The delay is added to the clock to form a deadline. With NaN or plus infinity the test
  // `lastInterstitialTime < now` would never be true and no interstitial would show again, so such
  // values give way to 30 seconds.
  return std::isfinite(delay) ? delay : kDefaultInterstitialDelay;
}

bool AdsManager::UseMrecBanner() const { return ReadRemoteSwitches().UseMrecBanner; }
bool AdsManager::UseInter() const { return ReadRemoteSwitches().UseInter; }
bool AdsManager::UseReward() const { return ReadRemoteSwitches().UseReward; }
bool AdsManager::UseOpenAds() const { return ReadRemoteSwitches().UseOpenAds; }
bool AdsManager::UseSmallBanner() const { return ReadRemoteSwitches().UseSmallBanner; }
bool AdsManager::UseNative() const { return ReadRemoteSwitches().UseNative; }

// --- configuration --------------------------------------------------------------------------------

bool AdsManager::LoadConfiguration(const std::string& resourcePath) {
  std::optional<std::string> text = engine::Resources::LoadText(resourcePath);
  if (!text) {
    // A failed load also drops settings read earlier, so Inititalize sees that there is no
    // configuration. `adsProvider` keeps its former value.
    settings.reset();
    engine::Log::Error("[AdsManager]: the ad configuration \"" + resourcePath +
                       "\" is missing: advertising stays off");
    return false;
  }
  std::vector<std::string> warnings;
  engine::ReadResult<AdsConfiguration> read = ReadAdsConfiguration(*text, resourcePath, &warnings);
  if (!read) {
    settings.reset();
    engine::Log::Error("[AdsManager]: the ad configuration could not be read: " + read.Error() +
                       "; advertising stays off");
    return false;
  }
  adsProvider = read.Value().adsProvider;
  settings = read.Value().settings;
  // Warnings do not stop the load: the configuration is already in use when they are logged.
  for (const std::string& w : warnings) engine::Log::Warning("[AdsManager]: " + w);
  return true;
}

// --- lifecycle ------------------------------------------------------------------------------------

void AdsManager::Awake() {
  AdsManager* expected = nullptr;
  // The first facade to wake takes the empty slot. A later one finds it filled, stays unregistered
  // and destroys its object, and `registered_` then keeps it from loading the configuration here
  // and from shutting the providers down in OnDestroy.
  registered_ = instance_.compare_exchange_strong(expected, this);
  if (!registered_) engine::Destroy(GetGameObject());
  engine::DontDestroyOnLoad(GetGameObject());
  if (registered_ && !settings) LoadConfiguration();
}

void AdsManager::Start() {
  // The notifier reports on its own thread; the providers hear of it on the main thread, in order.
  std::weak_ptr<MainThreadEventList> list = mainThreadEvents;
  // The subscription holds the event list weakly and not the facade, so a report that arrives
  // after the facade is gone finds no list and is dropped.
  appStateSubscription_ =
      services::ads::AppStateEventNotifier::AppStateChanged().Add([list](services::ads::AppState state) {
        if (auto events = list.lock()) {
          events->Post([state] {
            // Looked up when the entry runs, so the state goes to the providers active at that
            // moment.
            const RunState* run = engine::Engine::CurrentLocal<RunState>();
            if (run == nullptr) return;
            const auto table = run->advertisingActiveModules;  // a provider may call back into the facade
            for (const auto& [module, provider] : table) provider->OnAppStateChanged(state);
          });
        }
      });
}

// Everything posted waits for this call, so deliveries stop while the facade does not update.
void AdsManager::Update() { mainThreadEvents->Drain(); }

void AdsManager::OnApplicationQuit() {
  // The coroutines have to be stopped here, because once the slot is cleared the exchange in
  // OnDestroy fails and skips that step.
  if (AdsManager* registered = instance_.load()) registered->StopAllCoroutines();
  instance_.store(nullptr);
  engine::Destroy(GetGameObject());
}

void AdsManager::OnDestroy() {
  AdsManager* self = this;
  // Clears the slot only if it still holds this facade, so a duplicate being destroyed leaves the
  // registered one in place.
  if (instance_.compare_exchange_strong(self, nullptr)) StopAllCoroutines();
  // The providers belong to the facade that registered (it may have been cleared from Instance by
  // the quit already); a duplicate that removes itself leaves them to it.
  const RunState* run = registered_ ? engine::Engine::CurrentLocal<RunState>() : nullptr;
  if (run != nullptr) {
    // Works on a copy whose shared pointers keep each provider alive through its own shutdown,
    // even if that changes the table.
    const auto table = run->advertisingActiveModules;
    for (const auto& [module, provider] : table) provider->_OnDestroy();
  }
  // 0 means no subscription, as for a facade destroyed before its Start ran.
  if (appStateSubscription_ != 0) {
    services::ads::AppStateEventNotifier::AppStateChanged().Remove(appStateSubscription_);
    appStateSubscription_ = 0;
  }
}

// --- helpers --------------------------------------------------------------------------------------

AdvertisingHandler* AdsManager::Active(AdvertisingModules module) const {
  // nullptr means the module is not in the table: disabled, never offered or not started yet.
  // Callers treat that as "no ad". The table keeps ownership, so the pointer should not be stored.
  for (const auto& [key, provider] : Run().advertisingActiveModules) {
    if (key == module) return provider.get();
  }
  return nullptr;
}

bool AdsManager::IsModuleActive(AdvertisingModules module) {
  for (const auto& [key, provider] : Run().advertisingActiveModules) {
    if (key == module) return true;
  }
  return false;
}

// Tells a started SDK from a merely active module: a provider can sit in the table and still
// return false here.
bool AdsManager::IsModuleInititalized(AdvertisingModules module) {
  for (const auto& [key, provider] : Run().advertisingActiveModules) {
    if (key == module) return provider->IsInitialized();
  }
  return false;
}

bool AdsManager::Logs() const { return settings && settings->SystemLogs; }

// Guard for methods that SDK threads may call. True means go on, with `work` dropped unrun; false
// means `work` was posted and the caller must return. The posted lambda calls the same method
// again, in order with the other events of the list.
bool AdsManager::OnMainThread(SimpleCallback work) {
  if (engine::IsMainThread()) return true;
  CallEventInMainThread(std::move(work));
  return false;
}

// --- start ----------------------------------------------------------------------------------------

void AdsManager::Inititalize() {
  // Reset before the providers start, so that steps reported during their start are counted.
  stepLoadSplash.store(0);
  if (!settings) {
    // Nothing to start the providers with: the start-up need not wait for splash ads either.
    engine::Log::Error("[AdsManager]: no ad configuration: advertising stays off");
    stepLoadSplash.fetch_add(2);
    return;
  }
  StartProviders(false);
}

void AdsManager::StartProviders(bool lateStart) {
  // The first interstitial of a run shows only once the delay has passed after the start.
  ExtraInterstitialReadyConditions.Add(this, &AdsManager::CheckInterstitialTime);
  ResetInterstitialDelayTime();
  RunState& run = Run();
  // The table is rebuilt on every start, so entries of an earlier one do not linger.
  run.advertisingActiveModules.clear();
  for (const auto& provider : run.advertisingModules) {
    if (!provider || provider->ModuleType() == AdvertisingModules::Disable) continue;
    auto existing = std::find_if(run.advertisingActiveModules.begin(), run.advertisingActiveModules.end(),
                                 [&](const auto& entry) { return entry.first == provider->ModuleType(); });
    // One provider per module: for two AdMob entries the later one wins but keeps the earlier
    // one's place in the order.
    if (existing != run.advertisingActiveModules.end()) {
      existing->second = provider;
    } else {
      run.advertisingActiveModules.emplace_back(provider->ModuleType(), provider);
    }
  }
  // The keys are copied because starting a provider may call back into the facade and change the
  // table. Each key is then looked up afresh, and one that has gone is passed over.
  std::vector<AdvertisingModules> keys;
  for (const auto& entry : run.advertisingActiveModules) keys.push_back(entry.first);
  for (AdvertisingModules key : keys) {
    if (!lateStart) {
      InitModule(key);
      continue;
    }
    // A late start: the provider gets the settings Init would have handed it, and its SDK starts
    // without the splash formats.
    if (AdvertisingHandler* provider = Active(key)) {
      if (Logs()) engine::Log::Info("[AdsManager]: Module " + ToString(key) + " trying to initialize!");
      provider->adsSettings = settings;
      provider->ForceInitAgain();
    }
  }
}

void AdsManager::InitModule(AdvertisingModules module) {
  if (AdvertisingHandler* provider = Active(module)) {
    if (Logs()) engine::Log::Info("[AdsManager]: Module " + ToString(module) + " trying to initialize!");
    provider->Init(settings);
  } else if (Logs()) {
    engine::Log::Warning("[AdsManager]: Module " + ToString(module) + " is disabled!");
  }
}

void AdsManager::ForceInitAgain() {
  RunState& run = Run();
  // At most one forced start per run, and only with the master switch on. The returns below that
  // come before the flag is set leave a later call free to try again, for instance once consent
  // has been given.
  if (run.forceInitStarted || !isForcedAdEnabled()) return;
  if (run.advertisingActiveModules.empty()) {
    // The start-up skipped Inititalize (no consent then): start the advertising now, if consent
    // allows it by now.
    if (!settings) {
      engine::Log::Error("[AdsManager]: no ad configuration: advertising stays off");
      return;
    }
    if (!services::ump::ConsentInformation::CanRequestAds()) {
      if (Logs()) engine::Log::Info("[AdsManager]: ForceInitAgain: consent does not allow ad requests");
      return;
    }
    // Set before the start, so a call made back into this method while the providers start returns
    // at once.
    run.forceInitStarted = true;
    StartProviders(true);
    return;
  }
  // The table is filled, so the normal start has run. Only the configured provider is started
  // again, and only if its SDK is not up yet.
  AdvertisingHandler* provider = Active(adsProvider);
  if (provider == nullptr || provider->IsInitialized()) return;
  run.forceInitStarted = true;
  provider->ForceInitAgain();
}

// --- splash ---------------------------------------------------------------------------------------

bool AdsManager::IsInterSplashReady() { return IsInterstitialSplashLoaded(adsProvider); }

bool AdsManager::IsInterstitialSplashLoaded(AdvertisingModules module) {
  // The master switch and the format's own switch must both be on. ShowInterSplash applies the
  // same pair, but neither asks the delay clock that holds back ordinary interstitials.
  if (!isForcedAdEnabled() || !UseInter()) return false;
  AdvertisingHandler* provider = Active(module);
  return provider != nullptr && provider->IsInterstitialSplashLoaded();
}

void AdsManager::ShowInterSplash() {
  if (!isForcedAdEnabled() || !UseInter()) return;
  if (AdvertisingHandler* provider = Active(adsProvider)) provider->ShowInterSplash();
}

void AdsManager::RequestMrectSplash() { RequestMrectSplash(adsProvider); }

void AdsManager::RequestMrectSplash(AdvertisingModules module) {
  if (!isForcedAdEnabled() || !UseMrecBanner()) return;
  if (AdvertisingHandler* provider = Active(module)) provider->RequestMrectSplash(true);
}

void AdsManager::ShowMrectSplash() {
  if (!isForcedAdEnabled() || !UseMrecBanner()) return;
  if (AdvertisingHandler* provider = Active(adsProvider)) provider->ShowMrecSplash();
}

void AdsManager::HideMrectSplash() {
  if (!isForcedAdEnabled() || !UseMrecBanner()) return;
  if (AdvertisingHandler* provider = Active(adsProvider)) provider->HideMrectSplash();
}

void AdsManager::DestroyMrectSplash() {
  if (!isForcedAdEnabled() || !UseMrecBanner()) return;
  if (AdvertisingHandler* provider = Active(adsProvider)) provider->DestroyMrectSplash();
}

bool AdsManager::IsOpenAdSplashReady() { return IsOpenAdSplashReady(adsProvider); }

bool AdsManager::IsOpenAdSplashReady(AdvertisingModules module) {
  if (!isForcedAdEnabled()) return false;
  AdvertisingHandler* provider = Active(module);
  return provider != nullptr && provider->IsOpenAdsSplashLoaded();
}

void AdsManager::ShowOpenAdSplash() { ShowOpenAdSplash(adsProvider); }

void AdsManager::ShowOpenAdSplash(AdvertisingModules module) {
  // The splash open ad follows the configuration's `useOpenAdSplash`, whereas ShowOpenAds follows
  // the remote `UseOpenAds` switch.
  if (!isForcedAdEnabled() || !settings || !settings->useOpenAdSplash) return;
  if (AdvertisingHandler* provider = Active(module)) provider->ShowOpenAdSplash();
}

void AdsManager::AddStepLoadSplash(int count) {
  // From another thread the steps are added at the next drain, after the events that were posted
  // before them.
  if (!OnMainThread([this, count] { AddStepLoadSplash(count); })) return;
  stepLoadSplash.fetch_add(count);
}

// --- full-screen ads ------------------------------------------------------------------------------

bool AdsManager::IsInterstitialLoaded() { return IsInterstitialLoaded(adsProvider); }

bool AdsManager::IsInterstitialLoaded(AdvertisingModules module) {
  // True is no promise of a show: ShowInterstitial also asks `UseInter`, the extra conditions with
  // the delay clock, and the provider's initialization.
  if (!isForcedAdEnabled()) return false;
  AdvertisingHandler* provider = Active(module);
  return provider != nullptr && provider->IsInterstitialLoaded();
}

void AdsManager::RequestInterstitial(const std::string& placement) { RequestInterstitial(adsProvider, placement); }

void AdsManager::RequestInterstitial(AdvertisingModules module, const std::string& placement) {
  if (!isForcedAdEnabled() || !UseInter()) return;
  if (AdvertisingHandler* provider = Active(module)) provider->RequestInterstitial(placement);
}

void AdsManager::ShowInterstitial(AdvertisingHandler::InterstitialCallback callback, const std::string& placement) {
  ShowInterstitial(adsProvider, std::move(callback), placement);
}

void AdsManager::ShowInterstitial(AdvertisingModules module, AdvertisingHandler::InterstitialCallback callback,
                                  const std::string& placement) {
  // Stored before any check, because a refusal is reported through this same callback. It is a
  // copy, as the provider receives the original below.
  Run().interstitalCallback = callback;
  if (!isForcedAdEnabled()) return ExecuteInterstitialCallback(false);
  AdvertisingHandler* provider = Active(module);
  // With `useTeaBrake` on, an interstitial that is not loaded yet does not refuse the show and the
  // provider is called anyway. With it off, or without settings, the ad must already be loaded.
  if (provider == nullptr || !UseInter() || !CheckExtraInterstitialCondition() || !provider->IsInitialized() ||
      !((settings && settings->useTeaBrake) || provider->IsInterstitialLoaded())) {
    // The refusal is posted and not called here, so the game hears false from the list and not
    // from inside its own show call.
    return ExecuteInterstitialCallback(false);
  }
  provider->ShowInterstitial(std::move(callback), placement);
}

bool AdsManager::IsRewardBasedVideoLoaded() { return IsRewardBasedVideoLoaded(adsProvider); }

bool AdsManager::IsRewardBasedVideoLoaded(AdvertisingModules module) {
  if (!isForcedAdEnabled()) return false;
  AdvertisingHandler* provider = Active(module);
  return provider != nullptr && provider->IsRewardedVideoLoaded();
}

void AdsManager::RequestRewardBasedVideo(const std::string& placement) {
  RequestRewardBasedVideo(adsProvider, placement);
}

void AdsManager::RequestRewardBasedVideo(AdvertisingModules module, const std::string& placement) {
  if (!isForcedAdEnabled()) return;
  AdvertisingHandler* provider = Active(module);
  if (provider != nullptr && UseReward()) provider->RequestRewardedVideo(placement);
}

void AdsManager::ShowRewardBasedVideo(AdvertisingHandler::RewardedVideoCallback callback,
                                      const std::string& placement) {
  ShowRewardBasedVideo(adsProvider, std::move(callback), placement);
}

void AdsManager::ShowRewardBasedVideo(AdvertisingModules module, AdvertisingHandler::RewardedVideoCallback callback,
                                      const std::string& placement) {
  RunState& run = Run();
  // Callback and flag are both set before the checks: without either of them ExecuteReward would
  // swallow the refusal and the game would wait for an answer.
  run.rewardedVideoCallback = callback;
  run.waitingForRewardVideoCallback = true;
  // No master switch here: with it off, a rewarded video still shows once the provider has started.
  AdvertisingHandler* provider = Active(module);
  // The same gate as for interstitials, but without extra conditions or delay clock: a rewarded
  // video can show right after another ad.
  if (provider == nullptr || !UseReward() || !provider->IsInitialized() ||
      !((settings && settings->useTeaBrake) || provider->IsRewardedVideoLoaded())) {
    return ExecuteRewardVideoCallback(false);
  }
  provider->ShowRewardedVideo(std::move(callback), placement);
}

bool AdsManager::IsOpenAdsReady() { return IsOpenAdsReady(adsProvider); }

bool AdsManager::IsOpenAdsReady(AdvertisingModules module) {
  if (!isForcedAdEnabled() || !UseOpenAds()) return false;
  AdvertisingHandler* provider = Active(module);
  return provider != nullptr && provider->IsOpenAdsReady();
}

void AdsManager::ShowOpenAds() { ShowOpenAds(adsProvider); }

void AdsManager::ShowOpenAds(AdvertisingModules module) {
  if (!isForcedAdEnabled() || !UseOpenAds()) return;
  if (AdvertisingHandler* provider = Active(module)) provider->ShowOpenAds();
}

void AdsManager::UseHideApp(bool hideApp) {
  if (!isForcedAdEnabled()) return;
  // The flag is written straight to the provider. With the master switch off, or with no active
  // provider, the call leaves no trace.
  if (AdvertisingHandler* provider = Active(adsProvider)) provider->hideApp = hideApp;
}

void AdsManager::ExecuteInterstitialCallback(bool result) {
  // From the SDK's thread the whole delivery moves to the list; its entry then delivers in place,
  // so the result keeps its position among what that thread posted.
  if (!engine::IsMainThread()) {
    CallEventInMainThread([this, result] { ExecuteInterstitial(result, true); });
    return;
  }
  ExecuteInterstitial(result, false);
}

void AdsManager::ExecuteInterstitial(bool result, bool inList) {
  // Only a shown ad goes through the hook; false goes straight to the callback. The hook is raised
  // even when no callback is stored.
  if (result && !_OnInterShowComplete.Empty()) {
    // The hook decides when the game hears of it (after a native follow-up, say); the continuation
    // delivers to whatever callback is stored by then.
    RunOrPost(
        [this, result] {
          // Captures the result alone and no `this`, so a listener can keep it and call it later.
          // Until a listener calls it, the game gets no result.
          SimpleCallback continuation = [result] { DeliverInterstitial(result); };
          _OnInterShowComplete.Invoke(continuation);
        },
        inList);
  } else if (Run().interstitalCallback) {
    RunOrPost([result] { DeliverInterstitial(result); }, inList);
  }
}

void AdsManager::DeliverInterstitial(bool result) {
  // A kept continuation can run when no engine or run state is current, and then there is nobody
  // to tell.
  RunState* run = engine::Engine::CurrentLocal<RunState>();
  if (run == nullptr) return;
  // A copy: the callback may make a new request, which replaces the stored one.
  AdvertisingHandler::InterstitialCallback callback = run->interstitalCallback;
  if (callback) callback(result);
}

void AdsManager::ExecuteRewardVideoCallback(bool result) {
  if (!engine::IsMainThread()) {
    CallEventInMainThread([this, result] { ExecuteReward(result, true); });
    return;
  }
  ExecuteReward(result, false);
}

void AdsManager::ExecuteReward(bool result, bool inList) {
  RunState& run = Run();
  if (!run.rewardedVideoCallback || !run.waitingForRewardVideoCallback) return;  // one result per request
  // As with interstitials, only a success passes through the hook, whose listener has to call the
  // continuation for the reward to arrive.
  if (result && !_OnRewardShowComplete.Empty()) {
    RunOrPost(
        [this, result] {
          SimpleCallback continuation = [result] { DeliverReward(result); };
          _OnRewardShowComplete.Invoke(continuation);
        },
        inList);
  } else {
    RunOrPost([result] { DeliverReward(result); }, inList);
  }
  run.waitingForRewardVideoCallback = false;
  if (Logs()) engine::Log::Info(std::string("[AdsManager]: Reward received: ") + TrueFalse(result));
}

// `now` is true only for work that already runs as an entry of the list. Posting it again would
// move it behind later entries: with a result and then a close event queued, the game would hear
// of the close first.
void AdsManager::RunOrPost(SimpleCallback event, bool now) {
  if (now) {
    event();
  } else {
    CallEventInMainThread(std::move(event));
  }
}

void AdsManager::DeliverReward(bool result) {
  RunState* run = engine::Engine::CurrentLocal<RunState>();
  if (run == nullptr) return;
  // Copied for the same reason as in DeliverInterstitial: the callback may request another video
  // and so replace the stored one while it runs.
  AdvertisingHandler::RewardedVideoCallback callback = run->rewardedVideoCallback;
  if (callback) callback(result);
}

// --- banners and MRECs ----------------------------------------------------------------------------

void AdsManager::ShowSmallBanner() { ShowSmallBanner(adsProvider); }

void AdsManager::ShowSmallBanner(AdvertisingModules module) {
  if (!isForcedAdEnabled()) return;
  AdvertisingHandler* provider = Active(module);
  if (provider == nullptr) return;
  // Before the game has loaded, or with the banner switch off, a show request hides the banner
  // instead. Failed extra conditions only skip the show and leave a visible banner as it is.
  if (GameFlowFlags::gameLoaded() && UseSmallBanner()) {
    if (CheckExtraBannerCondition()) provider->ShowBanner();
  } else {
    provider->HideBanner();
  }
}

void AdsManager::HideSmallBanner() { HideSmallBanner(adsProvider); }

void AdsManager::HideSmallBanner(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  // The master switch is not asked, so with the banner switch on, a banner shown earlier can still
  // be taken down after advertising is turned off.
  if (provider != nullptr && UseSmallBanner()) provider->HideBanner();
}

void AdsManager::DestroyBanner() { DestroyBanner(adsProvider); }

void AdsManager::DestroyBanner(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  if (provider != nullptr && UseSmallBanner()) provider->DestroyBanner();
}

void AdsManager::RequestMrectDefaultAds() { RequestMrectDefaultAds(adsProvider); }

void AdsManager::RequestMrectDefaultAds(AdvertisingModules module) {
  // Asks the MREC switch and an initialized provider, but not the master switch. A request made
  // before the SDK is up is dropped, not queued.
  if (!UseMrecBanner()) return;
  AdvertisingHandler* provider = Active(module);
  if (provider != nullptr && provider->IsInitialized()) provider->RequestMrectDefaultAds();
}

void AdsManager::ShowMrectDefault(RectanglePosition showPos, Vector2Int adPositionOffset,
                                  const std::string& placement) {
  ShowMrectDefault(adsProvider, showPos, adPositionOffset, placement);
}

void AdsManager::ShowMrectDefault(AdvertisingModules module, RectanglePosition showPos, Vector2Int adPositionOffset,
                                  const std::string& placement) {
  if (!isForcedAdEnabled()) return;
  AdvertisingHandler* provider = Active(module);
  if (provider == nullptr) return;
  // Follows the small banner's pattern: a show request that comes too early or is switched off
  // turns into a hide.
  if (GameFlowFlags::gameLoaded() && UseMrecBanner()) {
    provider->ShowMrecDefault(showPos, adPositionOffset, placement);
  } else {
    provider->HideMrecDefault();
  }
}

void AdsManager::HideMrectDefault() { HideMrectDefault(adsProvider); }

void AdsManager::HideMrectDefault(AdvertisingModules module) {
  if (!UseMrecBanner()) return;
  AdvertisingHandler* provider = Active(module);
  if (provider != nullptr && provider->IsInitialized()) provider->HideMrecDefault();
}

AdsSetting::KeyList AdsManager::GetAdmobMrectKeyID(MrectType mrectType) {
  // nullptr stands for "no key list" in each refused case: switch off, no active or initialized
  // provider, or no settings. Callers have to check for it.
  if (!UseMrecBanner()) return nullptr;
  AdvertisingHandler* provider = Active(adsProvider);
  if (provider == nullptr || !provider->IsInitialized() || !settings) return nullptr;
  return settings->GetMrectKeyID(mrectType);
}

// --- native ads and paid events -------------------------------------------------------------------

void AdsManager::RequestNativeAds(AdmobNativePanel* _panel) { RequestNativeAds(adsProvider, _panel); }

void AdsManager::RequestNativeAds(AdvertisingModules module, AdmobNativePanel* _panel) {
  if (!isForcedAdEnabled() || !UseNative()) return;
  AdvertisingHandler* provider = Active(module);
  // A request refused by a switch or by an uninitialized provider is dropped here without raising
  // an event on the panel, so its owner has to ask again.
  if (provider != nullptr && provider->IsInitialized()) provider->RequestNativeAds(_panel);
}

void AdsManager::OnAdPaid(const std::string& typeAd, const services::ads::AdValue& adValue) {
  // The value is copied into the posted call, as the SDK's own object may not outlive its report.
  if (!OnMainThread([this, typeAd, adValue] { OnAdPaid(typeAd, adValue); })) return;
  // No switch is asked, so the value of an ad already shown still gets through after advertising
  // is turned off. It goes to the configured provider whichever module showed the ad.
  if (AdvertisingHandler* provider = Active(adsProvider)) provider->OnAdPaid(typeAd, adValue);
}

void AdsManager::RequestNativeSplashCallBack() {
  // Raised directly on the caller's thread, unlike the interstitial-loaded and splash-complete
  // hooks, which go through the list.
  if (!_OnRequestNativeSplashAds.Empty()) _OnRequestNativeSplashAds.Invoke();
}

// --- the delay clock and the conditions -----------------------------------------------------------

void AdsManager::ResetInterstitialDelayTime() {
  if (!OnMainThread([this] { ResetInterstitialDelayTime(); })) return;
  // Despite its name this holds a moment in the future, the earliest time for the next
  // interstitial: a reset at 1700000000.25 with a delay of 30 stores 1700000030.25. A delay
  // changed remotely counts from the next reset on.
  lastInterstitialTime = TimeUtils::GetCurrentUnixTimestamp() + InterstitialShowingDelay();
}

bool AdsManager::CheckInterstitialTime() {
  const double now = TimeUtils::GetCurrentUnixTimestamp();
  if (Logs()) {
    engine::Log::Info("[AdsManager]: Interstitial Time: " + Decimal(lastInterstitialTime) + "; Time: " + Decimal(now));
  }
  // Strictly later than the deadline: at exactly 1700000030.25 the answer is still false.
  return lastInterstitialTime < now;
}

bool AdsManager::CheckExtraInterstitialCondition() {
  // No conditions means no objection. After StartProviders the set holds at least the delay check,
  // so the clock takes part in every ShowInterstitial that gets this far.
  if (ExtraInterstitialReadyConditions.Empty()) return true;
  const bool state = ExtraInterstitialReadyConditions.AllTrue();
  if (Logs()) engine::Log::Info(std::string("[AdsManager]: Extra condition interstitial state: ") + TrueFalse(state));
  return state;
}

bool AdsManager::CheckExtraBannerCondition() {
  // These conditions live in the run state and not in the facade, so they are shared by whichever
  // facade is in use.
  ReadyConditions& conditions = ExtraBannerReadyConditions();
  if (conditions.Empty()) return true;
  const bool state = conditions.AllTrue();
  if (Logs()) engine::Log::Info(std::string("[AdsManager]: Extra condition banner state: ") + TrueFalse(state));
  return state;
}

// --- the main-thread list and the hooks -----------------------------------------------------------

void AdsManager::CallEventInMainThread(SimpleCallback callback) { mainThreadEvents->Post(std::move(callback)); }

void AdsManager::_ExcuteInterLoadedCallBack() {
  // Posted even from the main thread, so listeners run from Update and not inside the provider's
  // call. Whether anyone listens is asked only when the entry runs.
  CallEventInMainThread([this] {
    if (!_OnInterLoaded.Empty()) _OnInterLoaded.Invoke();
  });
}

void AdsManager::_SplashAdsShowCompleteCallBack() {
  CallEventInMainThread([this] {
    if (!_OnSlashADsShowComplete.Empty()) _OnSlashADsShowComplete.Invoke();
  });
}

// --- sound and time -------------------------------------------------------------------------------

void AdsManager::SetVolumeFade(float endValue, float duration) {
  if (!OnMainThread([this, endValue, duration] { SetVolumeFade(endValue, duration); })) return;
  engine::Log::Info("[AdsManager] SetVolumeFade");
  // The running fade jumps to its end first, so its own target is where this one starts.
  engine::Tweens::KillId(kVolumeFadeId, true);
  // Runs on unscaled time, since MuteGameSound sets the time scale to 0 right after starting its
  // fade and a scaled tween would then stand still. The shared id lets the next call find this
  // fade and end it.
  engine::Tweens::To<float>([] { return engine::AudioListener::Volume(); },
                            [](float v) { engine::AudioListener::SetVolume(v); }, endValue, duration)
      .SetId(kVolumeFadeId)
      .SetUpdate(true);
}

void AdsManager::MuteGameSound() {
  if (!OnMainThread([this] { MuteGameSound(); })) return;
  SetVolumeFade(0.0f, 0.25f);
  // Stops scaled time for the whole game, so each mute needs a matching OpenGameSound to set it
  // running again.
  engine::Time::SetTimeScale(0.0f);
}

void AdsManager::OpenGameSound() {
  if (!OnMainThread([this] { OpenGameSound(); })) return;
  // Sets scale and volume to 1 outright rather than to what they were before the mute, so a game
  // running at another speed or volume has to restore its own values afterwards.
  engine::Time::SetTimeScale(1.0f);
  SetVolumeFade(1.0f, 1.0f);
}
