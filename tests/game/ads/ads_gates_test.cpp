// The facade's gates with the remote switches of the analytics handler: which switch, start and
// provider state each operation waits for; the delay clock; the full-screen results; banners and
// MRECs with the start-up's "game loaded" flag.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "ads_fixture.h"
#include "game/ads/ad_placements.h"
#include "game/ads/game_flow_flags.h"

namespace ads_test {
namespace {

// What holds an operation back in one case of the gate table.
enum class Blocker { None, Master, NotStarted, NotInitialised, Inter, Reward, Mrec, Native, OpenAds, Banner, OpenAdSplash };

// The returned words finish the failure message "<operation> with ...", so each reads as a noun
// phrase. The switch has no default, and every enumerator has its own case.
const char* Name(Blocker b) {
  switch (b) {
    case Blocker::None: return "nothing";
    case Blocker::Master: return "the master switch off";
    case Blocker::NotStarted: return "before Inititalize";
    case Blocker::NotInitialised: return "the provider not initialised";
    case Blocker::Inter: return "UseInter off";
    case Blocker::Reward: return "UseReward off";
    case Blocker::Mrec: return "UseMrecBanner off";
    case Blocker::Native: return "UseNative off";
    case Blocker::OpenAds: return "UseOpenAds off";
    case Blocker::Banner: return "UseSmallBanner off";
    case Blocker::OpenAdSplash: return "the setting useOpenAdSplash off";
  }
  // Only a value outside the enumerators gets here. The return also gives the function a result on
  // every path.
  return "?";
}

// Each call of Open replaces the engine, the clock, the provider and the data folder. A facade
// pointer or a changed switch from before the call therefore means nothing after it, and tests
// that loop over cases must take the new pointer each time.
class GatesTest : public AdsTest {
 protected:
  // A fresh engine with a facade whose every gate is open except `blocker`: every switch on, a
  // negative interstitial delay (the clock holds nothing back), the splash app-open setting on,
  // the provider started and initialised, the game loaded.
  AdsManager* Open(Blocker blocker = Blocker::None) {
    // GoogleTest has already run SetUp before the test body, so the fixture is taken down first.
    // Otherwise the earlier temporary folder would stay on disk and shared state would carry over
    // between cases. GoogleTest's own final TearDown then pairs with the last SetUp made here.
    TearDown();
    SetUp();
    FirebaseRemoteData& s = Switches();
    s.TimeDelayShowInter = -1;
    s.forceAdEnabled = blocker != Blocker::Master;
    s.UseInter = blocker != Blocker::Inter;
    s.UseReward = blocker != Blocker::Reward;
    s.UseMrecBanner = blocker != Blocker::Mrec;
    s.UseNative = blocker != Blocker::Native;
    s.UseOpenAds = blocker != Blocker::OpenAds;
    s.UseSmallBanner = blocker != Blocker::Banner;
    auto settings = std::make_shared<AdsSetting>();
    settings->useOpenAdSplash = blocker != Blocker::OpenAdSplash;
    AdsManager* ads = MakeFacade(std::make_shared<RecordingAdProvider>(), settings);
    // MakeFacade leaves the facade before its first frame, so one frame runs here before the
    // provider is set up and started.
    Step();
    // This has to be set before Inititalize, because it decides whether the start also leaves the
    // provider initialised. NotInitialised thus means started but not ready, while NotStarted
    // means that Inititalize was not called at all.
    provider_->startsAtOnce = blocker != Blocker::NotInitialised;
    if (blocker != Blocker::NotStarted) ads->Inititalize();
    GameFlowFlags::SetGameLoaded(true);
    // Whatever the start asked of the provider is dropped here. Tests can then expect a count of
    // exactly 1, or compare the whole call list, and see only their own operations.
    provider_->ClearCalls();
    return ads;
  }
};

// Every operation is tried against every blocker, which checks both directions: a listed gate must
// stop the operation, and a blocker that is not listed must not. A gate added to or removed from
// the facade therefore needs the same change in its row.
TEST_F(GatesTest, EachOperationReachesTheProviderExactlyWhenItsOwnGatesAreOpen) {
  using B = Blocker;
  // The set names the blockers that must hold the operation back. NotStarted and NotInitialised
  // are separate entries, since many operations need only the start.
  struct Operation {
    const char* name;
    std::set<Blocker> gates;
    // Runs the operation; true when it reached the provider.
    std::function<bool(AdsManager*, RecordingAdProvider&)> run;
  };
  // Wraps an operation without a result of its own: it counts as having reached the provider when
  // exactly one call of the given text was recorded, so a doubled call fails as well. Both
  // captures are copies because the returned function outlives this call. The text is a literal,
  // so holding its pointer is enough.
  auto called = [](const char* call, std::function<void(AdsManager*)> op) {
    return [call, op](AdsManager* ads, RecordingAdProvider& p) {
      op(ads);
      return p.Count(call) == 1;
    };
  };
  // Queries hand back their own answer, the other rows look for a recorded call. Being held back
  // does not have to mean silence: with UseSmallBanner off, ShowSmallBanner sends HideBanner,
  // which is not the expected ShowBanner and so counts as not reached. The gates of related
  // operations can differ too. IsInterstitialLoaded ignores UseInter while ShowInterstitial needs
  // it, so a true answer from the first does not promise a show.
  const Operation operations[] = {
      {"IsInterSplashReady", {B::Master, B::Inter, B::NotStarted},
       [](AdsManager* ads, RecordingAdProvider&) { return ads->IsInterSplashReady(); }},
      {"ShowInterSplash", {B::Master, B::Inter, B::NotStarted}, called("ShowInterSplash", [](AdsManager* a) { a->ShowInterSplash(); })},
      {"RequestMrectSplash", {B::Master, B::Mrec, B::NotStarted},
       called("RequestMrectSplash(true)", [](AdsManager* a) { a->RequestMrectSplash(); })},
      {"ShowMrectSplash", {B::Master, B::Mrec, B::NotStarted}, called("ShowMrecSplash", [](AdsManager* a) { a->ShowMrectSplash(); })},
      {"HideMrectSplash", {B::Master, B::Mrec, B::NotStarted}, called("HideMrectSplash", [](AdsManager* a) { a->HideMrectSplash(); })},
      {"DestroyMrectSplash", {B::Master, B::Mrec, B::NotStarted},
       called("DestroyMrectSplash", [](AdsManager* a) { a->DestroyMrectSplash(); })},
      {"IsOpenAdSplashReady", {B::Master, B::NotStarted},
       [](AdsManager* ads, RecordingAdProvider&) { return ads->IsOpenAdSplashReady(); }},
      {"ShowOpenAdSplash", {B::Master, B::OpenAdSplash, B::NotStarted},
       called("ShowOpenAdSplash", [](AdsManager* a) { a->ShowOpenAdSplash(); })},
      {"IsInterstitialLoaded", {B::Master, B::NotStarted},
       [](AdsManager* ads, RecordingAdProvider&) { return ads->IsInterstitialLoaded(); }},
      {"RequestInterstitial", {B::Master, B::Inter, B::NotStarted},
       called("RequestInterstitial(everyWhere)", [](AdsManager* a) { a->RequestInterstitial(AdPlacements::everyWhere); })},
      {"ShowInterstitial", {B::Master, B::NotStarted, B::Inter, B::NotInitialised},
       called("ShowInterstitial(OnHomeSetting)",
              [](AdsManager* a) { a->ShowInterstitial([](bool) {}, AdPlacements::OnHomeSetting); })},
      {"IsRewardBasedVideoLoaded", {B::Master, B::NotStarted},
       [](AdsManager* ads, RecordingAdProvider&) { return ads->IsRewardBasedVideoLoaded(); }},
      {"RequestRewardBasedVideo", {B::Master, B::NotStarted, B::Reward},
       called("RequestRewardedVideo(everyWhere)", [](AdsManager* a) { a->RequestRewardBasedVideo(AdPlacements::everyWhere); })},
      {"ShowRewardBasedVideo (no master switch)", {B::NotStarted, B::Reward, B::NotInitialised},
       called("ShowRewardedVideo(OnChangeSlimeAds)",
              [](AdsManager* a) { a->ShowRewardBasedVideo([](bool) {}, AdPlacements::OnChangeSlimeAds); })},
      {"ShowSmallBanner", {B::Master, B::NotStarted, B::Banner}, called("ShowBanner", [](AdsManager* a) { a->ShowSmallBanner(); })},
      {"HideSmallBanner", {B::NotStarted, B::Banner}, called("HideBanner", [](AdsManager* a) { a->HideSmallBanner(); })},
      {"DestroyBanner", {B::NotStarted, B::Banner}, called("DestroyBanner", [](AdsManager* a) { a->DestroyBanner(); })},
      {"RequestMrectDefaultAds", {B::Mrec, B::NotStarted, B::NotInitialised},
       called("RequestMrectDefaultAds", [](AdsManager* a) { a->RequestMrectDefaultAds(); })},
      {"ShowMrectDefault", {B::Master, B::Mrec, B::NotStarted},
       called("ShowMrecDefault(everyWhere)",
              [](AdsManager* a) { a->ShowMrectDefault(RectanglePosition::None, {}, AdPlacements::everyWhere); })},
      {"HideMrectDefault", {B::Mrec, B::NotStarted, B::NotInitialised},
       called("HideMrecDefault", [](AdsManager* a) { a->HideMrectDefault(); })},
      {"GetAdmobMrectKeyID", {B::Mrec, B::NotStarted, B::NotInitialised},
       [](AdsManager* ads, RecordingAdProvider&) { return ads->GetAdmobMrectKeyID(MrectType::collab_home) != nullptr; }},
      {"RequestNativeAds", {B::Master, B::Native, B::NotStarted, B::NotInitialised},
       called("RequestNativeAds", [](AdsManager* a) { a->RequestNativeAds(nullptr); })},
      {"IsOpenAdsReady", {B::Master, B::OpenAds, B::NotStarted},
       [](AdsManager* ads, RecordingAdProvider&) { return ads->IsOpenAdsReady(); }},
      {"ShowOpenAds", {B::Master, B::OpenAds, B::NotStarted}, called("ShowOpenAds", [](AdsManager* a) { a->ShowOpenAds(); })},
      {"UseHideApp", {B::Master, B::NotStarted},
       [](AdsManager* ads, RecordingAdProvider& p) {
         // This operation is seen through a flag on the provider instead of a recorded call. Open
         // makes a new provider for each case, so a true value cannot be left over from the case
         // before.
         ads->UseHideApp(true);
         return p.hideApp.load();
       }},
      {"OnAdPaid (no master switch)", {B::NotStarted},
       called("OnAdPaid(mrect_banner)", [](AdsManager* a) { a->OnAdPaid("mrect_banner", services::ads::AdValue(120, "USD")); })},
  };
  // None comes along to prove that the operation gets through at all with everything open. The
  // list is kept by hand, so a new Blocker is tested only once it is added here.
  const Blocker blockers[] = {B::None, B::Master, B::NotStarted, B::NotInitialised, B::Inter, B::Reward,
                              B::Mrec, B::Native, B::OpenAds, B::Banner, B::OpenAdSplash};
  for (const Operation& op : operations) {
    for (Blocker b : blockers) {
      // A new facade for each pair keeps the calls and pending callbacks of one case out of the
      // next.
      AdsManager* ads = Open(b);
      const bool reached = op.run(ads, *provider_);
      // With UseReward off, for example, ShowInterstitial does not list Reward, so count is 0 and
      // the call must arrive. ShowRewardBasedVideo lists it, so count is 1 and the call must not.
      EXPECT_EQ(reached, op.gates.count(b) == 0) << op.name << " with " << Name(b);
    }
  }
}

TEST_F(GatesTest, TheDelayClockHoldsInterstitialsBackForTheRemoteDelayAfterEachRestart) {
  AdsManager* ads = Open();
  Switches().TimeDelayShowInter = 30;
  // Open started the facade with a delay of -1. Writing 30 to the switch does not move the end
  // time already set, so the clock has to be restarted for the new delay to count.
  ads->ResetInterstitialDelayTime();
  std::vector<bool> results;
  auto request = [&] { ads->ShowInterstitial([&](bool shown) { results.push_back(shown); }, AdPlacements::OnRefreshInGame); };

  clock_->Advance(10);
  // Clears what the start logged, so that the log checks below can be met only by this one
  // request.
  engine::Log::ClearEntries();
  request();
  // The refusal is reported to the game on a later drain, not inside ShowInterstitial, so a frame
  // must run before the result can be compared.
  Step();
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_EQ(provider_->Count("ShowInterstitial"), 0);
  // Logged with the clock in decimal seconds: the delay ends 30 s after the restart, 10 s have run.
  const double start = 1767225600.0;
  // Only whole seconds are compared, 1767225600 + 30 = 1767225630. The frame run by Open has
  // already moved the clock 0.02 s past the start, so the exact end time has a fraction.
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Interstitial Time: " + std::to_string(static_cast<int64_t>(start) + 30),
                                    engine::LogLevel::Info));
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Extra condition interstitial state: False", engine::LogLevel::Info));

  clock_->Advance(21);
  request();
  // No frame is needed before this check: the provider is called inside the request, and only the
  // answer to the game waits for a drain.
  EXPECT_EQ(provider_->Count("ShowInterstitial"), 1) << "31 s after the restart, with one loaded";

  // A close restarts the clock (the provider's call): the next request waits the delay again.
  ads->ResetInterstitialDelayTime();
  clock_->Advance(29);
  // 29 s is still short of the 30 s delay. The count runs on through the test, so staying at 1
  // means that this request was held back.
  request();
  EXPECT_EQ(provider_->Count("ShowInterstitial"), 1);
  // The delay is read live: a shorter remote delay counts at the next restart.
  Switches().TimeDelayShowInter = 5;
  ads->ResetInterstitialDelayTime();
  clock_->Advance(6);
  // 6 s have passed since the last restart, more than the new delay of 5 s but far less than the
  // old 30 s, so only the new value can let this request through.
  request();
  EXPECT_EQ(provider_->Count("ShowInterstitial"), 2);
}

TEST_F(GatesTest, ARemoteDelayThatIsNoNumberCountsAsThirtySecondsAndANegativeOneStands) {
  struct Case {
    float remote;
    float used;
  };
  // Negative infinity falls back to 30 like the other values that are not finite, although a
  // finite negative value is kept. The expected values are all exact in a float, so comparing them
  // with equality works.
  const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), 30},
                        {std::numeric_limits<float>::infinity(), 30},
                        {-std::numeric_limits<float>::infinity(), 30},
                        {-5, -5},
                        {12.5f, 12.5f}};
  for (const Case& c : cases) {
    AdsManager* ads = Open();
    Switches().TimeDelayShowInter = c.remote;
    EXPECT_EQ(ads->InterstitialShowingDelay(), c.used) << c.remote;
    ads->ResetInterstitialDelayTime();
    clock_->Advance(29);
    // 29 s after the restart the clock is open only for delays below 29: 12.5 and -5 give true,
    // the fallback of 30 gives false.
    EXPECT_EQ(ads->CheckInterstitialTime(), c.used < 29) << c.remote;
  }
}

TEST_F(GatesTest, WithoutALoadedInterstitialOnlyTheTeaBreakLetsTheRequestThrough) {
  for (bool teaBreak : {true, false}) {
    AdsManager* ads = Open();
    // The setting is changed after the start and still decides the requests below, so the facade
    // reads it at each request rather than once at Inititalize.
    ads->GetAdsSetting()->useTeaBrake = teaBreak;
    provider_->interstitialLoaded = false;
    provider_->rewardedLoaded = false;
    ads->ShowInterstitial([](bool) {}, AdPlacements::OnChangeDecorationNormal);
    ads->ShowRewardBasedVideo([](bool) {}, AdPlacements::OnChangeDecorationAds);
    // With the tea break on, the request goes to the provider even though nothing is loaded. With
    // it off, the facade stops it. The rewarded video follows the same rule.
    EXPECT_EQ(provider_->Count("ShowInterstitial"), teaBreak ? 1 : 0);
    EXPECT_EQ(provider_->Count("ShowRewardedVideo"), teaBreak ? 1 : 0);
  }
}

TEST_F(GatesTest, ExtraConditionsRunInOrderAndTheFirstFalseStopsThem) {
  AdsManager* ads = Open();
  std::vector<std::string> asked;
  // The clock's condition was added by Inititalize, ahead of these two, and lets the request pass
  // because of the delay of -1. With a running delay this function would not be asked at all.
  ads->ExtraInterstitialReadyConditions.Add([&] {
    asked.push_back("first");
    return false;
  });
  ads->ExtraInterstitialReadyConditions.Add([&] {
    asked.push_back("second");
    return true;
  });
  ads->ShowInterstitial([](bool) {}, AdPlacements::OnPassStepInGame);
  EXPECT_EQ(asked, (std::vector<std::string>{"first"}));
  EXPECT_EQ(provider_->Count("ShowInterstitial"), 0);
  // The delay clock Inititalize added is one of them, removed by the same pair.
  EXPECT_TRUE(ads->ExtraInterstitialReadyConditions.Remove(ads, &AdsManager::CheckInterstitialTime));

  // A banner condition that says no leaves the banner as it is.
  AdsManager::ExtraBannerReadyConditions().Add([] { return false; });
  // A refusing condition differs from a switch that is off: the switch turns the request into
  // HideBanner, while the condition sends neither a show nor a hide.
  ads->ShowSmallBanner();
  // The message part of the macro is evaluated only when the check fails, so front() is not called
  // on an empty list. The check also covers the interstitial refused above, which must have left
  // no call either.
  EXPECT_TRUE(provider_->Calls().empty()) << provider_->Calls().front();
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Extra condition banner state: False", engine::LogLevel::Info));
}

// When the facade has started but may not show, it sends a hide in place of the show, so a
// repeated show request also takes down an ad that is no longer allowed.
TEST_F(GatesTest, BannersAndTheDefaultMrecShowOnlyOnceTheGameHasLoadedAndHideOtherwise) {
  struct Case {
    const char* name;
    bool gameLoaded;
    Blocker blocker;
    const char* banner;  // what ShowSmallBanner asks of the provider
    const char* mrec;    // what ShowMrectDefault asks
  };
  const Case cases[] = {
      {"loaded, switches on", true, Blocker::None, "ShowBanner", "ShowMrecDefault(OnHome)"},
      {"the game not loaded yet", false, Blocker::None, "HideBanner", "HideMrecDefault"},
      {"UseSmallBanner off", true, Blocker::Banner, "HideBanner", "ShowMrecDefault(OnHome)"},
      {"UseMrecBanner off", true, Blocker::Mrec, "ShowBanner", "HideMrecDefault"},
  };
  for (const Case& c : cases) {
    AdsManager* ads = Open(c.blocker);
    // Open always marks the game as loaded, so the case's own value has to be set after it.
    GameFlowFlags::SetGameLoaded(c.gameLoaded);
    ads->ShowSmallBanner();
    ads->ShowMrectDefault(RectanglePosition::TopLeft, {3, -4}, "OnHome");
    // The whole list is compared, so each request must lead to exactly one call, in this order.
    // UseSmallBanner off, for example, gives HideBanner and then ShowMrecDefault(OnHome): one
    // format's switch does not touch the other.
    EXPECT_EQ(provider_->Calls(), (std::vector<std::string>{c.banner, c.mrec})) << c.name;
    // Position and offset travel only with a show, so there is nothing to compare when the MREC
    // was hidden.
    if (std::string(c.mrec) != "HideMrecDefault") {
      EXPECT_EQ(provider_->lastMrecPosition, RectanglePosition::TopLeft);
      EXPECT_EQ(provider_->lastMrecOffset, (Vector2Int{3, -4}));
    }
  }
  // Before the start nothing reaches a provider, loaded or not.
  AdsManager* ads = Open(Blocker::NotStarted);
  ads->ShowSmallBanner();
  ads->ShowMrectDefault(RectanglePosition::None, {}, AdPlacements::everyWhere);
  EXPECT_TRUE(provider_->Calls().empty());
}

TEST_F(GatesTest, ALoadedSplashInterstitialIsNotReadyWhileTheInterstitialSwitchIsOff) {
  AdsManager* ads = Open();
  EXPECT_TRUE(ads->IsInterSplashReady());
  Switches().UseInter = false;
  // The provider still has the ad loaded. The false answer below therefore comes from the facade's
  // switch and not from a missing ad.
  EXPECT_TRUE(provider_->IsInterstitialSplashLoaded());
  EXPECT_FALSE(ads->IsInterSplashReady()) << "the start-up does not wait for it";
  // The show checks the switch itself and does not rely on the caller having asked
  // IsInterSplashReady first.
  ads->ShowInterSplash();
  EXPECT_EQ(provider_->Count("ShowInterSplash"), 0);
}

TEST_F(GatesTest, TheMasterSwitchOffAfterTheStartRefusesEverythingButTheRewardedVideo) {
  AdsManager* ads = Open();
  // Here the start ran with the switch on and the switch changes later, unlike Blocker::Master,
  // which has it off from the beginning. The gates must therefore read it at each call.
  Switches().forceAdEnabled = false;
  // Starts as true so that the false expected at the end can only have come from the callback.
  bool interResult = true;
  ads->ShowInterstitial([&](bool shown) { interResult = shown; }, AdPlacements::OnRefreshInGame);
  ads->ShowSmallBanner();
  ads->ShowMrectDefault(RectanglePosition::None, {}, AdPlacements::everyWhere);
  ads->ShowMrectSplash();
  ads->ShowInterSplash();
  ads->ShowOpenAdSplash();
  ads->ShowOpenAds();
  EXPECT_FALSE(ads->IsOpenAdSplashReady() || ads->IsInterSplashReady() || ads->IsOpenAdsReady());
  // An empty list also rules out hides: with the master switch off, the banner and MREC requests
  // send nothing, unlike when their own switch is off.
  EXPECT_TRUE(provider_->Calls().empty());
  ads->ShowRewardBasedVideo([](bool) {}, AdPlacements::OnChangeSlimeAds);
  EXPECT_EQ(provider_->Calls(), (std::vector<std::string>{"ShowRewardedVideo(OnChangeSlimeAds)"}));
  Step();
  EXPECT_FALSE(interResult);
}

// --- rewarded results -----------------------------------------------------------------------------

TEST_F(GatesTest, ARewardedRequestGetsOneTrueWhenEarnedFalseWhenItCannotShowAndNothingWhenClosedEarly) {
  struct Case {
    const char* name;
    Blocker blocker;
    std::vector<bool> reports;  // what the provider reports after the show (each through the facade)
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {"earned, then closed (the close reports nothing; a second report is dropped)", Blocker::None, {true, true},
       {true}},
      {"closed before the reward", Blocker::None, {}, {}},
      {"failed to show", Blocker::None, {false}, {false}},
      {"switched off", Blocker::Reward, {}, {false}},
  };
  // The two false results come by different routes: a failed show is reported by the provider,
  // while with UseReward off the facade answers by itself. A video closed early gives no answer at
  // all, so the game must not wait for one.
  for (const Case& c : cases) {
    AdsManager* ads = Open(c.blocker);
    std::vector<bool> got;
    ads->ShowRewardBasedVideo([&](bool reward) { got.push_back(reward); }, AdPlacements::OnChangeDecorationAds);
    // In the first case two true reports arrive before any frame has run, and the game still gets
    // a single true.
    for (bool r : c.reports) RecordingAdProvider::FinishRewarded(r);
    Step();
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // SetUp clears the log at every Open, so this line must come from the last case, the one with
  // UseReward off.
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Reward received: False", engine::LogLevel::Info));
}

TEST_F(GatesTest, AProviderThatFinishesAtOnceAnswersTheGameFromTheNextDrain) {
  Open();
  // The provider now reports its result from inside the show call. Even so the game's callbacks
  // must not run before ShowInterstitial returns, which the empty list before the frame confirms.
  provider_->autoFinish = true;
  std::vector<std::string> got;
  AdsManager::Instance()->ShowInterstitial([&](bool s) { got.push_back(s ? "closed" : "none"); }, AdPlacements::OnHomeSetting);
  AdsManager::Instance()->ShowRewardBasedVideo([&](bool r) { got.push_back(r ? "earned" : "none"); },
                                               AdPlacements::OnChangeSlimeAds);
  EXPECT_TRUE(got.empty());
  Step();
  EXPECT_EQ(got, (std::vector<std::string>{"closed", "earned"}));
}

TEST_F(GatesTest, AVideoClosedEarlyStaysOwedUntilTheNextRequestReplacesCallbackAndFlag) {
  AdsManager* ads = Open();
  std::vector<std::string> got;
  ads->ShowRewardBasedVideo([&](bool r) { got.push_back(std::string("first ") + (r ? "true" : "false")); }, "a");
  Step();  // closed before the reward: nothing
  ads->ShowRewardBasedVideo([&](bool r) { got.push_back(std::string("second ") + (r ? "true" : "false")); }, "b");
  // This one report belongs to the second request. The first callback was replaced and never runs,
  // not even with false.
  ads->ExecuteRewardVideoCallback(true);
  Step();
  EXPECT_EQ(got, (std::vector<std::string>{"second true"}));
}

TEST_F(GatesTest, AnEarnedRewardPassesThroughTheHookAndAFailureGoesStraightToTheGame) {
  AdsManager* ads = Open();
  SimpleCallback held;
  // The hook receives the rest of the delivery as a continuation. Once something is added here,
  // the game gets its reward only when that continuation is run, so a subscriber that drops it
  // also drops the reward.
  ads->_OnRewardShowComplete.Add([&](SimpleCallback continuation) { held = std::move(continuation); });
  std::vector<bool> got;
  ads->ShowRewardBasedVideo([&](bool r) { got.push_back(r); }, AdPlacements::OnChangeSlimeAds);
  ads->ExecuteRewardVideoCallback(true);
  Step();
  EXPECT_TRUE(got.empty());
  // An assertion rather than an expectation, because the next line calls held and that makes sense
  // only if the hook has filled it.
  ASSERT_TRUE(held);
  held();
  // Running the continuation calls the game directly, so no further frame is needed.
  EXPECT_EQ(got, (std::vector<bool>{true}));
  // Emptied so that a value found after the failed show could only mean that the hook had run
  // again.
  held = nullptr;
  ads->ShowRewardBasedVideo([&](bool r) { got.push_back(r); }, AdPlacements::OnChangeSlimeAds);
  ads->ExecuteRewardVideoCallback(false);
  Step();
  EXPECT_FALSE(held);
  EXPECT_EQ(got, (std::vector<bool>{true, false}));
  EXPECT_TRUE(engine::Log::Contains("[AdsManager]: Reward received: True", engine::LogLevel::Info));
}

}  // namespace
}  // namespace ads_test
