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
#include "services/sandbox/pump.h"
#include "services/sandbox/sandbox.h"

namespace services::ads {

class Recorder {
 public:
  void Note(std::string what) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::string Joined() const {
    std::lock_guard lock(mutex_);
    std::string s;
    for (const auto& e : events_) s += (s.empty() ? "" : ",") + e;
    return s;
  }
  // True when every noted callback ran on `thread`.
  bool AllOn(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    for (auto t : threads_)
      if (t != thread) return false;
    return true;
  }
  bool NoneOnMainThread() const {
    std::lock_guard lock(mutex_);
    for (auto t : threads_)
      if (t == engine::MainThreadId()) return false;
    return true;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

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
