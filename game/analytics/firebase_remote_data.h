// The remote switches that steer the advertising. Each field's name is its key in the remote
// configuration; the values below are the ones used until remote values arrive.
#pragma once

#include "engine/io/json_record.h"

struct FirebaseRemoteData {
  bool UseInter = true;
  bool forceAdEnabled = true;  // the master ad switch
  bool UseReward = true;
  bool UseOpenAds = true;
  bool UseSmallBanner = true;
  bool UseMrecBanner = true;
  bool UseNative = true;
  float TimeDelayShowInter = 30;  // seconds between interstitials
  float timeReloadNative = 15;
  int nativeFullShowTimer = 1;
  int nativeFullLoadFailMax = 7;

  bool operator==(const FirebaseRemoteData&) const = default;
};

// Scene data: a record authored as JSON keeps the defaults above for the members it leaves out; a
// member of the wrong kind or range ("yes" for a switch, 1.5 for a count) fails the read, names the
// member and leaves the record as it was.
ENGINE_JSON_RECORD(FirebaseRemoteData, UseInter, forceAdEnabled, UseReward, UseOpenAds, UseSmallBanner, UseMrecBanner,
                   UseNative, TimeDelayShowInter, timeReloadNative, nativeFullShowTimer, nativeFullLoadFailMax)
