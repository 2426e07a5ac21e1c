// GameFlowHandle: brings the game from its first scene ("InitScene") to the game.
//
// On its first frame it runs DOInitSDK, which starts the services one after another behind the
// loading overlay (AdsLoading), a progress text per step: the country tier, the tracking step,
// analytics and the remote switches, consent and, when consent allows ad requests, the
// advertising. Then, every frame, it waits for the splash ads to load (the facade's
// stepLoadSplash reaching 2) or for timeWaitInterOpen seconds; _InitComplete shows a splash ad
// when one is ready, waits until it and its native follow-up are over, and loads the splash scene
// or the home scene with activation held until the load has reached 0.9.
//
// After start-up it stays: it retries consent once a run when the game loaded without consent for
// ads and the network is reachable (and then starts the advertising through ForceInitAgain); it
// makes the organic decision from the first paid impressions (CheckFullAds); it runs the wait for
// an app-open ad on resume (WaitAdsOpen, ShowAdsOpenDone); and it performs the hop from the splash
// scene to the home scene (DoLoadSingleScene).
//
// The flags the advertising reads (gameLoaded, _canUseSplashPopup, waitSplashLoad, useFullAds,
// waitSplashAds) live in GameFlowFlags, on the running engine; the accessors here read and write
// those, so there is one copy of each.
//
// Threads: the routines and the per-frame work run on the main thread. CheckFullAds, WaitAdsOpen
// and ShowAdsOpenDone may arrive on an SDK thread; such a call is handed to the main-thread
// dispatcher and runs there, in the order the calls were made, on the registered flow.
//
// One object per run, kept across scene loads, reached through Instance().
#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/tween/tween.h"
#include "game/ads/game_flow_link.h"
#include "game/foundation/singleton.h"

class GameFlowHandle : public PersistentSingleton<GameFlowHandle>, public GameFlowLink {
 public:
  GameFlowHandle() = default;

  // The registered flow, or nullptr (GameFlowLink::Instance() is the same object seen as the link).
  using StaticInstance<GameFlowHandle>::Instance;

  // --- editor data ---------------------------------------------------------------------------

  // Time-out of the splash-load wait in seconds of scaled time; also how long the overlay takes
  // to "Ads Manager initialize..." and the bound of the splash-ad wait in unscaled seconds.
  float timeWaitInterOpen = 30;
  // Go through the splash scene even when no splash question is open.
  bool forceUseSplashPopup = true;
  // The first paid impression turns full advertising on whatever its revenue.
  bool forceFullAds = false;
  // How many paid impressions the organic decision looks at.
  int checkFullAdsTime = 3;

  // --- the flags shared with the advertising (GameFlowFlags) ---------------------------------

  // The first scene after start-up is active; cleared when the start-up routine begins.
  static bool gameLoaded();
  // The splash scene comes next.
  static bool _canUseSplashPopup();
  // With the splash scene due, its MREC or native splash ad is requested right after the ad SDK
  // has started and counts for the splash-load wait; when clear, the native splash is asked for
  // just before the next scene loads. Editor data (false).
  static bool waitSplashLoad();
  static void SetWaitSplashLoad(bool value);
  // The user counts as non-organic for this run.
  static bool useFullAds();
  // The splash-ad wait runs (the native-ad orchestrator clears it).
  static bool waitSplashAds();

  // --- state, read-only (for the overlay's readers and tests) --------------------------------

  bool IsAcceptUMP() const { return isAcceptUMP; }
  bool CompleteInit() const { return completeInit; }
  bool IsLoadingSplash() const { return isLoadingSplash; }
  float TimeWaitSplashCount() const { return timeWaitSplashCount; }
  int CurrentCheck() const { return currentCheck; }
  float AdsOpenWaitTime() const { return adsOpenWaitTime; }

  // --- routines and operations ---------------------------------------------------------------

  // The start-up steps; started on the first frame.
  engine::Routine DOInitSDK();
  // The splash ad and the first scene load; started by the splash-load wait.
  engine::Routine _InitComplete();
  // The scene hop behind the overlay ("Gear Up, It\uFFFDs Game Time!"), activation held until the
  // load has reached 0.9. Run it on this object: it outlives the scene it leaves.
  engine::Routine DoLoadSingleScene(std::string sceneName);
  // Runs DoLoadSingleScene(sceneName) as a routine of this object.
  void LoadSingleScene(const std::string& sceneName);

  // GameFlowLink. Any thread: off the main thread the call is handed to the main thread.
  void CheckFullAds(bool nonRev) override;
  void WaitAdsOpen() override;
  void ShowAdsOpenDone() override;

  // The log line of a scene that is not in the build list.
  static constexpr const char* kSceneNotInBuild =
      "Couldn't be loaded because it has not been added to the build settings. To add a scene to the "
      "build settings use the menu File->Build Settings...";
  // The text of the scene hop; the twelfth character is U+FFFD, as the text is stored.
  static constexpr const char* kSceneHopText = "Gear Up, It\uFFFDs Game Time!";

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The main-thread bodies of the GameFlowLink calls.
  void DoCheckFullAds(bool nonRev);
  void DoWaitAdsOpen();
  // Hands `work` (a call on the registered flow) to the main thread; false when it is already there.
  static bool HandOff(void (*work)(GameFlowHandle&, bool), bool arg);
  // The late consent retry, on the main thread from the dispatcher.
  void StartLateConsent();
  // Stops the consent step's gathering when the library has not answered its update within
  // timeWaitInterOpen unscaled seconds, so the start-up goes on without ads.
  engine::Routine BoundConsentUpdate(engine::Routine consent);
  // Begins loading `sceneName` in single mode with its activation held; nullptr, with
  // kSceneNotInBuild logged, when the scene is not in the build list.
  static std::shared_ptr<engine::SceneLoadOperation> BeginHeldLoad(const std::string& sceneName);
  // Waits for `op` as both loads do: 0.25 s polls until 0.9, activation, 0.25 s polls until done.
  static engine::Routine WaitHeldLoad(std::shared_ptr<engine::SceneLoadOperation> op);

  bool isAcceptUMP = false;
  bool completeInit = false;
  engine::WaitForSeconds waitForSeconds{0.1f};
  bool isLoadingSplash = false;
  float timeWaitSplashCount = 0;
  int currentCheck = 0;
  const float adsOpenWaitTime = 8.6f;
  // The late retry found no consent controller and said so (once a run).
  bool lateRetryWarned = false;
  engine::Tween adsOpenTween;
};
