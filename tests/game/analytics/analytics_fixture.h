// A test engine on a manual clock, a fresh data folder, and the service stand-ins reset and in
// their deterministic mode: SDK callbacks run on their own threads when PumpAll() (or Settle())
// lets them, and the UTC clock the stand-ins stamp with stands at kStart.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/resources/resources.h"
#include "engine/storage/data_path.h"
#include "engine/storage/player_prefs.h"
#include "services/analytics/firebase_analytics.h"
#include "services/analytics/firebase_app.h"
#include "services/attribution/appsflyer.h"
#include "services/consent/consent.h"
#include "services/platform/device_info.h"
#include "services/platform/messages.h"
#include "services/platform/network.h"
#include "services/remoteconfig/remote_config.h"
#include "services/sandbox/pump.h"
#include "services/sandbox/sdk_thread.h"

namespace analytics_test {

namespace fs = std::filesystem;
using services::firebase::FirebaseAnalytics;
using services::firebase::LoggedEvent;
using services::firebase::Parameter;

// 2027-01-02 03:04:05 UTC.
inline const services::SdkClock::UtcTime kStart = services::SdkClock::UtcTime{} + std::chrono::seconds(1798859045);
// kStart in 100-nanosecond ticks since 1970.
constexpr int64_t kStartTicks = 1798859045LL * 10'000'000LL;
constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";

// A component for running routines on.
class Owner : public engine::Component {};

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    std::string pattern = (fs::temp_directory_path() / "squish-analytics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::DataPath::SetPersistent(dir_ / "data");
    engine::PlayerPrefs::Instance().DeleteAll();
    ResetStandIns();
    services::SdkThread::SetDeterministic(true);
    services::SdkClock::SetManualUtc(kStart);
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    engine_ = std::make_unique<engine::Engine>(std::move(clock));
  }

  void TearDown() override {
    services::PumpAll();  // nothing of this test runs on an SDK thread after it
    engine_.reset();
    engine::MainThreadDispatcher::Instance().Clear();
    ResetStandIns();
    services::SdkThread::SetDeterministic(false);
    engine::PlayerPrefs::Instance().DeleteAll();
    engine::DataPath::SetPersistent({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static void ResetStandIns() {
    services::firebase::FirebaseApp::Reset();
    FirebaseAnalytics::Reset();
    services::firebase::remoteconfig::FirebaseRemoteConfig::DefaultInstance()->Reset();
    services::ump::ConsentLibrary::ResetForTests();
    services::appsflyer::AppsFlyer::Reset();
    services::platform::PlatformMessages::Reset();
    services::platform::DeviceInfo::Reset();
    services::platform::DeviceInfo::SetOverride(kDeviceId);
    services::platform::Network::SetInternetReachability(
        services::platform::NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  void Step(int frames = 1, double dt = 0.02) { engine_->Step(frames, dt); }

  // Frames until `routine` has ended (at most `frames`).
  void StepUntilDone(const engine::Routine& routine, int frames = 500) {
    for (int i = 0; i < frames && !routine.Done(); ++i) Step();
  }

  static std::vector<LoggedEvent> Events() { return FirebaseAnalytics::Events(); }
  static std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const LoggedEvent& e : Events()) names.push_back(e.name);
    return names;
  }
  // The information lines that start with `prefix`, in order.
  static std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : engine::Log::Entries())
      if (e.message.rfind(prefix, 0) == 0) out.push_back(e.message);
    return out;
  }
  static bool HasLine(const std::string& text, engine::LogLevel level = engine::LogLevel::Info) {
    for (const engine::LogEntry& e : engine::Log::Entries())
      if (e.level == level && e.message == text) return true;
    return false;
  }

  // The three parameters every event but the country-tier one ends with.
  static std::vector<Parameter> Common(const char* network = "ReachableViaLocalAreaNetwork") {
    return {Parameter("deviceUniqueIdentifier", kDeviceId), Parameter("timeStamp", kStartTicks),
            Parameter("network", network)};
  }
  static std::vector<Parameter> WithCommon(std::vector<Parameter> own) {
    for (Parameter& p : Common()) own.push_back(std::move(p));
    return own;
  }

  static void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::ManualClock* clock_ = nullptr;
};

}  // namespace analytics_test
