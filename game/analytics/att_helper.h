// The start-up's tracking step. On this platform it asks the user for no permission: it starts
// the attribution service's ad-revenue module, at most once per run, and waits a tenth of a second.
#pragma once

#include "engine/core/core.h"

class ATTHelper : public engine::Component {
 public:
  // `checkAtAwake`: scene data, run the step on this object when it is created.
  explicit ATTHelper(bool checkAtAwake = false) : checkAtAwake(checkAtAwake) {}

  // Whether this run has started the ad-revenue module.
  static bool isAppsFlyerAdRevenueStarted();

  // The tracking step; the start-up flow nests it.
  static engine::Routine DOCheckATT();

 protected:
  void Awake() override;

 private:
  bool checkAtAwake;
};
