// GameNativeHandle: decides which native ad the player sees and when.
//
// It owns six in-game native panels (AdmobNativePanel) or, with `useNativeBridge`, drives the
// platform-side native-ad library through NativeAdBridge instead; the choice is editor data for the
// whole run. It serves:
//   - the collab native ad, asked for by the game's screens when they start (_DelayShowCollab) and
//     shown 1.618 s later, once per burst of asks;
//   - the native splash of the splash scene (RequestNativeSplash, ShowMrectBanner, HideMrectBanner),
//     in a layout that differs for organic and non-organic users;
//   - the native full-screen follow-up after a splash ad, an interstitial or a rewarded video: the
//     ads facade hands over the game's continuation, which runs exactly once when the follow-up ends;
//   - the bottom banner (NativePriority::Banner), queued when the home native-ad initialiser starts.
//
// What is on screen is arbitrated by a small priority queue of NativePriority values: each value has
// a container in `nativeParent` and only the container of the highest queued value is active. A
// dequeue takes effect at the main-thread dispatcher's next run.
//
// Organic users (the start-up flow has not judged them non-organic from paid revenue) get no collab
// ad, no native splash and no full-screen follow-up. The orchestrator also ends the start-up's
// splash-ad wait (GameFlowFlags::waitSplashAds) once the splash ad and its follow-up are over.
//
// The game goes on whatever the native ads do: a follow-up whose request cannot go out (no bridge, no
// library, a failed call) or that fails ends at once; one the library never answers ends after the
// bridge's time-out; a panel follow-up that does not load within 5 s ends with the ad-wait screen.
//
// Main thread only. One orchestrator per run, kept across scene loads; a later copy destroys itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/colliders.h"
#include "engine/ui/ui.h"
#include "game/ads/admob_native_panel.h"
#include "game/ads/ads_setting.h"
#include "game/ads/advertising_handler.h"
#include "game/ads/native_ad_bridge.h"

class GameNativeHandle : public engine::Component {
 public:
  // The single orchestrator, or nullptr.
  static GameNativeHandle* Instance();

  // --- editor data --------------------------------------------------------------------------------

  // Native ads through the platform-side library instead of the in-game panels.
  bool useNativeBridge = false;
  engine::Ref<AdmobNativePanel> nativeSplash;
  // Requested at every collab ask; asks again on its click and reload.
  engine::Ref<AdmobNativePanel> nativeDefault;
  engine::Ref<AdmobNativePanel> nativeInter;
  engine::Ref<AdmobNativePanel> nativeCollab;
  engine::Ref<AdmobNativePanel> nativeReward;
  engine::Ref<AdmobNativePanel> nativeFullSplash;
  engine::Ref<engine::GameObject> nativeSplashParent;
  // One container per NativePriority value, indexed by the value.
  std::vector<engine::Ref<engine::GameObject>> nativeParent;
  // The splash click area's offset for non-organic users (screen pixels).
  engine::Vector2 offsetFullAds{};
  // The parts of the splash layout whose order depends on the user kind.
  std::vector<engine::Ref<engine::Transform>> splashChildSort;
  engine::Ref<engine::BoxCollider2D> slpashFakeCollider;
  engine::Ref<engine::Image> bgNativeSplash;
  // The splash background of organic users.
  engine::Color bgNativeColor = engine::Color::White();
  engine::Ref<engine::RectTransform> callToActionBtn;

  // --- state --------------------------------------------------------------------------------------

  // Collab ads shown since _InitOnOpenSession (bridge: impressions; panels: loads). Only grows.
  int showNativeCollabCount = 0;
  // The player clicked a collab ad since _InitOnOpenSession.
  bool collabClicked = false;
  bool isInitiated = false;
  // An MREC splash was asked for less than a second ago.
  bool saveMrectSplash = false;
  bool nativeInterInitiated = false;
  // Raised with true when a panel follow-up after an interstitial or a rewarded video starts and
  // with false when it ends.
  std::function<void(bool)> _onNativeFullShowing;
  NativeAdBridge::NativeAdFullType nativeFullType = NativeAdBridge::NativeAdFullType::Inter;
  // Impressions of the library's full-screen ads after interstitials and rewarded videos. Only grow.
  float nativeFullInterShowSuccess = 0;
  float nativeFullRewardShowSuccess = 0;
  // The pending continuations of the last interstitial and rewarded video.
  SimpleCallback callbackInter;
  SimpleCallback callbackReward;
  // A panel follow-up waits for its panel to load.
  bool isLoadingNativeFull = false;
  // The 1.618 s collab wait runs.
  bool isWaitNativeCollab = false;
  // The queue: ascending, no duplicates.
  std::vector<NativePriority> nativePriorities;

  // The user counts as organic (the start-up flow's decision says no full ads).
  static bool useOrganic();

  // --- what the start-up, the splash scene and the screens call ----------------------------------

  // Attaches the native-ad handlers of the session when native ads and the master switch are on.
  // When no native follow-up is to come after the splash ad (native ads off, or no splash format
  // for the mode), the splash ad's end ends the start-up's splash-ad wait by itself.
  void _InitOnOpenSession();
  // Installs the full-screen follow-ups (the start-up flow's non-organic decision). Once.
  void _InitNativeInter();
  void RequestNativeSplash();
  void _InitOnSplash() {}
  void ShowMrectBanner();
  void HideMrectBanner();
  // Asks for the collab native ad, shown 1.618 s later.
  void _DelayShowCollab();
  // Queues the bottom banner.
  void _InitOnHome();
  void _HideBottomBanner();

  // --- the queue and the layouts ------------------------------------------------------------------

  void _EnqueueNative(NativePriority priority);
  // Removes `priority` at the dispatcher's next run (nothing when the queue is empty now).
  void _DequeueNative(NativePriority priority);
  void _ExcuteShowNative();
  void ShowNativeSplash(bool show);
  void RequestNativeDefault();
  void RequestNativeInter();
  void RequestNativeReward();
  void _HandleShowNativeInter();
  void _HandleShowNativeReward();
  void ExcuteShowNativeCollab();

  // The message and the time of the wait for a panel follow-up that is not loaded yet.
  static constexpr const char* kNativeFullWaitMessage = "Time to break!";
  static constexpr float kNativeFullWaitSeconds = 5.0f;
  static constexpr float kCollabDelaySeconds = 1.618f;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool UseNativeBanner() const;
  engine::Routine DeLayShowNativeCollab();
  void RequestPanel(const engine::Ref<AdmobNativePanel>& panel);
  // Asks the bridge for a full-screen ad; false when nothing went out.
  bool ShowNativeFull(NativeAdBridge::NativeAdCase index, NativeAdBridge::NativeAdFullType type);
  void AttachBridgeFullHandlers();
  // The library's full-screen ad after an interstitial or a rewarded video; `pending` holds the
  // continuation until the ad ends.
  void BridgeFollowUp(NativeAdBridge::NativeAdFullType type, float shownSoFar, SimpleCallback& pending,
                      SimpleCallback continuation);
  void SetWaitSplashAds(bool value);
  // The splash ad's end when no native follow-up comes after it.
  void EndSplashWait();
  static void Run(SimpleCallback& callback);

  // Handlers of the first-frame group.
  void OnRequestNativeSplashAds();
  void OnNativeSplashLoaded();
  void OnBridgeSplashClicked(std::string);
  void OnBridgeSplashLoaded(std::string);
  // The open group.
  void OnDefaultClicked();
  void OnBridgeCollabImpression(std::string);
  void OnBridgeCollabClicked(std::string);
  void OnBridgeCollabEnded(std::string);
  void OnBridgeSplashShowComplete();
  void OnBridgeFullLoaded(std::string);
  void OnBridgeFullImpression(std::string);
  void OnBridgeFullEnded(std::string);
  void OnBridgeFullClicked(std::string);
  void OnBridgeFullFailed(std::string);
  void OnCollabLoaded();
  void OnCollabClicked();
  void OnCollabClosed();
  void OnPanelSplashShowComplete();
  void OnFullSplashLoaded();
  void OnFullSplashFailed();
  void OnFullSplashClicked();
  void OnFullSplashClosed();
  // The follow-up group.
  void OnBridgeInterShowComplete(SimpleCallback continuation);
  void OnBridgeRewardShowComplete(SimpleCallback continuation);
  void OnPanelInterShowComplete(SimpleCallback continuation);
  void OnPanelRewardShowComplete(SimpleCallback continuation);
  void OnOpenAdsShowComplete(SimpleCallback continuation);
  void OnInterClosed();
  void OnInterClicked();
  void OnInterLoaded();
  void OnRewardClosed();
  void OnRewardClicked();
  void OnRewardLoaded();
  // A panel follow-up's end: the kind's container, the showing hook, the next preload, the
  // continuation (posted).
  void PanelFullClosed(NativePriority priority, const engine::Ref<AdmobNativePanel>& panel, SimpleCallback& callback);
  void PanelFullLoaded(NativePriority priority, const engine::Ref<AdmobNativePanel>& panel, bool& waiting);
  // Shows the loaded panel of the kind, or waits up to 5 s behind the ad-wait screen while it loads;
  // the wait's end without a panel runs the kind's continuation.
  void StartPanelFollowUp(NativePriority priority, const engine::Ref<AdmobNativePanel>& panel, bool& waiting,
                          void (GameNativeHandle::*request)());

  // Which panel follow-up waits for its panel (each kind on its own: a panel of the other kind that
  // loads meanwhile does not end this wait).
  bool waitingInter_ = false;
  bool waitingReward_ = false;
  bool bridgeFullHandlers_ = false;
};
