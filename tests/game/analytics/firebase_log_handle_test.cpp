// The analytics event helpers, read back from the analytics stand-in's recorded events.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "analytics_fixture.h"
#include "game/analytics/firebase_handle.h"
#include "game/analytics/firebase_log_handle.h"

namespace analytics_test {
namespace {

using LogHandle = FirebaseLogHandle;

// One row of the table run by two tests. `names` and `ownParams` are read with the same index, so
// they must have equal length: a helper that sends two events needs two names and two parameter
// lists, in sending order.
struct HelperCase {
  const char* what;
  std::function<void()> call;
  std::vector<std::string> names;                 // the events, in order
  std::vector<std::vector<Parameter>> ownParams;  // each event's own parameters
  const char* debugLine;                          // nullptr: none
};

// Builds the rows afresh on each call; a helper runs only when a test invokes the row's `call`.
// `ownParams` leaves out the common parameters, which the test appends with WithCommon. The last
// row is the one with two events: LogAllDay(3, "dress", "unused", "Free", 2, 5) gives
// day_3_stage_dress_modeFree with Step "step_2/5", then day_3_stage_dress with Mode "Free". Its
// third argument shows up in neither event nor in the debug line.
std::vector<HelperCase> Helpers() {
  // Shared by the five rows from call to load failed, which differ in the event name's suffix. The
  // parameter key is unit_id, while the debug lines spell it unit_ID; both spellings are compared
  // exactly.
  const std::vector<std::vector<Parameter>> funnel{{Parameter("placement", "OnHomeSetting"), Parameter("unit_id", "default")}};
  return {
      {"call", [] { LogHandle::OnAdsCall("inter_home", "OnHomeSetting", "default"); }, {"inter_home_call"},
       funnel, "[FirebaseLogHandle] inter_home_call placement OnHomeSetting unit_ID: default"},
      {"loaded", [] { LogHandle::OnAdsLoaded("inter_home", "OnHomeSetting", "default"); }, {"inter_home_loaded"},
       funnel, "[FirebaseLogHandle] inter_home_loaded placement OnHomeSetting unit_ID: default"},
      {"opened", [] { LogHandle::OnAdsOpened("inter_home", "OnHomeSetting", "default"); }, {"inter_home_opened"},
       funnel, "[FirebaseLogHandle] inter_home_opened placement OnHomeSetting unit_ID: default"},
      {"show success", [] { LogHandle::OnAdsShowSuccess("inter_home", "OnHomeSetting", "default"); },
       {"inter_home_show_success"}, funnel,
       "[FirebaseLogHandle] inter_home_show_success placement OnHomeSetting unit_ID: default"},
      {"load failed", [] { LogHandle::OnAdsLoadFailed("inter_home", "OnHomeSetting", "default"); },
       {"inter_home_load_failed"}, funnel,
       "[FirebaseLogHandle] inter_home_load_failed placement OnHomeSetting unit_ID: default"},
      {"impression", [] { LogHandle::OnAdImpression("native_default", "everyWhere"); }, {"native_default_impression"},
       {{Parameter("placement", "everyWhere")}}, "[FirebaseLogHandle] native_default_impression placement everyWhere"},
      {"revenue", [] { LogHandle::AdsRevenue("reward_video", "USD", 0.0125); }, {"reward_video_admob_revenue"},
       {{Parameter("value", 0.0125), Parameter("currency_code", "USD")}},
       "[FirebaseLogHandle] reward_video_admob_revenue: 0.0125"},
      {"attribution", [] { LogHandle::LogAppflyerTracker("Non-organic"); }, {"appflyer_tracker"},
       {{Parameter("status", "Non-organic")}}, "[FirebaseLogHandle] appflyer_tracker status: Non-organic"},
      {"open normal", [] { LogHandle::PushEventOpenAppByNoti(false); }, {"user_open_app"},
       {{Parameter("type", "open_normal")}}, "[FirebaseLog]user_open_app : isNoti: False"},
      {"open from a notification", [] { LogHandle::PushEventOpenAppByNoti(true); }, {"user_open_app"},
       {{Parameter("type", "open_noti")}}, "[FirebaseLog]user_open_app : isNoti: True"},
      {"day start", [] { LogHandle::LogDayStart(2); }, {"day_all_start"}, {{Parameter("DayNumber", int64_t{2})}},
       "[FirebaseLog]day_all_start : DayNumber: 2"},
      {"day finish", [] { LogHandle::LogDayFinish(3); }, {"day_all_finish"}, {{Parameter("DayNumber", int64_t{3})}},
       "[FirebaseLog]day_all_finish : DayNumber: 3"},
      {"all day, day 3", [] { LogHandle::LogAllDay(3, "dress", "unused", "Free", 2, 5); },
       {"day_3_stage_dress_modeFree", "day_3_stage_dress"},
       {{Parameter("Step", "step_2/5")}, {Parameter("Mode", "Free")}},
       "[FirebaseLog]day: 3 stage: dress mode: Free currentStep: 2 stepCount: 5"},
  };
}

// Adds a live FirebaseHandle to the analytics fixture, because the debug lines depend on one. It
// leaves the analytics status untouched: a test that expects guarded events sets Initialized
// itself, and the test of the time before that relies on finding Initialing.
class LogHandleTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    handle_ = engine::GameObject::Create("Firebase")->AddComponent<FirebaseHandle>();
  }
  // Belongs to its game object, not to the fixture. The test that destroys the object must not use
  // this pointer afterwards.
  FirebaseHandle* handle_ = nullptr;
};

TEST_F(LogHandleTest, EachHelperSendsItsEventWithItsOwnParametersThenTheCommonOnes) {
  LogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  handle_->logDebug = true;
  for (const HelperCase& c : Helpers()) {
    SCOPED_TRACE(c.what);
    // Both recordings are emptied before each row, so the event count and the debug line can come
    // from this row's call alone.
    FirebaseAnalytics::ClearEvents();
    engine::Log::ClearEntries();
    c.call();
    const std::vector<LoggedEvent> events = Events();
    // A fatal check, because the loop below indexes `names` and `ownParams` by the number of
    // recorded events.
    ASSERT_EQ(events.size(), c.names.size());
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].name, c.names[i]);
      // Vector equality also fixes the order: the helper's own parameters come first and the
      // common ones follow.
      EXPECT_EQ(events[i].parameters, WithCommon(c.ownParams[i]));
    }
    EXPECT_TRUE(HasLine(c.debugLine)) << c.debugLine;
  }
}

TEST_F(LogHandleTest, TheCountryTierEventCarriesOnlyItsTwoParametersAndIsNotGuarded) {
  LogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  LogHandle::LogGEOTrackingWeb("tier_1", "DE");
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].name, "geo_tier_tracker");
  // Comparing the whole list shows that no common parameter was added, unlike in the events of the
  // table above.
  EXPECT_EQ(Events()[0].parameters, (std::vector<Parameter>{Parameter("type", "tier_1"), Parameter("status", "DE")}));

  // Stays on for the rest of the test. The country-tier call lets the exception out to its caller,
  // while the two helpers after it must catch theirs.
  FirebaseAnalytics::SetThrowOnLogEvent(true);
  EXPECT_THROW(LogHandle::LogGEOTrackingWeb("tier_1", "DE"), std::runtime_error);
  // Cleared after the throwing call, so the exception line found below has to come from the
  // guarded helpers.
  engine::Log::ClearEntries();
  EXPECT_NO_THROW(LogHandle::OnAdsCall("inter_home", "OnHomeSetting", "default"));
  EXPECT_NO_THROW(LogHandle::PushEventOpenAppByNoti(true));
  EXPECT_TRUE(engine::Log::Contains("LogEvent failed", engine::LogLevel::Exception))
      << "the send step logs the exception and swallows it";
}

// The status is never set here. The revenue helper writes its debug line whatever the status is;
// the other helpers write theirs only once analytics is up.
TEST_F(LogHandleTest, BeforeAnalyticsIsUpNothingIsSentAndOnlyTheRevenueDebugLineIsWritten) {
  handle_->logDebug = true;
  for (const HelperCase& c : Helpers()) c.call();
  LogHandle::LogGEOTrackingWeb("tier_1", "DE");
  EXPECT_TRUE(Events().empty());
  // The closing bracket is left out so that both prefixes in use, "[FirebaseLogHandle]" and
  // "[FirebaseLog]", are matched.
  std::vector<std::string> debug = Lines("[FirebaseLog");
  EXPECT_EQ(debug, std::vector<std::string>{"[FirebaseLogHandle] reward_video_admob_revenue: 0.0125"});
  EXPECT_EQ(LogHandle::AnalyticStatus(), FirebaseStatus::Initialing);
  EXPECT_FALSE(LogHandle::isInitiated());
}

TEST_F(LogHandleTest, CommonParametersFollowTheDeviceTheClockAndTheNetwork) {
  LogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  services::platform::Network::SetInternetReachability(services::platform::NetworkReachability::NotReachable);
  // The timestamp counts 10,000,000 ticks to the second, so 2.5 seconds add the 25'000'000
  // expected below.
  services::SdkClock::Advance(2.5);
  // With an empty list of its own, the event shows the common parameters alone: device, time,
  // network, in that order.
  LogHandle::SendLog("custom_event", {});
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].parameters,
            (std::vector<Parameter>{Parameter("deviceUniqueIdentifier", kDeviceId),
                                    Parameter("timeStamp", kStartTicks + 25'000'000), Parameter("network", "NotReachable")}));
}

// Analytics is up and debug lines are on, so the day number alone explains the silence. Day 3 in
// the table still sends both events; day 4 sends none and writes no debug line.
TEST_F(LogHandleTest, DaysAfterTheThirdAreNotReported) {
  LogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  handle_->logDebug = true;
  LogHandle::LogAllDay(4, "dress", "unused", "Free", 2, 5);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Lines("[FirebaseLog]day:").empty());
}

TEST_F(LogHandleTest, WithoutAnAnalyticsHandlerThereAreNoDebugLines) {
  engine::Destroy(handle_->GetGameObject());
  Step();
  ASSERT_EQ(FirebaseHandle::Instance(), nullptr);
  EXPECT_FALSE(LogHandle::logDebug());
  // Called while analytics is still down, where this helper would write its debug line if a
  // handler existed with logDebug set. Without a handler logDebug() is false and nothing is
  // written.
  LogHandle::AdsRevenue("inter_home", "USD", 1.5);
  LogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  LogHandle::OnAdsCall("inter_home", "OnHomeSetting", "default");
  // Sending does not need the handler: once the status is Initialized the event goes out, just
  // without a debug line.
  EXPECT_EQ(EventNames(), std::vector<std::string>{"inter_home_call"});
  EXPECT_TRUE(Lines("[FirebaseLog").empty());
}

TEST_F(LogHandleTest, ANewRunStartsWithAnalyticsDown) {
  LogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  // The old engine is destroyed before the new one is built. Assigning directly would construct
  // the second while the first was still alive. The status set above must not survive into the new
  // run.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  EXPECT_EQ(LogHandle::AnalyticStatus(), FirebaseStatus::Initialing);
}

// The rows pin both edges of plain notation: 0.0001 stays plain and 0.00001 becomes 1E-05; the
// fifteen-digit 123456789012345 stays plain and 1e15 becomes 1E+15. Exponents carry a sign and at
// least two digits. 0.1 + 0.2 needs 17 digits, since fewer would read back as a different double.
TEST(FormatNumber, ShortestDigitsWithExponentsOutsideTheUsualRange) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0125, "0.0125"}, {1.5, "1.5"},          {100, "100"},       {-2.25, "-2.25"},
      {0.00001, "1E-05"}, {0.0001, "0.0001"},    {1e15, "1E+15"},     {123456789012345.0, "123456789012345"},
      {1.5e20, "1.5E+20"}, {0.1 + 0.2, "0.30000000000000004"}, {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirebaseLogHandle::FormatNumber(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace analytics_test
