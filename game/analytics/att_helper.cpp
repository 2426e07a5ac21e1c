/*
 * The started flag lives in the current AnalyticsRun rather than in a component, so all helpers
 * and direct callers of the step share it.
 */
#include "game/analytics/att_helper.h"

#include "engine/base/log.h"
#include "game/analytics/analytics_run.h"
#include "services/attribution/appsflyer.h"

bool ATTHelper::isAppsFlyerAdRevenueStarted() { return AnalyticsRun::Current()->appsFlyerAdRevenueStarted.load(); }

void ATTHelper::Awake() {
  if (checkAtAwake) StartCoroutine(DOCheckATT());
}

engine::Routine ATTHelper::DOCheckATT() {
  // The exchange sets the flag and returns its old value, so only the first caller sees false and
  // starts the module.
  if (!AnalyticsRun::Current()->appsFlyerAdRevenueStarted.exchange(true)) {
    services::appsflyer::AppsFlyerAdRevenue::start();
    engine::Log::Info("[ATTHelper] AppsFlyerAdRevenue Start");
  }
  // The wait also runs when the module was started earlier.
  co_await engine::WaitForSeconds(0.1f);
}
