// A test engine for the advertising: a manual clock (Step(n, dt) runs whole frames), the tween and
// UI systems on a 540 x 960 screen, a fresh data folder, and helpers that make the facade with a
// provider of the test's own (recording_ad_provider.h).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/resources/resources.h"
#include "engine/storage/data_path.h"
#include "engine/tween/engine_tweens.h"
#include "content/ads/ads_content.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/analytics/firebase_handle.h"
#include "services/analytics/firebase_analytics.h"
#include "recording_ad_provider.h"
#include "services/ads/mobile_ads.h"
#include "services/consent/consent.h"

namespace ads_test {

namespace fs = std::filesystem;

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    std::string pattern = (fs::temp_directory_path() / "squish-ads-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::DataPath::SetPersistent(dir_);
    services::ump::ConsentLibrary::ResetForTests();
    services::ads::AdsTesting::Reset();
    engine::Screen::Reset();
    engine::Screen::SetSize(540, 960);
    engine::InputState::Current().Reset();
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetVolume(1.0f);
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    engine_ = std::make_unique<engine::Engine>(std::move(clock));
    engine::TweenSystem::Install(*engine_);
    engine::UISystem::Install(*engine_);
  }

  void TearDown() override {
    engine_.reset();
    engine::TweenManager::Instance().Clear();
    engine::MainThreadDispatcher::Instance().Clear();
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetVolume(1.0f);
    engine::Screen::Reset();
    engine::InputState::Current().Reset();
    services::ump::ConsentLibrary::ResetForTests();
    services::ads::AdsTesting::Reset();
    engine::DataPath::SetPersistent({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void Step(int frames = 1, double dt = 0.02) { engine_->Step(frames, dt); }
  // Frames of 0.02 s until `seconds` have passed (rounded to whole frames).
  void Run(double seconds) { Step(static_cast<int>(std::lround(seconds / 0.02))); }

  // A facade object with `settings` (the defaults of a new asset unless given) and `provider` as
  // the only provider. Its creation hook has run; its first frame has not.
  AdsManager* MakeFacade(std::shared_ptr<RecordingAdProvider> provider = std::make_shared<RecordingAdProvider>(),
                         std::shared_ptr<AdsSetting> settings = std::make_shared<AdsSetting>()) {
    provider_ = provider;
    if (provider) AdsManager::SetAdvertisingModules({provider});
    return content::ads::CreateAdsManager(std::move(settings));
  }

  // The analytics handler's live switch record (every switch on at first), made on first use.
  FirebaseRemoteData& Switches() {
    if (FirebaseHandle::Instance() == nullptr) engine::GameObject::Create("Firebase")->AddComponent<FirebaseHandle>();
    return FirebaseHandle::Instance()->RemoteData();
  }

  // The funnel events so far ("inter_home_call(OnHomeSetting)"; paid events apart), optionally of
  // one ad type only.
  static std::vector<std::string> Funnel(const std::string& type = {}) {
    std::vector<std::string> out;
    for (const auto& e : services::firebase::FirebaseAnalytics::Events()) {
      if (!type.empty() && e.name.rfind(type + "_", 0) != 0) continue;
      if (e.name.ends_with("_admob_revenue")) continue;
      std::string placement;
      for (const auto& p : e.parameters)
        if (p.Name() == "placement" && p.IsText()) placement = p.Text();
      out.push_back(e.name + "(" + placement + ")");
    }
    return out;
  }
  // Some kept log line of `level` contains `part`.
  static bool Logged(const std::string& part, engine::LogLevel level) {
    for (const engine::LogEntry& e : engine::Log::Entries())
      if (e.level == level && e.message.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::ManualClock* clock_ = nullptr;
  std::shared_ptr<RecordingAdProvider> provider_;
};

}  // namespace ads_test
