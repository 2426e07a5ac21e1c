// The in-game native panel: its waterfall with the country-tier cut and the failure stepping, the
// binding of every asset with its fallbacks, the click area, the close button and its countdown,
// the timers, and the hand-off of the SDK's reports to the main thread.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/ads/native_content.h"
#include "game/ads/admob_native_panel.h"
#include "game/analytics/user_tracking_helper.h"
#include "native_fixture.h"

namespace ads_test {
namespace {

using services::ads::AdImage;
using services::ads::AdOutcome;
using services::ads::AdsSandbox;
using services::ads::NativeAd;

// Drives native panels from the content builders against the ad sandbox and checks what each
// loads, shows, logs and reports. Waterfall tests mark units as unfilled with Fail, then let Walk
// send a request and collect the unit ids it loaded; binding tests skip loading and hand a made ad
// straight to SetNativeAds. The user's tier, the remote switches and the debug setting live
// outside the panel, so a test sets them before the request or show that reads them. Failure
// counts and the stepped start live in the panel, so a scenario that needs a clean count builds a
// new one.
class NativePanelTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    canvas_ = engine::UiFactory::CreateCanvas("Game", 10);
    Facade();
  }

  // Each call adds another panel under the same canvas; earlier ones stay there with their own
  // counters and listeners.
  AdmobNativePanel* Card(AdmobNativeType type = AdmobNativeType::Collab, bool closeButton = false) {
    return content::ads::BuildNativeCard(canvas_->GetTransform(), type, closeButton);
  }
  // Merges into the sandbox settings, so calls for several units add up and hold for the later
  // walks of the test. The unit id is pasted into the JSON unescaped and must therefore be plain
  // text. A failed ASSERT here returns only from this helper, not from the test that called it.
  static void Fail(const std::string& unit) {
    const std::string json = R"({"ads": {"units": {")" + unit + R"(": {"fill": false, "noFillMessage": "No fill."}}}})";
    ASSERT_TRUE(services::Sandbox::MergeText(json, "test").ok);
  }
  // Gives the ids in load order, counted since the last AdsTesting::Reset.
  static std::vector<std::string> Loads() {
    std::vector<std::string> units;
    for (const auto& l : services::ads::AdsTesting::Loads()) units.push_back(l.unitId);
    return units;
  }
  // Runs the panel's waterfall from `units` to its end; gives the units it loaded.
  std::vector<std::string> Walk(AdmobNativePanel* panel, const std::vector<std::string>& units) {
    // Drops the loads of earlier walks so the result holds this walk alone. The no-fill settings
    // made by Fail outlive the reset, which is why tests can call Fail once before many walks.
    services::ads::AdsTesting::Reset();
    panel->_HandleRequestNativeAds(units, true);
    // Long enough for every unit of the lists used here to fail in turn, so the panel is free
    // again when the next walk begins.
    Run(2);
    return Loads();
  }
  // An ad with the given assets, bound at once.
  static std::shared_ptr<NativeAd> Ad(NativeAd::Assets assets, const std::string& unit = "unit") {
    // The ad comes from no load, so SetNativeAds can be tested without the waterfall. The assets
    // are taken by value: a caller that passes a named variable keeps its own copy and can change
    // a field and bind again.
    return NativeAd::Make(unit, std::move(assets), AdOutcome{}, nullptr);
  }
  // Starts each test from a complete ad, so a test only has to blank or replace the fields it is
  // about.
  static NativeAd::Assets Assets() {
    return services::ads::GenerateNativeAssets("unit", 1, services::ads::NativeAssetPlan{});
  }

  engine::Canvas* canvas_ = nullptr;
};

// --- the waterfall --------------------------------------------------------------------------------

TEST_F(NativePanelTest, TheTierCutKeepsTheIdsOfTheUsersTierAndAShortListGivesItsLastIds) {
  // One request: `units` is what the panel is given, `loads` the ids it must try, in order.
  // `trackingTier` goes to the panel, `debug` to the settings and `tier` to the tracking helper.
  struct Row {
    const char* name;
    bool trackingTier;
    bool debug;
    UserTrackingTier tier;
    std::vector<std::string> units;
    std::vector<std::string> loads;
  };
  const std::vector<std::string> four = {"a", "b", "c", "d"};
  const std::vector<Row> rows = {
      {"tier_1: the whole list", true, false, UserTrackingTier::tier_1, four, {"a", "b", "c", "d"}},
      {"tier_2: the second and third", true, false, UserTrackingTier::tier_2, four, {"b", "c"}},
      {"tier_3: the third", true, false, UserTrackingTier::tier_3, four, {"c"}},
      {"no tracking: the whole list", false, false, UserTrackingTier::tier_3, four, {"a", "b", "c", "d"}},
      {"debug mode: no cut", true, true, UserTrackingTier::tier_3, four, {"a", "b", "c", "d"}},
      {"tier_2 of two ids: the second", true, false, UserTrackingTier::tier_2, {"a", "b"}, {"b"}},
      {"tier_2 of one id: that one", true, false, UserTrackingTier::tier_2, {"a"}, {"a"}},
      {"tier_3 of two ids: the second", true, false, UserTrackingTier::tier_3, {"a", "b"}, {"b"}},
      {"tier_3 of one id: that one", true, false, UserTrackingTier::tier_3, {"a"}, {"a"}},
  };
  // Every unit fails so that a walk runs through the whole cut list; a filled unit would end it
  // early and hide the ids after it.
  for (const char* unit : {"a", "b", "c", "d"}) Fail(unit);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UserTrackingHelper::SetUserTrackingTier(row.tier);
    settings_->isDebug = row.debug;
    // A new panel for each row, since failures counted in one row could otherwise move the start
    // of the next.
    AdmobNativePanel* panel = Card();
    panel->trackingTier = row.trackingTier;
    int failed = 0;
    panel->_OnNativeLoadFailed.Add([&] { ++failed; });
    EXPECT_EQ(Walk(panel, row.units), row.loads);
    EXPECT_EQ(failed, 1) << "once, after the last unit";
    EXPECT_FALSE(panel->isLoading);
    EXPECT_FALSE(panel->canShow);
  }
}

TEST_F(NativePanelTest, EveryAttemptSendsItsCallAndEveryFailureItsTierButADefaultPanelSendsNoFailure) {
  Fail("a");
  // The tier matters here only as the argument of the failure event. The cut is not in force:
  // tier_2 of {a, b} would load b alone, while two calls are expected.
  UserTrackingHelper::SetUserTrackingTier(UserTrackingTier::tier_2);
  AdmobNativePanel* collab = Card(AdmobNativeType::Collab);
  Walk(collab, {"a", "b"});
  // Unit a gives a call and a failure, then b gives a call, a load and an impression, so the order
  // of the entries also proves the order of the attempts.
  EXPECT_EQ(Funnel("native_collab"),
            (std::vector<std::string>{"native_collab_call(everyWhere)", "native_collab_load_failed(tier_2)",
                                      "native_collab_call(everyWhere)", "native_collab_loaded(everyWhere)",
                                      "native_collab_impression(everyWhere)"}));
  EXPECT_TRUE(collab->canShow);
  EXPECT_TRUE(HasLine("[AdsManager] CollabNo fill."));

  AdmobNativePanel* banner = content::ads::BuildNativeBanner(canvas_->GetTransform(), AdmobNativeType::Default);
  Walk(banner, {"a"});
  // The failed load is still logged, but the funnel holds the call alone.
  EXPECT_EQ(Funnel("native_default"), std::vector<std::string>{"native_default_call(everyWhere)"});
  EXPECT_TRUE(HasLine("[AdsManager] DefaultNo fill."));
}

// With nativeFullLoadFailMax 7 a tier_2 panel starts one id later after 4 failures and a tier_1
// panel after 7; after five successful loads failures step no more; a Default panel never steps.
TEST_F(NativePanelTest, RepeatedFailuresMoveTheStartOfTheNextWaterfall) {
  Switches().nativeFullLoadFailMax = 7;
  // With no unit filling, each walk adds as many failures as it has ids to try, which makes the
  // counts below predictable.
  for (const char* unit : {"a", "b", "c"}) Fail(unit);

  // tier_2 walks b, c: two failures a walk.
  UserTrackingHelper::SetUserTrackingTier(UserTrackingTier::tier_2);
  AdmobNativePanel* panel = Card();
  panel->trackingTier = true;
  Walk(panel, {"a", "b", "c"});  // 2 failures
  // The fourth failure falls on the last id of this walk, so the walk itself still begins at b;
  // the new start shows from the next one.
  EXPECT_EQ(Walk(panel, {"a", "b", "c"}).front(), "b");  // 4 failures: steps now
  EXPECT_EQ(panel->saveCurrent, 1);
  // The start counts within the cut list, not the full one: tier_2 leaves {b, c}, and index 1 of
  // that is c.
  EXPECT_EQ(Walk(panel, {"a", "b", "c"}), std::vector<std::string>{"c"}) << "starts at the second of its two ids";
  // Each of these walks tries c alone, so six more failures arrive, enough to reach four again if
  // the start could still move.
  for (int i = 0; i < 6; ++i) Walk(panel, {"a", "b", "c"});
  EXPECT_EQ(panel->saveCurrent, 1) << "never past the second";

  // tier_1 walks a, b, c: three failures a walk; the step comes at the 7th.
  UserTrackingHelper::SetUserTrackingTier(UserTrackingTier::tier_1);
  AdmobNativePanel* first = Card();
  first->trackingTier = true;
  Walk(first, {"a", "b", "c"});
  Walk(first, {"a", "b", "c"});
  EXPECT_EQ(first->saveCurrent, 0) << "6 failures";
  // The 7th failure is that of a, the first id of this walk. The step does not disturb the walk
  // under way, which goes on to b and c.
  EXPECT_EQ(Walk(first, {"a", "b", "c"}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(first->saveCurrent, 1) << "the 7th";
  EXPECT_EQ(Walk(first, {"a", "b", "c"}), (std::vector<std::string>{"b", "c"}));

  // Five good loads make the start stay.
  UserTrackingHelper::SetUserTrackingTier(UserTrackingTier::tier_2);
  AdmobNativePanel* seasoned = Card();
  seasoned->trackingTier = true;
  // x, y and z are not marked as failing, so each walk ends at its first id with one success: five
  // walks make five.
  for (int i = 0; i < 5; ++i) Walk(seasoned, {"x", "y", "z"});
  EXPECT_EQ(seasoned->loadSuccessCount, 5);
  // Two failures a walk give eight, twice what moved the start of the first tier_2 panel. The zero
  // fail count below shows that they are not even counted.
  for (int i = 0; i < 4; ++i) Walk(seasoned, {"a", "b", "c"});
  EXPECT_EQ(seasoned->saveCurrent, 0);
  EXPECT_EQ(seasoned->loadFailCount, 0);

  AdmobNativePanel* plain = content::ads::BuildNativeBanner(canvas_->GetTransform(), AdmobNativeType::Default);
  plain->trackingTier = true;
  // Tier_2 is still set, and even a list cut to two ids would give eight failures here.
  for (int i = 0; i < 4; ++i) Walk(plain, {"a", "b", "c"});
  EXPECT_EQ(plain->saveCurrent, 0);
  EXPECT_EQ(plain->loadFailCount, 0);
}

TEST_F(NativePanelTest, AStartPastTheListEndsTheRequestAsAFailureAndLeavesThePanelFree) {
  AdmobNativePanel* panel = Card();
  // Set by hand so that the check below proves the failed request clears it.
  panel->canShow = true;
  int failed = 0;
  panel->_OnNativeLoadFailed.Add([&] { ++failed; });
  EXPECT_TRUE(Walk(panel, {}).empty());
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(panel->canShow);
  EXPECT_FALSE(panel->isLoading);
  EXPECT_TRUE(Logged("[AdsManager] Collab has no unit id at index 0 of 0", engine::LogLevel::Info));

  // A tier_1 start that has stepped past a short list.
  UserTrackingHelper::SetUserTrackingTier(UserTrackingTier::tier_1);
  panel->trackingTier = true;
  // Two ids have the indexes 0 and 1, so a start at 2 finds nothing to load in {a, b}, yet finds c
  // in {a, b, c}.
  panel->saveCurrent = 2;
  EXPECT_TRUE(Walk(panel, {"a", "b"}).empty());
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(Walk(panel, {"a", "b", "c"}), std::vector<std::string>{"c"}) << "the panel takes the next request";
}

TEST_F(NativePanelTest, ARequestWhileLoadingChangesNothing) {
  AdmobNativePanel* panel = Card();
  // Walk would run the request to its end; calling the handler directly leaves the first load in
  // flight for the second request to meet.
  panel->_HandleRequestNativeAds({"a", "b"}, true);
  EXPECT_TRUE(panel->isLoading);
  panel->_HandleRequestNativeAds({"x"}, true);
  EXPECT_EQ(panel->UnitList(), (std::vector<std::string>{"a", "b"}));
  Run(1);
  // The refused request neither replaces the list nor waits its turn: x is not loaded even after a
  // has filled.
  EXPECT_EQ(Loads(), std::vector<std::string>{"a"});
  EXPECT_TRUE(panel->canShow);
}

// The SDK reports failures and clicks on its own thread; the panel reacts on the main thread, so the
// next attempt never starts while another is in flight.
TEST_F(NativePanelTest, FailuresAndClicksAreHandledOnTheMainThread) {
  Fail("a");
  AdmobNativePanel* panel = Card();
  panel->_HandleRequestNativeAds({"a", "b"}, true);
  // Moves only the SDK's clock and runs no main-thread frame, so the failure is reported but not
  // yet handled. Waiting for the SDK's threads to go idle makes that state certain instead of a
  // matter of timing.
  services::SdkClock::Advance(1);
  services::SdkThread::WaitAllIdle();  // the failure has been reported
  EXPECT_TRUE(panel->isLoading);
  EXPECT_EQ(Loads(), std::vector<std::string>{"a"});
  // Gives the main thread its turn: it takes up the reported failure and starts the load of b.
  Settle();
  EXPECT_EQ(Loads(), (std::vector<std::string>{"a", "b"}));
  Run(1);
  ASSERT_TRUE(panel->canShow);

  int clicks = 0;
  panel->_OnNativeClick.Add([&] { ++clicks; });
  panel->ReportPress();
  services::SdkThread::WaitAllIdle();
  EXPECT_TRUE(panel->canShow) << "not before the main thread's frame";
  // A click takes two hops: the first settle lets the panel react and stop showing, the second
  // delivers the event that this reaction posted.
  Settle();
  EXPECT_FALSE(panel->canShow);
  EXPECT_EQ(clicks, 0) << "the click event is posted to the dispatcher";
  Settle();
  EXPECT_EQ(clicks, 1);
}

// --- binding --------------------------------------------------------------------------------------

TEST_F(NativePanelTest, TextsAreCutAtTheirLengthsWithFallbacksForMissingOnes) {
  struct Row {
    const char* name;
    std::string headline, body;
    std::string shownHeadline, shownBody;
  };
  const std::string b255(255, 'b'), b256(256, 'b'), b257(257, 'b');
  // The headline holds 24 characters and the body 256; only a longer text gets the dots. Upper
  // case applies to the headline alone and to ASCII letters alone, so an accented letter stays as
  // it is. Lengths count characters: the accented row has 27 and is cut after its 24th, the t of
  // the last long word, though its bytes run out sooner. The fallback headline passes through the
  // same cut, hence its dots.
  const std::vector<Row> rows = {
      {"one under", std::string(23, 'h'), b255, std::string(23, 'H'), b255},
      {"at the length", std::string(24, 'h'), b256, std::string(24, 'H'), b256},
      {"one over", std::string(25, 'h'), b257, std::string(24, 'H') + "...", b256 + "..."},
      {"mixed case", "Bubble Garden: pop & relax all day", "Keep Its Case", "BUBBLE GARDEN: POP & REL...",
       "Keep Its Case"},
      {"characters, not bytes", "\u00e9t\u00e9 \u2764 caf\u00e9 \u00e9t\u00e9 \u2764 caf\u00e9 \u00e9t\u00e9 x",
       "ok", "\u00e9T\u00e9 \u2764 CAF\u00e9 \u00e9T\u00e9 \u2764 CAF\u00e9 \u00e9T...", "ok"},
      {"missing", "", "", "THANK FOR PLAYING OUT GA...",
       "We apologize for any inconvenience the advertisement may cause!"},
  };
  // One panel for all rows, so each bind must also overwrite the texts of the ad before.
  AdmobNativePanel* panel = Card();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NativeAd::Assets a = Assets();
    a.headline = row.headline;
    a.body = row.body;
    panel->SetNativeAds(Ad(a));
    EXPECT_EQ(panel->adHeadLine->GetText(), row.shownHeadline);
    EXPECT_EQ(panel->adBody->GetText(), row.shownBody);
  }
  NativeAd::Assets a = Assets();
  // An empty string is how an asset counts as missing.
  a.advertiser = a.callToAction = a.price = "";
  panel->SetNativeAds(Ad(a));
  EXPECT_EQ(panel->advertiser->GetText(), "Google AdMob");
  EXPECT_EQ(panel->callToActionText->GetText(), "OPEN");
  EXPECT_EQ(panel->price->GetText(), "FREE");
  // The call to action is put in upper case; the price is shown as it comes.
  a.callToAction = "Play now";
  a.price = "0.99";
  panel->SetNativeAds(Ad(a));
  EXPECT_EQ(panel->callToActionText->GetText(), "PLAY NOW");
  EXPECT_EQ(panel->price->GetText(), "0.99");
}

TEST_F(NativePanelTest, TheStarBarShowsTheRatingAndAGoodOneWhenThereIsNone) {
  struct Row {
    double rating;
    float low, high;
  };
  // The fill is the rating over 5, held at 1: 2.5 gives 0.5 and 7 gives 1. Zero, negative and NaN
  // ratings count as none. NaN needs its own row because it compares false with every number, so a
  // plain test for zero or less would let it through.
  const Row rows[] = {{0, 0.8f, 0.9f},    {-1, 0.8f, 0.9f}, {std::numeric_limits<double>::quiet_NaN(), 0.8f, 0.9f},
                      {5, 1.0f, 1.0f},    {2.5, 0.5f, 0.5f}, {7, 1.0f, 1.0f}};
  AdmobNativePanel* panel = Card();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rating);
    NativeAd::Assets a = Assets();
    a.starRating = row.rating;
    for (int i = 0; i < 20; ++i) {
      panel->SetNativeAds(Ad(a));
      EXPECT_GE(panel->starRatingFill->FillAmount(), row.low - 1e-6f);
      EXPECT_LE(panel->starRatingFill->FillAmount(), row.high + 1e-6f);
    }
  }
}

TEST_F(NativePanelTest, TheInstallGroupShowsOnlyWithAStore) {
  AdmobNativePanel* panel = Card();
  NativeAd::Assets a = Assets();
  a.store = "";
  panel->SetNativeAds(Ad(a));
  EXPECT_FALSE(panel->installGroup->ActiveSelf());
  // Binding an ad with a store to the same panel must bring the hidden group back.
  a.store = "App Market";
  panel->SetNativeAds(Ad(a));
  EXPECT_TRUE(panel->installGroup->ActiveSelf());
  EXPECT_EQ(panel->store->GetText(), "App Market");
}

TEST_F(NativePanelTest, PicturesAreNamedResizedAndReplacedByThePanelsOwnWhenMissingOrBroken) {
  AdmobNativePanel* panel = Card();
  panel->iconMaxSize = {64, 64};
  // Only the height limits the picture: it stays 382 wide although the width here is 200.
  panel->adImageMaxSize = {200, 200};
  panel->adImageSprite = engine::UiArt::Placeholder();
  NativeAd::Assets a = Assets();  // a 128 x 128 icon, a 382 x 200 picture, the ad-choices mark
  panel->SetNativeAds(Ad(a));
  const auto icon = panel->adIcon->GetSprite();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->GetTexture()->Name(), "iconTexture_Collab");
  EXPECT_EQ(icon->GetTexture()->Width(), 64);
  EXPECT_EQ(icon->GetTexture()->Height(), 64);
  // The copied assets share their pictures through pointers, so the name given while binding can
  // be read on the test's own icon.
  EXPECT_EQ(a.icon->Name(), "iconTexture_Collab");
  const auto picture = panel->adImage->GetSprite();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->GetTexture()->Name(), "adImageTexture_382x200_Collab");
  EXPECT_EQ(picture->GetTexture()->Width(), 382) << "floor(382 / 200 x 200) at the height 200";
  EXPECT_TRUE(panel->adChoice->GetGameObject()->ActiveSelf());

  // No icon: the picture stands in; no mark: it hides.
  a = Assets();
  a.icon = nullptr;
  a.adChoices = nullptr;
  panel->SetNativeAds(Ad(a));
  EXPECT_EQ(panel->adIcon->GetSprite(), panel->adImage->GetSprite());
  EXPECT_FALSE(panel->adChoice->GetGameObject()->ActiveSelf());

  // Broken pictures count as missing, with a warning each.
  a = Assets();
  a.icon = std::make_shared<AdImage>(2, 2);
  a.icon->MutablePixels().clear();
  a.images = {std::make_shared<AdImage>(10, 10)};
  // Twelve bytes cannot cover 10 x 10 = 100 pixels. Unlike the emptied icon, this buffer is only
  // short, so the panel has to compare its length with the dimensions.
  a.images[0]->MutablePixels().resize(12);
  a.adChoices = std::make_shared<AdImage>(4, 4);
  a.adChoices->MutablePixels().clear();
  panel->SetNativeAds(Ad(a));
  EXPECT_EQ(panel->adImage->GetSprite(), panel->adImageSprite);
  // The ad's picture stands in for a missing icon only when it is usable itself; here both are
  // broken and the icon takes the panel's own sprite.
  EXPECT_EQ(panel->adIcon->GetSprite(), panel->adIconSprite);
  EXPECT_FALSE(panel->adChoice->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(Logged("[AdsManager] Collab: the ad's icon is broken (2 x 2, 0 bytes)", engine::LogLevel::Warning));
  EXPECT_TRUE(Logged("[AdsManager] Collab: the ad's picture is broken (10 x 10, 12 bytes)", engine::LogLevel::Warning));
  EXPECT_TRUE(Logged("the ad's ad-choices mark is broken", engine::LogLevel::Warning));
  EXPECT_TRUE(panel->GetGameObject()->ActiveSelf()) << "the ad still shows";

  // An ad without pictures leaves the last one.
  const auto before = panel->adImage->GetSprite();
  a = Assets();
  a.images.clear();
  panel->SetNativeAds(Ad(a));
  EXPECT_EQ(panel->adImage->GetSprite(), before);
}

TEST_F(NativePanelTest, ResizeScalesATextureInPlace) {
  auto texture = std::make_shared<engine::Texture2D>(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, x < 2 ? engine::Color::Red() : engine::Color::Blue());
  // Halving both sides maps each new pixel onto a 2 x 2 block of one colour, so the left one must
  // stay red and the right one blue. The returned pointer is the texture passed in, which the
  // caller still owns.
  engine::Texture2D* same = AdmobNativePanel::Resize(texture.get(), 2, 1);
  EXPECT_EQ(same, texture.get());
  EXPECT_EQ(texture->Width(), 2);
  EXPECT_EQ(texture->Height(), 1);
  EXPECT_GT(texture->GetPixel(0, 0).r, 0.9f);
  EXPECT_GT(texture->GetPixel(1, 0).b, 0.9f);
}

// --- the click area, the ad's reports -------------------------------------------------------------

TEST_F(NativePanelTest, TheClickAreaIsRegisteredAtItsSafeAreaSizeAndBringsTheImpressionAndThePaidValue) {
  AdmobNativePanel* panel = Card();
  panel->_HandleRequestNativeAds({"a"}, true);
  Run(1);
  ASSERT_TRUE(panel->canShow);
  // 540 x 960 pixels: half the reference size.
  EXPECT_TRUE(HasLine("[AdsManager]:Collab Sucess adImageCollider (500.00, 320.00)"));
  EXPECT_EQ(panel->adImageCollider->Size(), (engine::Vector2{500, 320}));
  const std::vector<std::string> funnel = Funnel("native_collab");
  EXPECT_EQ(std::count(funnel.begin(), funnel.end(), "native_collab_impression(everyWhere)"), 1);
  ASSERT_EQ(provider_->paid.size(), 1u);
  EXPECT_EQ(provider_->paid[0].first, "native_collab");
  EXPECT_EQ(provider_->paid[0].second.Value(), 2500);

  // The fake area without scaling has the full reference width, 1080, and half the reference
  // height, 960 of 1920.
  panel->useFakeCollider = true;
  panel->useScaleSize = false;
  panel->SetNativeAds(Ad(Assets()));
  EXPECT_TRUE(HasLine("[AdsManager]:Collab Sucess adImageCollider (1080.00, 960.00)"));
}

TEST_F(NativePanelTest, AClickFreesTheCloseButtonStopsTheAreaAndRestartsTheInterstitialClock) {
  AdmobNativePanel* panel = Card(AdmobNativeType::Collab, true);
  panel->useFakeCollider = true;
  panel->_HandleRequestNativeAds({"a"}, true);
  Run(1);
  ASSERT_TRUE(panel->canShow);
  EXPECT_FALSE(panel->closeBtn->Interactable()) << "the fake area holds the close button back";
  // Moves the clock well past the interstitial delay. The assertion after it fixes the starting
  // state, so the later refusal can only come from the click.
  clock_->SetUtcSeconds(engine::Time::UtcNowSeconds() + 1000);
  ASSERT_TRUE(AdsManager::Instance()->CheckInterstitialTime());
  // A press where the area lies reaches the SDK, which reports the click.
  panel->ReportPress();
  Run(0.2);
  EXPECT_FALSE(panel->canShow);
  EXPECT_TRUE(panel->closeBtn->Interactable());
  // With its raycast target off the area takes no more presses, leaving them to what lies beneath.
  EXPECT_FALSE(panel->adImageCollider->GetComponent<engine::Image>()->RaycastTarget());
  EXPECT_FALSE(AdsManager::Instance()->CheckInterstitialTime()) << "the delay clock restarted at the click";
}

// --- close button, countdown, timers --------------------------------------------------------------

TEST_F(NativePanelTest, TheFirstShowsHoldTheCloseButtonUntilAClickLaterOnesCountDown) {
  // One show is held until a click; from the second on the button counts down.
  Switches().nativeFullShowTimer = 1;
  engine::RectTransform* parent = engine::UiFactory::CreateRect("Container", canvas_->GetTransform(), {});
  engine::UiFactory::Stretch(parent);
  AdmobNativePanel* panel = content::ads::BuildNativeFullScreen(parent, AdmobNativeType::Inter);
  // Otherwise the panel could close by itself during the long waits below.
  panel->useAutoClose = false;
  // The ad is bound while the container is hidden, so switching it on is what counts as the first
  // show.
  parent->GetGameObject()->SetActive(false);
  panel->SetNativeAds(Ad(Assets()));
  parent->GetGameObject()->SetActive(true);
  Frame();
  EXPECT_FALSE(panel->closeBtn->Interactable());
  EXPECT_EQ(panel->closeTxt->GetText(), "");
  Run(10);
  EXPECT_FALSE(panel->closeBtn->Interactable()) << "until the ad is clicked";

  // Off and on again makes the second show, which starts the countdown.
  parent->GetGameObject()->SetActive(false);
  parent->GetGameObject()->SetActive(true);
  std::vector<std::string> texts;
  int freed = -1;
  // At 32 frames a second this covers 6 s: the 5 s countdown and one second more to see the text
  // go empty.
  for (int i = 0; i < 6 * 32; ++i) {
    // Keeps a text only when it differs from the last, so the list holds each step of the
    // countdown once, in order.
    if (texts.empty() || texts.back() != panel->closeTxt->GetText()) texts.push_back(panel->closeTxt->GetText());
    if (freed < 0 && panel->closeBtn->Interactable()) freed = i;
    Frame();
  }
  EXPECT_NEAR(freed, 5 * 32, 2) << "the button comes back after 5 s";
  EXPECT_EQ(texts, (std::vector<std::string>{"Skip ads in 5", "Skip ads in 4", "Skip ads in 3", "Skip ads in 2",
                                             "Skip ads in 1", ""}));
  int closed = 0;
  panel->_OnNativeClose.Add([&] { ++closed; });
  panel->closeBtn->Press();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(panel->canShow);
  EXPECT_FALSE(panel->GetGameObject()->ActiveSelf());
}

TEST_F(NativePanelTest, APanelWithoutCloseButtonAsksForANewAdEveryReloadTimeAndAutoCloseCountsTwice) {
  Switches().timeReloadNative = 3;
  AdmobNativePanel* banner = content::ads::BuildNativeBanner(canvas_->GetTransform(), AdmobNativeType::Default);
  int reloads = 0;
  banner->_OnRequireReload.Add([&] { ++reloads; });
  banner->SetNativeAds(Ad(Assets()));
  // Reloads fall at 3, 6 and 9 s; stopping at 9.5 keeps clear of both the third and the fourth.
  Run(9.5);
  EXPECT_EQ(reloads, 3);

  AdmobNativePanel* both = content::ads::BuildNativeBanner(canvas_->GetTransform(), AdmobNativeType::Default);
  // Puts the reload far beyond the few seconds this panel runs, so only the auto-close timer acts.
  Switches().timeReloadNative = 15;
  both->useAutoClose = true;
  int closed = 0;
  both->_OnNativeClose.Add([&] { ++closed; });
  both->SetNativeAds(Ad(Assets()));
  // Counted twice, 4.2 s makes 8.4, just short of the 8.6 needed; the next 0.3 s brings it to 9.0
  // and closes the panel.
  Run(4.2);
  EXPECT_EQ(closed, 0);
  Run(0.3);
  EXPECT_EQ(closed, 1) << "8.6 s counted at twice the frame time";
  EXPECT_FALSE(both->GetGameObject()->ActiveSelf());
}

}  // namespace
}  // namespace ads_test
