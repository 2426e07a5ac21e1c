// The attribution start, its conversion reports and the tracking step, driven through the
// attribution stand-in (reports arrive by method name on the main thread).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "analytics_fixture.h"
#include "game/analytics/app_flyer_helper.h"
#include "game/analytics/att_helper.h"
#include "game/analytics/firebase_log_handle.h"

namespace analytics_test {
namespace {

using services::appsflyer::AppsFlyer;
using services::appsflyer::AppsFlyerAdRevenue;

constexpr const char* kDevKey = "dev-key-under-test";


class AttributionTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    // Keeps the environment of the machine out of the tests; AnEmptyKeyMeansTheConfiguredOne
    // counts on there being no key anywhere.
    unsetenv("SQUISH_APPSFLYER_DEV_KEY");
  }

  AppFlyerHelper* MakeHelper(bool getConversionData = true, std::string devKey = kDevKey) {
    // The fields below are set after AddComponent, so waking is put off until this goes out of
    // scope at the return.
    engine::Engine::DeferActivation defer;  // scene data is in place before the object wakes
    AppFlyerHelper* helper = engine::GameObject::Create("AppsFlyer")->AddComponent<AppFlyerHelper>();
    helper->devKey = std::move(devKey);
    helper->appID = "com.example.squish";
    helper->isDebug = true;
    helper->getConversionData = getConversionData;
    return helper;
  }

  // Reports the SDK sends, each delivered before the next.
  void Report(const std::vector<std::string>& reports) {
    for (const std::string& r : reports) {
      AppsFlyer::SendConversionData(r);
      services::PumpAll();
    }
  }

  // A result of -1 means that no flag is stored, which differs from a stored 0.
  static int StoredStatus() { return engine::PlayerPrefs::Instance().GetInt("af_status", -1); }
  // What a later launch reads from disk.
  int SavedStatus() const {
    // A second PlayerPrefs built on the file sees what has been saved, not what Instance() merely
    // holds in memory.
    return engine::PlayerPrefs(engine::DataPath::Persistent() / engine::PlayerPrefs::kFileName).GetInt("af_status", -1);
  }
};

TEST_F(AttributionTest, TheSdkStartsOnTheFirstFrameWithTheConfiguredKeyNeverLogged) {
  AppFlyerHelper* helper = MakeHelper();
  EXPECT_FALSE(AppsFlyer::IsStarted());
  Step();
  EXPECT_TRUE(AppsFlyer::IsStarted());
  EXPECT_EQ(AppsFlyer::AppID(), "com.example.squish");
  EXPECT_TRUE(AppsFlyer::IsDebug());
  EXPECT_FALSE(helper->isNonOrganic());
  services::PumpAll();  // the sandbox's own report arrives
  EXPECT_TRUE(helper->CallbackSuccess());
  for (const engine::LogEntry& e : engine::Log::Entries()) EXPECT_EQ(e.message.find(kDevKey), std::string::npos);
}

TEST_F(AttributionTest, AnEmptyKeyMeansTheConfiguredOne) {
  services::appsflyer::ApplyAttributionSection(nlohmann::json{{"devKey", "sandbox-key"}});
  MakeHelper(true, "");
  Step();
  EXPECT_TRUE(AppsFlyer::IsStarted());

  // The old engine goes first, and the reset drops the sandbox key set above, so the second helper
  // finds no key to fall back on.
  engine_ = nullptr;
  AppsFlyer::Reset();
  engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  MakeHelper(true, "");
  Step();
  EXPECT_FALSE(AppsFlyer::IsStarted()) << "no key anywhere: the SDK stays off";
  EXPECT_TRUE(engine::Log::Contains("No developer key is set", engine::LogLevel::Error));
}

TEST_F(AttributionTest, ConversionReports) {
  // "Organic" is matched letter for letter: "organic" is stored as 1, just like "Non-organic". A
  // later Organic report does not take a stored 1 back, though LoadOrganic() turns true. The
  // tracker event belongs to the first report: when that one carries no status, the Non-organic
  // after it is stored but not tracked.
  const struct Case {
    const char* what;
    std::vector<std::string> reports;
    int stored;
    std::vector<std::string> trackerStatuses;
    bool loadOrganic;
  } cases[] = {
      {"organic", {R"({"af_status": "Organic"})"}, -1, {"Organic"}, true},
      {"non-organic", {R"({"af_status": "Non-organic", "media_source": "x"})"}, 1, {"Non-organic"}, false},
      {"non-organic then organic", {R"({"af_status": "Non-organic"})", R"({"af_status": "Organic"})"}, 1,
       {"Non-organic"}, true},
      {"letter case differs", {R"({"af_status": "organic"})"}, 1, {"organic"}, false},
      {"no status first", {R"({"is_first_launch": true})", R"({"af_status": "Non-organic"})"}, 1, {}, false},
      {"not JSON", {"af_status=Organic"}, -1, {}, true},
  };
  FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PlayerPrefs::Instance().DeleteAll();
    // Empties the file too; without it SavedStatus() could read the 1 that an earlier case had
    // saved.
    engine::PlayerPrefs::Instance().Save();
    AppsFlyer::Reset();
    AppFlyerHelper* helper = MakeHelper();
    Step();
    FirebaseAnalytics::ClearEvents();  // nothing from the sandbox's own report: it has not come yet
    // Left in the queue, the sandbox's report would be delivered ahead of the case's own and take
    // the place of the first report, the one that is tracked.
    AppsFlyer::CallbackThread().Clear();

    Report(c.reports);

    EXPECT_EQ(StoredStatus(), c.stored);
    EXPECT_EQ(SavedStatus(), c.stored) << "saved at once";
    EXPECT_EQ(helper->isNonOrganic(), c.stored == 1);
    EXPECT_EQ(helper->LoadOrganic(), c.loadOrganic);
    // This holds even for the report that is not JSON: what counts is that conversion data
    // arrived, not that it could be read.
    EXPECT_TRUE(helper->CallbackSuccess());
    std::vector<std::string> statuses;
    for (const LoggedEvent& e : Events()) {
      EXPECT_EQ(e.name, "appflyer_tracker");
      statuses.push_back(e.parameters.at(0).Text());
    }
    EXPECT_EQ(statuses, c.trackerStatuses);
    engine::Destroy(helper->GetGameObject());
    Step();
  }
  EXPECT_TRUE(engine::Log::Contains("[AppFlyerHelper] The conversion data is not a JSON object: no status is read",
                                    engine::LogLevel::Warning));
}

TEST_F(AttributionTest, FailuresAndOpenAttributionsOnlyWriteTheSdksLine) {
  FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  AppFlyerHelper* helper = MakeHelper();
  Step();
  AppsFlyer::CallbackThread().Clear();
  AppsFlyer::SendConversionDataFail("server unreachable");
  AppsFlyer::SendAppOpenAttribution(R"({"link": "x"})");
  AppsFlyer::SendAppOpenAttributionFailure("no link");
  services::PumpAll();
  EXPECT_TRUE(HasLine("[AppsFlyer] didReceiveConversionDataWithError: server unreachable"));
  EXPECT_TRUE(HasLine(R"([AppsFlyer] onAppOpenAttribution: {"link": "x"})"));
  EXPECT_TRUE(HasLine("[AppsFlyer] onAppOpenAttributionFailure: no link"));
  // A failure report does not count as a callback, unlike conversion data that cannot be read.
  EXPECT_FALSE(helper->CallbackSuccess());
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(StoredStatus(), -1);
}

TEST_F(AttributionTest, WithoutConversionDataNoReportArrives) {
  FirebaseLogHandle::SetAnalyticStatus(FirebaseStatus::Initialized);
  AppFlyerHelper* helper = MakeHelper(false);
  Step();
  services::PumpAll();
  EXPECT_TRUE(AppsFlyer::IsStarted());
  EXPECT_FALSE(helper->CallbackSuccess());
  EXPECT_TRUE(Events().empty());
}

TEST_F(AttributionTest, TheStoredFlagIsReadAtStartAndOnRequest) {
  engine::PlayerPrefs::Instance().SetInt("af_status", 1);
  AppFlyerHelper* helper = MakeHelper();
  Step();
  EXPECT_TRUE(helper->isNonOrganic());
  engine::PlayerPrefs::Instance().DeleteKey("af_status");
  // The helper answers from the value it read at its start, so deleting the key changes nothing
  // until LoadSaveValue() reads it again.
  EXPECT_TRUE(helper->isNonOrganic());
  helper->LoadSaveValue();
  EXPECT_FALSE(helper->isNonOrganic());
}

TEST_F(AttributionTest, TheTrackingStepStartsTheRevenueModuleOncePerRunAndWaitsATenthOfASecond) {
  Owner* owner = engine::GameObject::Create("flow")->AddComponent<Owner>();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    engine::Routine step = ATTHelper::DOCheckATT();
    owner->StartCoroutine(step);
    EXPECT_TRUE(ATTHelper::isAppsFlyerAdRevenueStarted());
    // Four frames of 0.02 s make 0.08 s, short of the tenth of a second; the two after them bring
    // it to 0.12 s.
    Step(4);
    EXPECT_FALSE(step.Done());
    Step(2);
    EXPECT_TRUE(step.Done());
  }
  // The second round waited just as long but added neither a start nor a log line.
  EXPECT_EQ(AppsFlyerAdRevenue::StartCount(), 1);
  EXPECT_EQ(Lines("[ATTHelper]"), std::vector<std::string>{"[ATTHelper] AppsFlyerAdRevenue Start"});

  engine::GameObject::Create("att")->AddComponent<ATTHelper>(true);
  Step(6);
  EXPECT_EQ(AppsFlyerAdRevenue::StartCount(), 1) << "an object checking at creation shares the run's start";
}

TEST_F(AttributionTest, AnObjectCheckingAtCreationStartsTheModule) {
  engine::GameObject::Create("att")->AddComponent<ATTHelper>(true);
  // No frame has been stepped: the start happens while the component is being added.
  EXPECT_EQ(AppsFlyerAdRevenue::StartCount(), 1);
  EXPECT_TRUE(ATTHelper::isAppsFlyerAdRevenueStarted());
  engine::GameObject::Create("att2")->AddComponent<ATTHelper>(false);
  EXPECT_EQ(AppsFlyerAdRevenue::StartCount(), 1);
}

}  // namespace
}  // namespace analytics_test
