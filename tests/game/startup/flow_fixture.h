// A test engine for the start-up flow: the ad network handler's test engine (admob_fixture.h: the
// SDK stand-in in its deterministic mode, the SDK clock moving with the engine's, every remote
// switch on) with the other stand-ins reset, "InitScene" as the program builds it and two small
// scenes in place of "HomeScene" and "SplashScene" that only say they were built.
//
// Boot() loads "InitScene" and stops before the flow's first frame, so a test can set the flow's
// editor values; the overlay's texts are recorded with the bar's value at the moment each one came
// (what the step before reached).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ads/admob_fixture.h"
#include "content/startup/init_scene.h"
#include "engine/core/scene.h"
#include "engine/storage/player_prefs.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/controls.h"
#include "game/ads/ads_loading.h"
#include "game/ads/game_flow_flags.h"
#include "game/ads/game_native_handle.h"
#include "game/analytics/app_flyer_helper.h"
#include "game/analytics/ump.h"
#include "game/foundation/sc_static.h"
#include "game/startup/game_flow_handle.h"
#include "game/startup/splash_helper.h"
#include "services/analytics/firebase_app.h"
#include "services/platform/device_info.h"
#include "services/platform/messages.h"
#include "services/platform/network.h"
#include "services/remoteconfig/remote_config.h"

namespace startup_test {

using services::platform::Network;
using services::platform::NetworkReachability;

// Marks the stand-in scenes, so a test sees which one was built.
class BuiltScene : public engine::Component {};

struct OverlayText {
  std::string text;
  float barBefore = 0;  // the bar when the text came
  double time = 0;      // unscaled seconds since the engine began
  float target = -1;    // with jumpBars_: where this text's step moves the bar
};

class FlowTest : public ads_test::AdMobTest {
 protected:
  void SetUp() override {
    AdMobTest::SetUp();
    services::firebase::FirebaseApp::Reset();
    services::firebase::remoteconfig::FirebaseRemoteConfig::DefaultInstance()->Reset();
    services::platform::PlatformMessages::Reset();
    services::platform::DeviceInfo::Reset();
    Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::PlayerPrefs::Instance().DeleteAll();
    content::startup::RegisterInitScene();
    for (const std::string& name : {ScStatic::HOMESCENE, ScStatic::SPLASH_SCENE}) {
      engine::SceneManager::RegisterScene(name, [](engine::Scene& scene) {
        engine::GameObject::Create(scene.Name())->AddComponent<BuiltScene>();
      });
    }
  }

  void TearDown() override {
    AdMobTest::TearDown();
    for (const std::string& name : {ScStatic::INITSCENE, ScStatic::HOMESCENE, ScStatic::SPLASH_SCENE})
      engine::SceneManager::UnregisterScene(name);
    engine::PlayerPrefs::Instance().DeleteAll();
    services::firebase::FirebaseApp::Reset();
    services::firebase::remoteconfig::FirebaseRemoteConfig::DefaultInstance()->Reset();
    services::platform::PlatformMessages::Reset();
    services::platform::DeviceInfo::Reset();
    Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  // The facade's only provider is `provider` instead of the ad network handler (before Boot).
  void UseProvider(std::shared_ptr<ads_test::RecordingAdProvider> provider) {
    recording_ = std::move(provider);
    AdsManager::SetAdvertisingModules({recording_});
  }

  // Loads "InitScene"; its objects exist, the flow's first frame has not run. The overlay's texts
  // are recorded from here on.
  GameFlowHandle* Boot() {
    texts_.clear();
    EXPECT_TRUE(engine::SceneManager::LoadScene(ScStatic::INITSCENE));
    Frame();
    flow_ = GameFlowHandle::Instance();
    // The attribution service wants a key; the program's comes from the sandbox file.
    if (AppFlyerHelper* attribution = AppFlyerHelper::Instance()) attribution->devKey = "test-dev-key";
    EXPECT_NE(flow_, nullptr);
    AdsLoading* overlay = AdsLoading::instance();
    EXPECT_NE(overlay, nullptr);
    if (overlay != nullptr) {
      engine::Ref<engine::Slider> bar = overlay->loadingSlider;
      overlay->callbackSetText = [this, bar](const std::string& text) {
        OverlayText t{text, bar ? bar->Value() : -1.0f, engine::Time::RealtimeSinceStartup()};
        if (jumpBars_ && bar) {
          // The bar's move of this text, run to its end at once: where the step sends it.
          engine::KillTweens(bar.Get(), true);
          t.target = bar->Value();
        }
        texts_.push_back(t);
      };
    }
    return flow_;
  }

  // A start-up on the recording provider, through to the game loaded in "HomeScene" (or in the
  // splash scene with `splash`), the splash-load wait cut to a second.
  GameFlowHandle* Loaded(bool splash = false) {
    UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
    recording_->interSplashLoaded = recording_->openAdsSplashLoaded = false;
    if (!splash) AnswerSplashQuestions();
    GameFlowHandle* flow = Boot();
    flow->forceUseSplashPopup = splash;
    flow->timeWaitInterOpen = 1;
    EXPECT_TRUE(RunUntilLoaded());
    return flow;
  }

  // The name of the active scene.
  static std::string Active() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene != nullptr ? scene->Name() : std::string();
  }
  // Frames until the game has loaded (at most `limit` seconds); true when it did.
  bool RunUntilLoaded(double limit = 60) {
    return RunUntil([] { return GameFlowFlags::gameLoaded(); }, limit);
  }
  // The recorded texts only.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const OverlayText& t : texts_) out.push_back(t.text);
    return out;
  }
  // The time `text` was first shown, or -1.
  double TimeOf(const std::string& text) const {
    for (const OverlayText& t : texts_)
      if (t.text == text) return t.time;
    return -1;
  }
  static int Lines(const std::string& part, engine::LogLevel level) {
    int n = 0;
    for (const engine::LogEntry& e : engine::Log::Entries())
      if (e.level == level && e.message.find(part) != std::string::npos) ++n;
    return n;
  }
  // The error and exception lines.
  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : engine::Log::Entries())
      if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Exception) out.push_back(e.message);
    return out;
  }
  // Both splash questions answered: the start-up goes home unless forced through the splash.
  static void AnswerSplashQuestions() {
    SplashHelper::SaveData(SplashPopupType::SelectMode, 1);
    SplashHelper::SaveData(SplashPopupType::SelectAge, 9);
  }
  // The statuses of the attribution tracker events sent to analytics, in order.
  static std::vector<std::string> TrackerStatuses() {
    std::vector<std::string> out;
    for (const auto& e : services::firebase::FirebaseAnalytics::Events()) {
      if (e.name != "appflyer_tracker") continue;
      for (const auto& p : e.parameters)
        if (p.Name() == "status" && p.IsText()) out.push_back(p.Text());
    }
    return out;
  }
  // The overlay's whole content is shown.
  static bool OverlayShown() {
    AdsLoading* overlay = AdsLoading::instance();
    return overlay != nullptr && overlay->content && overlay->content->ActiveSelf();
  }

  GameFlowHandle* flow_ = nullptr;
  std::shared_ptr<ads_test::RecordingAdProvider> recording_;
  std::vector<OverlayText> texts_;
  // Each text's bar move ends at once (set before Boot), so `target` shows each step's value.
  bool jumpBars_ = false;
};

}  // namespace startup_test
