// The loading overlay (built from its authored layout) and the ad-wait screen: messages and
// pictures in turn, the bar, hiding at once or after the bar has run out, the missing overlay, and
// the wait's three ends.
#include <gtest/gtest.h>

#include "tests/assets_root.h"
#include "ads_fixture.h"
#include "content/ads/ads_content.h"
#include "engine/base/main_thread.h"
#include "engine/render/texture.h"
#include "game/ads/ads_loading.h"
#include "game/ads/ui_wait_screen.h"

namespace ads_test {
namespace {

// Each test gets its own overlay, already one frame old. The helpers read the overlay's parts
// directly, so they can be used only while overlay_ has not been destroyed.
class AdsLoadingTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // The root is set before the template is asked for, so the overlay is built with the project's
    // assets in reach.
    engine::Resources::SetRoot(squish_test::AssetsRoot());
    overlay_ = engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
    ASSERT_NE(overlay_, nullptr);
    Step();
  }
  void TearDown() override {
    // Reverse order of SetUp: the engine goes first, while the resource root is still set, and
    // only then is the root cleared.
    AdsTest::TearDown();
    engine::Resources::SetRoot({});
  }

  // Hiding switches off the content object and not the overlay itself, which stays registered and
  // can be shown again.
  bool Shown() const { return overlay_->content->ActiveSelf(); }
  bool PictureShown() const { return overlay_->loadingObject->ActiveSelf(); }
  bool AdBreakShown() const { return overlay_->teaBrakeObject->ActiveSelf(); }
  const std::string& Label() const { return overlay_->message->GetText(); }
  float Bar() const { return overlay_->precent(); }
  // Gives an empty name when no sprite is set, so a missing picture shows up as a failed
  // comparison and not as a null access.
  std::string Picture() const {
    const engine::SpritePtr& s = overlay_->loadingImage->GetSprite();
    return s ? s->Name() : "";
  }

  AdsLoading* overlay_ = nullptr;
};

TEST_F(AdsLoadingTest, TheOverlayIsHiddenUntilAShowAndIsTheRegisteredOne) {
  EXPECT_EQ(AdsLoading::instance(), overlay_);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Bar(), 0.0f);
  // A newer overlay takes the registration over.
  AdsLoading* second = engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
  EXPECT_EQ(AdsLoading::instance(), second);
  engine::Destroy(second->GetGameObject());
  // Destruction takes effect with a frame, so the registration is checked after one.
  Step();
  // The first overlay still exists here, but the registration does not fall back to it.
  EXPECT_EQ(AdsLoading::instance(), nullptr) << "a destroyed overlay counts as missing";
}

TEST_F(AdsLoadingTest, ShowsWithoutAMessageTakeTheListInTurnAndAGivenMessageDoesNotAdvanceIt) {
  const std::vector<std::string>& list = content::ads::LoadingMessages();
  // The table below indexes three entries directly, so a shorter list has to stop the test first.
  ASSERT_EQ(list.size(), 3u);
  // The list position goes 0, 1, 2 and back to 0. The show with its own text stands between the
  // first two and leaves the position at 1, so list[1] follows it.
  const std::pair<std::string, std::string> shows[] = {
      {"", list[0]}, {"Own text", "Own text"}, {"", list[1]}, {"", list[2]}, {"", list[0]},
  };
  for (const auto& [given, expected] : shows) {
    AdsLoading::ShowLoading(given, 3, false, false);
    EXPECT_EQ(Label(), expected) << "show of \"" << given << "\"";
    EXPECT_TRUE(Shown());
  }
  EXPECT_TRUE(engine::Log::Contains("AdsLoading ShowLoading", engine::LogLevel::Info));

  // Without a list the apology stands in; upper-casing applies to whatever is shown.
  overlay_->messages.clear();
  overlay_->isToUpperCase = true;
  AdsLoading::ShowLoading("", 3, false, false);
  EXPECT_EQ(Label(), "WE APOLOGIZE FOR ANY INCONVENIENCE THE ADVERTISEMENT MAY CAUSE!");
  // A hex escape takes in every hex digit that follows it. It ends here only because s is not one;
  // a letter from a to f in its place would need the literal to be split.
  AdsLoading::ShowLoading("Gear Up, It\xEF\xBF\xBDs Game Time!", 3, true, false);
  EXPECT_EQ(Label(), "GEAR UP, IT\xEF\xBF\xBDS GAME TIME!") << "the replacement character passes through whole";
}

TEST_F(AdsLoadingTest, ThePictureMovesOnOnlyForShowsThatAskForItAndTheAdBreakPanelFollowsItsFlag) {
  const std::vector<std::string>& pictures = content::ads::LoadingPictures();
  AdsLoading::ShowLoading("a", 3, true, true);
  EXPECT_EQ(Picture(), pictures[0]);
  EXPECT_TRUE(PictureShown());
  EXPECT_TRUE(AdBreakShown());
  // The index names the next picture, not the one on screen: picture 0 is showing and the index is
  // already 1.
  EXPECT_EQ(overlay_->loadingSpriteIndex, 1);

  AdsLoading::ShowLoading("b", 3, false, false);
  EXPECT_EQ(overlay_->loadingSpriteIndex, 1);
  EXPECT_FALSE(PictureShown());
  EXPECT_FALSE(AdBreakShown());

  AdsLoading::ShowNotice("c", 3);
  EXPECT_EQ(overlay_->loadingSpriteIndex, 1);
  // The last pass has i equal to the size, so i % size is 0 and the wrap to the first picture is
  // checked too. Three pictures would give 1, 2, 0.
  for (size_t i = 1; i <= pictures.size(); ++i) {
    AdsLoading::ShowLoading("d", 3, true, false);
    EXPECT_EQ(Picture(), pictures[i % pictures.size()]);
  }
}

TEST_F(AdsLoadingTest, ShowLoadingFillsTheBarInScaledTimeAndThenHidesItself) {
  AdsLoading::ShowLoading("", 2, true, false);
  // 1 s of a 2 s fill is 0.5. One frame moves the bar by 0.02 / 2 = 0.01, so the tolerance allows
  // two frames.
  Run(1.0);
  EXPECT_NEAR(Bar(), 0.5f, 0.02f) << "linear";
  engine::Time::SetTimeScale(0.0f);
  Run(1.0);
  EXPECT_NEAR(Bar(), 0.5f, 0.02f) << "the show's bar stands still while the game is paused";
  engine::Time::SetTimeScale(1.0f);
  // One second of the fill is left; the extra 0.02 s is one more frame, so that the end is surely
  // passed.
  Run(1.02);
  EXPECT_FALSE(Shown()) << "a full bar hides at once";
  EXPECT_EQ(Bar(), 0.0f);
}

TEST_F(AdsLoadingTest, HideLoadingRunsAHalfBarOutInAQuarterSecondAndAFullBarHidesAtOnce) {
  for (bool upper : {false, true}) {
    SCOPED_TRACE(upper ? "upper-cased" : "as written");
    overlay_->isToUpperCase = upper;
    AdsLoading::SetUpdate("Checking UMP...", 0.4f, 0.2f, true);
    // The bar needs 0.2 s to reach 0.4, and the wait is longer so that the closing run starts from
    // a resting value.
    Run(0.3);
    ASSERT_NEAR(Bar(), 0.4f, 1e-5f);
    // The quarter second runs in real time, so it ends even while a full-screen ad holds the game.
    engine::Time::SetTimeScale(0.0f);
    // An empty text gives the fixed apology here, not the next entry of the message list as in
    // ShowLoading.
    AdsLoading::HideLoading("");
    EXPECT_EQ(Label(), upper ? "WE APOLOGIZE FOR ANY INCONVENIENCE THE ADVERTISEMENT MAY CAUSE!"
                             : AdsLoading::messageDefault);
    EXPECT_FALSE(PictureShown());
    Run(0.2);
    EXPECT_TRUE(Shown()) << "the closing message stays while the bar finishes";
    // 0.2 s is 0.8 of the quarter second. An even run from 0.4 would stand at 0.4 + 0.6 * 0.8 =
    // 0.88, so this bound expects the bar to be ahead of that.
    EXPECT_GT(Bar(), 0.9f);
    // Brings the total to 0.26 s, just past the quarter second.
    Run(0.06);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Bar(), 0.0f);
    engine::Time::SetTimeScale(1.0f);
  }

  overlay_->isToUpperCase = false;
  AdsLoading::SetUpdate("Everything OK!...", 1.0f, 0.1f, true);
  Run(0.2);
  // Must be exactly 1, since that is the case in which hiding skips the closing run. It also shows
  // that a bar filled by SetUpdate stays up, while one filled by ShowLoading hides.
  ASSERT_EQ(Bar(), 1.0f);
  AdsLoading::HideLoading("Bye");
  EXPECT_FALSE(Shown()) << "at exactly 1 the overlay goes at once";
  EXPECT_EQ(Label(), "Bye");
  EXPECT_TRUE(engine::Log::Contains("AdsLoading HideLoading", engine::LogLevel::Info));
}

TEST_F(AdsLoadingTest, SetUpdateShowsItsMessageAsGivenTellsTheListenerAndNeverHidesByItself) {
  std::vector<std::string> heard;
  overlay_->callbackSetText = [&](const std::string& m) { heard.push_back(m); };
  AdsLoading::SetUpdate("Data manager initialize...", 0.05f, 1.5f, false);
  EXPECT_EQ(Label(), "Data manager initialize...");
  EXPECT_FALSE(PictureShown());
  AdsLoading::SetUpdate("", 0.1f, 1.5f, true);
  EXPECT_EQ(Label(), "") << "no default and no list here";
  EXPECT_EQ(overlay_->messageIndex, 0);
  // Far longer than the 1.5 s fill, so the bar has settled at its target and any hiding by itself
  // would have happened.
  Run(5.0);
  EXPECT_TRUE(Shown());
  EXPECT_NEAR(Bar(), 0.1f, 1e-5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"Data manager initialize...", ""}));
}

TEST_F(AdsLoadingTest, WithoutAnOverlayTheShowsWarnAndSetUpdateDoesNothing) {
  engine::Destroy(overlay_->GetGameObject());
  Step();
  engine::Log::ClearEntries();
  AdsLoading::SetUpdate("x", 0.5f, 1, true);
  // Checked before the other calls, because those do write to the log.
  EXPECT_TRUE(engine::Log::Entries().empty());
  AdsLoading::ShowLoading("x", 1, true, true);
  AdsLoading::ShowNotice("x", 1);
  AdsLoading::HideLoading("");
  int warnings = 0;
  for (const engine::LogEntry& e : engine::Log::Entries()) {
    if (e.level == engine::LogLevel::Warning && e.message == "AdsLoading NULL") ++warnings;
  }
  // One warning each from ShowLoading, ShowNotice and HideLoading.
  EXPECT_EQ(warnings, 3);
}

// --- the ad-wait screen ---------------------------------------------------------------------------

class WaitScreenTest : public AdsLoadingTest {
 protected:
  // The overlay exists before the screen is made, and a frame runs before the screen is expected
  // to be registered.
  void SetUp() override {
    AdsLoadingTest::SetUp();
    screen_ = content::ads::CreateWaitScreen();
    Step();
    ASSERT_EQ(UIWaitScreen::Instance(), screen_);
  }
  // A wait whose start and completion count their runs and check they run on the main thread.
  void Wait(float seconds, const std::string& message = "Time to break!") {
    screen_->_waitForLoading(
        message, seconds,
        [this] {
          ++started_;
          EXPECT_TRUE(engine::IsMainThread());
        },
        [this] {
          ++completed_;
          EXPECT_TRUE(engine::IsMainThread());
        });
  }

  UIWaitScreen* screen_ = nullptr;
  int started_ = 0;
  int completed_ = 0;
};

TEST_F(WaitScreenTest, AWaitShowsTheOverlayStartsOnTheNextDrainAndReportsOnceWhenItsTimeIsOver) {
  Wait(5);
  EXPECT_EQ(started_, 0) << "the start action is posted, not run inside the call";
  EXPECT_TRUE(screen_->isActive);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(PictureShown());
  EXPECT_TRUE(AdBreakShown());
  EXPECT_EQ(Label(), "Time to break!");
  // The posted start action runs in this frame.
  Step();
  EXPECT_EQ(started_, 1);
  // 4.92 s have run with the frame above, still under 5. The next 0.2 s pass the end.
  Run(4.9);
  EXPECT_EQ(completed_, 0);
  EXPECT_TRUE(Shown());
  Run(0.2);
  EXPECT_EQ(completed_, 1);
  EXPECT_FALSE(screen_->isActive);
  // Leaves time for the overlay to close and shows that neither action runs a second time.
  Run(1.0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(completed_, 1);
  EXPECT_EQ(started_, 1);
}

TEST_F(WaitScreenTest, ForceHideEndsTheWaitAtOnceWithoutItsReport) {
  Wait(5);
  Run(2.0);
  screen_->_forceHide();
  EXPECT_FALSE(screen_->isActive);
  // Covers the quarter second the overlay may take to run out its bar, so the screen is inactive
  // before the overlay is gone.
  Run(0.3);
  EXPECT_FALSE(Shown());
  // 7.3 s in total, well past the 5 s at which the completion would have come.
  Run(5.0);
  EXPECT_EQ(completed_, 0);
}

TEST_F(WaitScreenTest, ASecondWaitReplacesTheFirstWhoseEndIsLost) {
  int firstDone = 0;
  // The start action is optional: null is passed and the wait still runs.
  screen_->_waitForLoading("Time to break!", 5, nullptr, [&] { ++firstDone; });
  Run(1.0);
  Wait(5, "Wait a minute!");
  EXPECT_EQ(Label(), "Wait a minute!");
  // 5.9 s after the first wait began but only 4.9 s into the second, so neither may have reported
  // yet.
  Run(4.9);
  EXPECT_EQ(firstDone + completed_, 0) << "the first wait's 5 s have passed without a report";
  Run(0.2);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(completed_, 1);
}

TEST_F(WaitScreenTest, TheWaitCountsScaledTimeAndADisabledScreenReportsNothing) {
  Wait(1);
  engine::Time::SetTimeScale(0.0f);
  Run(3.0);
  EXPECT_EQ(completed_, 0);
  engine::Time::SetTimeScale(1.0f);
  Run(1.1);
  EXPECT_EQ(completed_, 1);

  Wait(1);
  // Disabling the screen drops the wait for good. Enabling it again does not resume it, so the
  // count stays at the 1 from the first wait.
  screen_->GetGameObject()->SetActive(false);
  EXPECT_FALSE(screen_->isActive);
  Run(2.0);
  screen_->GetGameObject()->SetActive(true);
  Run(2.0);
  EXPECT_EQ(completed_, 1);
}

TEST_F(WaitScreenTest, WithoutAnOverlayTheWaitStillTimesAndReports) {
  engine::Destroy(overlay_->GetGameObject());
  Step();
  Wait(1);
  // The screen keeps the time itself, so a missing overlay costs only the display and the game
  // still gets its start and its completion.
  Run(1.1);
  EXPECT_EQ(started_, 1);
  EXPECT_EQ(completed_, 1);
  EXPECT_TRUE(engine::Log::Contains("AdsLoading NULL", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace ads_test
