/*
 * Copies the switches one by one from the live record into a plain value, so what a caller holds
 * stays as it was read even when the record changes later.
 */
#include "game/ads/remote_switches.h"

#include "game/analytics/firebase_handle.h"

RemoteSwitches ReadRemoteSwitches() {
  const FirebaseHandle* handle = FirebaseHandle::Instance();
  if (handle == nullptr) return RemoteSwitches{};
  const FirebaseRemoteData& d = handle->RemoteData();
  RemoteSwitches s;
  s.forceAdEnabled = d.forceAdEnabled;
  s.UseInter = d.UseInter;
  s.UseReward = d.UseReward;
  s.UseOpenAds = d.UseOpenAds;
  s.UseSmallBanner = d.UseSmallBanner;
  s.UseMrecBanner = d.UseMrecBanner;
  s.UseNative = d.UseNative;
  s.TimeDelayShowInter = d.TimeDelayShowInter;
  return s;
}
