/*
 * Holds the process-wide state behind the ad SDK's static calls and hands work to its threads.
 * Start-up completion is posted to the SDK thread after a delay, focus and minimize changes are
 * folded into one application state whose changes go to the notifier thread, and main-thread
 * actions go into the engine's next-frame queue. The notifier data, the presenter and the load log
 * each have their own mutex, while the start-up switches are atomics. The test reset empties and
 * waits for both threads before it clears that state.
 */
#include "services/ads/mobile_ads.h"

#include <atomic>
#include <mutex>

#include "engine/base/log.h"
#include "engine/core/dispatcher.h"

namespace services::ads {
namespace {

struct StartState {
  std::atomic<bool> initialized{false};
  std::atomic<bool> pauseOnBackground{false};
  std::atomic<bool> mediationDisabled{false};
};

StartState& Start() {
  // Never deleted, so a callback still running while the process exits can use it; a plain static
  // would be destroyed by then. The other accessors here do the same.
  static StartState* s = new StartState();
  return *s;
}

struct NotifierState {
  std::mutex mutex;
  AppState last = AppState::Foreground;  // what the notifier has raised (posted) last
  // These two are the inputs and `last` is the result: the application counts as Foreground only
  // when it is focused and not minimized.
  bool focused = true;
  bool minimized = false;
};

NotifierState& NotifierData() {
  static NotifierState* s = new NotifierState();
  return *s;
}

struct PresenterState {
  std::mutex mutex;
  // Never null: it starts as the null presenter and SetPresenter swaps nullptr for a new one, so
  // users of Presenter() need no check.
  std::shared_ptr<AdPresenter> presenter = std::make_shared<NullAdPresenter>();
};

PresenterState& Presenters() {
  static PresenterState* s = new PresenterState();
  return *s;
}

struct LoadLog {
  std::mutex mutex;
  std::vector<LoadRecord> loads;
};

LoadLog& LoadLogState() {
  static LoadLog* s = new LoadLog();
  return *s;
}

}  // namespace

// Threads live as long as the process: callbacks may still be queued while statics go away.
SdkThread& SdkThreads::Sdk() {
  static SdkThread* t = new SdkThread("ads-sdk");
  return *t;
}

SdkThread& SdkThreads::Notifier() {
  static SdkThread* t = new SdkThread("ads-app-state");
  return *t;
}

// --- MobileAds ------------------------------------------------------------------------------------

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
  const double delay = AdsSandbox::InitDelay();
  SdkThreads::Sdk().PostDelayed(delay, [onComplete = std::move(onComplete), delay] {
    // Set before the completion runs, so IsInitialized() is already true inside it.
    Start().initialized = true;
    std::map<std::string, AdapterStatus> adapters;
    adapters.emplace("services.ads.SandboxAdapter",
                     AdapterStatus(AdapterStatus::State::Ready, "Ready", static_cast<int>(delay * 1000)));
    if (onComplete) onComplete(InitializationStatus(std::move(adapters)));
  });
}

bool MobileAds::IsInitialized() { return Start().initialized; }

void MobileAds::SetiOSAppPauseOnBackground(bool pause) { Start().pauseOnBackground = pause; }
bool MobileAds::AppPauseOnBackground() { return Start().pauseOnBackground; }
void MobileAds::DisableMediationInitialization() { Start().mediationDisabled = true; }
bool MobileAds::MediationInitializationDisabled() { return Start().mediationDisabled; }

float MobileAds::Utils::GetDeviceScale() { return Device::Metrics().reportedScale; }
int MobileAds::Utils::GetDeviceSafeWidth() { return Device::Metrics().reportedSafeWidth; }

// --- next-frame queue -----------------------------------------------------------------------------

void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
  if (action) engine::NextFrameQueue::Instance().Post(std::move(action));
}

size_t MobileAdsEventExecutor::Update() { return engine::NextFrameQueue::Instance().Drain(); }

size_t MobileAdsEventExecutor::Pending() { return engine::NextFrameQueue::Instance().Pending(); }

// --- app-state notifier ---------------------------------------------------------------------------

SdkEvent<AppState>& AppStateEventNotifier::AppStateChanged() {
  static SdkEvent<AppState>* e = new SdkEvent<AppState>();
  return *e;
}

namespace {
// With the notifier's lock held: raises `state` unless it is the last one raised. Posting under
// the lock keeps the raised order equal to the order `last` records when threads report at once
// (the notifier thread never holds this lock while it runs a handler).
void ReportLocked(NotifierState& n, AppState state) {
  if (n.last == state) return;
  n.last = state;
  // The state is captured by value, so handlers get the change that was posted even if `last` has
  // moved on since.
  SdkThreads::Notifier().Post([state] { AppStateEventNotifier::AppStateChanged().Raise(state); });
}
}  // namespace

void AppStateEventNotifier::Report(AppState state) {
  NotifierState& n = NotifierData();
  std::lock_guard lock(n.mutex);
  // Leaves `focused` and `minimized` alone, so the next focus or minimize call works from those
  // again: after Report(Background) on a focused, unminimized window, OnFocusChanged(true) raises
  // Foreground.
  ReportLocked(n, state);
}

void AppStateEventNotifier::OnFocusChanged(bool focused) {
  NotifierState& n = NotifierData();
  std::lock_guard lock(n.mutex);
  n.focused = focused;
  // Minimizing a window and then losing focus raises Background once, as the second result equals
  // `last`. Regaining focus while still minimized raises nothing.
  ReportLocked(n, (n.focused && !n.minimized) ? AppState::Foreground : AppState::Background);
}

void AppStateEventNotifier::OnMinimizedChanged(bool minimized) {
  NotifierState& n = NotifierData();
  std::lock_guard lock(n.mutex);
  n.minimized = minimized;
  ReportLocked(n, (n.focused && !n.minimized) ? AppState::Foreground : AppState::Background);
}

AppState AppStateEventNotifier::Current() {
  NotifierState& n = NotifierData();
  std::lock_guard lock(n.mutex);
  // The state posted last; its handlers may not have run yet.
  return n.last;
}

// --- presentation ---------------------------------------------------------------------------------

void AdPresentation::SetPresenter(std::shared_ptr<AdPresenter> presenter) {
  PresenterState& p = Presenters();
  std::lock_guard lock(p.mutex);
  p.presenter = presenter ? std::move(presenter) : std::make_shared<NullAdPresenter>();
}

std::shared_ptr<AdPresenter> AdPresentation::Presenter() {
  PresenterState& p = Presenters();
  std::lock_guard lock(p.mutex);
  // The caller gets its own reference, so the presenter outlives a SetPresenter made meanwhile and
  // is called without this lock held.
  return p.presenter;
}

// --- tests ----------------------------------------------------------------------------------------

void AdsTesting::Reset() {
  SdkThreads::Sdk().Clear();
  SdkThreads::Notifier().Clear();
  // Clearing comes first so that little is left to wait for; waiting comes before the resets
  // below, since a start-up callback still running could set `initialized` again after it was
  // cleared.
  SdkThreads::Sdk().WaitIdle();
  SdkThreads::Notifier().WaitIdle();
  AdsSandbox::ClearScripts();
  Device::Reset();
  AdPresentation::SetPresenter(nullptr);
  AppStateEventNotifier::AppStateChanged().Clear();
  {
    NotifierState& n = NotifierData();
    std::lock_guard lock(n.mutex);
    // All three go back together, so `last` agrees with the flags; nothing is raised for this
    // change.
    n.last = AppState::Foreground;
    n.focused = true;
    n.minimized = false;
  }
  Start().initialized = false;
  Start().pauseOnBackground = false;
  Start().mediationDisabled = false;
  {
    LoadLog& l = LoadLogState();
    std::lock_guard lock(l.mutex);
    l.loads.clear();
  }
}

std::vector<LoadRecord> AdsTesting::Loads() {
  LoadLog& l = LoadLogState();
  std::lock_guard lock(l.mutex);
  return l.loads;
}

void AdsTesting::RecordLoad(AdFormat format, const std::string& unitId) {
  LoadLog& l = LoadLogState();
  std::lock_guard lock(l.mutex);
  l.loads.push_back({format, unitId});
}

}  // namespace services::ads
