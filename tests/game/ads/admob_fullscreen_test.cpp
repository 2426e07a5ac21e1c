// Interstitial and rewarded ads through the facade and the ad network handler: shown at once when
// loaded, the tea-break wait when not (its timings, and a load arriving just before, at and just
// after the wait's end), and the results the game gets.
#include <gtest/gtest.h>

#include <ostream>

#include "admob_fixture.h"

namespace ads_test {
namespace {

constexpr const char* kFail = R"({"fill": false})";

class AdMobFullScreenTest : public AdMobTest {
 protected:
  void SetUp() override {
    AdMobTest::SetUp();
    Switches().TimeDelayShowInter = 0;  // the delay clock lets every request through
    Data().inter_keyID.key_android = {"i-1"};
    Data().reward_keyID.key_android = {"r-1"};
    settings_->useInterSplash = false;
  }

  // Started, with the start-up's interstitial preload failed, so the next request finds none.
  void StartedWithoutInterstitial() {
    services::ads::AdOutcome fail;
    fail.fill = false;
    AdsSandbox::Script("i-1", fail);
    Started();
    Run(0.5);
    ASSERT_FALSE(handler_->IsInterstitialLoaded());
  }

  void AskInterstitial(const std::string& placement = "OnRefreshInGame") {
    ads_->ShowInterstitial([this](bool shown) { results_.push_back(shown ? "true" : "false"); }, placement);
  }
  void AskReward(const std::string& placement = "OnChangeSlimeAds") {
    ads_->ShowRewardBasedVideo([this](bool reward) { results_.push_back(reward ? "true" : "false"); }, placement);
  }
  // A full-screen ad has opened (the game is muted and stopped).
  bool AdOpen() const { return engine::Time::TimeScale() == 0.0f; }

  std::vector<std::string> results_;
};

TEST_F(AdMobFullScreenTest, ALoadedInterstitialShowsAtOnceAndAnswersTrueOnceItHasClosed) {
  Switches().TimeDelayShowInter = 30;
  Started();
  Run(31);  // the first interstitial of a run waits for the delay after the start
  ASSERT_TRUE(handler_->IsInterstitialLoaded());
  AskInterstitial("OnHomeSetting");
  EXPECT_TRUE(handler_->isShowingAds);
  EXPECT_FALSE(ads_->CheckInterstitialTime()) << "the delay clock restarted at the show";
  ASSERT_TRUE(RunUntil([&] { return AdOpen(); }, 1));
  ASSERT_TRUE(RunUntil([&] { return !results_.empty(); }, 3));
  EXPECT_EQ(results_, std::vector<std::string>{"true"});
  EXPECT_FALSE(handler_->isShowingAds);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  // Shown about a second before it closed: 30 s after the show the clock still holds, so it
  // restarted at the close.
  Run(29.5);
  EXPECT_FALSE(ads_->CheckInterstitialTime());
  Run(1.5);
  EXPECT_TRUE(ads_->CheckInterstitialTime());
  EXPECT_EQ(Funnel("inter_home"),
            (std::vector<std::string>{"inter_home_call(everyWhere)", "inter_home_loaded(everyWhere)",
                                      "inter_home_opened(everyWhere)", "inter_home_show_success(everyWhere)"}))
      << "a preloaded ad reports the placement it was loaded with";
}

TEST_F(AdMobFullScreenTest, WithPreloadOnAndNothingLoadedTheAnswerIsFalseAndANewLoadCarriesTheCallersPlacement) {
  Data().preloadInter = true;
  ScriptUnit("i-1", kFail);
  Started();
  Run(0.5);
  AskInterstitial("OnPassStepInGame");
  Frame();
  EXPECT_EQ(results_, std::vector<std::string>{"false"});
  EXPECT_EQ(Funnel("inter_home"),
            (std::vector<std::string>{"inter_home_call(everyWhere)", "inter_home_call(OnPassStepInGame)"}));
  EXPECT_FALSE(wait_->isActive) << "no tea-break with preloading on";
}

struct TeaBreakTiming {
  const char* name;
  double loadDelay;  // seconds from the wait's start; 0: never
  double answerAt;   // when the game hears of it
  const char* result;
  bool adLeftLoaded;
};

std::ostream& operator<<(std::ostream& o, const TeaBreakTiming& c) { return o << c.name; }

class TeaBreakTimingTest : public AdMobFullScreenTest, public ::testing::WithParamInterface<TeaBreakTiming> {};

TEST_P(TeaBreakTimingTest, TheWaitShowsAnAdThatLoadsInTimeAndAnswersFalseAtItsEndOtherwise) {
  const TeaBreakTiming& c = GetParam();
  StartedWithoutInterstitial();
  ScriptUnit("i-1", c.loadDelay > 0 ? R"({"loadDelay": )" + std::to_string(c.loadDelay) + "}" : R"({"loadDelay": 3600})");
  AskInterstitial();
  EXPECT_TRUE(wait_->isActive);
  EXPECT_EQ(overlay_->message->GetText(), "Time to break!");
  EXPECT_TRUE(overlay_->content->ActiveSelf());
  Run(c.answerAt - 0.1);
  EXPECT_TRUE(results_.empty());
  EXPECT_FALSE(AdOpen());
  EXPECT_TRUE(wait_->isActive);
  Run(0.2);
  EXPECT_FALSE(wait_->isActive) << "the wait is over";
  if (std::string(c.result) == "true") {
    EXPECT_TRUE(AdOpen()) << "shown as soon as it loaded";
    EXPECT_TRUE(results_.empty()) << "its close answers";
    Run(1.5);
  }
  Run(0.5);
  EXPECT_FALSE(overlay_->content->ActiveSelf()) << "the overlay has gone";
  EXPECT_EQ(results_, std::vector<std::string>{c.result});
  Run(c.loadDelay > 0 ? c.loadDelay : 1.0);
  EXPECT_EQ(handler_->IsInterstitialLoaded(), c.adLeftLoaded);
  EXPECT_EQ(results_.size(), 1u) << "one answer per request";
  if (!c.adLeftLoaded) return;

  // The late ad shows at once at the next request, without a wait.
  results_.clear();
  AskInterstitial("OnHomeSetting");
  EXPECT_FALSE(wait_->isActive);
  ASSERT_TRUE(RunUntil([&] { return !results_.empty(); }, 3));
  EXPECT_EQ(results_, std::vector<std::string>{"true"});
}

INSTANTIATE_TEST_SUITE_P(Timings, TeaBreakTimingTest,
                         ::testing::Values(TeaBreakTiming{"loadsAt2s", 2.0, 2.0, "true", false},
                                           TeaBreakTiming{"neverLoads", 0.0, 5.0, "false", false},
                                           TeaBreakTiming{"loadsAt6s", 6.0, 5.0, "false", true}),
                         [](const ::testing::TestParamInfo<TeaBreakTiming>& p) { return p.param.name; });

TEST_F(AdMobFullScreenTest, EveryUnitFailingDuringTheWaitAnswersFalseAtItsEndAndSaysSo) {
  Data().inter_keyID.key_android = {"i-1", "i-2"};
  ScriptUnit("i-1", kFail);
  ScriptUnit("i-2", kFail);
  Started();
  Run(0.5);
  AskInterstitial();
  Run(4.8);
  EXPECT_TRUE(results_.empty()) << "the wait runs to its end";
  Run(0.4);
  EXPECT_EQ(results_, std::vector<std::string>{"false"});
  EXPECT_EQ(Count(Loads(), "i-2"), 2) << "the preload's run and the wait's run";
  EXPECT_TRUE(Logged("no interstitial loaded within the wait", engine::LogLevel::Info));
}

TEST_F(AdMobFullScreenTest, WithoutTheAdWaitScreenAnInterstitialThatIsNotLoadedAnswersFalseAndSaysSo) {
  StartedWithoutInterstitial();
  engine::Destroy(wait_->GetGameObject());
  Frame();
  AskInterstitial();
  Frame();
  EXPECT_EQ(results_, std::vector<std::string>{"false"});
  EXPECT_TRUE(Logged("no ad-wait screen", engine::LogLevel::Warning));
}

// --- rewarded ---------------------------------------------------------------------------------------

struct RewardCase {
  const char* name;
  const char* outcome;
  std::vector<std::string> results;
};

std::ostream& operator<<(std::ostream& o, const RewardCase& c) { return o << c.name; }

class RewardResultTest : public AdMobFullScreenTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardResultTest, ARewardedVideoAnswersTrueWhenEarnedNothingWhenClosedEarlyAndFalseWhenItFails) {
  const RewardCase& c = GetParam();
  Data().preloadReward = true;
  ScriptUnit("r-1", c.outcome);
  Started();
  Run(1);
  ASSERT_TRUE(handler_->IsRewardedVideoLoaded());
  AskReward();
  Run(8);
  EXPECT_EQ(results_, c.results);
  EXPECT_FALSE(handler_->isShowingAds);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(handler_->IsRewardedVideoLoaded()) << "preloading on: the next one is loaded";
}

INSTANTIATE_TEST_SUITE_P(Results, RewardResultTest,
                         ::testing::Values(RewardCase{"earned", R"({"rewardEarned": true})", {"true"}},
                                           RewardCase{"closedEarly", R"({"rewardEarned": false})", {}},
                                           RewardCase{"failsToShow", R"({"showFailure": true})", {"false"}}),
                         [](const ::testing::TestParamInfo<RewardCase>& p) { return p.param.name; });

// --- a load arriving around the wait's end ------------------------------------------------------------

struct Interleaving {
  const char* name;
  bool rewarded;
  int frameFromEnd;  // the frame the load reaches the game in, from the frame the wait ends in
};

std::ostream& operator<<(std::ostream& o, const Interleaving& c) { return o << c.name; }

class TeaBreakInterleavingTest : public AdMobFullScreenTest, public ::testing::WithParamInterface<Interleaving> {};

// The wait's load is held back, then let through so that it reaches the main thread in the frame
// before the wait ends, in that frame, or in the frame after. Whatever the order: one answer; an
// ad that came too late stays loaded and the next request plays it; an earned reward is never lost.
TEST_P(TeaBreakInterleavingTest, ALoadAroundTheEndOfTheWaitGivesExactlyOneAnswer) {
  const Interleaving& c = GetParam();
  StartedWithoutInterstitial();
  // How many frames a 5 s wait lasts from a call between frames.
  wait_->_waitForLoading("probe", 5, nullptr, nullptr);
  int end = 0;
  while (wait_->isActive && end < 1000) {
    Frame();
    ++end;
  }
  Run(0.5);

  ScriptUnit(c.rewarded ? "r-1" : "i-1", R"({"loadDelay": 1000})");
  Hold();
  if (c.rewarded) {
    AskReward();
  } else {
    AskInterstitial();
  }
  ASSERT_TRUE(wait_->isActive);
  Frames(end + c.frameFromEnd - 1);
  Release(1000);  // the load answers on the SDK thread now; the next frame hands it over
  held_ = false;
  Frame();
  Run(8);
  const std::vector<std::string> expected = {c.frameFromEnd <= 0 ? "true" : "false"};
  EXPECT_EQ(results_, expected);
  const bool leftLoaded = c.rewarded ? handler_->IsRewardedVideoLoaded() : handler_->IsInterstitialLoaded();
  EXPECT_EQ(leftLoaded, c.frameFromEnd > 0);
  EXPECT_FALSE(wait_->isActive);
  EXPECT_FALSE(handler_->isShowingAds);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  if (!leftLoaded) return;

  results_.clear();
  if (c.rewarded) {
    AskReward();
  } else {
    AskInterstitial();
  }
  EXPECT_FALSE(wait_->isActive) << "played at once";
  Run(8);
  EXPECT_EQ(results_, std::vector<std::string>{"true"});
}

INSTANTIATE_TEST_SUITE_P(
    AroundTheEnd, TeaBreakInterleavingTest,
    ::testing::Values(Interleaving{"interstitialJustBefore", false, -1}, Interleaving{"interstitialAtTheEnd", false, 0},
                      Interleaving{"interstitialJustAfter", false, 1}, Interleaving{"rewardedJustBefore", true, -1},
                      Interleaving{"rewardedAtTheEnd", true, 0}, Interleaving{"rewardedJustAfter", true, 1}),
    [](const ::testing::TestParamInfo<Interleaving>& p) { return p.param.name; });

TEST_F(AdMobFullScreenTest, ALaterWaitIsNotEndedByTheLoadOfTheWaitItReplaced) {
  StartedWithoutInterstitial();
  ScriptUnit("i-1", R"({"loadDelay": 3})");
  AskInterstitial("OnRefreshInGame");
  Run(1);
  AskInterstitial("OnFreenzeInGame");  // replaces the first wait; its load is still on its way
  Run(2.2);                            // the first wait's load arrives
  EXPECT_TRUE(wait_->isActive) << "the second wait goes on";
  EXPECT_FALSE(AdOpen());
  EXPECT_TRUE(results_.empty());
  Run(1);  // the second wait's own load
  EXPECT_TRUE(AdOpen());
  Run(3);
  EXPECT_EQ(results_, std::vector<std::string>{"true"}) << "the stored (second) callback, once";
}

}  // namespace
}  // namespace ads_test
