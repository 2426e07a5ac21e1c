// The splash scene's questions: which one is asked, their timers and countdown, the answers they
// store, the splash ad they ask for, and the plain splash when nothing is left to ask.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/canvas.h"
#include "splash_fixture.h"

namespace splash_test {
namespace {

class SplashPopupsTest : public SplashTest {
 protected:
  void SetUp() override {
    SplashTest::SetUp();
    StartAds();
  }

  // Frames until `done` holds (at most `limit` seconds); the seconds that took.
  double RunUntil(const std::function<bool()>& done, double limit = 30) {
    // Time is worked out from a frame count, so no rounding error builds up over a long wait. The
    // condition is tested before each frame: one that already holds gives 0, and one that never
    // holds gives about `limit`, which then fails the caller's check on the time. Callers also use
    // the condition to sample a value once per frame.
    int frames = 0;
    while (!done() && frames * kDt < limit) {
      Frame();
      ++frames;
    }
    return frames * kDt;
  }
  bool ModeClosed() const { return !mode_->Showing(); }
  bool AgeClosed() const { return !age_->Showing(); }
  engine::Button* Item(int i) const { return mode_->itemList.at(static_cast<size_t>(i))->m_button.Get(); }
  // Reads the mark's own active flag, so the result does not depend on whether its parents are
  // active.
  bool Marked(int i) const { return mode_->itemList.at(static_cast<size_t>(i))->selectObject->ActiveSelf(); }
  std::string Title() const { return mode_->skipTitle->GetText(); }
  std::string AgeLabel() const { return age_->ageTxt->GetText(); }
};

// --- which question ---------------------------------------------------------------------------------

TEST_F(SplashPopupsTest, TheFirstOpenQuestionInListOrderIsTheOneAsked) {
  struct Case {
    const char* name;
    int mode, age;  // stored answers, -1 for none
    bool modeShown, ageShown;
  };
  const Case cases[] = {
      {"nothing answered", -1, -1, true, false},
      {"mode answered, age open", 1, -1, false, true},
      {"mode open, age answered", -1, 12, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store, so the previous case's answers must go before this case's are
    // written.
    engine::PlayerPrefs::Instance().DeleteAll();
    if (c.mode != -1) Store(SplashPopupType::SelectMode, c.mode);
    if (c.age != -1) Store(SplashPopupType::SelectAge, c.age);
    OpenSplash();
    Run(0.5);
    EXPECT_EQ(Shown(mode_), c.modeShown);
    EXPECT_EQ(Shown(age_), c.ageShown);
    // The cast gives both branches of the conditional one type; the two popups are different
    // classes that meet only in SplashPopupBase.
    EXPECT_EQ(splash_->ShownPopup(), c.modeShown ? static_cast<SplashPopupBase*>(mode_) : age_);
    EXPECT_EQ(splash_->emptyCanvas->Alpha(), 0.0f) << "the plain picture gives way to the question";
    // Closing comes before the reads because a shown popup writes its answer when it goes
    // inactive, not when the choice is made.
    CloseSplash();
    // The question not shown stores nothing; the one shown stores its (empty) answer.
    EXPECT_EQ(Stored(SplashPopupType::SelectMode), c.mode);
    EXPECT_EQ(Stored(SplashPopupType::SelectAge), c.age);
  }
}

TEST_F(SplashPopupsTest, BothAnsweredThePlainSplashFadesFromFullToHalfOverThreeSecondsThenGoesHome) {
  // Mode 0 is the first item and a valid answer, so together with an age it leaves nothing to ask.
  Store(SplashPopupType::SelectMode, 0);
  Store(SplashPopupType::SelectAge, 9);
  OpenSplash();
  engine::CanvasGroup* plain = splash_->emptyCanvas.Get();
  EXPECT_EQ(splash_->ShownPopup(), nullptr);
  EXPECT_FALSE(Shown(mode_));
  EXPECT_FALSE(Shown(age_));
  EXPECT_NEAR(plain->Alpha(), 1.0f, 0.02f);
  std::vector<float> alphas;
  // The condition doubles as a sampler: it notes the alpha before each frame and once more when
  // the splash has moved home, so the whole fade is on record.
  const double took = RunUntil([&] {
    alphas.push_back(plain->Alpha());
    return splash_->MovedHome();
  });
  EXPECT_NEAR(took, 3.0, 2 * kDt);
  EXPECT_FLOAT_EQ(plain->Alpha(), 0.5f);
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]) << "frame " << i;
  // The middle sample must lie strictly between the ends. A fade that jumped straight from 1 to
  // 0.5 would still pass the never-rising check above.
  EXPECT_GT(alphas.at(alphas.size() / 2), 0.5f);
  EXPECT_LT(alphas.at(alphas.size() / 2), 1.0f);
  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectMode), 0);
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), 9);
}

// --- the mode question ------------------------------------------------------------------------------

TEST_F(SplashPopupsTest, UntouchedTheModeQuestionCountsDownTenSecondsAndIsAskedAgainNextTime) {
  OpenSplash();
  Frame();
  EXPECT_EQ(Title(), "Auto close and show late in 10s");
  EXPECT_FALSE(mode_->closeBtn->IsInteractable()) << "the close button waits for a choice";
  mode_->closeBtn->Press();
  EXPECT_TRUE(mode_->Showing()) << "pressing the close button before a choice does nothing";

  std::vector<std::string> titles{Title()};
  // A title is added only when it differs from the last one noted, which reduces hundreds of
  // frames to one entry per countdown step. The title is read before the closed check, so the text
  // at closing is included.
  const double took = RunUntil([&] {
    if (titles.back() != Title()) titles.push_back(Title());
    return ModeClosed();
  });
  if (titles.back() != Title()) titles.push_back(Title());
  EXPECT_NEAR(took, 10.0, 2 * kDt);
  std::vector<std::string> expected;
  // Eleven titles are expected, from 10 down to 0. Comparing the whole list catches a skipped
  // second, a number that comes back and a countdown that stops at 1.
  for (int s = 10; s >= 0; --s) expected.push_back("Auto close and show late in " + std::to_string(s) + "s");
  EXPECT_EQ(titles, expected);
  EXPECT_EQ(mode_->CurrentSave(), -1);
  // Running out of time also sets the selected flag, although the answer stays -1. The flag
  // therefore says that the question is over, not that something was chosen.
  EXPECT_TRUE(mode_->IsSelected());
  EXPECT_TRUE(splash_->MovedHome());
  EXPECT_EQ(SplashRequests(), 0) << "no choice, no splash ad asked for";

  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectMode), -1);
  EXPECT_TRUE(SplashHelper::_CanUseSplashPopup());
  // The store is not cleared before this second opening. The -1 written by the first one is what
  // makes the question open again.
  OpenSplash();
  Run(0.5);
  EXPECT_TRUE(Shown(mode_)) << "the next launch asks again";
}

TEST_F(SplashPopupsTest, AChoiceMarksItsItemAndClosesFiveSecondsAfterTheLatestClick) {
  OpenSplash();
  Run(1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Marked(i)) << i;
  EXPECT_FALSE(mode_->closeBtn->IsInteractable());

  // The item's position in the list is the answer: pressing item 2 makes CurrentSave 2, and 2 is
  // what ends up stored.
  Item(2)->Press();
  EXPECT_EQ(std::vector<bool>({Marked(0), Marked(1), Marked(2), Marked(3)}),
            std::vector<bool>({false, false, true, false}));
  EXPECT_TRUE(mode_->closeBtn->IsInteractable());
  // The countdown text goes away with the first choice, as the ten-second countdown no longer
  // applies.
  EXPECT_FALSE(mode_->skipTitle->GetGameObject()->ActiveSelf());
  EXPECT_EQ(mode_->CurrentSave(), 2);
  EXPECT_EQ(SplashRequests(), 1);

  Run(3);
  ASSERT_TRUE(mode_->Showing());
  Item(2)->Press();  // 3 s after the first: the 5 s start again
  EXPECT_EQ(SplashRequests(), 2);
  // Measured from the second press. Had the first press's timer kept running, only 2 of its 5
  // seconds would be left here.
  const double took = RunUntil([&] { return ModeClosed(); });
  EXPECT_NEAR(took, 5.0, 2 * kDt);
  EXPECT_TRUE(splash_->MovedHome());
  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectMode), 2);
}

TEST_F(SplashPopupsTest, ALaterChoiceMovesTheMarkAndTheCloseButtonGoesOnAtOnce) {
  OpenSplash();
  Run(1);
  Item(0)->Press();
  Run(1.5);
  Item(3)->Press();
  EXPECT_EQ(std::vector<bool>({Marked(0), Marked(1), Marked(2), Marked(3)}),
            std::vector<bool>({false, false, false, true}));
  // No frame runs between this press and the checks, so the popup has to close and the splash has
  // to move on within the press itself.
  mode_->closeBtn->Press();
  EXPECT_FALSE(mode_->Showing());
  EXPECT_TRUE(splash_->MovedHome());
  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectMode), 3);
}

// The timers count scaled time: while a full-screen advertisement holds the game at time scale 0,
// neither the countdown nor the wait after a choice runs out.
TEST_F(SplashPopupsTest, TheTimersStandStillWhileTheGameIsHeld) {
  OpenSplash();
  Run(2);
  const std::string before = Title();
  engine::Time::SetTimeScale(0);
  // Fifteen seconds is longer than the whole ten-second countdown, so a timer on unscaled time
  // would have closed the popup by now.
  Run(15);
  EXPECT_TRUE(mode_->Showing());
  EXPECT_EQ(Title(), before);
  // A press still registers at time scale 0. It starts the five-second wait, which the next 15
  // held seconds must leave untouched.
  Item(1)->Press();
  Run(15);
  EXPECT_TRUE(mode_->Showing());
  engine::Time::SetTimeScale(1);
  // The full 5 seconds remain once the scale is back at 1, which shows that none of the wait was
  // used up during the hold.
  const double took = RunUntil([&] { return ModeClosed(); });
  EXPECT_NEAR(took, 5.0, 2 * kDt);
}

// --- the age question -------------------------------------------------------------------------------

class SplashAgeTest : public SplashPopupsTest {
 protected:
  void SetUp() override {
    SplashPopupsTest::SetUp();
    // The mode answer has to be stored before the splash opens, because the question is picked
    // then. Without it the mode question would come up and the check below would stop the test
    // before its body.
    Store(SplashPopupType::SelectMode, 1);
    OpenSplash();
    Run(0.5);
    ASSERT_TRUE(Shown(age_));
  }
};

// The label shows "--" until the first press, while the age behind it is already 7. One step
// forward gives 8, and two steps back from there give 6.
TEST_F(SplashAgeTest, TheLabelStartsEmptyAndAPressStepsFromSeven) {
  EXPECT_EQ(AgeLabel(), "--");
  age_->submitBtn->Press();
  EXPECT_TRUE(age_->Showing()) << "nothing to submit before a press";
  age_->nextBtn->Press();
  EXPECT_EQ(AgeLabel(), "8");
  age_->previousBtn->Press();
  age_->previousBtn->Press();
  EXPECT_EQ(AgeLabel(), "6");
}

TEST_F(SplashAgeTest, WithoutSubmitItClosesFiveSecondsAfterTheLastPressWithTheAgeShown) {
  age_->nextBtn->Press();
  Run(2);
  age_->nextBtn->Press();  // 9, and the 5 s start again
  // Two steps from 7 make 9. Without the restart the first press's timer would end this wait after
  // 3 seconds instead of 5.
  const double took = RunUntil([&] { return AgeClosed(); });
  EXPECT_NEAR(took, 5.0, 2 * kDt);
  EXPECT_EQ(age_->CurrentSave(), 9);
  EXPECT_TRUE(splash_->MovedHome());
  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), 9);
  EXPECT_FALSE(SplashHelper::_CanUseSplashPopup());
}

TEST_F(SplashAgeTest, SubmitClosesAtOnceWithTheAgeShown) {
  age_->previousBtn->Press();
  Frame();
  // As with the mode question's close button, the popup closes inside the press. The age is 6, one
  // step down from 7.
  age_->submitBtn->Press();
  EXPECT_FALSE(age_->Showing());
  EXPECT_EQ(age_->CurrentSave(), 6);
  EXPECT_TRUE(splash_->MovedHome());
  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), 6);
}

TEST_F(SplashAgeTest, WithNoPressItClosesAfterTenSecondsAndStoresNothing) {
  const double took = RunUntil([&] { return AgeClosed(); });
  EXPECT_NEAR(took, 10.0 - 0.5, 2 * kDt);  // 0.5 s of it ran in SetUp
  // The starting age of 7 is not taken for an answer: without a press the save value stays -1 and
  // the question remains open for the next launch.
  EXPECT_EQ(age_->CurrentSave(), -1);
  EXPECT_EQ(AgeLabel(), "--");
  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), -1);
  EXPECT_EQ(Stored(SplashPopupType::SelectMode), 1);
}

// At an end of the range a press leaves the age but still counts as a choice: the 5 s restart and
// a splash ad is asked for.
TEST_F(SplashAgeTest, PressesAtTheEndsOfTheRangeKeepTheAgeButStillCount) {
  struct Case {
    const char* name;
    int start;
    bool next;
    const char* shown;
  };
  const Case cases[] = {{"previous at 5", 5, false, "5"}, {"next at 200", 200, true, "200"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The age is set directly to reach the end of the range; getting from 7 to 200 by pressing
    // would take 193 presses.
    age_->currentAge = c.start;
    engine::Button* button = c.next ? age_->nextBtn.Get() : age_->previousBtn.Get();
    // Both cases run on the same popup and the requests add up, so each case compares with the
    // count at its own start.
    const int asked = SplashRequests();
    button->Press();
    EXPECT_EQ(AgeLabel(), c.shown);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_FLOAT_EQ(age_->Timer(), 5.0f);
    EXPECT_EQ(SplashRequests(), asked + 1);
    Run(1.25);  // past the splash ad's one-a-second limit
    EXPECT_FLOAT_EQ(age_->Timer(), 3.75f);
    button->Press();
    EXPECT_EQ(AgeLabel(), c.shown);
    EXPECT_FLOAT_EQ(age_->Timer(), 5.0f) << "restarted";
    EXPECT_EQ(SplashRequests(), asked + 2);
    // This wait keeps the next case's first press clear of the ad limit too. It also leaves 3.75 s
    // on the timer, so the popup is still open for the next case, and after the last case that
    // remainder is the 5.0 - 1.25 expected below.
    Run(1.25);
  }
  const double took = RunUntil([&] { return AgeClosed(); });
  EXPECT_NEAR(took, 5.0 - 1.25, 2 * kDt);
  CloseSplash();
  // Only the last case's age is stored, since the popup closes once, after both cases.
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), 200);
}

// --- the splash ad ----------------------------------------------------------------------------------

TEST_F(SplashPopupsTest, TheSplashAdShowsWhileTheSceneIsEnabled) {
  EXPECT_EQ(native_->Count("ShowMrecSplash"), 0);
  OpenSplash();
  EXPECT_EQ(native_->Count("ShowMrecSplash"), 1);
  EXPECT_EQ(native_->Count("HideMrectSplash"), 0);
  // Hiding is tied to the scene going away, not to an answer: no question is answered in this
  // test.
  CloseSplash();
  EXPECT_EQ(native_->Count("HideMrectSplash"), 1);
}

}  // namespace
}  // namespace splash_test
