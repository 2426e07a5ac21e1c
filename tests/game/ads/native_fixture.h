// A test engine for the native ads: the ads test engine (ads_fixture.h) with the stand-ins in their
// deterministic mode (the ad SDK, and the platform-side native-ad library behind the Java object
// bridge), analytics up so the funnel events are recorded, and the facade with a recording provider.
//
// Time: Frame() / Run() move the engine's clock and the SDK threads' clock together, one frame at a
// time, and let the SDK threads run what is due before each frame, so a load delayed 0.1 s answers
// in the frames after 0.1 s, as in the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "game/ads/admob_native_panel.h"
#include "game/ads/game_flow_flags.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/ads/ads_sandbox.h"
#include "services/analytics/firebase_analytics.h"
#include "services/attribution/appsflyer.h"
#include "services/javabridge/java_bridge.h"
#include "services/javabridge/native_ad_library.h"
#include "services/sandbox/pump.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sdk_thread.h"

namespace ads_test {

// A recording provider that hands a native panel its units as the ad network handler does: it
// clears `canShow` and gives the panel one unit named after its kind ("unit-Collab"), unless
// `refuseNative` is set.
class NativeProvider : public RecordingAdProvider {
 public:
  bool refuseNative = false;
  void RequestNativeAds(AdmobNativePanel* panel) override {
    RecordingAdProvider::RequestNativeAds(panel);
    if (panel == nullptr || refuseNative) return;
    panel->canShow = false;
    panel->_HandleRequestNativeAds({"unit-" + ToString(panel->admobNativeType)}, true);
  }
};

using services::java::NativeAdLibrary;
using services::java::NativeKindScript;
using services::java::NativeLibraryScript;

class NativeTest : public AdsTest {
 protected:
  static constexpr double kDt = 1.0 / 32;  // exact in binary: frame counts land on whole times

  void SetUp() override {
    AdsTest::SetUp();
    services::SdkThread::SetDeterministic(true);
    services::Sandbox::Reset();
    services::ads::AdsSandbox::Register();
    services::java::JavaVM::Reset();
    NativeAdLibrary::Reset();
    services::firebase::FirebaseAnalytics::Reset();
    services::appsflyer::AppsFlyer::Reset();
    FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
    if (const char* assets = std::getenv("SQUISH_ASSETS")) engine::Resources::SetRoot(assets);
  }

  void TearDown() override {
    services::PumpAll();  // nothing of this test runs on an SDK thread after it
    AdsTest::TearDown();
    NativeAdLibrary::Reset();
    services::java::JavaVM::Reset();
    services::firebase::FirebaseAnalytics::Reset();
    services::appsflyer::AppsFlyer::Reset();
    services::Sandbox::Reset();
    services::SdkThread::SetDeterministic(false);
    engine::Resources::SetRoot({});
  }

  // One frame: the SDK threads' clock moves with the engine's, what is due runs there, then the
  // engine's frame (which drains the hand-offs).
  void Frame() {
    services::SdkClock::Advance(kDt);
    services::SdkThread::WaitAllIdle();
    engine_->Step(1, kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }
  // What the SDK threads have due now, then one frame without moving their clock.
  void Settle() {
    services::SdkThread::WaitAllIdle();
    engine_->Step(1, kDt);
  }

  // The facade with a recording provider, started (its provider initialised); the ad settings are
  // the test's.
  AdsManager* Facade() {
    if (AdsManager* ads = AdsManager::Instance()) return ads;
    native_ = std::make_shared<NativeProvider>();
    AdsManager* ads = MakeFacade(native_, settings_);
    ads->Inititalize();
    return ads;
  }

  static bool HasLine(const std::string& line) {
    for (const engine::LogEntry& e : engine::Log::Entries())
      if (e.message == line) return true;
    return false;
  }
  static int CountLines(const std::string& line) {
    const std::vector<engine::LogEntry> entries = engine::Log::Entries();
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const engine::LogEntry& e) { return e.message == line; }));
  }
  // The names of the Java calls made into the library, in order.
  static std::vector<std::string> JavaCalls() {
    std::vector<std::string> out;
    for (const auto& c : NativeAdLibrary::Calls()) out.push_back(c.method);
    return out;
  }

  std::shared_ptr<AdsSetting> settings_ = std::make_shared<AdsSetting>();
  std::shared_ptr<NativeProvider> native_;
};

}  // namespace ads_test
