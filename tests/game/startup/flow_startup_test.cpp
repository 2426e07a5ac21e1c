// The start-up from "InitScene": its steps and texts behind the overlay, the splash-load wait, the
// splash ad and its wait, and the first scene load.
#include <gtest/gtest.h>

#include "flow_fixture.h"

namespace startup_test {
namespace {

using engine::LogLevel;

// A start-up with every service there and every ad filling, to the home scene: the steps in
// order with their texts, and the bar at each new text having reached what the step before it
// asked for where that step waited as long as its bar moved.
TEST_F(FlowTest, StepsShowTheirTextsInOrderAndReachHome) {
  AnswerSplashQuestions();
  Boot()->forceUseSplashPopup = false;
  ASSERT_TRUE(RunUntilLoaded());

  const std::vector<std::string> expected = {
      "Data manager initialize...", "Loading-Checking ATT...", "Firebase Manager initialize......",
      "Firebase manager getting remote config...", "Checking UMP...", "Ads Manager initialize...",
      "Everything OK!...", "Loading game favorite...", "Loading game assets..."};
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(Lines("Firebase Manager initialize...", LogLevel::Info), 1);
  EXPECT_EQ(Lines("Firebase Manager getting remote config...", LogLevel::Info), 1);

  // (the text whose arrival shows the bar, the value the step before asked for); the steps before
  // the analytics one pause only 0.1 s, so their bars are still on the way.
  const std::vector<std::pair<std::string, float>> reached = {
      {"Firebase manager getting remote config...", 0.15f},  // _DoInit waits its bar's 1.5 s
      {"Checking UMP...", 0.2f},                             // the 1.5 s remote-config pause
      {"Loading game favorite...", 0.9f},                    // "Everything OK!..." for 1 s
      {"Loading game assets...", 0.95f}};                    // 0.5 s
  for (const auto& [text, value] : reached) {
    for (const OverlayText& t : texts_) {
      if (t.text == text) {
        EXPECT_NEAR(t.barBefore, value, 0.011f) << text;
      }
    }
  }
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_GT(texts_[i].barBefore, texts_[i - 1].barBefore) << texts_[i].text;
  }

  EXPECT_EQ(Active(), ScStatic::HOMESCENE);
  EXPECT_TRUE(GameFlowFlags::gameLoaded());
  EXPECT_FALSE(GameFlowFlags::_canUseSplashPopup());
  EXPECT_TRUE(flow_->CompleteInit());
  EXPECT_TRUE(flow_->IsAcceptUMP());
  // The start-up objects came along; the overlay hides itself.
  EXPECT_NE(GameFlowHandle::Instance(), nullptr);
  EXPECT_NE(UMP::Instance(), nullptr);
  EXPECT_NE(AdsManager::Instance(), nullptr);
  EXPECT_NE(GameNativeHandle::Instance(), nullptr);
  Run(1);
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(Errors(), std::vector<std::string>());
}

// Each step moves the bar to its own point: the eight start-up steps, then the first scene load.
TEST_F(FlowTest, EachStepMovesTheBarToItsPoint) {
  jumpBars_ = true;
  AnswerSplashQuestions();
  Boot()->forceUseSplashPopup = false;
  ASSERT_TRUE(RunUntilLoaded());
  const std::vector<std::pair<std::string, float>> expected = {
      {"Data manager initialize...", 0.05f}, {"Loading-Checking ATT...", 0.1f},
      {"Firebase Manager initialize......", 0.15f}, {"Firebase manager getting remote config...", 0.2f},
      {"Checking UMP...", 0.3f}, {"Ads Manager initialize...", 0.7f},
      {"Everything OK!...", 0.9f}, {"Loading game favorite...", 0.95f},
      {"Loading game assets...", 1.0f}};
  std::vector<std::pair<std::string, float>> seen;
  for (const OverlayText& t : texts_) seen.emplace_back(t.text, t.target);
  EXPECT_EQ(seen, expected);
}

// Which scene comes next: a splash question still open or the editor's switch send the start-up
// through the splash scene.
TEST_F(FlowTest, NextSceneFollowsTheOpenQuestionsAndTheSwitch) {
  struct Case {
    bool force;
    bool answered;
    std::string scene;
  };
  for (const Case& c : {Case{true, true, ScStatic::SPLASH_SCENE}, Case{false, false, ScStatic::SPLASH_SCENE},
                        Case{false, true, ScStatic::HOMESCENE}}) {
    SCOPED_TRACE(testing::Message() << "force " << c.force << ", answered " << c.answered);
    TearDown();
    SetUp();
    UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
    recording_->interSplashLoaded = recording_->openAdsSplashLoaded = false;
    if (c.answered) AnswerSplashQuestions();
    GameFlowHandle* flow = Boot();
    flow->forceUseSplashPopup = c.force;
    flow->timeWaitInterOpen = 1;
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_EQ(Active(), c.scene);
    EXPECT_EQ(GameFlowFlags::_canUseSplashPopup(), c.scene == ScStatic::SPLASH_SCENE);
  }
}

// The splash-load wait ends when two splash slots have finished, or after timeWaitInterOpen
// seconds of scaled time.
TEST_F(FlowTest, SplashLoadWaitEndsByCounterOrTimeOut) {
  struct Case {
    const char* name;
    int steps;        // raised at once after Inititalize
    float timeScale;  // during the wait
    double minWait, maxWait;
  };
  for (const Case& c : {Case{"counter at 2", 2, 1, 0, 0.1}, Case{"counter at 1", 1, 1, 4.0, 4.1},
                        Case{"time-out in half-speed time", 0, 0.5f, 8.0, 8.1}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
    AnswerSplashQuestions();
    GameFlowHandle* flow = Boot();
    flow->forceUseSplashPopup = false;
    flow->timeWaitInterOpen = 4;
    ASSERT_TRUE(RunUntil([] { return GameFlowHandle::Instance()->IsLoadingSplash(); }));
    ASSERT_EQ(recording_->Count("Init"), 1);
    AdsManager::Instance()->AddStepLoadSplash(c.steps);
    engine::Time::SetTimeScale(c.timeScale);
    const double start = engine::Time::RealtimeSinceStartup();
    ASSERT_TRUE(RunUntil([] { return !GameFlowHandle::Instance()->IsLoadingSplash(); }));
    engine::Time::SetTimeScale(1);
    const double waited = engine::Time::RealtimeSinceStartup() - start;
    EXPECT_GE(waited, c.minWait);
    EXPECT_LE(waited, c.maxWait);
    ASSERT_TRUE(RunUntilLoaded());
  }
}

// Consent refused: no advertising, the overlay stays at "Checking UMP..." while the splash-load
// wait runs its whole time, then the next scene loads.
TEST_F(FlowTest, RefusedConsentWaitsTheWholeTimeOutWithoutAds) {
  services::ump::ConsentScript script;
  script.answer = services::ump::FormAnswer::Refuse;
  services::ump::ConsentLibrary::SetScript(script);
  Network::SetInternetReachability(NetworkReachability::NotReachable);  // no late retry here
  UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
  AnswerSplashQuestions();
  GameFlowHandle* flow = Boot();
  flow->forceUseSplashPopup = false;
  flow->timeWaitInterOpen = 5;
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(recording_->Count("Init"), 0);
  EXPECT_EQ(recording_->Count("ShowInterSplash") + recording_->Count("ShowOpenAdSplash"), 0);
  EXPECT_FALSE(flow->IsAcceptUMP());
  const std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[4], "Checking UMP...");
  EXPECT_EQ(texts[5], "Everything OK!...");
  EXPECT_NEAR(texts_[5].barBefore, 0.3f, 1e-4f);
  EXPECT_GE(TimeOf("Everything OK!...") - TimeOf("Checking UMP..."), 5.0);
  EXPECT_EQ(Active(), ScStatic::HOMESCENE);
}

// The consent step waits for the library's answer at most timeWaitInterOpen unscaled seconds,
// then goes on without ads; a form on screen is waited for as long as it takes to answer.
TEST_F(FlowTest, ConsentStepBoundedOnlyWhileTheLibraryIsSilent) {
  struct Case {
    const char* name;
    double updateDelay, formDelay;
    bool boundHit;
  };
  for (const Case& c : {Case{"update never answered", 3600, 0.5, true}, Case{"slow form", 0.1, 8, false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    services::ump::ConsentScript script;
    script.updateDelay = c.updateDelay;
    script.formDelay = c.formDelay;
    services::ump::ConsentLibrary::SetScript(script);
    UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
    recording_->interSplashLoaded = recording_->openAdsSplashLoaded = false;
    AnswerSplashQuestions();
    GameFlowHandle* flow = Boot();
    flow->forceUseSplashPopup = false;
    flow->timeWaitInterOpen = 3;
    ASSERT_TRUE(RunUntilLoaded(40));
    const double consentStep = TimeOf("Everything OK!...") - TimeOf("Checking UMP...");
    EXPECT_EQ(Lines("the consent library did not answer within 3 s", LogLevel::Warning), c.boundHit ? 1 : 0);
    EXPECT_EQ(recording_->Count("Init"), c.boundHit ? 0 : 1);
    EXPECT_GE(consentStep, c.boundHit ? 3.0 + 3.0 : 8.0);  // (then the splash-load wait's 3 s)
    // A gathering still unsettled is not asked again.
    Run(3);
    EXPECT_EQ(Lines("consent again", LogLevel::Info), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>());
  }
}

// The splash ad: the interstitial before the app-open ad, none when neither is ready. The wait
// goes on until the orchestrator's end of the splash ad clears the flag.
TEST_F(FlowTest, SplashAdShownAndWaitedFor) {
  struct Case {
    bool inter, openAd;
    const char* shown;  // nullptr: none
  };
  for (const Case& c : {Case{true, true, "ShowInterSplash"}, Case{false, true, "ShowOpenAdSplash"},
                        Case{false, false, nullptr}}) {
    SCOPED_TRACE(testing::Message() << "inter " << c.inter << ", app-open " << c.openAd);
    TearDown();
    SetUp();
    UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
    recording_->interSplashLoaded = c.inter;
    recording_->openAdsSplashLoaded = c.openAd;
    AnswerSplashQuestions();
    GameFlowHandle* flow = Boot();
    AdsManager::Instance()->GetAdsSetting()->useOpenAdSplash = true;
    flow->forceUseSplashPopup = false;
    flow->timeWaitInterOpen = 20;
    ASSERT_TRUE(RunUntil([] { return GameFlowHandle::Instance()->IsLoadingSplash(); }));
    AdsManager::Instance()->AddStepLoadSplash(2);
    ASSERT_TRUE(RunUntil([this] { return TimeOf("Everything OK!...") >= 0; }));
    Run(1.25);
    EXPECT_EQ(recording_->Count("ShowInterSplash"), c.shown != nullptr && std::string(c.shown) == "ShowInterSplash");
    EXPECT_EQ(recording_->Count("ShowOpenAdSplash"), c.shown != nullptr && std::string(c.shown) == "ShowOpenAdSplash");
    EXPECT_EQ(GameFlowFlags::waitSplashAds(), c.shown != nullptr);
    if (c.shown != nullptr) {
      Run(3);
      EXPECT_EQ(TimeOf("Loading game favorite..."), -1) << "the wait goes on while the flag is set";
      GameFlowFlags::SetWaitSplashAds(false);  // what the orchestrator does at the ad's end
    }
    ASSERT_TRUE(RunUntil([this] { return TimeOf("Loading game favorite...") >= 0; }, 1));
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_EQ(Lines("did not end within", LogLevel::Warning), 0);
  }
}

// Nothing clears the splash-ad wait (no end handler, a follow-up that never reports): after
// timeWaitInterOpen seconds of unscaled time the flow says so and goes on.
TEST_F(FlowTest, SplashAdWaitIsBoundedInUnscaledTime) {
  UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
  recording_->openAdsSplashLoaded = false;
  AnswerSplashQuestions();
  GameFlowHandle* flow = Boot();
  flow->forceUseSplashPopup = false;
  flow->timeWaitInterOpen = 6;
  ASSERT_TRUE(RunUntil([] { return GameFlowHandle::Instance()->IsLoadingSplash(); }));
  AdsManager::Instance()->AddStepLoadSplash(2);
  ASSERT_TRUE(RunUntil([] { return GameFlowFlags::waitSplashAds(); }, 3));
  const double shown = engine::Time::RealtimeSinceStartup();
  ASSERT_TRUE(RunUntil([this] { return TimeOf("Loading game favorite...") >= 0; }, 10));
  EXPECT_NEAR(TimeOf("Loading game favorite...") - shown, 6.0, 0.3);
  EXPECT_EQ(Lines("the splash ad did not end within 6 s", LogLevel::Warning), 1);
  EXPECT_FALSE(GameFlowFlags::waitSplashAds());
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_EQ(Active(), ScStatic::HOMESCENE);
}

// The first scene is built only once its held load has been allowed, and the game counts as loaded
// only once it is the active scene; then the overlay closes.
TEST_F(FlowTest, FirstSceneLoadHeldUntilAllowed) {
  UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
  recording_->interSplashLoaded = recording_->openAdsSplashLoaded = false;
  AnswerSplashQuestions();
  GameFlowHandle* flow = Boot();
  flow->forceUseSplashPopup = false;
  flow->timeWaitInterOpen = 1;
  int loadsSeen = 0;
  bool loadedBeforeActive = false;
  engine::SceneManager::SceneLoaded().Add([&](engine::Scene& scene, engine::LoadSceneMode) {
    if (scene.Name() != ScStatic::HOMESCENE) return;
    ++loadsSeen;
    loadedBeforeActive = GameFlowFlags::gameLoaded();
  });
  ASSERT_TRUE(RunUntil([this] { return TimeOf("Loading game assets...") >= 0; }));
  Frames(2);  // the load is at 0.9 now; the flow has not yet allowed its activation
  EXPECT_EQ(loadsSeen, 0);
  EXPECT_EQ(Active(), ScStatic::INITSCENE);
  ASSERT_TRUE(RunUntilLoaded(1));
  EXPECT_EQ(loadsSeen, 1);
  EXPECT_FALSE(loadedBeforeActive);
  EXPECT_EQ(Active(), ScStatic::HOMESCENE);
  Run(0.5);
  EXPECT_FALSE(OverlayShown());
}

// A next scene missing from the build list ends the start-up with the line; the game never counts
// as loaded.
TEST_F(FlowTest, MissingNextSceneEndsWithTheLine) {
  engine::SceneManager::UnregisterScene(ScStatic::SPLASH_SCENE);
  UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
  GameFlowHandle* flow = Boot();
  flow->timeWaitInterOpen = 1;  // forceUseSplashPopup: the splash scene is due
  ASSERT_TRUE(RunUntil([this] { return TimeOf("Loading game assets...") >= 0; }));
  Run(2);
  EXPECT_EQ(Lines(GameFlowHandle::kSceneNotInBuild, LogLevel::Error), 1);
  EXPECT_FALSE(GameFlowFlags::gameLoaded());
  EXPECT_EQ(Active(), ScStatic::INITSCENE);
  EXPECT_EQ(Texts().back(), "Loading game assets...");
}

}  // namespace
}  // namespace startup_test
