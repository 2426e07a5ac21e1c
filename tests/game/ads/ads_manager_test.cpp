// The ads facade with a provider of the test's own: start and provider table, what is refused
// before the start, the main-thread list, muting, the late start after consent, the configuration
// file, and the facade's own life.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/assets_root.h"
#include "ads_fixture.h"
#include "engine/base/main_thread.h"
#include "game/ads/game_flow_flags.h"

namespace ads_test {
namespace {

// Drives an AdsManager against a recording provider and compares the provider's calls, the log and
// the callbacks' results with what is expected. Requests go in on the facade, their results wait
// on its main-thread list, and Step() or Run() plays the frames that empty it, so several tests
// look once before the frame and once after. Inititalize() or ForceInitAgain() makes a module
// active; a test that calls neither sees the facade as it is before the start. Tests that need
// several runs call TearDown() and SetUp() themselves and must then let go of the old facade
// pointer.
class AdsManagerTest : public AdsTest {
 protected:
  // The facade, after its first frame.
  AdsManager* Facade() {
    // Made on first use and stepped once; later calls return the same pointer and play no further
    // frame.
    if (facade_ == nullptr) {
      facade_ = MakeFacade();
      Step();
    }
    return facade_;
  }
  // Compares the whole message, not a part of it, and counts entries of every level. A line with
  // anything added after the text is not counted.
  int LogCount(std::string_view text) const {
    int n = 0;
    for (const engine::LogEntry& e : engine::Log::Entries()) n += e.message == text ? 1 : 0;
    return n;
  }

  // Belongs to the current run only. A test that restarts the fixture sets it back to null first,
  // otherwise Facade() would return the pointer of the run before.
  AdsManager* facade_ = nullptr;
};

TEST_F(AdsManagerTest, BeforeTheStartRequestsAreAnsweredFalseFromTheListAndNothingReachesTheProvider) {
  // Inititalize() is left out on purpose in this test: the provider is registered, but no module
  // is active yet.
  AdsManager* ads = Facade();
  std::vector<std::string> results;
  ads->ShowInterstitial([&](bool shown) { results.push_back(std::string("inter ") + (shown ? "true" : "false")); },
                        "OnHomeSetting");
  ads->ShowRewardBasedVideo([&](bool reward) { results.push_back(std::string("reward ") + (reward ? "true" : "false")); },
                            "OnChangeSlimeAds");
  EXPECT_TRUE(results.empty()) << "results come from the main-thread list, not from inside the call";
  EXPECT_FALSE(ads->IsInterSplashReady());
  EXPECT_FALSE(ads->IsOpenAdSplashReady());
  EXPECT_FALSE(ads->IsOpenAdsReady());
  EXPECT_EQ(ads->GetAdmobMrectKeyID(MrectType::collab_home), nullptr);
  ads->ShowSmallBanner();
  ads->ShowMrectDefault(RectanglePosition::None, {}, "everyWhere");
  ads->UseHideApp(true);
  Step();
  // Each request gets exactly one answer, in the order of the requests. The banner, MREC and
  // hide-app calls leave no trace at all.
  EXPECT_EQ(results, (std::vector<std::string>{"inter false", "reward false"}));
  EXPECT_TRUE(provider_->Calls().empty());
  EXPECT_FALSE(AdsManager::IsModuleActive(AdvertisingModules::AdMob));
}

TEST_F(AdsManagerTest, TheStartBuildsTheActiveTableFromEveryProviderNotDisabledAndInitialisesEach) {
  auto disabled = std::make_shared<RecordingAdProvider>(AdvertisingModules::Disable);
  // MakeFacade() is used here and not Facade(), because the provider table has to be replaced
  // before the facade's first frame.
  AdsManager* ads = MakeFacade();
  AdsManager::SetAdvertisingModules({disabled, provider_});
  Step();
  // A count other than zero gives the check after the start its meaning: Inititalize() has to
  // bring 3 back to 0.
  ads->AddStepLoadSplash(3);
  ads->Inititalize();
  EXPECT_EQ(ads->StepLoadSplash(), 0);
  EXPECT_EQ(provider_->Calls(), (std::vector<std::string>{"Init"}));
  EXPECT_EQ(provider_->Settings(), ads->GetAdsSetting());
  EXPECT_TRUE(disabled->Calls().empty());
  EXPECT_TRUE(AdsManager::IsModuleActive(AdvertisingModules::AdMob));
  EXPECT_FALSE(AdsManager::IsModuleActive(AdvertisingModules::Disable));
  EXPECT_TRUE(AdsManager::IsModuleInititalized(AdvertisingModules::AdMob));
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Module AdMob trying to initialize!", engine::LogLevel::Info));
  EXPECT_EQ(ads->ExtraInterstitialReadyConditions.Count(), 1u) << "the delay clock";

  ads->InitModule(AdvertisingModules::Disable);
  // A value without a name is refused like Disable, with a warning that prints the bare number.
  ads->InitModule(static_cast<AdvertisingModules>(7));
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Module Disable is disabled!", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Module 7 is disabled!", engine::LogLevel::Warning));
  EXPECT_FALSE(ads->IsModuleEnabled(AdvertisingModules::Disable));
}

TEST_F(AdsManagerTest, DecisionLinesFollowSystemLogsAndTheFadeLineIsAlwaysWritten) {
  auto quiet = std::make_shared<AdsSetting>();
  quiet->SystemLogs = false;
  // The assignment inside the argument keeps provider_ and the facade's provider the same object,
  // as the fixture's checks read provider_.
  AdsManager* ads = MakeFacade(provider_ = std::make_shared<RecordingAdProvider>(), quiet);
  Step();
  ads->Inititalize();
  // With the logs on, this call writes a warning, as the test above shows, so it is a real probe
  // for the silence expected below.
  ads->InitModule(AdvertisingModules::Disable);
  ads->CheckExtraInterstitialCondition();
  ads->SetVolumeFade(0.5f, 0.1f);
  for (const engine::LogEntry& e : engine::Log::Entries()) {
    // rfind with position 0 can only match at the start, so npos means that the line does not
    // begin with the prefix. The fade line has no colon after the bracket; that is why it gets
    // through this loop and is counted on its own afterwards.
    EXPECT_EQ(e.message.rfind("[AdsManager]:", 0), std::string::npos) << e.message;
  }
  EXPECT_EQ(LogCount("[AdsManager] SetVolumeFade"), 1);
}

TEST_F(AdsManagerTest, WithoutAnAnalyticsHandlerTheMasterSwitchIsOnAndEveryOtherSwitchOff) {
  AdsManager* ads = Facade();
  ads->Inititalize();
  // The defaults differ: with nobody to supply remote values the master switch reads on, while the
  // switch of each format reads off.
  EXPECT_TRUE(ads->isForcedAdEnabled());
  EXPECT_FALSE(ads->UseInter() || ads->UseReward() || ads->UseOpenAds() || ads->UseSmallBanner() ||
               ads->UseMrecBanner() || ads->UseNative());
  EXPECT_EQ(ads->InterstitialShowingDelay(), 30.0f);
  // Drops the "Init" recorded by the start, so that the list checked below holds only what the
  // requests cause.
  provider_->ClearCalls();
  int falses = 0;
  ads->ShowInterstitial([&](bool shown) { falses += shown ? 0 : 1; }, "OnRefreshInGame");
  ads->ShowRewardBasedVideo([&](bool reward) { falses += reward ? 0 : 1; }, "OnChangeDecorationAds");
  ads->RequestInterstitial("everyWhere");
  ads->RequestRewardBasedVideo("everyWhere");
  ads->ShowOpenAds();
  ads->RequestNativeAds(nullptr);
  ads->RequestMrectDefaultAds();
  EXPECT_FALSE(ads->IsInterSplashReady());
  Step();
  // Both callbacks must have run and both with false; an answer of true or a missing answer leaves
  // the count below 2.
  EXPECT_EQ(falses, 2);
  // The streamed front() is evaluated only when the expectation fails, that is when the list has
  // an element, so it never reads from an empty list.
  EXPECT_TRUE(provider_->Calls().empty()) << provider_->Calls().front();
  // Gated by the master switch and the table only.
  EXPECT_TRUE(ads->IsInterstitialLoaded());
  EXPECT_TRUE(ads->IsOpenAdSplashReady());
  ads->UseHideApp(true);
  EXPECT_TRUE(provider_->hideApp);
}

TEST_F(AdsManagerTest, TwoInterstitialRequestsBeforeTheFirstResultBothAnswerTheSecondCallback) {
  AdsManager* ads = Facade();
  int first = 0, second = 0;
  // There is one slot for the callback, not one for each request. The first request stores its
  // callback and posts a result, the second overwrites the slot and posts another; when Step()
  // runs the two entries, both find the second callback, which gives 0 and 2.
  ads->ShowInterstitial([&](bool) { ++first; }, "OnFreenzeInGame");
  ads->ShowInterstitial([&](bool) { ++second; }, "OnRefreshInGame");
  Step();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
}

TEST_F(AdsManagerTest, AShownInterstitialReachesTheGameOnlyThroughTheHookAndAFalseResultNeverPassesIt) {
  AdsManager* ads = Facade();
  ads->Inititalize();
  std::vector<bool> results;
  // The start was made without an analytics handler, so the interstitial switch is off and the
  // request is refused. The refusal still leaves the callback stored, and the provider's result
  // further down depends on that.
  ads->ShowInterstitial([&](bool shown) { results.push_back(shown); }, "OnHomeSetting");
  Step();
  ASSERT_EQ(results, (std::vector<bool>{false}));
  results.clear();

  SimpleCallback held;
  int hookRuns = 0;
  ads->_OnInterShowComplete.Add([&](SimpleCallback continuation) {
    ++hookRuns;
    // The hook gets the rest of the delivery as a continuation. Keeping it instead of running it
    // stands for a game that is busy with something else when the ad closes.
    held = std::move(continuation);
  });
  ads->ExecuteInterstitialCallback(true);  // the provider: the interstitial closed
  Step();
  EXPECT_EQ(hookRuns, 1);
  EXPECT_TRUE(results.empty()) << "the hook holds the result back";
  // A newer request replaces the callback: the continuation delivers to the one stored when it runs.
  std::vector<bool> newer;
  ads->ShowInterstitial([&](bool shown) { newer.push_back(shown); }, "OnRefreshInGame");
  Step();
  ASSERT_EQ(newer, (std::vector<bool>{false}));
  // Runs the delivery at once, without a Step(). The slot now holds the newer callback, so newer
  // grows from {false} to {false, true} and results stays empty.
  held();
  EXPECT_EQ(newer, (std::vector<bool>{false, true}));
  EXPECT_TRUE(results.empty());

  ads->ExecuteInterstitialCallback(false);
  Step();
  EXPECT_EQ(hookRuns, 1) << "false goes straight to the game";
  EXPECT_EQ(newer, (std::vector<bool>{false, true, false}));
}

TEST_F(AdsManagerTest, TheSplashCompleteEventRunsItsHandlerFromTheListAndIsHarmlessWithoutOne) {
  AdsManager* ads = Facade();
  ads->_SplashAdsShowCompleteCallBack();
  // The entry is used up in this frame. It is not kept for a handler that comes later, which is
  // why runs ends at 1 and not 2.
  Step();  // no handler: nothing happens
  int runs = 0;
  ads->_OnSlashADsShowComplete.Add([&] { ++runs; });
  ads->_SplashAdsShowCompleteCallBack();
  EXPECT_EQ(runs, 0);
  Step();
  EXPECT_EQ(runs, 1);
  int natives = 0;
  // Raised while nobody listens and therefore lost: only the second call counts, so natives is 1.
  ads->RequestNativeSplashCallBack();
  ads->_OnRequestNativeSplashAds.Add([&] { ++natives; });
  ads->RequestNativeSplashCallBack();
  EXPECT_EQ(natives, 1) << "at once, not through the list";
}

TEST_F(AdsManagerTest, AnEntryPostedFromInsideTheListRunsInTheSameFrameInPostingOrder) {
  AdsManager* ads = Facade();
  std::vector<std::string> ran;
  // An empty function may be posted; it must not stop the entries behind it.
  ads->CallEventInMainThread(nullptr);
  ads->CallEventInMainThread([&] {
    ran.push_back("first");
    ads->CallEventInMainThread([&] {
      ran.push_back("posted by first");
      ads->CallEventInMainThread([&] { ran.push_back("posted by that one"); });
    });
  });
  // The exception ends this entry only. It is caught and logged with its text, and "second" still
  // runs in the same frame.
  ads->CallEventInMainThread([&] { throw std::runtime_error("broken entry"); });
  ads->CallEventInMainThread([&] { ran.push_back("second"); });
  Step();
  // New entries go to the end of the list while it is being run. After "first" the list still
  // holds the throwing entry and "second", so "posted by first" comes third, and the entry which
  // that one posts comes fourth.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first", "posted by that one"}));
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: a main-thread event failed: broken entry", engine::LogLevel::Error));
  Step();
  EXPECT_EQ(ran.size(), 4u) << "each entry runs once";
}

TEST_F(AdsManagerTest, TwoQuickMutesAndAnUnmuteCompleteEachEarlierFadeAndTheLastOneWins) {
  AdsManager* ads = Facade();
  // A start value other than 1 shows two things: that the mute fades from the current volume, and
  // that the unmute does not return to it.
  engine::AudioListener::SetVolume(0.8f);
  ads->MuteGameSound();
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  Run(0.1);
  const float midFade = engine::AudioListener::Volume();
  EXPECT_GT(midFade, 0.0f) << "the fade runs in real time while the game is paused";
  EXPECT_LT(midFade, 0.8f);
  // Starting a fade completes the one before it: the first jumps from its midway value to 0, and
  // the second then runs from 0 to 0.
  ads->MuteGameSound();
  EXPECT_EQ(engine::AudioListener::Volume(), 0.0f) << "the running fade jumps to its end";
  ads->OpenGameSound();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(engine::AudioListener::Volume(), 0.0f) << "the second mute's fade completed, at 0";
  Run(0.5);
  EXPECT_GT(engine::AudioListener::Volume(), 0.5f);
  // Together with the 0.5 s above this makes 1.1 s of real time, enough for the fade from 0 to 1
  // to end.
  Run(0.6);
  EXPECT_EQ(engine::AudioListener::Volume(), 1.0f) << "1 whatever the volume was before the mute";
  // One line for each fade started: two mutes and one unmute.
  EXPECT_EQ(LogCount("[AdsManager] SetVolumeFade"), 3);
  // KillId() returns how many tweens it stopped, so 0 proves that no fade was left under this id.
  EXPECT_EQ(engine::TweenManager::Instance().KillId(AdsManager::kVolumeFadeId), 0) << "nothing left running";
}

// --- the late start after consent -----------------------------------------------------------------

class LateStartTest : public AdsManagerTest {
 protected:
  // The consent library's stored answer, as a launch after an accepted form finds it.
  void StoreConsent(bool accepted) {
    // A refusal writes no file. The stream is a temporary that closes at the end of the statement,
    // so the file is complete before Reload() reads it.
    if (accepted) std::ofstream(dir_ / "consent.json") << R"({"status": 3, "privacyOptions": 1})";
    services::ump::ConsentLibrary::Reload();
  }
};

TEST_F(LateStartTest, ARunThatSkippedTheStartIsStartedWithoutSplashOnceConsentAllowsIt) {
  struct Case {
    const char* name;
    bool consent;
    int calls;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"consent now given: the providers start without their splash formats", true, 1, {"ForceInitAgain"}},
      {"consent still refused: nothing starts", false, 1, {}},
      {"called twice: it starts once", true, 2, {"ForceInitAgain"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh run. Calling TearDown() before SetUp() keeps the pair balanced with
    // the framework, which has already called SetUp() and will call TearDown() after the body.
    TearDown();
    SetUp();
    facade_ = nullptr;
    // Comes after SetUp(), so that it acts on the new run, and before the facade exists, so that
    // the facade finds the answer as it would at a launch.
    StoreConsent(c.consent);
    AdsManager* ads = Facade();
    ads->AddStepLoadSplash(2);  // what the start-up's wait saw, if anything
    // In the row with two calls the first starts the provider; the second finds it initialised and
    // must not reach it again.
    for (int i = 0; i < c.calls; ++i) ads->ForceInitAgain();
    EXPECT_EQ(provider_->Calls(), c.expected);
    EXPECT_EQ(AdsManager::IsModuleActive(AdvertisingModules::AdMob), c.consent);
    if (c.consent) {
      EXPECT_EQ(provider_->Settings(), ads->GetAdsSetting()) << "the settings Init would have handed over";
      EXPECT_TRUE(AdsManager::IsModuleInititalized(AdvertisingModules::AdMob));
      EXPECT_EQ(ads->ExtraInterstitialReadyConditions.Count(), 1u);
    }
    // This is where the late start differs from Inititalize(), which sets the count back to 0.
    EXPECT_EQ(ads->StepLoadSplash(), 2) << "the splash-load count is the start-up's, left alone";
  }
}

TEST_F(LateStartTest, AfterANormalStartItRestartsOnlyAProviderThatHasNotStartedAndOnlyOnce) {
  AdsManager* ads = Facade();
  // The provider now records "Init" but does not count as initialised, which is the state
  // ForceInitAgain() is there to repair. Of the two calls that follow only one gets through.
  provider_->startsAtOnce = false;
  ads->Inititalize();
  ads->ForceInitAgain();
  ads->ForceInitAgain();
  EXPECT_EQ(provider_->Calls(), (std::vector<std::string>{"Init", "ForceInitAgain"}));

  TearDown();
  SetUp();
  facade_ = nullptr;
  ads = Facade();
  ads->Inititalize();
  ads->ForceInitAgain();
  EXPECT_EQ(provider_->Calls(), (std::vector<std::string>{"Init"})) << "already initialised";
}

// --- the configuration file -----------------------------------------------------------------------

TEST_F(AdsManagerTest, AMissingOrMalformedConfigurationLeavesTheAdvertisingOffAndTheGameGoingOn) {
  // Built once from the folder of the first run and used for every row, so the directories are
  // created again after each restart.
  const fs::path assets = dir_ / "assets";
  fs::create_directories(assets / "ads");
  engine::Resources::SetRoot(assets);
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    const char* logged;
  };
  const Case cases[] = {
      {"missing", nullptr, "[AdsManager]: the ad configuration \"ads/AdsSetting\" is missing: advertising stays off"},
      {"malformed", "{ \"AdsSetting\": [", "[AdsManager]: the ad configuration could not be read: ads/AdsSetting: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    fs::create_directories(assets / "ads");
    engine::Resources::SetRoot(assets);
    if (c.file) std::ofstream(assets / "ads" / "AdsSetting.json") << c.file;
    AdsManager* ads = MakeFacade(std::make_shared<RecordingAdProvider>(), nullptr);
    Step();
    EXPECT_EQ(ads->GetAdsSetting(), nullptr);
    bool found = false;
    for (const engine::LogEntry& e : engine::Log::Entries()) {
      // A prefix test again: the malformed row ends with a colon and the reader's own wording
      // follows, which the test does not pin down.
      found |= e.level == engine::LogLevel::Error && e.message.rfind(c.logged, 0) == 0;
    }
    EXPECT_TRUE(found) << c.logged;
    ads->Inititalize();
    EXPECT_TRUE(provider_->Calls().empty());
    // The count stands at 2 straight after the start, whereas a start with a provider leaves it at
    // 0 until the splash formats report.
    EXPECT_EQ(ads->StepLoadSplash(), 2) << "nothing to wait for at start-up";
    bool answered = false;
    // Becomes true only if the callback runs and runs with false, so one flag checks both.
    ads->ShowInterstitial([&](bool shown) { answered = !shown; }, "OnHomeSetting");
    ads->ShowOpenAdSplash();
    Step();
    EXPECT_TRUE(answered);
  }
  // Clears the root set above, so that it does not stay on this test's folder.
  engine::Resources::SetRoot({});
}

TEST_F(AdsManagerTest, WithoutGivenSettingsTheFacadeReadsTheShippedConfiguration) {
  // Has to come before MakeFacade(): with null settings the facade loads its own, and looks for
  // them under this root.
  engine::Resources::SetRoot(squish_test::AssetsRoot());
  AdsManager* ads = MakeFacade(provider_, nullptr);
  ASSERT_NE(ads->GetAdsSetting(), nullptr);
  EXPECT_EQ(ads->adsProvider, AdvertisingModules::AdMob);
  EXPECT_FALSE(ads->GetAdsSetting()->AdMobSettings().inter_keyID.key_android.empty());
  engine::Resources::SetRoot({});
}

// --- the facade's own life ------------------------------------------------------------------------

TEST_F(AdsManagerTest, TheAdFlagsStartWithTheirFirstValuesInEveryRun) {
  for (int run = 0; run < 2; ++run) {
    // Fetched again in every pass, because the flags belong to the engine that TearDown() ends.
    // The first pass sets IsTestAds to false and the second must read true again.
    AdsManager::AdFlags& flags = AdsManager::Flags();
    EXPECT_TRUE(flags.IsUseAdsOpenApp);
    EXPECT_FALSE(flags.IsShowAdsBanner);
    EXPECT_FALSE(flags.IsNativeAdsSplashSecene);
    EXPECT_FALSE(flags.IsUseNativeSplastScene);
    EXPECT_TRUE(flags.IsTestAds);
    EXPECT_EQ(flags.TimeShowAdsWhenUserNotClickScreen, 30.0f);
    EXPECT_EQ(flags.NumClickButtonShowAdsInter, 2);
    flags.IsTestAds = false;  // a new engine does not see it
    TearDown();
    SetUp();
  }
}

TEST_F(AdsManagerTest, ASecondFacadeRemovesItselfAndTheFirstStaysKeptAcrossSceneLoads) {
  AdsManager* first = Facade();
  EXPECT_EQ(AdsManager::Instance(), first);
  EXPECT_EQ(first->GetGameObject()->GetScene()->Name(), engine::kDontDestroyOnLoadScene);
  engine::GameObject* other = engine::GameObject::Create("AdsManager 2");
  other->AddComponent<AdsManager>();
  // Checked before the frame as well: the newcomer must not take over the instance even for the
  // short time it exists.
  EXPECT_EQ(AdsManager::Instance(), first);
  Step();
  EXPECT_EQ(engine::FindGameObject("AdsManager 2"), nullptr);
  EXPECT_EQ(AdsManager::Instance(), first);
}

// The duplicate goes through its own destruction hook; the providers are the registered facade's,
// and they stay up until that facade goes (also when the quit has cleared it first).
TEST_F(AdsManagerTest, ADuplicateThatRemovesItselfLeavesTheRegisteredFacadesProvidersAlone) {
  AdsManager* first = Facade();
  first->Inititalize();
  engine::GameObject::Create("AdsManager 2")->AddComponent<AdsManager>();
  // Gives the duplicate time to remove itself and its destruction hook time to run before the
  // provider's calls are counted.
  Step(2);
  ASSERT_EQ(engine::FindGameObject("AdsManager 2"), nullptr);
  EXPECT_EQ(provider_->Count("_OnDestroy"), 0);
  EXPECT_EQ(AdsManager::Instance(), first);
  services::ads::AppStateEventNotifier::Report(services::ads::AppState::Background);
  services::ads::SdkThreads::Notifier().WaitIdle();
  Step();
  EXPECT_EQ(provider_->appStates, std::vector<services::ads::AppState>{services::ads::AppState::Background})
      << "the registered facade still hears of the application";

  engine_->RequestQuit();
  Step();
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  EXPECT_EQ(provider_->Count("_OnDestroy"), 1) << "the registered facade tears them down on its way out";
}

TEST_F(AdsManagerTest, ApplicationStatesReachTheActiveProvidersOnTheMainThreadInOrder) {
  AdsManager* ads = Facade();
  ads->Inititalize();
  services::ads::AppStateEventNotifier::Report(services::ads::AppState::Background);
  services::ads::AppStateEventNotifier::Report(services::ads::AppState::Foreground);
  // Waits until the notifier's thread has handed over both reports. Without it the entries might
  // not be on the list yet when Step() runs, and the result would depend on timing.
  services::ads::SdkThreads::Notifier().WaitIdle();
  EXPECT_TRUE(provider_->appStates.empty()) << "not on the notifier's thread";
  Step();
  EXPECT_EQ(provider_->appStates,
            (std::vector<services::ads::AppState>{services::ads::AppState::Background,
                                                  services::ads::AppState::Foreground}));
  for (std::thread::id id : provider_->appStateThreads) EXPECT_EQ(id, engine::MainThreadId());
}

TEST_F(AdsManagerTest, DestroyingTheFacadeClearsItAndReleasesTheProviders) {
  AdsManager* ads = Facade();
  ads->Inititalize();
  // Takes effect in the frame that follows. The test's own provider_ keeps the provider alive, so
  // its record can still be read afterwards.
  engine::Destroy(ads->GetGameObject());
  Step();
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  EXPECT_EQ(provider_->Count("_OnDestroy"), 1);
  services::ads::AppStateEventNotifier::Report(services::ads::AppState::Background);
  services::ads::SdkThreads::Notifier().WaitIdle();
  Step();
  EXPECT_TRUE(provider_->appStates.empty()) << "the subscription went with the facade";
}

}  // namespace
}  // namespace ads_test
