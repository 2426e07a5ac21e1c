// The remote switches as the advertising reads them: live from the analytics handler's switch
// record (FirebaseHandle) at every call, on the main thread, where that record lives. Without a
// live analytics handler the master switch counts as on, every other switch as off and the
// interstitial delay as 30 s.
#pragma once

struct RemoteSwitches {
  bool forceAdEnabled = true;
  bool UseInter = false;
  bool UseReward = false;
  bool UseOpenAds = false;
  bool UseSmallBanner = false;
  bool UseMrecBanner = false;
  bool UseNative = false;
  float TimeDelayShowInter = 30.0f;
};

RemoteSwitches ReadRemoteSwitches();
