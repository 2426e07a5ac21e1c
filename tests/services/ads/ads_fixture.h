// Shared set-up of the ad stand-in's tests: deterministic SDK threads on a manual clock, a fresh
// sandbox with the ads section registered, and a recorder that notes each callback with its thread.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "services/ads/mobile_ads.h"
#include "tests/services/callback_recorder.h"
#include "services/sandbox/pump.h"
#include "services/sandbox/sandbox.h"

namespace services::ads {

using Recorder = services::testing::CallbackRecorder;

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    engine::SetMainThread();
    SdkThread::SetDeterministic(true);
    Sandbox::Reset();
    AdsSandbox::Register();
    AdsTesting::Reset();
  }
  void TearDown() override {
    PumpAll();
    AdsTesting::Reset();
    Sandbox::Reset();
    SdkThread::SetDeterministic(false);
  }

  // Loads `json` as the whole sandbox; the test fails when it does not load.
  void UseSandbox(const std::string& json) {
    SandboxResult r = Sandbox::LoadText(json, "test-sandbox");
    ASSERT_TRUE(r.ok) << r.error;
  }

  std::thread::id SdkId() const { return SdkThreads::Sdk().Id(); }

  Recorder rec_;
};

}  // namespace services::ads
