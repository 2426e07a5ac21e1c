// The notification-open receiver, sent its messages by name as the platform side does.
#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "game/analytics/android_bridge.h"
#include "game/analytics/firebase_log_handle.h"

namespace analytics_test {
namespace {

using services::platform::PlatformMessages;

// Plays out launches of the game: a test puts a new engine and receiver in place, sends it
// messages by method name, then reads the recorded analytics events, the receiver's flags and the
// saved preference. Preferences outlive an engine, which is how a case stages an earlier launch
// before the one it checks.
class AndroidBridgeTest : public AnalyticsTest {
 protected:
  // A launch: a new engine with the receiver in it; `analyticsUp` as the start-up would leave it.
  AndroidBridge* Launch(bool analyticsUp = true) {
    // The old engine and its receiver go before the new one is built; assigning straight to
    // engine_ would construct the new engine while the old one still existed.
    engine_.reset();
    PlatformMessages::Reset();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    if (analyticsUp) FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
    return engine::GameObject::Create("AndroidBridge")->AddComponent<AndroidBridge>();
  }
  void Send(const char* method) {
    PlatformMessages::Send("AndroidBridge", method, "daily_reward");
    // The frame lets a message take effect before the next is sent or a result is read.
    Step();
  }
  static std::vector<std::string> OpenTypes() {
    std::vector<std::string> types;
    for (const LoggedEvent& e : Events()) {
      EXPECT_EQ(e.name, "user_open_app");
      types.push_back(e.parameters.at(0).Text());
    }
    return types;
  }
};

TEST_F(AndroidBridgeTest, NotificationOpens) {
  // With the key unset, PushEvent sends no event and the push stays allowed. With the key at 1,
  // the first PushEvent uses the push up: it sends open_noti if the notification message came
  // before it and open_normal if not, and a second PushEvent adds nothing. With analytics down the
  // push is used up as well, without an event.
  const struct Case {
    const char* what;
    bool earlierLaunch;
    bool analyticsUp;
    std::vector<const char*> messages;
    std::vector<std::string> events;
    bool pushStillAllowed;
  } cases[] = {
      {"first report ever", false, true, {"OnOpenAppByNotiFication", "PushEvent"}, {}, true},
      {"opened from a notification", true, true, {"OnOpenAppByNotiFication", "PushEvent", "PushEvent"}, {"open_noti"},
       false},
      {"report before the notification message", true, true, {"PushEvent", "OnOpenAppByNotiFication", "PushEvent"},
       {"open_normal"}, false},
      {"analytics not up", true, false, {"PushEvent"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PlayerPrefs::Instance().DeleteAll();
    if (c.earlierLaunch) engine::PlayerPrefs::Instance().SetInt("AndroidBridge_open_app", 1);
    AndroidBridge* bridge = Launch(c.analyticsUp);
    FirebaseAnalytics::ClearEvents();
    for (const char* method : c.messages) Send(method);
    EXPECT_EQ(OpenTypes(), c.events);
    EXPECT_EQ(bridge->IsPushEvent, c.pushStillAllowed);
    EXPECT_EQ(engine::PlayerPrefs::Instance().GetInt("AndroidBridge_open_app", 0), 1);
  }
}

TEST_F(AndroidBridgeTest, TheFirstReceiverIsTheOneAndIsKeptAcrossSceneLoads) {
  AndroidBridge* first = Launch();
  // The Ref turns false once its object is destroyed, which a raw pointer could not show.
  const engine::Ref<AndroidBridge> second =
      engine::GameObject::Create("AndroidBridge (2)")->AddComponent<AndroidBridge>();
  Step();
  EXPECT_EQ(AndroidBridge::Instance(), first);
  EXPECT_FALSE(second) << "a later receiver destroys itself";
  EXPECT_EQ(first->GetGameObject()->GetScene()->Name(), engine::kDontDestroyOnLoadScene);
  EXPECT_FALSE(first->IsOpenAppByNoti);
  Send("OnOpenAppByNotiFication");
  EXPECT_TRUE(first->IsOpenAppByNoti) << "the one receiver takes the messages";

  engine::Destroy(first->GetGameObject());
  Step();
  EXPECT_FALSE(PlatformMessages::IsRegistered("AndroidBridge", "PushEvent"));
  Send("PushEvent");  // logged and dropped
  EXPECT_TRUE(engine::Log::Contains("No receiver for AndroidBridge.PushEvent"));
}

}  // namespace
}  // namespace analytics_test
