// The ad network SDK stand-in's start-up, its threads, its run-on-the-next-frame queue, the
// application-state notifier and the hooks for whoever draws the ads.
//
// Threads, as the game sees them:
//   - every load result and ad event arrives on the SDK thread (SdkThreads::Sdk()), never on the
//     main thread, including Initialize's completion;
//   - the application-state notifier raises on a thread of its own (SdkThreads::Notifier());
//   - MobileAdsEventExecutor::ExecuteInUpdate queues an action on engine::NextFrameQueue, which the
//     engine's frame drains on the main thread at the next frame.
//
// Tests: SdkThread::SetDeterministic(true), then services::PumpAll() (services/sandbox/pump.h) runs
// every pending callback (on the SDK threads) and the next-frame queue (on the calling thread) until
// nothing is left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/ad_types.h"
#include "services/ads/ads_sandbox.h"
#include "services/sandbox/sdk_event.h"
#include "services/sandbox/sdk_thread.h"

namespace services::ads {

class SdkThreads {
 public:
  static SdkThread& Sdk();
  static SdkThread& Notifier();
};

class MobileAds {
 public:
  // Starts the SDK; `onComplete` runs on the SDK thread after the sandbox's initDelay. Every call
  // gets its own completion.
  static void Initialize(std::function<void(InitializationStatus)> onComplete);
  static bool IsInitialized();

  // Recorded switches: the stand-in has no app pause and no mediation to turn off.
  static void SetiOSAppPauseOnBackground(bool pause);
  static bool AppPauseOnBackground();
  static void DisableMediationInitialization();
  static bool MediationInitializationDisabled();

  class Utils {
   public:
    // Pixels per dp as the device reports it; 0 on some devices.
    static float GetDeviceScale();
    // The safe area's width in dp as the device reports it; 0 on some devices.
    static int GetDeviceSafeWidth();
  };
};

class MobileAdsEventExecutor {
 public:
  // From any thread: `action` runs on the main thread at the next frame (engine::NextFrameQueue).
  static void ExecuteInUpdate(std::function<void()> action);
  // Runs what was queued before the call, for runs and tests without a frame loop; returns how
  // many ran. Main thread.
  static size_t Update();
  static size_t Pending();
};

// The application going to the background and coming back, raised on the notifier's thread.
// The window owner feeds it; a state equal to the last one raised is not raised again.
class AppStateEventNotifier {
 public:
  static SdkEvent<AppState>& AppStateChanged();

  static void OnFocusChanged(bool focused);
  static void OnMinimizedChanged(bool minimized);
  // Raises `state` (tests, and the window owner when it knows better).
  static void Report(AppState state);
  static AppState Current();
};

// --- presentation ---------------------------------------------------------------------------------

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };

// One full-screen ad on screen. The presenter calls Complete() when a rewarded video has played to
// its end and Close() when the user closes the ad; both may be called from any thread, more than
// once (later calls do nothing). A rewarded ad closed before Complete() grants nothing.
class FullScreenSession {
 public:
  virtual ~FullScreenSession() = default;
  virtual uint64_t Id() const = 0;
  virtual FullScreenKind Kind() const = 0;
  virtual const std::string& UnitId() const = 0;
  virtual Reward GrantedReward() const = 0;
  // Seconds a rewarded video plays before its reward (the presenter's countdown).
  virtual double RewardAfter() const = 0;
  virtual void Complete() = 0;
  virtual void Close() = 0;
};

// What a banner looks like now, for the presenter.
struct BannerState {
  uint64_t id = 0;
  std::string unitId;
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::Bottom;
  int x = 0, y = 0;  // dp from the top left when position is Custom
  float widthPixels = 0, heightPixels = 0;
  bool loaded = false;
  bool visible = false;
  int refreshCount = 0;
  // Grows with every state the banner hands out, so a presenter that receives states from several
  // threads can drop one older than what it drew. 0: no order known (apply it).
  uint64_t revision = 0;
};

// Draws the ads in the window. Calls come from any thread (the SDK thread mostly); an
// implementation hands them to its own thread. Every call must return at once.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // A full-screen ad has opened. Return true to draw it and call Close() (and Complete()) later;
  // false to let the stand-in close it after its showDuration.
  virtual bool ShowFullScreen(std::shared_ptr<FullScreenSession> session) = 0;
  // A banner was created, loaded, moved, shown or hidden.
  virtual void BannerChanged(const BannerState& state) = 0;
  virtual void BannerDestroyed(uint64_t id) = 0;
};

// Draws nothing: full-screen ads close by themselves.
class NullAdPresenter final : public AdPresenter {
 public:
  bool ShowFullScreen(std::shared_ptr<FullScreenSession>) override { return false; }
  void BannerChanged(const BannerState&) override {}
  void BannerDestroyed(uint64_t) override {}
};

class AdPresentation {
 public:
  // nullptr puts the null presenter back.
  static void SetPresenter(std::shared_ptr<AdPresenter> presenter);
  static std::shared_ptr<AdPresenter> Presenter();
};

// --- tests ----------------------------------------------------------------------------------------

struct LoadRecord {
  AdFormat format;
  std::string unitId;
};

class AdsTesting {
 public:
  // Forgets the start-up, switches, scripts, queued callbacks, load records, presenter and device.
  static void Reset();
  // Every load asked for, in order (empty unit ids included).
  static std::vector<LoadRecord> Loads();
  static void RecordLoad(AdFormat format, const std::string& unitId);
};

}  // namespace services::ads
