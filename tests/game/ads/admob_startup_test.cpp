// The ad network handler's start-up: the two splash slots and the splash-load count, the unit
// waterfall, debug mode, the splash formats, paid impressions, and a sandbox that misbehaves.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "admob_fixture.h"
#include "engine/base/main_thread.h"

namespace ads_test {
namespace {

using services::ads::AdValue;
using services::ads::TestUnitIds;
using services::appsflyer::AppsFlyer;
using services::appsflyer::MediationNetwork;

// Script for a unit that answers its load without an ad. A waterfall then moves on to the next id
// in its list, or settles the slot if this was the last one.
constexpr const char* kFail = R"({"fill": false})";

// Gives each splash format one unit with its own id, so the list from Loads() shows which formats
// were asked for and in what order. Tests that need other lists or scripts set them before the
// start-up, because the requests begin there.
class AdMobStartupTest : public AdMobTest {
 protected:
  void SetUp() override {
    AdMobTest::SetUp();
    // Lists the preloads read: only the interstitial has a unit, so "i-1" shows that they ran.
    Data().inter_keyID.key_android = {"i-1"};
    Data().inter_splash_keyID.key_android = {"is-1"};
    Data().openad_splash_keyID.key_android = {"os-1"};
    Data().mrec_open_keyID.key_android = {"ms-1"};
  }
};

// One start-up configuration and the count it must give. The setUp functions capture nothing, so
// they reach the fixture's state only through their two arguments and static calls.
struct SplashSlotCase {
  const char* name;
  std::function<void(AdsSetting&, FirebaseRemoteData&)> setUp;
  int countAtStart;  // right after the SDK's completion, before any splash ad has answered
  // The complete list of requested units in order, compared exactly: an extra, missing or
  // reordered request fails the case.
  std::vector<std::string> loads;
};

// Lets gtest print a failing case by its sentence; without it the parameter would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& o, const SplashSlotCase& c) { return o << c.name; }

class SplashSlotTest : public AdMobStartupTest, public ::testing::WithParamInterface<SplashSlotCase> {};

// Reads the count twice: when the SDK is ready, to see which slots settled without an ad's answer,
// and two seconds later, when both must have counted. A final value of exactly 2 also rules out a
// slot that counted twice.
TEST_P(SplashSlotTest, EachSlotCountsOnceTowardsTheStartUpsWaitWhenItIsSettled) {
  const SplashSlotCase& c = GetParam();
  c.setUp(*settings_, Switches());
  Start();
  ads_->Inititalize();
  // With the master switch off the handler is never waited for, as the count must already be 2
  // when Inititalize returns. countAtStart is not read on this path.
  if (!Switches().forceAdEnabled) {
    EXPECT_EQ(ads_->StepLoadSplash(), 2) << "inside Inititalize";
  } else {
    // RunUntil stops as soon as the handler reports itself initialized, so the next check sees the
    // count before the splash loads have answered. Running longer here would hide the difference
    // between 0, 1 and 2.
    ASSERT_TRUE(RunUntil([&] { return handler_->IsInitialized(); }, 2));
    EXPECT_EQ(ads_->StepLoadSplash(), c.countAtStart);
  }
  Run(2);
  EXPECT_EQ(ads_->StepLoadSplash(), 2);
  EXPECT_EQ(Loads(), c.loads);
  EXPECT_EQ(handler_->loadAllAds, Switches().forceAdEnabled) << "the preloads ran once the slots allowed";
}

const SplashSlotCase kSplashSlotCases[] = {
    {"master switch off: 2 at once and the SDK is not started",
     [](AdsSetting&, FirebaseRemoteData& r) { r.forceAdEnabled = false; }, 2, {}},
    {"no splash popup due and no splash format: both slots count in the completion, the preloads run there",
     [](AdsSetting& s, FirebaseRemoteData&) { s.useInterSplash = false; }, 2, {"i-1"}},
    {"no splash popup due, interstitial splash: slot 2 counts when it loads, the preloads follow",
     [](AdsSetting&, FirebaseRemoteData&) {}, 1, {"is-1", "i-1"}},
    {"splash popup due and waited for: the MREC splash and the interstitial splash",
     [](AdsSetting&, FirebaseRemoteData&) {
       // Both flags are needed for the MREC request: the next case sets only the first, and "ms-1"
       // is missing from its loads. Here neither slot is settled at the completion, so the count
       // starts at 0.
       GameFlowFlags::Set_canUseSplashPopup(true);
       GameFlowFlags::SetWaitSplashLoad(true);
     },
     0, {"ms-1", "is-1", "i-1"}},
    {"splash popup due but not waited for: slot 1 counts at once",
     [](AdsSetting&, FirebaseRemoteData&) { GameFlowFlags::Set_canUseSplashPopup(true); }, 1, {"is-1", "i-1"}},
    {"both splash formats: only the interstitial splash, and no app-open splash after it failed",
     [](AdsSetting& s, FirebaseRemoteData&) {
       // The interstitial splash stays on as well. Both of its units fail, yet "os-1" is not in
       // the expected loads: the app-open format does not step in as a fallback.
       s.useOpenAdSplash = true;
       s.MutableAdMobSettings().inter_splash_keyID.key_android = {"is-1", "is-2"};
       ScriptUnit("is-1", kFail);
       ScriptUnit("is-2", kFail);
     },
     1, {"is-1", "is-2", "i-1"}},
    {"the app-open splash alone",
     [](AdsSetting& s, FirebaseRemoteData&) {
       s.useInterSplash = false;
       s.useOpenAdSplash = true;
     },
     1, {"os-1", "i-1"}},
    {"everything failing: each slot counts after its last unit",
     [](AdsSetting&, FirebaseRemoteData&) {
       GameFlowFlags::Set_canUseSplashPopup(true);
       GameFlowFlags::SetWaitSplashLoad(true);
       // A failed last unit settles its slot just as a load does, so the count still reaches 2 and
       // "i-1" is still requested. That preload fails too, and its one-unit list ends there.
       ScriptUnit("ms-1", kFail);
       ScriptUnit("is-1", kFail);
       ScriptUnit("i-1", kFail);
     },
     0, {"ms-1", "is-1", "i-1"}},
    {"empty splash unit lists: the slots count and the other ads are requested",
     [](AdsSetting& s, FirebaseRemoteData&) {
       GameFlowFlags::Set_canUseSplashPopup(true);
       GameFlowFlags::SetWaitSplashLoad(true);
       // With no unit to ask, there is no answer to wait for: both slots count in the completion,
       // and the preload is the only request.
       s.MutableAdMobSettings().mrec_open_keyID.key_android.clear();
       s.MutableAdMobSettings().inter_splash_keyID.key_android.clear();
     },
     2, {"i-1"}},
};

INSTANTIATE_TEST_SUITE_P(Slots, SplashSlotTest, ::testing::ValuesIn(kSplashSlotCases),
                         [](const ::testing::TestParamInfo<SplashSlotCase>& p) {
                           // gtest allows only letters, digits and underscores in these names, and
                           // the case names are sentences, so the index is used: case0 to case8.
                           // Inserting a case in the middle renumbers those after it.
                           return "case" + std::to_string(p.index);
                         });

// Two failures move the retry index from 0 to 2, the place of "u3", which loads. Three requests
// still log a single call and a single load, and "i-1" comes last because the preloads wait for
// the slot.
TEST_F(AdMobStartupTest, TheSplashInterstitialWalksItsUnitsWithOneCallAndCountsOnce) {
  Data().inter_splash_keyID.key_android = {"u1", "u2", "u3"};
  Unit("u1", kFail);
  Unit("u2", kFail);
  Started();
  Run(2);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"u1", "u2", "u3", "i-1"}));
  EXPECT_EQ(Funnel("inter_splash"),
            (std::vector<std::string>{"inter_splash_call(init_game)", "inter_splash_loaded(init_game)"}));
  EXPECT_EQ(ads_->StepLoadSplash(), 2) << "1 for the splash scene's slot, 1 for the interstitial";
  EXPECT_EQ(handler_->interSplashRetry, 2) << "a success keeps its place";
  EXPECT_TRUE(ads_->IsInterSplashReady());
}

// Splash and preload share the same test unit here, so Loads() alone cannot tell their attempts
// apart. The funnel can: the splash logs one call for its three attempts, the preload one for
// each.
TEST_F(AdMobStartupTest, DebugModeTriesTheTestUnitThreeTimesThenSettlesTheSlot) {
  settings_->isDebug = true;
  Unit(TestUnitIds::Interstitial, kFail);
  Started();
  Run(2);
  const std::vector<std::string> loads = Loads();
  EXPECT_EQ(Count(loads, TestUnitIds::Interstitial), 6) << "three for the splash, three for the preload";
  EXPECT_EQ(Count(loads, "is-1") + Count(loads, "i-1"), 0) << "the configured lists are not read";
  EXPECT_EQ(Count(Funnel(), "inter_splash_call(init_game)"), 1);
  EXPECT_EQ(Count(Funnel(), "inter_home_call(everyWhere)"), 3) << "every interstitial attempt logs its call";
  EXPECT_EQ(ads_->StepLoadSplash(), 2);
}

TEST_F(AdMobStartupTest, UnitIdsAreLoadedWithoutTheBlanksAroundThem) {
  Data().inter_splash_keyID.key_android = {"  spaced-unit \t"};
  Data().inter_keyID.key_android = {"\ti-1 "};
  Started();
  Run(1);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"spaced-unit", "i-1"}));
  EXPECT_TRUE(ads_->IsInterSplashReady());
}

TEST_F(AdMobStartupTest, TheSplashInterstitialMutesTheGameAndItsCloseEndsTheSplashWait) {
  Switches().TimeDelayShowInter = 0;
  Started();
  Run(1);
  int splashComplete = 0;
  // Subscribed before the show so that the close cannot be missed. The counter is checked again a
  // second after the close, to catch a second notification.
  ads_->_OnSlashADsShowComplete.Add([&] { ++splashComplete; });
  ASSERT_TRUE(ads_->IsInterSplashReady());
  ads_->ShowInterSplash();
  ASSERT_TRUE(RunUntil([] { return engine::Time::TimeScale() == 0.0f; }, 1)) << "opened: muted";
  ASSERT_TRUE(RunUntil([&] { return splashComplete == 1; }, 3));
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(Funnel("inter_splash"),
            (std::vector<std::string>{"inter_splash_call(init_game)", "inter_splash_loaded(init_game)",
                                      "inter_splash_opened(init_game)", "inter_splash_show_success(init_game)"}));
  EXPECT_FALSE(ads_->IsInterSplashReady()) << "shown once";
  Run(1);
  EXPECT_EQ(splashComplete, 1);
}

// The count is not capped at 2. The first MREC load and the interstitial splash make 2, and the
// refresh a second later makes 3, so code that waits on the count must accept larger values. A
// refresh is not a new request, which is why the call is logged once.
TEST_F(AdMobStartupTest, TheMrecSplashCountsEachLoadReportAndShowsWhenWanted) {
  Unit("ms-1", R"({"refreshPeriod": 1})");
  GameFlowFlags::Set_canUseSplashPopup(true);
  GameFlowFlags::SetWaitSplashLoad(true);
  Started();
  Run(0.5);
  ASSERT_TRUE(handler_->mrecOpen);
  EXPECT_FALSE(handler_->mrecOpen->IsVisible()) << "not wanted yet";
  EXPECT_EQ(ads_->StepLoadSplash(), 2);
  ads_->ShowMrectSplash();
  EXPECT_TRUE(handler_->mrecOpen->IsVisible());
  Run(1);  // a refresh: its report counts and logs its load again
  EXPECT_EQ(ads_->StepLoadSplash(), 3);
  EXPECT_EQ(Count(Funnel(), "mrect_splash_loaded(init_game)"), 2);
  EXPECT_EQ(Count(Funnel(), "mrect_splash_call(init_game)"), 1);
  ads_->HideMrectSplash();
  EXPECT_FALSE(handler_->mrecOpen->IsVisible());
}

// The splash scene's slot counted at once and the interstitial splash counted when it loaded,
// which makes 2 before the MREC is requested; its load brings the count to 3.
TEST_F(AdMobStartupTest, ShowingTheMrecSplashBeforeAnyRequestRequestsItAndShowsItWhenItLoads) {
  Started();
  Run(1);
  ASSERT_FALSE(handler_->mrecOpen) << "no popup due: nothing requested at start-up";
  ads_->ShowMrectSplash();
  Run(0.5);
  ASSERT_TRUE(handler_->mrecOpen);
  EXPECT_TRUE(handler_->mrecOpen->IsLoaded());
  EXPECT_TRUE(handler_->mrecOpen->IsVisible());
  EXPECT_EQ(Count(Funnel(), "mrect_splash_call(init_game)"), 1);
  EXPECT_EQ(ads_->StepLoadSplash(), 3) << "its load counts too";
}

// Micro-units are divided by a million: 2500 becomes 0.0025. Zero revenue passes true to the
// organic decision, anything paid in these cases passes false. The revenue records pile up over
// both rounds, so growth is measured from the size before the call, while the flow's checks are
// cleared each time.
TEST_F(AdMobStartupTest, PaidImpressionsGoToAttributionAndTheEventLogThenTheOrganicDecision) {
  Started();
  struct Case {
    int64_t micros;
    double revenue;
    bool nonRev;
  };
  for (const Case& c : {Case{0, 0.0, true}, Case{2500, 0.0025, false}}) {
    SCOPED_TRACE(c.micros);
    flow_->fullAdsChecks.clear();
    const size_t before = AppsFlyer::AdRevenues().size();
    handler_->OnAdPaid("inter_home", AdValue(c.micros, "EUR"));
    ASSERT_EQ(AppsFlyer::AdRevenues().size(), before + 1);
    const auto r = AppsFlyer::AdRevenues().back();
    EXPECT_EQ(r.data.MonetizationNetwork(), "admob");
    EXPECT_EQ(r.data.MediationNetwork(), MediationNetwork::GoogleAdMob);
    EXPECT_EQ(r.data.CurrencyIso4217Code(), "EUR");
    EXPECT_DOUBLE_EQ(r.data.EventRevenue(), c.revenue);
    EXPECT_TRUE(r.additionalParameters.empty());
    const auto e = services::firebase::FirebaseAnalytics::Events().back();
    EXPECT_EQ(e.name, "inter_home_admob_revenue");
    ASSERT_GE(e.parameters.size(), 2u);
    EXPECT_DOUBLE_EQ(e.parameters[0].Double(), c.revenue);
    EXPECT_EQ(e.parameters[1].Text(), "EUR");
    EXPECT_EQ(flow_->fullAdsChecks, std::vector<bool>{c.nonRev});
  }
}

// The test above calls OnAdPaid directly; this one lets a shown ad raise the event, so the
// hand-over between threads is covered as well.
TEST_F(AdMobStartupTest, ThePaidEventsOfAShownAdReachTheHandlerOnTheMainThread) {
  Switches().TimeDelayShowInter = 0;
  Started();
  Run(1);
  ads_->ShowInterSplash();
  Run(2);
  ASSERT_FALSE(AppsFlyer::AdRevenues().empty());
  EXPECT_EQ(AppsFlyer::AdRevenues().back().thread, engine::MainThreadId());
  EXPECT_EQ(flow_->fullAdsChecks, std::vector<bool>{false}) << "the stand-in pays 2500 micro-units";
}

TEST_F(AdMobStartupTest, WithoutAStartUpFlowAPaidImpressionSaysSoAndStillReports) {
  Started(/*withFlow=*/false);
  handler_->OnAdPaid("banner_small", AdValue(300, "USD"));
  EXPECT_EQ(AppsFlyer::AdRevenues().size(), 1u);
  EXPECT_TRUE(Logged("no start-up flow for the organic decision", engine::LogLevel::Warning));
}

TEST_F(AdMobStartupTest, ALateStartAfterConsentPreloadsWithoutTheSplashFormats) {
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before Reload() reads it.
  std::ofstream(dir_ / "consent.json") << R"({"status": 3, "privacyOptions": 1})";
  services::ump::ConsentLibrary::Reload();
  Start();
  ads_->ForceInitAgain();  // the start-up skipped Inititalize; consent came later
  ASSERT_TRUE(RunUntil([&] { return handler_->IsInitialized(); }, 2));
  Run(1);
  EXPECT_EQ(Loads(), std::vector<std::string>{"i-1"});
  EXPECT_TRUE(handler_->IsInterstitialLoaded());
  EXPECT_EQ(ads_->StepLoadSplash(), 0) << "no splash slot on this path";
}

// --- a sandbox that misbehaves ----------------------------------------------------------------------

TEST_F(AdMobStartupTest, ASplashLoadThatNeverAnswersLeavesItsSlotOpenAndTheGameRunning) {
  // The delay far outlasts the ten seconds run below. Only the splash scene's slot counts, and the
  // preloads, which wait for both slots, do not start.
  Unit("is-1", R"({"loadDelay": 3600})");
  Started();
  Run(10);
  EXPECT_EQ(ads_->StepLoadSplash(), 1) << "the start-up's own time-out ends its wait";
  EXPECT_FALSE(ads_->IsInterSplashReady());
  EXPECT_FALSE(handler_->loadAllAds);
}

TEST_F(AdMobStartupTest, ALoadAnsweredTwiceIsTakenOnceAndTheSecondAnswerIsReported) {
  AdOutcome twice;
  twice.answerTwice = true;
  AdsSandbox::Script("is-1", twice);
  Started();
  Run(1);
  EXPECT_EQ(ads_->StepLoadSplash(), 2) << "not 3";
  EXPECT_EQ(Count(Funnel(), "inter_splash_loaded(init_game)"), 1);
  EXPECT_TRUE(Logged("answered one inter_splash load twice", engine::LogLevel::Warning));
  EXPECT_TRUE(ads_->IsInterSplashReady());

  // If both failures were taken, the waterfall would step from "a" to "b" and again to "c".
  // Loads() also keeps the requests of the first half, so the expected list begins with "is-1" and
  // "i-1".
  AdOutcome failsTwice = twice;
  failsTwice.fill = false;
  Data().inter_keyID.key_android = {"a", "b", "c"};
  AdsSandbox::Script("a", failsTwice);
  handler_->RequestInterstitial("OnHomeSetting");
  Run(1);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"is-1", "i-1", "a", "b"})) << "one step on, not two";
}

}  // namespace
}  // namespace ads_test
