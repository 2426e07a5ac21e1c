// The app-open ad on resume, the small banner, the default MREC, the typed MREC handle, the
// native-panel request and where banners go on the screen.
#include <gtest/gtest.h>

#include <ostream>

#include "admob_fixture.h"
#include "engine/input/screen.h"
#include "game/ads/ad_helper.h"
#include "game/ads/admob_mrect_handle.h"
#include "game/ads/admob_native_panel.h"

namespace ads_test {
namespace {

using services::ads::AdPosition;
using services::ads::BannerView;
using services::ads::TestUnitIds;

// Passed to ScriptUnit, which merges it under the unit's id, so every load of that unit ends
// without an ad.
constexpr const char* kFail = R"({"fill": false})";

class AdMobBannerTest : public AdMobTest {
 protected:
  void SetUp() override {
    AdMobTest::SetUp();
    // 2400 / 1080 gives the ratio of 2.2222 that the placement test expects.
    engine::Screen::SetSize(1080, 2400);  // as the SDK's device
    settings_->useInterSplash = false;
  }

  // These two only report the change of state. Tests step frames afterwards so that the handler
  // can react to it.
  void Background() { services::ads::AppStateEventNotifier::Report(AppState::Background); }
  void Foreground() { services::ads::AppStateEventNotifier::Report(AppState::Foreground); }
};

// --- app-open on resume -----------------------------------------------------------------------------

struct ResumeCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only characters that
  // gtest accepts in a name.
  const char* name;
  std::function<void(AdsManager&, AdMobHandler&, FirebaseRemoteData&)> between;  // after Started
  // Reported in this order, with two frames after each.
  std::vector<AppState> states;
  int waits;  // the start-up flow's app-open waits started
  int loads;  // resume app-open loads
};
// Lets gtest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const ResumeCase& c) { return o << c.name; }

class ResumeTest : public AdMobBannerTest, public ::testing::WithParamInterface<ResumeCase> {};

// Each row starts the SDK normally, changes one condition through `between`, then plays its
// states. The fake flow only counts the waits it is asked for and never shows the ad, so whatever
// the handler raised for the wait is still up when the checks run.
TEST_P(ResumeTest, ComingBackToTheForegroundLoadsAnAppOpenAdBehindTheStartUpsWaitOnlyWhenItCan) {
  const ResumeCase& c = GetParam();
  Data().openad_keyID.key_android = {"o-1"};
  Started();
  Run(0.5);
  // Runs after start-up has settled, so a switch turned off here affects the return to the
  // foreground and not the SDK's start.
  c.between(*ads_, *handler_, Switches());
  for (AppState s : c.states) {
    s == AppState::Background ? Background() : Foreground();
    Frames(2);
  }
  EXPECT_EQ(flow_->waitAdsOpen, c.waits);
  EXPECT_EQ(Count(Loads(), "o-1"), c.loads);
  // Still up after a wait began, because no ad was shown and closed to clear it.
  EXPECT_EQ(handler_->loadOpenAd, c.loads > 0);
  // Holds for the row that called UseHideApp(true) as well: the flag must be down again after the
  // return.
  EXPECT_FALSE(handler_->hideApp);
}

// A wait needs a Background before the Foreground, so the first row expects none. In
// twoQuickCycles the first return leaves loadOpenAd up, and the second return then adds neither a
// wait nor a load: 1 and 1, not 2 and 2.
const ResumeCase kResumeCases[] = {
    {"firstForeground", [](AdsManager&, AdMobHandler&, FirebaseRemoteData&) {}, {AppState::Foreground}, 0, 0},
    {"backAndForth", [](AdsManager&, AdMobHandler&, FirebaseRemoteData&) {},
     {AppState::Background, AppState::Foreground}, 1, 1},
    {"backFromANativeAdClick",
     [](AdsManager& ads, AdMobHandler&, FirebaseRemoteData&) { ads.UseHideApp(true); },
     {AppState::Background, AppState::Foreground}, 0, 0},
    {"twoQuickCycles", [](AdsManager&, AdMobHandler&, FirebaseRemoteData&) {},
     {AppState::Background, AppState::Foreground, AppState::Background, AppState::Foreground}, 1, 1},
    {"masterSwitchOff", [](AdsManager&, AdMobHandler&, FirebaseRemoteData& r) { r.forceAdEnabled = false; },
     {AppState::Background, AppState::Foreground}, 0, 0},
    {"appOpenSwitchOff", [](AdsManager&, AdMobHandler&, FirebaseRemoteData& r) { r.UseOpenAds = false; },
     {AppState::Background, AppState::Foreground}, 0, 0},
    {"whileAnInterstitialIsUp", [](AdsManager&, AdMobHandler& h, FirebaseRemoteData&) { h.isShowingAds = true; },
     {AppState::Background, AppState::Foreground}, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(States, ResumeTest, ::testing::ValuesIn(kResumeCases),
                         [](const ::testing::TestParamInfo<ResumeCase>& p) { return p.param.name; });

TEST_F(AdMobBannerTest, BeforeTheSdkHasStartedAReturnToTheForegroundShowsNoWait) {
  Data().openad_keyID.key_android = {"o-1"};
  Start();
  Hold();  // the SDK's start-up never completes
  ads_->Inititalize();
  Frames(4);
  // Guards the premise: if the SDK had started, the zero counts below would prove something else.
  ASSERT_FALSE(handler_->IsInitialized());
  Background();
  Frames(2);
  Foreground();
  Frames(2);
  EXPECT_EQ(flow_->waitAdsOpen, 0);
  EXPECT_TRUE(Loads().empty());
  EXPECT_FALSE(overlay_->content->ActiveSelf());
}

// Plays the whole cycle: return, wait, load, show, close, return again. The test calls ShowOpenAds
// itself because FakeGameFlow::WaitAdsOpen only counts.
TEST_F(AdMobBannerTest, TheResumeAdShownByTheWaitEndsTheWaitWhenItClosesAndLiftsTheLockOut) {
  Data().openad_keyID.key_android = {"o-1"};
  Started();
  Run(0.5);
  Background();
  Frames(2);
  Foreground();
  ASSERT_TRUE(RunUntil([&] { return ads_->IsOpenAdsReady(); }, 1));
  ads_->ShowOpenAds();  // what the start-up flow's wait does once the ad is ready
  // ShowAdsOpenDone is the handler's signal that the ad has closed; the three flags below must be
  // down by then.
  ASSERT_TRUE(RunUntil([&] { return flow_->adsOpenDone == 1; }, 3));
  EXPECT_FALSE(handler_->loadOpenAd);
  EXPECT_FALSE(handler_->isShowingAppOpen);
  EXPECT_FALSE(handler_->openAd);
  EXPECT_EQ(Funnel("app_open_resume"),
            (std::vector<std::string>{"app_open_resume_call(everyWhere)", "app_open_resume_loaded(everyWhere)",
                                      "app_open_resume_opened(everyWhere)", "app_open_resume_show_success(everyWhere)"}));
  // A second full cycle proves that the lock-out is gone: if loadOpenAd had stayed up, the count
  // would remain at 1, as in the twoQuickCycles row.
  Background();
  Frames(2);
  Foreground();
  Frames(2);
  EXPECT_EQ(flow_->waitAdsOpen, 2) << "the next return waits again";
}

TEST_F(AdMobBannerTest, WithTheResumeAdPreloadedAReturnShowsItAtOnceAndLoadsTheNext) {
  Data().openad_keyID.key_android = {"o-1"};
  Data().preloadAdOpen = true;
  Started();
  Run(0.5);
  // The preload has to be ready before the app leaves, otherwise the return would take the waiting
  // path.
  ASSERT_TRUE(handler_->IsOpenAdsReady());
  Background();
  Frames(2);
  Foreground();
  ASSERT_TRUE(RunUntil([&] { return handler_->isShowingAppOpen; }, 1));
  // The ad is already up, so the flow was never asked to wait.
  EXPECT_EQ(flow_->waitAdsOpen, 0);
  ASSERT_TRUE(RunUntil([&] { return flow_->adsOpenDone == 1; }, 3));
  Run(0.5);
  EXPECT_TRUE(handler_->IsOpenAdsReady());
  // One load for the preload and one for the replacement made after the ad closed.
  EXPECT_EQ(Count(Loads(), "o-1"), 2);
}

// flow_ stays null here, so the outcome is read from the handler's flag, the load list and the
// log.
TEST_F(AdMobBannerTest, WithoutAStartUpFlowAReturnStartsNoWaitAndSaysSo) {
  Data().openad_keyID.key_android = {"o-1"};
  Started(/*withFlow=*/false);
  Run(0.5);
  Background();
  Frames(2);
  Foreground();
  Frames(2);
  EXPECT_FALSE(handler_->loadOpenAd) << "no lock-out for a wait that never ran";
  EXPECT_TRUE(Loads().empty());
  EXPECT_TRUE(Logged("no start-up flow for the app-open wait", engine::LogLevel::Warning));
}

// --- small banner -----------------------------------------------------------------------------------

TEST_F(AdMobBannerTest, TheSmallBannerAskedForBeforeTheSdkStartedStaysHiddenUntilTheNextShow) {
  Data().small_banner_keyID.key_android = {"b-1"};
  GameFlowFlags::SetGameLoaded(true);
  Start();
  Hold();
  ads_->Inititalize();
  Frames(2);
  ads_->ShowSmallBanner();  // not started: the wish is not remembered
  EXPECT_FALSE(handler_->isShowSmallBanner);
  // Lets Frame() advance the SDK's clock again. The second that follows, 32 frames, covers both
  // the SDK's start and the banner's load.
  held_ = false;
  Run(1);
  ASSERT_TRUE(handler_->bannerSmall);
  EXPECT_TRUE(handler_->bannerSmall->IsLoaded());
  // Loaded but hidden, because the earlier wish was dropped and isShowSmallBanner stayed false.
  EXPECT_FALSE(handler_->bannerSmall->IsVisible());
  ads_->ShowSmallBanner();
  EXPECT_TRUE(handler_->bannerSmall->IsVisible());
  EXPECT_EQ(handler_->bannerSmall->State().position, AdPosition::Bottom);
  ads_->HideSmallBanner();
  EXPECT_FALSE(handler_->bannerSmall->IsVisible());
}

// Follows the waterfall from a unit that fails to one that fills, with the wish to show made
// before either has answered.
TEST_F(AdMobBannerTest, ABannerWantedBeforeItLoadsShowsWhenItLoadsAndARefreshKeepsItShown) {
  Data().small_banner_keyID.key_android = {"b-1", "b-2"};
  ScriptUnit("b-1", kFail);
  // With a period of one second, the 1.5 seconds run below leave room for one refresh and not for
  // a second.
  ScriptUnit("b-2", R"({"refreshPeriod": 1})");
  GameFlowFlags::SetGameLoaded(true);
  Start();
  ads_->Inititalize();
  ASSERT_TRUE(RunUntil([&] { return handler_->IsInitialized(); }, 1));
  int shownHooks = 0;
  // Set before the first show, so that the hook of the wish itself is counted too.
  handler_->_onShowSmallBanner = [&] { ++shownHooks; };
  ads_->ShowSmallBanner();
  EXPECT_TRUE(handler_->isShowSmallBanner);
  Run(1.5);  // b-1 fails, b-2 loads and shows, then refreshes once
  ASSERT_TRUE(handler_->bannerSmall);
  EXPECT_EQ(handler_->bannerSmall->GetAdUnitID(), "b-2");
  EXPECT_TRUE(handler_->bannerSmall->IsVisible());
  // The two calls are b-1 and b-2; the two loaded events are b-2's first load and its refresh. A
  // refresh logs no new call, and b-1's failure adds nothing to this list.
  EXPECT_EQ(Funnel("small_banner"),
            (std::vector<std::string>{"small_banner_call(everyWhere)", "small_banner_call(everyWhere)",
                                      "small_banner_loaded(everyWhere)", "small_banner_loaded(everyWhere)"}));
  EXPECT_EQ(shownHooks, 3) << "posted at each show: the wish (b-1 still loading), b-2's load, its refresh";
}

// --- default MREC -----------------------------------------------------------------------------------

TEST_F(AdMobBannerTest, TheDefaultMrecTakesTheConfiguredPlaceForNoneAndTheConfiguredOffsetForZero) {
  Data().mrec_default_keyID.key_android = {"m-1"};
  Data().admob_baner_pos = RectanglePosition::Top;
  Data().mrec_default_offset = {0, 20};
  GameFlowFlags::SetGameLoaded(true);
  Started();
  Run(0.5);
  ASSERT_TRUE(handler_->mrecDefault) << "preloaded";
  EXPECT_FALSE(handler_->mrecDefault->IsVisible());
  struct Case {
    RectanglePosition pos;
    Vector2Int offset;
    int x, y;
  };
  // Without offsets, Top is (42, 0), Bottom (42, 603) and Left (0, 301). The y offset moves down
  // from Top but up from the others: 0 + 20 = 20, 603 - 20 = 583, 301 - 1 = 300. The x offset is
  // added: 0 + 5 = 5.
  for (const Case& c : {Case{RectanglePosition::None, {0, 0}, 42, 20},     // Top, (0, 20)
                        Case{RectanglePosition::Bottom, {0, 0}, 42, 583},  // Bottom, (0, 20)
                        Case{RectanglePosition::Left, {5, 1}, 5, 300}}) {
    ads_->ShowMrectDefault(c.pos, c.offset, "OnHomeSetting");
    const auto state = handler_->mrecDefault->State();
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.position, AdPosition::Custom);
    EXPECT_EQ(state.x, c.x);
    EXPECT_EQ(state.y, c.y);
  }
  ads_->HideMrectDefault();
  EXPECT_FALSE(handler_->mrecDefault->IsVisible());
}

TEST_F(AdMobBannerTest, ADefaultMrecWithoutUnitsStillLogsItsCallAndLoadsNothing) {
  Started();  // its preload, with an empty unit list
  Run(0.5);
  // The call is logged before the unit list is found to be empty, so it stands alone, with no
  // loaded event after it.
  EXPECT_EQ(Funnel("mrect_default"), std::vector<std::string>{"mrect_default_call(everyWhere)"});
  EXPECT_FALSE(handler_->mrecDefault);
  EXPECT_TRUE(Loads().empty());
}

// --- native panels ----------------------------------------------------------------------------------

class RecordingPanel : public AdmobNativePanel {
 public:
  // One entry per request, so a comparison checks both how many requests came and which units each
  // carried.
  std::vector<std::vector<std::string>> requests;
  // Takes the place of the real request: the ids are kept and nothing is loaded.
  void _HandleRequestNativeAds(std::vector<std::string> _ID, bool reset) override {
    EXPECT_TRUE(reset);
    requests.push_back(std::move(_ID));
  }
};

// One panel serves all cases. The group is chosen by type, then falls back to the first group,
// which counts only if it is in use; debug mode replaces the ids with the test unit.
TEST_F(AdMobBannerTest, ANativePanelGetsTheUnitsOfItsKindElseOfTheFirstGroupAndNothingWithoutOne) {
  Started();
  auto* panel = engine::GameObject::Create("Panel")->AddComponent<RecordingPanel>();
  struct Case {
    const char* name;
    std::vector<AbmobNativeGroup> groups;
    bool debug;
    AdmobNativeType type;
    std::vector<std::vector<std::string>> requests;
  };
  // An empty expected list means that the panel is not called at all, which differs from a call
  // with no ids, written {{}}.
  const std::vector<Case> cases = {
      {"its own group", {{AdmobNativeType::Home, true, {{"h-1"}, {}}}, {AdmobNativeType::Inter, true, {{"n-1", "n-2"}, {}}}},
       false, AdmobNativeType::Inter, {{"n-1", "n-2"}}},
      {"no group of its kind: the first", {{AdmobNativeType::Home, true, {{"h-1"}, {}}}}, false,
       AdmobNativeType::Collab, {{"h-1"}}},
      {"the first group not in use", {{AdmobNativeType::Home, false, {{"h-1"}, {}}}}, false, AdmobNativeType::Collab,
       {}},
      {"no group at all", {}, false, AdmobNativeType::Collab, {}},
      {"debug mode: the test unit", {{AdmobNativeType::Home, true, {{"h-1"}, {}}}}, true, AdmobNativeType::Home,
       {{TestUnitIds::Native}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data().native_keyID = c.groups;
    settings_->isDebug = c.debug;
    panel->admobNativeType = c.type;
    // Raised before each request so that the check below proves the request lowers it, even in the
    // cases where no units are sent.
    panel->canShow = true;
    panel->requests.clear();
    ads_->RequestNativeAds(panel);
    EXPECT_FALSE(panel->canShow);
    EXPECT_EQ(panel->requests, c.requests);
  }
}

// --- where banners go -------------------------------------------------------------------------------

struct PlacementCase {
  RectanglePosition pos;
  Vector2Int offset;
  AdPosition position;
  // Compared only when `position` is Custom; the rows with a named anchor leave them at 0.
  int x, y;
};

TEST_F(AdMobBannerTest, BannerPlacementFollowsTheWorkedExampleAlsoWhenTheDeviceReportsZeros) {
  EXPECT_NEAR(AdHelper::ScreenRatio(), 2.2222f, 1e-4f);
  // Positions are in density-independent units: 1080 / 2.8125 = 384 wide and 2400 / 2.8125 =
  // 853.33 high, for a banner of 300 x 250. Right is 384 - 300 = 84 and the centred x is half of
  // that, 42. Bottom is 853.33 - 250 = 603.33, cut to 603, and the middle is 301.67, cut to 301.
  const std::vector<PlacementCase> cases = {
      {RectanglePosition::Bottom, {0, 0}, AdPosition::Custom, 42, 603},
      {RectanglePosition::Bottom, {0, 20}, AdPosition::Custom, 42, 583},
      {RectanglePosition::Top, {0, 0}, AdPosition::Custom, 42, 0},
      {RectanglePosition::Top, {10, 5}, AdPosition::Custom, 52, 5},
      {RectanglePosition::Left, {0, 0}, AdPosition::Custom, 0, 301},
      {RectanglePosition::Left, {3, 4}, AdPosition::Custom, 3, 297},
      {RectanglePosition::Right, {0, 0}, AdPosition::Custom, 84, 301},
      {RectanglePosition::Right, {-4, 0}, AdPosition::Custom, 80, 301},
      {RectanglePosition::Center, {7, 7}, AdPosition::Center, 0, 0},
      {RectanglePosition::TopLeft, {7, 7}, AdPosition::TopLeft, 0, 0},
      {RectanglePosition::TopRight, {7, 7}, AdPosition::TopRight, 0, 0},
      {RectanglePosition::BottomLeft, {7, 7}, AdPosition::BottomLeft, 0, 0},
      {RectanglePosition::BottomRight, {7, 7}, AdPosition::BottomRight, 0, 0},
  };
  // The second pass reports a scale and safe width of zero and expects the same table, so
  // placement must not depend on those two values being usable.
  for (bool zeros : {false, true}) {
    services::ads::DeviceMetrics device;  // 1080 x 2400, density 2.8125
    if (zeros) {
      device.reportedScale = 0;
      device.reportedSafeWidth = 0;
    }
    services::ads::Device::SetMetrics(device);
    for (const PlacementCase& c : cases) {
      SCOPED_TRACE(std::string(zeros ? "reported 0: " : "") + ToString(c.pos) + " (" + std::to_string(c.offset.x) +
                   ", " + std::to_string(c.offset.y) + ")");
      auto banner = BannerView::Create("p", services::ads::AdSize::MediumRectangle, AdPosition::Top);
      // The table rests on this size: 300 x 2.8125 = 843.75 and 250 x 2.8125 = 703.125 pixels.
      ASSERT_FLOAT_EQ(banner->GetWidthInPixels(), 843.75f);
      ASSERT_FLOAT_EQ(banner->GetHeightInPixels(), 703.125f);
      AdHelper::SetBannerPos(banner.get(), c.pos, c.offset);
      const auto s = banner->State();
      EXPECT_EQ(s.position, c.position);
      if (c.position == AdPosition::Custom) {
        EXPECT_EQ(s.x, c.x);
        EXPECT_EQ(s.y, c.y);
      }
      banner->Destroy();
    }
    // Starts at explicit coordinates, so that a move by the offset of (5, 5) would show.
    auto kept = BannerView::Create("p", services::ads::AdSize::MediumRectangle, 11, 12);
    AdHelper::SetBannerPos(kept.get(), RectanglePosition::None, {5, 5});
    EXPECT_EQ(kept->State().x, 11) << "None keeps the banner where it is";
    kept->Destroy();
  }
  AdHelper::SetBannerPos(nullptr, RectanglePosition::Bottom, {});  // no banner: nothing
}

// --- the typed MREC handle --------------------------------------------------------------------------

class MrectHandleTest : public AdMobBannerTest {
 protected:
  void SetUp() override {
    AdMobBannerTest::SetUp();
    // Two units in one group give the tests a waterfall: c-1 is tried first, then c-2.
    Data().mrect_extras = {{MrectType::collab_game, {{"c-1", "c-2"}, {}}}};
  }
  // Puts a handle on a new object and counts its show events. The type defaults to the one group
  // configured above; another type finds no units.
  AdmobMrectHandle* Handle(MrectType type = MrectType::collab_game) {
    auto* h = engine::GameObject::Create("Collab MREC")->AddComponent<AdmobMrectHandle>();
    h->mrectType = type;
    h->_onBannerShow.Add([this] { ++shows_; });
    return h;
  }
  // Shared by all handles that a test makes.
  int shows_ = 0;
};

TEST_F(MrectHandleTest, ShowingBeforeAnyRequestRequestsTheBannerAndShowsItWhenItLoads) {
  Started();
  AdmobMrectHandle* h = Handle();
  h->ShowBanner();
  // The flag covers only the making of the banner, not its load, so it is already down while the
  // ad is still on its way.
  EXPECT_FALSE(h->isLoadBanner) << "its banner exists";
  ASSERT_TRUE(h->mrectBanner);
  EXPECT_FALSE(h->mrectBanner->IsVisible()) << "hidden until it loads";
  Run(0.5);
  EXPECT_TRUE(h->mrectBanner->IsVisible());
  EXPECT_EQ(shows_, 1);
  EXPECT_EQ(Funnel("mrect_collab_game"),
            (std::vector<std::string>{"mrect_collab_game_call(everyWhere)", "mrect_collab_game_loaded(everyWhere)"}));
  const auto s = h->mrectBanner->State();
  // The place of Bottom with no offset in the placement table.
  EXPECT_EQ(s.x, 42);
  EXPECT_EQ(s.y, 603);
  h->HideBanner();
  EXPECT_FALSE(h->mrectBanner->IsVisible());
}

TEST_F(MrectHandleTest, ASecondRequestStartsOverAndTheFirstBannerGoes) {
  Started();
  AdmobMrectHandle* h = Handle();
  h->RequestAds();
  // Keeps the first view alive after the handle lets go of it, so that IsDestroyed() can still be
  // asked.
  std::shared_ptr<BannerView> first = h->mrectBanner;
  ASSERT_TRUE(first);
  h->RequestAds();  // the first has made its banner: this one runs
  Run(0.5);
  EXPECT_TRUE(first->IsDestroyed());
  EXPECT_NE(h->mrectBanner, first);
  // Both requests reach the SDK. Only the second may report back to the handle, hence two calls
  // but one loaded event below.
  EXPECT_EQ(Count(Loads(), "c-1"), 2);
  EXPECT_EQ(Count(Funnel(), "mrect_collab_game_call(everyWhere)"), 2);
  EXPECT_EQ(Count(Funnel(), "mrect_collab_game_loaded(everyWhere)"), 1) << "the first banner's report is dropped";
  EXPECT_FALSE(h->mrectBanner->IsVisible()) << "not wanted";
}

TEST_F(MrectHandleTest, ARequestThatFindsNoUnitsEndsSoThatALaterOneCanRun) {
  // With the switch off, the request finds no units although the group is configured.
  Switches().UseMrecBanner = false;
  Started();
  AdmobMrectHandle* h = Handle();
  h->ShowBanner();
  // The request must lower its flag on this early way out too; the ShowBanner below depends on
  // being able to request again.
  EXPECT_FALSE(h->isLoadBanner);
  EXPECT_TRUE(Funnel("mrect_collab_game").empty()) << "nothing requested, no call event";
  Switches().UseMrecBanner = true;
  h->ShowBanner();
  Run(0.5);
  ASSERT_TRUE(h->mrectBanner);
  EXPECT_TRUE(h->mrectBanner->IsVisible());

  AdmobMrectHandle* other = Handle(MrectType::collab_home);  // no group of its type
  other->ShowBanner();
  EXPECT_FALSE(other->isLoadBanner);
  EXPECT_FALSE(other->mrectBanner);
}

TEST_F(MrectHandleTest, AfterTheLastUnitFailsTheNextShowStartsTheWaterfallAgain) {
  ScriptUnit("c-1", kFail);
  // Fails a single load of c-2, unlike ScriptUnit, which sets the outcome of every load of c-1.
  // That is why the second pass fails on c-1 again but fills on c-2.
  AdsSandbox::Script("c-2", [] {
    services::ads::AdOutcome fail;
    fail.fill = false;
    return fail;
  }());
  Started();
  AdmobMrectHandle* h = Handle();
  h->ShowBanner();
  Run(0.5);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"c-1", "c-2"}));
  EXPECT_FALSE(h->mrectBanner) << "the half-made banner has gone";
  EXPECT_FALSE(h->isLoadBanner);
  // The show event belongs to a banner that really appears, so a waterfall that fails throughout
  // raises none.
  EXPECT_EQ(shows_, 0);
  h->ShowBanner();
  Run(0.5);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"c-1", "c-2", "c-1", "c-2"})) << "from the first unit";
  ASSERT_TRUE(h->mrectBanner);
  EXPECT_TRUE(h->mrectBanner->IsVisible());
  EXPECT_EQ(shows_, 1);
}

TEST_F(MrectHandleTest, InDebugModeTheTestBannerIsTriedOnceAndItsPaidEventsReachTheHandler) {
  settings_->isDebug = true;
  ScriptUnit(TestUnitIds::Banner, kFail);
  Started();
  Run(1);  // the small banner's and the default MREC's attempts at start-up
  // Other banners use the same test unit in debug mode, so the handle's own attempt is measured
  // against this count.
  const int before = Count(Loads(), TestUnitIds::Banner);
  AdmobMrectHandle* h = Handle();
  h->ShowBanner();
  Run(0.5);
  // Exactly one more load: the configured c-1 and c-2 are not used, and the test unit is not tried
  // twice.
  EXPECT_EQ(Count(Loads(), TestUnitIds::Banner), before + 1);
  EXPECT_FALSE(h->mrectBanner);

  // Merged over the failing outcome set earlier, so loads of the test unit fill from here on.
  ScriptUnit(TestUnitIds::Banner, R"({"fill": true})");
  const size_t paid = services::appsflyer::AppsFlyer::AdRevenues().size();
  h->ShowBanner();
  Run(0.5);
  EXPECT_EQ(services::appsflyer::AppsFlyer::AdRevenues().size(), paid + 1);
  // A total for the whole test, unlike the revenue count, which is compared with the number taken
  // before the show.
  EXPECT_EQ(flow_->fullAdsChecks.size(), 1u);
}

TEST_F(MrectHandleTest, TheBannerGoesWithItsHandle) {
  Started();
  AdmobMrectHandle* h = Handle();
  h->ShowBanner();
  Run(0.5);
  // A second owner, so that the view can still be inspected once its handle is gone.
  std::shared_ptr<BannerView> banner = h->mrectBanner;
  ASSERT_TRUE(banner);
  engine::Destroy(h->GetGameObject());
  // Gives the engine a frame to carry out the destruction before the banner is checked.
  Frame();
  EXPECT_TRUE(banner->IsDestroyed());
}

}  // namespace
}  // namespace ads_test
