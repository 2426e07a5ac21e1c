// A test engine for the ad network handler: the ads test engine (ads_fixture.h) with the facade
// running the real handler on the ad SDK stand-in in its deterministic mode, analytics up (so the
// funnel events are recorded), every remote switch on, the loading overlay and the ad-wait screen,
// and a start-up flow of the test's own.
//
// Time: Frame() / Run() move the engine's clock and the SDK's clock together, one frame at a time,
// and let the SDK thread run what is due before each frame; Hold() keeps the SDK's clock still
// while the engine runs (loads then never answer), Release(s) moves it on at once.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/assets_root.h"
#include "ads_fixture.h"
#include "content/ads/ads_content.h"
#include "game/ads/admob_handler.h"
#include "game/ads/game_flow_flags.h"
#include "game/ads/game_flow_link.h"
#include "game/ads/ui_wait_screen.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/ads/ads_sandbox.h"
#include "services/analytics/firebase_analytics.h"
#include "services/attribution/appsflyer.h"
#include "services/sandbox/pump.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sdk_thread.h"

namespace ads_test {

using services::ads::AdOutcome;
using services::ads::AdsSandbox;
using services::ads::AdsTesting;
using services::ads::AppState;

// Every load of `unit` gets the outcome `outcomeJson` (the sandbox's per-unit table).
inline void ScriptUnit(const std::string& unit, const std::string& outcomeJson) {
  const std::string json = R"({"ads": {"units": {")" + unit + R"(": )" + outcomeJson + "}}}";
  services::SandboxResult r = services::Sandbox::MergeText(json, "test");
  ASSERT_TRUE(r.ok) << r.error;
}

// The start-up flow as the handler sees it: records what it is asked.
class FakeGameFlow : public engine::Component, public GameFlowLink {
 public:
  std::vector<bool> fullAdsChecks;  // CheckFullAds' nonRev, in order
  int waitAdsOpen = 0;
  int adsOpenDone = 0;

  void CheckFullAds(bool nonRev) override { fullAdsChecks.push_back(nonRev); }
  void WaitAdsOpen() override { ++waitAdsOpen; }
  void ShowAdsOpenDone() override {
    ++adsOpenDone;
    engine::Time::SetTimeScale(1.0f);
  }

 protected:
  void Awake() override { GameFlowLink::Register(this, this); }
  void OnDestroy() override { GameFlowLink::Unregister(this); }
};

class AdMobTest : public AdsTest {
 protected:
  static constexpr double kDt = 1.0 / 32;  // exact in binary: frame counts land on whole times

  void SetUp() override {
    AdsTest::SetUp();
    services::SdkThread::SetDeterministic(true);
    services::Sandbox::Reset();
    AdsSandbox::Register();
    services::firebase::FirebaseAnalytics::Reset();
    services::appsflyer::AppsFlyer::Reset();
    FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
    engine::Resources::SetRoot(squish_test::AssetsRoot());
    Switches();  // every remote switch on
    settings_ = std::make_shared<AdsSetting>();
  }

  void TearDown() override {
    services::PumpAll();  // nothing of this test runs on the SDK thread after it
    AdsTest::TearDown();
    services::firebase::FirebaseAnalytics::Reset();
    services::appsflyer::AppsFlyer::Reset();
    services::Sandbox::Reset();
    services::SdkThread::SetDeterministic(false);
    engine::Resources::SetRoot({});
  }

  AdMobData& Data() { return settings_->MutableAdMobSettings(); }

  // The facade with the real handler, the overlay, the wait screen and (unless `withFlow` is
  // false) the test's start-up flow; its first frame has run.
  AdsManager* Start(bool withFlow = true) {
    handler_ = std::make_shared<AdMobHandler>(AdvertisingModules::AdMob);
    AdsManager::SetAdvertisingModules({handler_});
    ads_ = content::ads::CreateAdsManager(settings_);
    overlay_ = engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
    wait_ = content::ads::CreateWaitScreen();
    if (withFlow) flow_ = engine::GameObject::Create("GameFlow")->AddComponent<FakeGameFlow>();
    Frame();
    return ads_;
  }
  // Start() and Inititalize, then frames until the SDK has started (its completion has run).
  AdsManager* Started(bool withFlow = true) {
    Start(withFlow);
    ads_->Inititalize();
    for (int i = 0; i < 64 && !handler_->IsInitialized(); ++i) Frame();
    return ads_;
  }

  // One frame: the SDK's clock moves with the engine's (unless held), what is due runs on the SDK
  // thread, then the engine's frame (which drains the hand-offs).
  void Frame() {
    if (!held_) services::SdkClock::Advance(kDt);
    services::SdkThread::WaitAllIdle();
    engine_->Step(1, kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }
  // Frames until `done` holds (at most `limit` seconds); true when it did.
  bool RunUntil(const std::function<bool()>& done, double limit = 30) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Hold() { held_ = true; }
  // Moves the held SDK clock on by `seconds` and lets the SDK thread run what became due; the next
  // frame hands it to the main thread.
  void Release(double seconds) {
    services::SdkClock::Advance(seconds);
    services::SdkThread::WaitAllIdle();
  }

  static void Unit(const std::string& unit, const std::string& outcomeJson) { ScriptUnit(unit, outcomeJson); }

  // The units loaded so far, in order.
  static std::vector<std::string> Loads() {
    std::vector<std::string> units;
    for (const auto& l : AdsTesting::Loads()) units.push_back(l.unitId);
    return units;
  }
  static int Count(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
  }

  std::shared_ptr<AdsSetting> settings_;
  std::shared_ptr<AdMobHandler> handler_;
  AdsManager* ads_ = nullptr;
  AdsLoading* overlay_ = nullptr;
  UIWaitScreen* wait_ = nullptr;
  FakeGameFlow* flow_ = nullptr;
  bool held_ = false;
};

}  // namespace ads_test
