// The start-up flow's flags that the advertising reads. The start-up flow sits above this module
// (it calls the facade), so it keeps them here, where the facade and the providers can see them;
// they belong to the running engine like the rest of the advertising's run state. Main thread only.
#pragma once

class GameFlowFlags {
 public:
  GameFlowFlags() = delete;

  // The first scene after start-up is active (the small banner and the default MREC show only then).
  static bool gameLoaded();
  static void SetGameLoaded(bool value);
  // The splash scene comes next (the ad network's first splash slot then loads its ad).
  static bool _canUseSplashPopup();
  static void Set_canUseSplashPopup(bool value);
  // With the splash scene due, its MREC or native ad is loaded right after the ad SDK has started
  // and counts towards the splash-load wait.
  static bool waitSplashLoad();
  static void SetWaitSplashLoad(bool value);
  // The organic decision: the user counts as non-organic for this run (paid ad revenue said so), so
  // the native collab ad, the native splash and the native full-screen follow-ups are shown. False
  // until the start-up flow decides.
  static bool useFullAds();
  static void SetUseFullAds(bool value);
  // The start-up's splash-ad wait runs; the native-ad orchestrator clears it when the splash ad and
  // its native follow-up are over.
  static bool waitSplashAds();
  static void SetWaitSplashAds(bool value);
};
