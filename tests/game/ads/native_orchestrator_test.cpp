// The native-ad orchestrator: its priority queue, the collab ad, the native splash with its two
// layouts and the splash slot, and the full-screen follow-ups that hold back the game's result, in
// both modes (the in-game panels and the platform-side library), when they end well and when they
// cannot.
#include <gtest/gtest.h>

#include "content/ads/ads_content.h"
#include "content/ads/native_content.h"
#include "game/ads/game_native_handle.h"
#include "native_fixture.h"

namespace ads_test {
namespace {

using Priority = NativePriority;
using Case = NativeAdBridge::NativeAdCase;

class NativeOrchestratorTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    Switches().TimeDelayShowInter = -1;  // no pacing between the test's interstitials
  }

  // The facade, the loading overlay, the ad-wait screen, (the bridge,) and the orchestrator of the
  // game's content; their first frames have run.
  GameNativeHandle* Start(bool bridge = false) {
    ads_ = Facade();
    engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
    content::ads::CreateWaitScreen();
    if (bridge) bridge_ = content::ads::CreateNativeAdBridge();
    handle_ = content::ads::CreateGameNativeHandle(bridge);
    Frame();
    return handle_;
  }
  GameNativeHandle* Session(bool bridge = false, bool nonOrganic = true) {
    Start(bridge);
    GameFlowFlags::SetUseFullAds(nonOrganic);
    handle_->_InitOnOpenSession();
    if (nonOrganic) handle_->_InitNativeInter();
    return handle_;
  }
  std::vector<bool> Containers() const {
    std::vector<bool> active;
    for (const auto& c : handle_->nativeParent) active.push_back(c->ActiveSelf());
    return active;
  }
  // The game asks for an interstitial (or a rewarded video), which the network shows and closes
  // (or rewards); `results` hears what the game gets.
  void Interstitial() {
    ads_->ShowInterstitial([this](bool shown) { results_.push_back(shown ? "inter:true" : "inter:false"); },
                           "OnHomeSetting");
    RecordingAdProvider::FinishInterstitial(true);
  }
  void Rewarded() {
    ads_->ShowRewardBasedVideo([this](bool earned) { results_.push_back(earned ? "reward:true" : "reward:false"); },
                               "OnChangeSlimeAds");
    RecordingAdProvider::FinishRewarded(true);
  }
  std::vector<std::string> Calls(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& c : NativeAdLibrary::Calls())
      if (c.method == method) out.push_back(std::to_string(services::java::Arg<int32_t>(c.args, 4)));
    return out;
  }


 public:
  // For the cases of the tables.
  using NativeTest::native_;
  using NativeTest::Run;
  AdsManager* ads_ = nullptr;
  NativeAdBridge* bridge_ = nullptr;
  GameNativeHandle* handle_ = nullptr;
  std::vector<std::string> results_;
};

// --- the queue ------------------------------------------------------------------------------------

TEST_F(NativeOrchestratorTest, OnlyTheHighestQueuedContainerShowsAndADequeueActsOnALaterFrame) {
  Start();
  auto& queue = handle_->nativePriorities;

  handle_->_DequeueNative(Priority::Inter);
  handle_->nativeParent[2]->SetActive(true);
  Frame();
  EXPECT_TRUE(handle_->nativeParent[2]->ActiveSelf()) << "an empty queue touches nothing";
  handle_->nativeParent[2]->SetActive(false);

  handle_->_EnqueueNative(Priority::Banner);
  EXPECT_EQ(Containers(), (std::vector<bool>{true, false, false, false, false}));
  handle_->_EnqueueNative(Priority::Collab);
  EXPECT_EQ(Containers(), (std::vector<bool>{false, true, false, false, false}));
  handle_->nativeParent[4]->SetActive(true);
  handle_->_EnqueueNative(Priority::Collab);
  EXPECT_TRUE(handle_->nativeParent[4]->ActiveSelf()) << "queued already: no container changes";
  handle_->nativeParent[4]->SetActive(false);
  EXPECT_EQ(queue, (std::vector<Priority>{Priority::Banner, Priority::Collab}));

  handle_->_DequeueNative(Priority::Collab);
  EXPECT_EQ(Containers(), (std::vector<bool>{false, true, false, false, false})) << "not at once";
  Frame();
  EXPECT_EQ(Containers(), (std::vector<bool>{true, false, false, false, false}));

  handle_->nativeParent[3]->SetActive(true);
  handle_->_DequeueNative(Priority::Reward);  // not queued
  Frame();
  EXPECT_EQ(Containers(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(queue, std::vector<Priority>{Priority::Banner});
}

TEST_F(NativeOrchestratorTest, AnEnqueueBetweenADequeueAndItsFrameStaysOnTop) {
  Start();
  handle_->_EnqueueNative(Priority::Collab);
  handle_->_DequeueNative(Priority::Collab);
  handle_->_EnqueueNative(Priority::Inter);
  Frame();
  EXPECT_EQ(Containers(), (std::vector<bool>{false, false, true, false, false}));
}

// --- the collab ad --------------------------------------------------------------------------------

TEST_F(NativeOrchestratorTest, TheCollabAdComesOnce1618MillisecondsAfterABurstOfAsks) {
  Session();
  native_->ClearCalls();  // (the interstitial's panel loading ahead)
  handle_->_DelayShowCollab();
  Run(1.0);
  handle_->_DelayShowCollab();  // a second screen within the wait
  EXPECT_EQ(native_->Count("RequestNativeAds"), 1) << "the default panel, once";
  Run(0.59);
  EXPECT_EQ(native_->Count("RequestNativeAds"), 1);
  Run(0.06);
  EXPECT_EQ(native_->Count("RequestNativeAds"), 2) << "then the collab panel";
  Run(1);
  EXPECT_TRUE(handle_->nativeCollab->canShow);
  EXPECT_EQ(handle_->showNativeCollabCount, 1);
  EXPECT_TRUE(handle_->nativeParent[1]->ActiveSelf());
  EXPECT_FALSE(handle_->isWaitNativeCollab);

  // A click on it closes it and ends its turn in the queue; the next one's area is the real one.
  handle_->nativeCollab->ReportPress();
  Run(0.2);
  EXPECT_TRUE(handle_->collabClicked);
  EXPECT_FALSE(handle_->nativeParent[1]->ActiveSelf());
  handle_->_DelayShowCollab();
  Run(2);
  EXPECT_FALSE(handle_->nativeCollab->useFakeCollider);
  EXPECT_EQ(handle_->showNativeCollabCount, 2);
}

TEST_F(NativeOrchestratorTest, NoCollabAdBeforeTheSessionOrForAnOrganicUser) {
  Start();
  GameFlowFlags::SetUseFullAds(true);
  handle_->_DelayShowCollab();
  Run(2);
  EXPECT_EQ(native_->Count("RequestNativeAds"), 0) << "before the session";
  GameFlowFlags::SetUseFullAds(false);
  handle_->_InitOnOpenSession();
  handle_->_DelayShowCollab();
  Run(2);
  EXPECT_EQ(native_->Count("RequestNativeAds"), 0) << "organic";
  EXPECT_TRUE(handle_->isInitiated);
}

TEST_F(NativeOrchestratorTest, TheLibrarysCollabAsksForTheClickUntilOneThenAlternates) {
  Session(true);
  std::vector<std::string> cases;
  auto ask = [&] {
    handle_->_DelayShowCollab();
    Run(2.0);  // shown, impression
    cases.push_back(Calls("showNativeCollab").back());
    bridge_->HideAdCollab();
    Run(0.2);
  };
  ask();
  ask();
  EXPECT_EQ(handle_->showNativeCollabCount, 2);
  NativeAdLibrary::SendCallback("onAdClicked", "nativeCollab", "");  // the player taps the second one
  Settle();
  EXPECT_TRUE(handle_->collabClicked);
  ask();  // count 2: CountDount
  ask();  // count 3: Default
  ask();  // count 4: CountDount
  EXPECT_EQ(cases, (std::vector<std::string>{"2", "2", "3", "1", "3"}));
  EXPECT_EQ(handle_->showNativeCollabCount, 5);
}

// --- the native splash ----------------------------------------------------------------------------

TEST_F(NativeOrchestratorTest, TheSplashSlotCountsWhenItsAdLoadsAndAtOnceForAnOrganicUser) {
  settings_->useNativeSplash = true;
  settings_->useMrectSplash = false;
  Start();
  GameFlowFlags::SetUseFullAds(false);
  ads_->RequestNativeSplashCallBack();  // the network's start-up asks for the splash ad
  EXPECT_EQ(ads_->StepLoadSplash(), 1) << "organic: no ad to wait for";
  EXPECT_EQ(native_->Count("RequestNativeAds"), 0);

  GameFlowFlags::SetUseFullAds(true);
  ads_->RequestNativeSplashCallBack();
  EXPECT_EQ(native_->Count("RequestNativeAds"), 1);
  EXPECT_EQ(ads_->StepLoadSplash(), 1);
  Run(1);
  EXPECT_EQ(ads_->StepLoadSplash(), 2) << "the splash ad loaded";
}

TEST_F(NativeOrchestratorTest, TheMrecSplashIsAskedForAtMostOnceASecondAndNeverForAnOrganicUser) {
  Start();  // the MREC splash on, the native splash off
  handle_->RequestNativeSplash();
  EXPECT_EQ(native_->Count("RequestMrectSplash"), 0) << "organic";
  GameFlowFlags::SetUseFullAds(true);
  handle_->RequestNativeSplash();
  engine::Time::SetTimeScale(0);  // the limit counts real time
  Run(0.9);
  handle_->RequestNativeSplash();
  EXPECT_EQ(native_->Count("RequestMrectSplash"), 1);
  Run(0.2);
  handle_->RequestNativeSplash();
  EXPECT_EQ(native_->Count("RequestMrectSplash"), 2);
}

// Organic users see the splash card with its parts in their order, a tinted background and a low
// button, and only when shown... which they never are; others get the parts turned round, white, a
// tall button, and a click area moved by offsetFullAds.
TEST_F(NativeOrchestratorTest, TheSplashLayoutDependsOnTheUserKind) {
  settings_->useNativeSplash = true;
  settings_->useMrectSplash = false;
  Start();
  auto order = [&] {
    std::vector<std::string> names;
    engine::Transform* column = handle_->splashChildSort[0]->Parent();
    for (int i = 0; i < column->ChildCount(); ++i) names.push_back(column->GetChild(i)->GetGameObject()->Name());
    return names;
  };
  GameFlowFlags::SetUseFullAds(false);
  handle_->ShowMrectBanner();
  EXPECT_EQ(order(), (std::vector<std::string>{"Media", "Details", "Call"}));
  EXPECT_EQ(handle_->bgNativeSplash->Color(), handle_->bgNativeColor);
  EXPECT_FLOAT_EQ(handle_->callToActionBtn->SizeDelta().y, 120);
  EXPECT_FALSE(handle_->nativeSplashParent->ActiveSelf()) << "hidden although shown";
  EXPECT_EQ(handle_->slpashFakeCollider->Offset(), (engine::Vector2{}));

  GameFlowFlags::SetUseFullAds(true);
  handle_->ShowMrectBanner();
  EXPECT_EQ(order(), (std::vector<std::string>{"Call", "Details", "Media"}));
  EXPECT_EQ(handle_->bgNativeSplash->Color(), engine::Color::White());
  EXPECT_FLOAT_EQ(handle_->callToActionBtn->SizeDelta().y, 180);
  EXPECT_TRUE(handle_->nativeSplashParent->ActiveSelf());
  EXPECT_EQ(handle_->slpashFakeCollider->Offset(), handle_->offsetFullAds);
  handle_->HideMrectBanner();
  EXPECT_FALSE(handle_->nativeSplashParent->ActiveSelf());
}

// --- full-screen follow-ups -----------------------------------------------------------------------

TEST_F(NativeOrchestratorTest, AnOrganicUserGetsNoFollowUpsAndTheSplashWaitEndsAtOnce) {
  settings_->useOpenAdSplash = true;
  Session(false, false);
  handle_->_InitNativeInter();
  EXPECT_FALSE(handle_->nativeInterInitiated);
  EXPECT_TRUE(services::firebase::FirebaseAnalytics::Events().empty()) << "not even the tracker event";
  Interstitial();
  Frames(2);
  EXPECT_EQ(results_, std::vector<std::string>{"inter:true"}) << "straight to the game";
  GameFlowFlags::SetWaitSplashAds(true);
  ads_->_SplashAdsShowCompleteCallBack();
  Frame();
  EXPECT_FALSE(GameFlowFlags::waitSplashAds());
  EXPECT_EQ(native_->Count("RequestNativeAds"), 0);
}

TEST_F(NativeOrchestratorTest, TheFollowUpsAreInstalledOnceForANonOrganicUser) {
  Session();
  handle_->_InitNativeInter();
  EXPECT_TRUE(handle_->nativeInterInitiated);
  int trackers = 0;
  for (const auto& e : services::firebase::FirebaseAnalytics::Events()) trackers += e.name == "appflyer_tracker";
  EXPECT_EQ(trackers, 1);
  EXPECT_EQ(native_->Count("RequestNativeAds"), 1) << "the interstitial's panel loads ahead";
}

// In panel mode: a loaded panel shows at once and the game hears of its interstitial when the panel
// closes; one that is not loaded is waited for behind the ad-wait screen for 5 s, and the game goes
// on when it does not come, also when every unit fails or the facade refuses it.
TEST_F(NativeOrchestratorTest, APanelFollowUpDeliversTheGamesResultExactlyOnce) {
  struct Row {
    const char* name;
    std::function<void(NativeOrchestratorTest&)> arrange;
    bool shows;
    double endsAfter;  // seconds from the interstitial's close to the game's result
  };
  const std::vector<Row> rows = {
      {"loaded ahead", [](NativeOrchestratorTest&) {}, true, 0},
      {"loads during the wait", [](NativeOrchestratorTest& t) { t.handle_->nativeInter->canShow = false; }, true, 0},
      {"every unit fails", [](NativeOrchestratorTest& t) {
         t.handle_->nativeInter->canShow = false;
         ASSERT_TRUE(services::Sandbox::MergeText(R"({"ads": {"units": {"unit-Inter": {"fill": false}}}})").ok);
       }, false, 5},
      {"the facade refuses", [](NativeOrchestratorTest& t) {
         t.handle_->nativeInter->canShow = false;
         t.native_->refuseNative = true;
       }, false, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    results_.clear();
    services::Sandbox::Reset();
    services::ads::AdsSandbox::Register();
    Session();
    Run(1);  // the preload
    row.arrange(*this);
    int showing = 0, ended = 0;
    handle_->_onNativeFullShowing = [&](bool on) { (on ? showing : ended) += 1; };
    Interstitial();
    Frame();
    EXPECT_EQ(showing, 1);
    Run(0.9);
    EXPECT_EQ(handle_->nativeParent[2]->ActiveSelf(), row.shows);
    EXPECT_EQ(handle_->nativeInter->GetGameObject()->ActiveInHierarchy(), row.shows);
    if (row.shows) {
      EXPECT_TRUE(results_.empty()) << "held back while the ad is up";
      Run(5);
      EXPECT_TRUE(results_.empty()) << "the first show's button waits for a click";
      handle_->nativeInter->ReportPress();  // the click closes it
      Run(0.2);
    } else {
      Run(row.endsAfter - 1.2);
      EXPECT_TRUE(results_.empty());
      Run(0.5);
    }
    EXPECT_EQ(results_, std::vector<std::string>{"inter:true"});
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(handle_->isLoadingNativeFull);
    Run(10);
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_FALSE(handle_->nativeParent[2]->ActiveSelf());
    engine::Destroy(handle_->GetGameObject());
    engine::Destroy(ads_->GetGameObject());
    Frame();
    native_->refuseNative = false;
  }
}

TEST_F(NativeOrchestratorTest, APanelOfTheOtherKindLoadingDuringAWaitDoesNotEndIt) {
  Session();
  Run(1);
  handle_->nativeInter->canShow = false;
  Interstitial();
  Frame();
  EXPECT_TRUE(handle_->isLoadingNativeFull);
  handle_->RequestNativeReward();
  Run(1);  // the reward panel loads, the interstitial's too
  EXPECT_FALSE(handle_->nativeParent[3]->ActiveSelf());
  EXPECT_TRUE(handle_->nativeParent[2]->ActiveSelf());
}

TEST_F(NativeOrchestratorTest, ARewardedFollowUpHoldsTheRewardUntilItsPanelCloses) {
  Session();
  Rewarded();
  Frame();
  Run(1.5);
  EXPECT_TRUE(handle_->nativeParent[3]->ActiveSelf());
  EXPECT_TRUE(results_.empty());
  handle_->nativeReward->ReportPress();
  Run(0.2);
  EXPECT_EQ(results_, std::vector<std::string>{"reward:true"});
}

// The library's full-screen follow-up ends with its close, its failure, a request that cannot go
// out or the bridge's time-out; the game hears of its interstitial once in every case.
TEST_F(NativeOrchestratorTest, TheLibrarysFollowUpDeliversTheGamesResultExactlyOnce) {
  struct Row {
    const char* name;
    std::function<void(NativeOrchestratorTest&)> arrange;
    double endsAfter;
  };
  const std::vector<Row> rows = {
      {"closed after 3 s", [](NativeOrchestratorTest&) {}, 3.2},
      {"no fill", [](NativeOrchestratorTest&) {
         NativeLibraryScript s;
         s.kinds["nativeFull"].fill = false;
         NativeAdLibrary::SetScript(s);
       }, 0.2},
      {"no library", [](NativeOrchestratorTest&) {
         NativeLibraryScript s;
         s.missingClass = true;
         NativeAdLibrary::SetScript(s);
       }, 0},
      {"the call throws", [](NativeOrchestratorTest&) {
         NativeLibraryScript s;
         s.throwOn = {"showNativeFull"};
         NativeAdLibrary::SetScript(s);
       }, 0},
      {"no answer", [](NativeOrchestratorTest&) {
         NativeLibraryScript s;
         s.kinds["nativeFull"].loadDelay = 3600;
         NativeAdLibrary::SetScript(s);
       }, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    results_.clear();
    NativeAdLibrary::Reset();
    row.arrange(*this);
    Session(true);
    Interstitial();
    Frame();
    if (row.endsAfter > 0) {
      EXPECT_TRUE(results_.empty());
      EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game stands still under the ad";
      Run(row.endsAfter - 0.1);
      EXPECT_TRUE(results_.empty());
      Run(0.3);
    }
    EXPECT_EQ(results_, std::vector<std::string>{"inter:true"});
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    NativeAdLibrary::SendCallback("onAdClosed", "nativeFull", "late");
    Run(1);
    EXPECT_EQ(results_.size(), 1u) << "a late answer delivers nothing more";
    engine::Destroy(handle_->GetGameObject());
    engine::Destroy(bridge_->GetGameObject());
    engine::Destroy(ads_->GetGameObject());
    Frame();
  }
}

TEST_F(NativeOrchestratorTest, TheLibrarysFollowUpCasesFollowItsImpressions) {
  Switches().nativeFullShowTimer = 1;
  Session(true);
  for (int i = 0; i < 4; ++i) {
    Interstitial();
    Run(4);  // shown, impression, closed
  }
  Rewarded();
  Run(4);
  std::vector<int> cases;
  for (const auto& c : NativeAdLibrary::Calls())
    if (c.method == "showNativeFull") cases.push_back(services::java::Arg<int32_t>(c.args, 1));
  EXPECT_EQ(cases, (std::vector<int>{2, 1, 3, 1, 2})) << "ForceClick, Default, CountDount, Default; the reward's own";
  EXPECT_FLOAT_EQ(handle_->nativeFullInterShowSuccess, 4);
  EXPECT_FLOAT_EQ(handle_->nativeFullRewardShowSuccess, 1);
  EXPECT_EQ(results_.size(), 5u);
}

// The splash ad's follow-up ends the start-up's splash-ad wait when it closes, fails or cannot go
// out, in both modes.
TEST_F(NativeOrchestratorTest, TheSplashFollowUpEndsTheSplashWait) {
  struct Row {
    const char* name;
    bool bridge;
    std::function<void(NativeOrchestratorTest&)> arrange;
    std::function<void(NativeOrchestratorTest&)> end;
  };
  auto none = [](NativeOrchestratorTest&) {};
  const std::vector<Row> rows = {
      {"library: closed", true, none, [](NativeOrchestratorTest& t) { t.Run(4); }},
      {"library: missing", true, [](NativeOrchestratorTest&) {
         NativeLibraryScript s;
         s.missingClass = true;
         NativeAdLibrary::SetScript(s);
       }, none},
      {"panel: closed", false, none, [](NativeOrchestratorTest& t) {
         t.Run(1);
         EXPECT_TRUE(t.handle_->nativeParent[4]->ActiveSelf());
         EXPECT_TRUE(GameFlowFlags::waitSplashAds());
         t.handle_->nativeFullSplash->OnClose();
       }},
      {"panel: every unit fails", false, [](NativeOrchestratorTest&) {
         ASSERT_TRUE(services::Sandbox::MergeText(R"({"ads": {"units": {"unit-SplashFull": {"fill": false}}}})").ok);
       }, [](NativeOrchestratorTest& t) { t.Run(1); }},
      {"panel: refused", false, [](NativeOrchestratorTest& t) { t.native_->refuseNative = true; }, none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NativeAdLibrary::Reset();
    services::Sandbox::Reset();
    services::ads::AdsSandbox::Register();
    settings_->useOpenAdSplash = true;
    Start(row.bridge);
    row.arrange(*this);
    GameFlowFlags::SetUseFullAds(true);
    handle_->_InitOnOpenSession();
    GameFlowFlags::SetWaitSplashAds(true);
    ads_->_SplashAdsShowCompleteCallBack();
    Frame();
    row.end(*this);
    Frame();
    EXPECT_FALSE(GameFlowFlags::waitSplashAds());
    engine::Destroy(handle_->GetGameObject());
    if (bridge_ != nullptr) engine::Destroy(bridge_->GetGameObject());
    engine::Destroy(ads_->GetGameObject());
    bridge_ = nullptr;
    Frame();
    native_->refuseNative = false;
  }
}

// Without a native follow-up for the splash ad (native ads off, or a splash format that brings none
// in this mode), the splash ad's own end ends the start-up's wait.
TEST_F(NativeOrchestratorTest, WithoutASplashFollowUpTheSplashAdsEndEndsTheWait) {
  struct Row {
    const char* name;
    bool nativeOn;
  };
  for (const Row& row : {Row{"native ads off", false}, Row{"the interstitial splash in panel mode", true}}) {
    SCOPED_TRACE(row.name);
    Switches().UseNative = row.nativeOn;
    settings_->useInterSplash = true;
    settings_->useOpenAdSplash = settings_->useOpenAdsInter = false;
    Session();
    GameFlowFlags::SetWaitSplashAds(true);
    ads_->_SplashAdsShowCompleteCallBack();
    Frame();
    EXPECT_FALSE(GameFlowFlags::waitSplashAds());
    EXPECT_EQ(handle_->isInitiated, row.nativeOn);
    engine::Destroy(handle_->GetGameObject());
    engine::Destroy(ads_->GetGameObject());
    Frame();
  }
}

TEST_F(NativeOrchestratorTest, WithAppOpenFollowUpsTheGameGoesOnWhileTheAppOpenAdIsUp) {
  settings_->useNativeInter = false;
  settings_->useOpenAdsInter = true;
  Session();
  Interstitial();
  Frame();
  EXPECT_EQ(native_->Count("ShowOpenAds"), 1);
  Frame();
  EXPECT_EQ(results_, std::vector<std::string>{"inter:true"});
}

TEST_F(NativeOrchestratorTest, ASecondOrchestratorRemovesItselfAndTheFirstKeepsServing) {
  Start();
  GameNativeHandle* first = handle_;
  const engine::Ref<GameNativeHandle> second(content::ads::CreateGameNativeHandle());
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(GameNativeHandle::Instance(), first);
}

}  // namespace
}  // namespace ads_test
