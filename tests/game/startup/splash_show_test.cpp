// A popup's entrance: the fade of its canvas group, and a popup without one.
#include <gtest/gtest.h>

#include "engine/tween/engine_tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "splash_fixture.h"

namespace splash_test {
namespace {

// A popup with no question logic of its own.
class PlainPopup : public SplashPopupBase {};

class SplashShowTest : public SplashTest {
 protected:
  PlainPopup* MakePopup(bool withGroup) {
    engine::GameObject* go = engine::GameObject::Create<engine::RectTransform>("Popup");
    go->SetActive(false);
    if (withGroup) engine::CanvasGroup::GetOrAdd(go)->SetAlpha(0);
    return go->AddComponent<PlainPopup>();
  }
};

TEST_F(SplashShowTest, APopupFadesInOverOneSecondAndAShowAgainRestartsTheFade) {
  PlainPopup* popup = MakePopup(true);
  popup->_OnShow();
  engine::CanvasGroup* group = popup->GetComponent<engine::CanvasGroup>();
  EXPECT_TRUE(popup->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(popup->Showing());
  Run(0.5);
  const float half = group->Alpha();
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 1.0f);
  popup->_OnShow();  // stops the running fade where it is
  EXPECT_FLOAT_EQ(group->Alpha(), half);
  Run(0.75);
  EXPECT_LT(group->Alpha(), 1.0f) << "the new fade takes its own second";
  Run(0.25);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

TEST_F(SplashShowTest, APopupWithoutACanvasGroupShowsAtOnceWithAWarning) {
  PlainPopup* popup = MakePopup(false);
  popup->_OnShow();
  EXPECT_TRUE(popup->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(popup->Showing());
  EXPECT_TRUE(Logged("has no canvas group", engine::LogLevel::Warning));
  Run(1.5);
  EXPECT_EQ(engine::CanvasGroup::EffectiveAlpha(popup->GetTransform()), 1.0f);
  popup->OnClose();
  EXPECT_FALSE(popup->Showing());
}

// The splash's popups close with their answers only through the splash: a popup that was never
// shown stores nothing when it goes, so it cannot wipe an answer given on an earlier launch.
TEST_F(SplashShowTest, OnlyAPopupThatWasShownStoresItsAnswer) {
  Store(SplashPopupType::SelectAge, 12);
  PlainPopup* popup = MakePopup(true);
  popup->saveKey = SplashPopupType::SelectAge;
  popup->GetGameObject()->SetActive(true);  // active without being shown
  popup->GetGameObject()->SetActive(false);
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), 12);
  popup->_OnShow();
  Frame();
  popup->GetGameObject()->SetActive(false);
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), -1);
}

// Without a native-ad orchestrator (a run whose advertising is off) the splash runs the same, with
// no advertisement and nothing to complain about.
TEST_F(SplashShowTest, WithoutAnOrchestratorTheSplashRunsWithoutAnAd) {
  ASSERT_EQ(GameNativeHandle::Instance(), nullptr);
  OpenSplash();
  Run(0.5);
  mode_->itemList.at(0)->m_button->Press();
  mode_->closeBtn->Press();
  EXPECT_TRUE(splash_->MovedHome());
  CloseSplash();
  EXPECT_EQ(Stored(SplashPopupType::SelectMode), 0);
  EXPECT_FALSE(Logged("SplashPopupBase", engine::LogLevel::Warning));
  EXPECT_FALSE(Logged("Splash", engine::LogLevel::Exception));
}

}  // namespace
}  // namespace splash_test
