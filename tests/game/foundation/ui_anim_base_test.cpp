/*
 * Runs a panel's show and hide slides frame by frame and checks its position, its scale, its
 * active state and the order of its completion steps. A show starts one unit up and right of the
 * resting place and ends on it; a hide goes back to that offset and deactivates the panel.
 * Callbacks made by Note and the overridden hooks write into one list, so their order can be
 * compared. Later tests interrupt a slide: a hide drops a running show without its completion,
 * while a new show or a deactivation completes the running slide at once.
 */
#include "game/foundation/ui_anim_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/ease.h"
#include "ui_fixture.h"

namespace foundation_test {
namespace {

// Records the order of the completion steps.
class RecordingPanel : public UIAnimBase {
 public:
  void _OnShowCompleted() override { steps.push_back("showHook"); }
  void _OnHideCompleted() override { steps.push_back("hideHook"); }
  std::vector<std::string> steps;
};

class UIAnimBaseTest : public UiFoundationTest {
 protected:
  void SetUp() override {
    UiFoundationTest::SetUp();
    canvas_ = engine::UiFactory::CreateCanvas("Canvas");
    engine::RectTransform* rt = engine::UiFactory::CreateRect("Shop", canvas_->GetTransform(), {400, 300});
    // Must come before AddComponent below, because the panel takes its resting place at creation.
    rt->SetLocalPosition({100.0f, 50.0f, 0.0f});
    object_ = rt->GetGameObject();
    panel_ = object_->AddComponent<RecordingPanel>();
    // The panel gets a pointer to the fixture's flag and writes through it. The hook is static and
    // captures this fixture, so TearDown has to clear it.
    UIAnimBase::PlaySessionCanChangeShop = [this] { return &canChangeShop_; };
  }
  void TearDown() override {
    UIAnimBase::PlaySessionCanChangeShop = nullptr;
    UiFoundationTest::TearDown();
  }
  engine::Vector2 Pos() const {
    const engine::Vector3 p = object_->GetTransform()->LocalPosition();
    return {p.x, p.y};
  }
  float Scale() const { return object_->GetTransform()->LocalScale().x; }
  std::function<void()> Note(const char* what) {
    // The text is kept as a pointer, so it must outlive the callback; string literals do.
    return [this, what] { panel_->steps.push_back(what); };
  }
  void ExpectPos(engine::Vector2 expected, float tolerance = 1e-4f) const {
    EXPECT_NEAR(Pos().x, expected.x, tolerance);
    EXPECT_NEAR(Pos().y, expected.y, tolerance);
    // The slide moves x and y only, so z must stay exactly 0.
    EXPECT_EQ(object_->GetTransform()->LocalPosition().z, 0.0f);
  }

  engine::Canvas* canvas_ = nullptr;
  engine::GameObject* object_ = nullptr;
  RecordingPanel* panel_ = nullptr;
  bool canChangeShop_ = false;
};

TEST_F(UIAnimBaseTest, RestingPlaceIsTakenAtCreation) {
  EXPECT_EQ(panel_->orginPos, (engine::Vector2{100.0f, 50.0f}));
  EXPECT_EQ(panel_->rectTransform.Get(), object_->GetTransform());
}

// The time scale does not touch the slides; the results are the same at 1 and at 0.
class UIAnimBaseTimeTest : public UIAnimBaseTest, public ::testing::WithParamInterface<float> {};

TEST_P(UIAnimBaseTimeTest, ShowSlidesInFromOneUpRightWithOutCubicInAQuarterSecond) {
  engine::Time::SetTimeScale(GetParam());
  panel_->Show(Note("start"), Note("shown"), Note("hidden"));
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"start"}));
  // The panel already stands at the offset when Show returns, before a frame has run.
  ExpectPos({101.0f, 51.0f});
  Run(0.1);
  // 0.1 s of 0.25 s is 0.4 of the way. OutCubic gives 1 - 0.6^3 = 0.784, so x is 101 - 0.784 =
  // 100.216.
  const float v = engine::EvaluateEase(engine::Ease::OutCubic, 0.4f);
  ExpectPos({101.0f - v, 51.0f - v}, 1e-3f);
  EXPECT_FALSE(canChangeShop_);
  // Together 0.26 s, or 13 frames, which is the first frame past the quarter second.
  Run(0.16);
  ExpectPos({100.0f, 50.0f});
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"start", "shown", "showHook"}));
  EXPECT_TRUE(canChangeShop_);
  EXPECT_TRUE(object_->ActiveSelf());
}

TEST_P(UIAnimBaseTimeTest, HideSlidesOutWithInCubicThenRunsItsStepsInOrderAndDeactivates) {
  engine::Time::SetTimeScale(GetParam());
  panel_->Show({}, {}, Note("remembered"));
  Run(0.3);
  panel_->steps.clear();
  panel_->Hide(Note("given"));
  Run(0.1);
  // The hide lasts 0.175 s, so 0.1 s is about 0.571 of the way. InCubic gives about 0.187, and x
  // has moved out from 100 to about 100.187.
  const float v = 1.0f - engine::EvaluateEase(engine::Ease::InCubic, 0.1f / 0.175f);
  ExpectPos({101.0f - v, 51.0f - v}, 1e-3f);
  Run(0.1);
  ExpectPos({101.0f, 51.0f});
  // The action given to Hide runs first, then the one remembered from Show, then the panel's own
  // hook.
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"given", "remembered", "hideHook"}));
  EXPECT_FALSE(object_->ActiveSelf());

  // The remembered action stays for later hides; a Show without one forgets it.
  panel_->Show();
  Run(0.3);
  panel_->steps.clear();
  panel_->Hide();
  Run(0.2);
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"hideHook"}));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, UIAnimBaseTimeTest, ::testing::Values(1.0f, 0.0f));

TEST_F(UIAnimBaseTest, FadeGrowsAndShrinksTheScaleUnclampedWhileThePositionStaysClamped) {
  panel_->useFade = true;
  panel_->easeIn = engine::Ease::OutBack;  // overshoots
  panel_->Show();
  EXPECT_EQ(Scale(), 0.0f);
  float peak = 0.0f, lowestX = 1e9f;
  // 13 frames of 0.02 s cover the 0.25 s slide. Each frame is sampled, because the overshoot lies
  // in the middle and is gone at the end.
  for (int i = 0; i < 13; ++i) {
    Step();
    peak = std::max(peak, Scale());
    lowestX = std::min(lowestX, Pos().x);
  }
  EXPECT_GT(peak, 1.05f);
  // The same eased value drives both: at 1.1 the scale is 1.1, but an unclamped slide would reach
  // 101 - 1.1 = 99.9.
  EXPECT_GE(lowestX, 100.0f) << "the slide never passes its resting place";
  EXPECT_EQ(Scale(), 1.0f);
  panel_->Hide();
  Run(0.2);
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_FALSE(object_->ActiveSelf());
}

TEST_F(UIAnimBaseTest, DelayInHoldsThePanelAtItsStartDuringTheDelay) {
  panel_->useFade = true;
  panel_->delayIn = 0.2f;
  panel_->Show();
  Run(0.18);
  ExpectPos({101.0f, 51.0f});
  EXPECT_EQ(Scale(), 0.0f);
  // 0.48 s in total, past the 0.2 s delay plus the 0.25 s slide.
  Run(0.3);
  ExpectPos({100.0f, 50.0f});
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(UIAnimBaseTest, HideDuringAShowStopsItWithoutItsCompletion) {
  panel_->Show({}, Note("shown"));
  Run(0.1);
  const engine::Vector2 middle = Pos();
  panel_->Hide();
  EXPECT_EQ(Pos(), middle) << "the hide starts where the show stopped";
  Run(0.2);
  // Neither "shown" nor "showHook" appears, and the shop flag below stays false, because only a
  // completed show sets it.
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"hideHook"}));
  EXPECT_FALSE(canChangeShop_);
  ExpectPos({101.0f, 51.0f});
  EXPECT_FALSE(object_->ActiveSelf());
}

TEST_F(UIAnimBaseTest, ShowDuringAHideCompletesTheHideAndLeavesThePanelInactive) {
  panel_->Show();
  Run(0.3);
  panel_->Hide();
  Run(0.06);
  panel_->steps.clear();
  // The first show set the flag to true. It is cleared so that the last check proves the second
  // show set it again.
  canChangeShop_ = false;
  panel_->Show({}, Note("shown"), Note("hidden"));
  // The hide that is completed here already runs the new show's "hidden" action, so Show stores
  // its actions before it ends the running slide.
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"hidden", "hideHook"}));
  EXPECT_FALSE(object_->ActiveSelf());
  ExpectPos({101.0f, 51.0f});
  Run(0.3);
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"hidden", "hideHook", "shown", "showHook"}));
  EXPECT_FALSE(object_->ActiveSelf()) << "the show ran on the deactivated panel";
  ExpectPos({100.0f, 50.0f});
  EXPECT_TRUE(canChangeShop_);
}

TEST_F(UIAnimBaseTest, PlayOnEnableShowIsCompletedByTheExplicitShow) {
  panel_->playonEnable = true;
  // The panel must be inactive, so that Show activates it and thereby triggers the enable hook.
  object_->SetActive(false);
  panel_->steps.clear();
  panel_->Show({}, Note("shown"));
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"showHook"})) << "the enable hook's show, completed at once";
  EXPECT_TRUE(canChangeShop_);
  // Completing the first show put the panel at rest; the explicit show has moved it back to the
  // offset to slide again.
  ExpectPos({101.0f, 51.0f});
  Run(0.26);
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"showHook", "shown", "showHook"}));
}

TEST_F(UIAnimBaseTest, DeactivatingThePanelCompletesARunningSlideAtOnce) {
  panel_->Show({}, Note("shown"));
  Run(0.04);
  object_->SetActive(false);
  EXPECT_EQ(panel_->steps, (std::vector<std::string>{"shown", "showHook"}));
  ExpectPos({100.0f, 50.0f});
  // No tween is left behind that could move the panel after it has been deactivated.
  EXPECT_EQ(engine::TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(UIAnimBaseTest, AShowWithoutAPlaySessionChangesOnlyThePanel) {
  UIAnimBase::PlaySessionCanChangeShop = nullptr;
  panel_->Show();
  Run(0.3);
  // The second way to have no session: the hook is set but returns null. The panel must handle
  // both.
  UIAnimBase::PlaySessionCanChangeShop = [] { return static_cast<bool*>(nullptr); };
  panel_->Show();
  Run(0.3);
  ExpectPos({100.0f, 50.0f});
  EXPECT_FALSE(canChangeShop_);
}

}  // namespace
}  // namespace foundation_test
