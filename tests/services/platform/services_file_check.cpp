// The shipped sandbox file of the service stand-ins loads over the main one without an error or a
// warning about its own sections, and applies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"
#include "services/analytics/analytics_sandbox.h"
#include "services/attribution/appsflyer.h"
#include "services/consent/consent.h"
#include "services/javabridge/native_ad_library.h"
#include "services/platform/network.h"
#include "services/platform/platform_sandbox.h"
#include "services/remoteconfig/remote_config.h"
#include "services/sandbox/sandbox.h"

namespace services {
namespace {

TEST(ServicesSandboxFile, LoadsOverTheMainFileAndApplies) {
  engine::Log::SetConsole(false);
  const char* assets = std::getenv("SQUISH_ASSETS");
  ASSERT_NE(assets, nullptr);
  const std::filesystem::path folder = std::filesystem::path(assets) / "sandbox";
  firebase::RegisterAnalyticsSandbox();
  firebase::remoteconfig::RegisterRemoteConfigSandbox();
  ump::RegisterConsentSandbox();
  appsflyer::RegisterAttributionSandbox();
  platform::RegisterPlatformSandbox();
  java::RegisterNativeLibrarySandbox();
  Sandbox::Reset();
  ASSERT_TRUE(Sandbox::LoadFile(folder / "sandbox.json").ok);
  const SandboxResult merged = Sandbox::MergeFile(folder / "services.json");
  ASSERT_TRUE(merged.ok) << merged.error;
  for (const std::string& w : merged.warnings)
    for (const char* mine : {"analytics", "remoteConfig", "consent", "attribution", "platform", "nativeLibrary"})
      EXPECT_NE(w.rfind(mine, 0), 0u) << w;

  firebase::ApplyAnalyticsSandbox();
  firebase::remoteconfig::ApplyRemoteConfigSandbox();
  ump::ApplyConsentSandbox();
  appsflyer::ApplyAttributionSandbox();
  platform::ApplyPlatformSandbox();
  java::ApplyNativeLibrarySandbox();
  EXPECT_EQ(platform::Network::InternetReachability(), platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(ump::ConsentLibrary::Script().region, ump::DebugGeography::EEA);
  EXPECT_DOUBLE_EQ(java::NativeAdLibrary::Script().Kind("nativeFull").showSeconds, 3.0);
  Sandbox::Reset();
}

}  // namespace
}  // namespace services
