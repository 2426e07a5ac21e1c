// The flow after start-up: the late consent retry, the organic decision, the app-open wait on
// resume and the scene hop.
#include <gtest/gtest.h>

#include "flow_fixture.h"

namespace startup_test {
namespace {

using engine::LogLevel;
using services::ump::ConsentLibrary;
using services::ump::ConsentScript;
using services::ump::FormAnswer;

// Consent refused at start-up: the advertising stays off; once the game has loaded, with a network
// and a consent controller, consent is asked again once, and when it is given the advertising
// starts through ForceInitAgain.
TEST_F(FlowTest, LateConsentRetryOnceThenStartsTheAdvertising) {
  struct Case {
    const char* name;
    bool networkAtLoad;
    bool controllerAtLoad;
  };
  for (const Case& c : {Case{"network and controller", true, true}, Case{"network later", false, true},
                        Case{"controller later", true, false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ConsentScript script;
    script.answer = FormAnswer::Refuse;
    ConsentLibrary::SetScript(script);
    if (!c.networkAtLoad) Network::SetInternetReachability(NetworkReachability::NotReachable);
    UseProvider(std::make_shared<ads_test::RecordingAdProvider>());
    AnswerSplashQuestions();
    GameFlowHandle* flow = Boot();
    flow->forceUseSplashPopup = false;
    flow->timeWaitInterOpen = 1;
    ASSERT_TRUE(RunUntil([] { return GameFlowHandle::Instance()->CompleteInit(); }));
    EXPECT_FALSE(flow->IsAcceptUMP());
    EXPECT_EQ(recording_->Count("Init"), 0);
    // The player will agree when asked again.
    script.answer = FormAnswer::Accept;
    ConsentLibrary::SetScript(script);
    if (!c.controllerAtLoad) engine::Destroy(UMP::Instance()->GetGameObject());
    ASSERT_TRUE(RunUntilLoaded());
    Run(2);
    if (!c.networkAtLoad || !c.controllerAtLoad) {
      EXPECT_EQ(recording_->Count("ForceInitAgain"), 0) << "no retry without a network or a consent controller";
    }
    if (!c.networkAtLoad) Network::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    if (!c.controllerAtLoad) {
      EXPECT_EQ(Lines("no consent controller", LogLevel::Warning), 1);
      engine::GameObject::Create("UMP")->AddComponent<UMP>();
    }
    // The start-up skipped Inititalize: the facade starts its provider late.
    ASSERT_TRUE(RunUntil([this] { return recording_->Count("ForceInitAgain") > 0; }, 5));
    EXPECT_TRUE(services::ump::ConsentInformation::CanRequestAds());
    EXPECT_TRUE(flow->IsAcceptUMP());
    Run(3);
    EXPECT_EQ(recording_->Count("ForceInitAgain"), 1);
    EXPECT_TRUE(recording_->IsInitialized());
    EXPECT_EQ(Lines("consent again", LogLevel::Info), 1);
    EXPECT_EQ(Lines("no consent controller", LogLevel::Warning), c.controllerAtLoad ? 0 : 1);
    EXPECT_EQ(Errors(), std::vector<std::string>());
  }
}

// Consent given at start-up: no retry.
TEST_F(FlowTest, NoLateRetryAfterConsentAtStartUp) {
  GameFlowHandle* flow = Loaded();
  ASSERT_TRUE(flow->IsAcceptUMP());
  Run(3);
  EXPECT_EQ(Lines("consent again", LogLevel::Info), 0);
  EXPECT_EQ(recording_->Count("Init"), 1);
  EXPECT_EQ(recording_->Count("ForceInitAgain"), 0);
}

// The organic decision over the first paid impressions (nonRev: the impression paid nothing).
TEST_F(FlowTest, CheckFullAdsDecidesOnceFromTheFirstPaidImpressions) {
  struct Case {
    const char* name;
    bool force;
    std::vector<bool> nonRev;
    std::vector<bool> fullAfter;  // useFullAds after each call
    int checks;
    std::vector<std::string> trackers;
  };
  const std::vector<Case> cases = {
      {"revenue at the third", false, {true, true, false}, {false, false, true}, 3,
       {"Ad-paid-Organic", "Ad-paid-Non-organic", "init_success"}},
      {"none three times, then revenue", false, {true, true, true, false}, {false, false, false, false}, 3,
       {"Ad-paid-Organic"}},
      {"revenue first, decided", false, {false, true}, {true, true}, 1, {"Ad-paid-Non-organic", "init_success"}},
      {"forced on the first", true, {true, true}, {true, true}, 1, {"Ad-paid-Non-organic", "init_success"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GameFlowHandle* flow = Loaded();
    flow->forceFullAds = c.force;
    services::firebase::FirebaseAnalytics::Reset();
    std::vector<bool> fullAfter;
    for (bool nonRev : c.nonRev) {
      flow->CheckFullAds(nonRev);
      fullAfter.push_back(GameFlowHandle::useFullAds());
    }
    EXPECT_EQ(fullAfter, c.fullAfter);
    EXPECT_EQ(flow->CurrentCheck(), c.checks);
    EXPECT_EQ(TrackerStatuses(), c.trackers);
    EXPECT_EQ(GameNativeHandle::Instance()->nativeInterInitiated, c.fullAfter.back());
    EXPECT_EQ(GameNativeHandle::useOrganic(), !c.fullAfter.back());
  }
}

// An app-open ad that the resume wait shows once it is ready; showing it makes it not ready.
class OpenAdProvider : public ads_test::RecordingAdProvider {
 public:
  void ShowOpenAds() override {
    RecordingAdProvider::ShowOpenAds();
    openAdsReady = false;
  }
};

// The app-open wait polls in unscaled time for 8.6 s under an overlay of 10.6 s: an ad ready at
// 3 s is shown at once with the game's time stopped; one never ready leaves the overlay up for
// its whole time and shows nothing.
TEST_F(FlowTest, WaitAdsOpenShowsTheAdWhenReadyOrLetsTheOverlayRunOut) {
  struct Case {
    double readyAt;  // < 0: never
    float timeScale;
  };
  // (The overlay's own 10.6 s run in scaled time.)
  for (const Case& c : {Case{3.0, 0.25f}, Case{-1, 1.0f}}) {
    SCOPED_TRACE(c.readyAt);
    TearDown();
    SetUp();
    auto provider = std::make_shared<OpenAdProvider>();
    UseProvider(provider);
    recording_->interSplashLoaded = recording_->openAdsSplashLoaded = false;
    AnswerSplashQuestions();
    GameFlowHandle* flow = Boot();
    flow->forceUseSplashPopup = false;
    flow->timeWaitInterOpen = 1;
    ASSERT_TRUE(RunUntilLoaded());
    Run(1);
    provider->openAdsReady = false;
    engine::Time::SetTimeScale(c.timeScale);  // the poll is unscaled: whatever the game's time does
    const double start = engine::Time::RealtimeSinceStartup();
    flow->WaitAdsOpen();
    ASSERT_TRUE(OverlayShown());
    EXPECT_EQ(AdsLoading::instance()->message->GetText(), "Loading... please wait!");
    EXPECT_TRUE(AdsLoading::instance()->teaBrakeObject->ActiveSelf());
    double shownAt = -1;
    while (engine::Time::RealtimeSinceStartup() - start < 12) {
      if (c.readyAt >= 0 && shownAt < 0 && engine::Time::RealtimeSinceStartup() - start >= c.readyAt) {
        provider->openAdsReady = true;
      }
      Frame();
      if (shownAt < 0 && provider->Count("ShowOpenAds") > 0) {
        shownAt = engine::Time::RealtimeSinceStartup() - start;
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
      }
      if (c.readyAt < 0 && engine::Time::RealtimeSinceStartup() - start < 10.5) {
        ASSERT_TRUE(OverlayShown()) << "at " << engine::Time::RealtimeSinceStartup() - start;
      }
    }
    EXPECT_FALSE(OverlayShown());
    if (c.readyAt >= 0) {
      EXPECT_EQ(provider->Count("ShowOpenAds"), 1);
      EXPECT_NEAR(shownAt, c.readyAt, 0.1);
      flow->ShowAdsOpenDone();  // the ad closed
      EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    } else {
      EXPECT_EQ(provider->Count("ShowOpenAds"), 0);
      EXPECT_EQ(engine::Time::TimeScale(), c.timeScale);
    }
  }
}

// The hop from the splash scene: its text (with the stored replacement character), the next scene
// built only once the held load has been allowed, the overlay closed; a name missing from the
// build list gives the line and the splash scene stays.
TEST_F(FlowTest, SceneHopHoldsItsLoadOrSaysTheSceneIsMissing) {
  struct Case {
    std::string scene;
    bool missing;
  };
  for (const Case& c : {Case{ScStatic::HOMESCENE, false}, Case{"NoSuchScene", true}}) {
    SCOPED_TRACE(c.scene);
    TearDown();
    SetUp();
    GameFlowHandle* flow = Loaded(true);
    ASSERT_EQ(Active(), ScStatic::SPLASH_SCENE);
    Run(1);
    int built = 0;
    engine::SceneManager::SceneLoaded().Add([&built](engine::Scene&, engine::LoadSceneMode) { ++built; });
    flow->LoadSingleScene(c.scene);
    Frame();
    ASSERT_TRUE(OverlayShown());
    EXPECT_EQ(AdsLoading::instance()->message->GetText(), std::string("Gear Up, It\xEF\xBF\xBDs Game Time!"));
    EXPECT_FALSE(AdsLoading::instance()->teaBrakeObject->ActiveSelf());
    Frames(2);
    EXPECT_EQ(built, 0) << "held until the flow allows it";
    Run(1);
    EXPECT_EQ(Lines(GameFlowHandle::kSceneNotInBuild, LogLevel::Error), c.missing ? 1 : 0);
    EXPECT_EQ(built, c.missing ? 0 : 1);
    EXPECT_EQ(Active(), c.missing ? ScStatic::SPLASH_SCENE : c.scene);
    if (!c.missing) {
      Run(0.5);
      EXPECT_FALSE(OverlayShown());
    }
    // The flow came along and still answers the advertising.
    EXPECT_EQ(GameFlowLink::Instance(), static_cast<GameFlowLink*>(flow));
  }
}

}  // namespace
}  // namespace startup_test
