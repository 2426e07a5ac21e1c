/*
 * Keeps one fixed table that ties each top-level sandbox key to its hooks, and walks it front to
 * back for both phases. The caller loads the sandbox file between the two walks.
 */
#include "services/standins/standins.h"

#include "services/ads/ads_sandbox.h"
#include "services/analytics/analytics_sandbox.h"
#include "services/attribution/appsflyer.h"
#include "services/consent/consent.h"
#include "services/javabridge/native_ad_library.h"
#include "services/platform/platform_sandbox.h"
#include "services/remoteconfig/remote_config.h"

namespace services {
namespace {

// Table order is call order in both loops. The ads entry has no apply hook, so seven sections
// register and six apply. The register hook is called without a null check, so each entry must
// supply one.
constexpr StandIn kStandIns[] = {
    {"ads", &ads::AdsSandbox::Register, nullptr},
    {"analytics", &firebase::RegisterAnalyticsSandbox, &firebase::ApplyAnalyticsSandbox},
    {"remoteConfig", &firebase::remoteconfig::RegisterRemoteConfigSandbox,
     &firebase::remoteconfig::ApplyRemoteConfigSandbox},
    {"consent", &ump::RegisterConsentSandbox, &ump::ApplyConsentSandbox},
    {"attribution", &appsflyer::RegisterAttributionSandbox, &appsflyer::ApplyAttributionSandbox},
    {"platform", &platform::RegisterPlatformSandbox, &platform::ApplyPlatformSandbox},
    {"nativeLibrary", &java::RegisterNativeLibrarySandbox, &java::ApplyNativeLibrarySandbox},
};

}  // namespace

std::span<const StandIn> StandIns() { return kStandIns; }

void RegisterStandInSections() {
  for (const StandIn& s : kStandIns) s.registerSection();
}

void ApplyStandInSections() {
  for (const StandIn& s : kStandIns) {
    if (s.applySection != nullptr) s.applySection();
  }
}

}  // namespace services
