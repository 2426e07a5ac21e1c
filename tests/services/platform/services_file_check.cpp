// The shipped sandbox files load (services.json over sandbox.json) without an error or a warning
// about any stand-in's section, and apply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"
#include "services/consent/consent.h"
#include "services/javabridge/native_ad_library.h"
#include "services/platform/network.h"
#include "services/sandbox/sandbox.h"
#include "services/standins/standins.h"

namespace services {
namespace {

TEST(ServicesSandboxFile, LoadsOverTheMainFileAndApplies) {
  engine::Log::SetConsole(false);
  const char* assets = std::getenv("SQUISH_ASSETS");
  // Stops here when the variable is not set, because a path cannot be built from a null pointer.
  ASSERT_NE(assets, nullptr);
  const std::filesystem::path folder = std::filesystem::path(assets) / "sandbox";
  // Sections are registered before loading, so that the loader knows them when it checks the
  // files.
  RegisterStandInSections();
  Sandbox::Reset();
  ASSERT_TRUE(Sandbox::LoadFile(folder / "sandbox.json").ok);
  const SandboxResult merged = Sandbox::MergeFile(folder / "services.json");
  ASSERT_TRUE(merged.ok) << merged.error;
  // rfind with position 0 returns 0 only when the warning starts with the section's name, so
  // warnings about other sections are tolerated.
  for (const std::string& w : merged.warnings)
    for (const StandIn& standIn : StandIns()) EXPECT_NE(w.rfind(standIn.section, 0), 0u) << w;

  ApplyStandInSections();
  // These values mirror the shipped files, so editing the settings there means editing them here.
  EXPECT_EQ(platform::Network::InternetReachability(), platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(ump::ConsentLibrary::Script().region, ump::DebugGeography::EEA);
  EXPECT_DOUBLE_EQ(java::NativeAdLibrary::Script().Kind("nativeFull").showSeconds, 3.0);
  Sandbox::Reset();
}

}  // namespace
}  // namespace services
