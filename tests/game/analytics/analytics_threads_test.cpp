// What the main thread and the services' threads share: the switch record while remote values
// arrive on the task thread, and the event helpers called from several threads while the analytics
// status and the handler's debug switch change. Meant for ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics_fixture.h"
#include "game/analytics/firebase_handle.h"
#include "game/analytics/firebase_log_handle.h"
#include "game/analytics/ump.h"
#include "game/foundation/helpers.h"

namespace analytics_test {
namespace {

namespace rc = services::firebase::remoteconfig;

class AnalyticsThreadsTest : public AnalyticsTest {};


TEST_F(AnalyticsThreadsTest, TheMainThreadReadsTheRecordWhileRemoteValuesArrive) {
  FirebaseHandle* handle = engine::GameObject::Create("Firebase")->AddComponent<FirebaseHandle>();
  engine::Routine init = handle->_DoInit();
  handle->StartCoroutine(init);
  services::PumpAll();
  ASSERT_TRUE(handle->firebaseRemoteLoaded);

  float seen = 0;
  for (int round = 1; round <= 40; ++round) {
    rc::ApplyRemoteConfigSection(
        nlohmann::json{{"values", {{"TimeDelayShowInter", round}, {"UseInter", round % 2 == 0}}}});
    handle->firebaseRemoteLoaded = false;
    handle->FetchFireBase();  // fetch and activation run on the task thread now
    for (int frame = 0; frame < 1000 && !handle->firebaseRemoteLoaded; ++frame) {
      const FirebaseRemoteData& d = handle->RemoteData();
      seen += d.TimeDelayShowInter + (d.UseInter ? 1.0f : 0.0f);
      if (frame % 8 == 7) services::SdkThread::WaitAllIdle();
      Step();
    }
    ASSERT_TRUE(handle->firebaseRemoteLoaded) << "round " << round;
    EXPECT_EQ(handle->RemoteData().TimeDelayShowInter, static_cast<float>(round));
    EXPECT_EQ(handle->RemoteData().UseInter, round % 2 == 0);
  }
  EXPECT_GT(seen, 0.0f);
}

TEST_F(AnalyticsThreadsTest, HelpersOnSeveralThreadsWhileTheStatusAndTheDebugSwitchChange) {
  FirebaseHandle* handle = engine::GameObject::Create("Firebase")->AddComponent<FirebaseHandle>();
  constexpr int kThreads = 4;
  constexpr int kCalls = 200;
  std::atomic<int> started{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([&started] {
      ++started;
      for (int i = 0; i < kCalls; ++i) {
        FirebaseLogHandle::OnAdsCall("inter_home", "OnHomeSetting", "default");
        FirebaseLogHandle::AdsRevenue("inter_home", "USD", 0.5);
      }
    });
  }
  while (started < kThreads) std::this_thread::yield();
  handle->logDebug = true;
  FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  handle->logDebug = false;
  engine::Destroy(handle->GetGameObject());
  Step();  // the handler goes while the callers may still read its switch
  for (std::thread& t : callers) t.join();

  size_t calls = 0, revenues = 0;
  for (const LoggedEvent& e : Events()) {
    calls += e.name == "inter_home_call";
    revenues += e.name == "inter_home_admob_revenue";
    EXPECT_EQ(e.parameters.size(), 5u) << "two of its own, three common";
  }
  EXPECT_LE(calls, static_cast<size_t>(kThreads * kCalls));
  EXPECT_LE(revenues, static_cast<size_t>(kThreads * kCalls));
  FirebaseAnalytics::ClearEvents();
  FirebaseLogHandle::OnAdsCall("inter_home", "OnHomeSetting", "default");
  EXPECT_EQ(EventNames(), std::vector<std::string>{"inter_home_call"}) << "analytics stays up once it is";
}

TEST_F(AnalyticsThreadsTest, TheGatheringPollsWhileTheConsentLibraryCallsBackOnItsThread) {
  // No delays: the library's callbacks run on its thread while the main thread steps frames. On a
  // busy machine that thread may wait long for a processor while frames go by by the thousand, so
  // every few frames the main thread waits for it: how many frames a gathering takes then depends
  // on the order of the hand-offs only, not on how fast either thread runs.
  services::ump::ApplyConsentSection(nlohmann::json{{"updateDelay", 0}, {"formDelay", 0}});
  Owner* owner = engine::GameObject::Create("flow")->AddComponent<Owner>();
  UMP* ump = engine::GameObject::Create("UMP")->AddComponent<UMP>();
  for (int round = 0; round < 20; ++round) {
    int followUps = 0;
    engine::Routine gathering = UMP::DOGatherConsent(Helpers::ActionWrapper([&followUps] { ++followUps; }));
    owner->StartCoroutine(gathering);
    for (int frame = 0; frame < 1000 && !gathering.Done(); ++frame) {
      if (frame % 8 == 7) services::SdkThread::WaitAllIdle();
      Step();
    }
    ASSERT_TRUE(gathering.Done()) << "round " << round;
    services::Settle();
    Step(2);
    EXPECT_EQ(followUps, 1) << "round " << round;
    EXPECT_FALSE(ump->HasUnknownError());
  }
}

}  // namespace
}  // namespace analytics_test
