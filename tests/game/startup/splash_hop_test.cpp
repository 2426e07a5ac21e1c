// The splash scene's hand-over to the home scene: through the start-up flow's scene hop, once,
// with the shown question's answer stored as the splash scene goes away.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene.h"
#include "game/foundation/sc_static.h"
#include "game/startup/game_flow_handle.h"
#include "splash_fixture.h"

namespace splash_test {
namespace {

class SplashHopTest : public SplashTest {
 protected:
  void SetUp() override {
    SplashTest::SetUp();
    StartAds();
    content::startup::RegisterSplashScene();
    engine::SceneManager::RegisterScene(ScStatic::HOMESCENE, [this](engine::Scene&) {
      ++homeBuilds_;
      engine::GameObject::Create("Home");
    });
    // The flow kept from the start-up; its start-up steps are not run here.
    flow_ = engine::GameObject::Create("Flow")->AddComponent<GameFlowHandle>();
    flow_->SetEnabled(false);
  }
  void TearDown() override {
    engine::SceneManager::UnregisterScene(ScStatic::HOMESCENE);
    engine::SceneManager::UnregisterScene(ScStatic::SPLASH_SCENE);
    SplashTest::TearDown();
  }

  // Loads "SplashScene" as the start-up does; its first two frames have run.
  void LoadSplash() {
    ASSERT_NO_FATAL_FAILURE(SplashTest::LoadSplash());
    Frame();
  }
  bool AtHome() const {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active != nullptr && active->Name() == ScStatic::HOMESCENE;
  }
  // Frames until home is the active scene, at most `limit` seconds; whether it is.
  bool RunUntilHome(double limit = 20) {
    for (int i = 0; i < static_cast<int>(limit / kDt) && !AtHome(); ++i) Frame();
    return AtHome();
  }

  GameFlowHandle* flow_ = nullptr;
  int homeBuilds_ = 0;
};

TEST_F(SplashHopTest, ThePlainSplashHandsOverToTheFlowsHopToHome) {
  Store(SplashPopupType::SelectMode, 2);
  Store(SplashPopupType::SelectAge, 30);
  LoadSplash();
  Run(2.5);
  EXPECT_FALSE(splash_->MovedHome());
  ASSERT_TRUE(RunUntilHome());
  EXPECT_EQ(homeBuilds_, 1);
  EXPECT_EQ(engine::FindObjectOfType<SplashHandle>(true), nullptr) << "the splash scene is gone";
  EXPECT_EQ(native_->Count("HideMrectSplash"), 1) << "its splash ad with it";
  EXPECT_EQ(Stored(SplashPopupType::SelectMode), 2);
  EXPECT_EQ(Stored(SplashPopupType::SelectAge), 30);
}

// A popup can close more than once (its close button or submit pressed again, a timer of its own)
// while the hop runs behind the overlay: home is loaded once all the same.
TEST_F(SplashHopTest, HomeLoadsOnceHoweverOftenThePopupCloses) {
  struct Case {
    const char* name;
    bool modeAnswered;
    std::function<void(SplashHopTest&)> close;
    SplashPopupType question;
    int stored;
  };
  const Case cases[] = {
      {"mode: a choice, then the button three times", false,
       [](SplashHopTest& t) {
         t.mode_->itemList.at(1)->m_button->Press();
         for (int i = 0; i < 3; ++i) t.mode_->closeBtn->Press();
       },
       SplashPopupType::SelectMode, 1},
      {"mode: the button, then a new choice and the button again", false,
       [](SplashHopTest& t) {
         t.mode_->itemList.at(0)->m_button->Press();
         t.mode_->closeBtn->Press();
         t.mode_->itemList.at(3)->m_button->Press();
         t.mode_->closeBtn->Press();
       },
       SplashPopupType::SelectMode, 3},
      {"age: a press, then submit three times", true,
       [](SplashHopTest& t) {
         t.age_->nextBtn->Press();
         for (int i = 0; i < 3; ++i) t.age_->submitBtn->Press();
       },
       SplashPopupType::SelectAge, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::Instance().DeleteAll();
    if (c.modeAnswered) Store(SplashPopupType::SelectMode, 0);
    homeBuilds_ = 0;
    LoadSplash();
    c.close(*this);
    EXPECT_TRUE(splash_->MovedHome());
    ASSERT_TRUE(RunUntilHome());
    Run(6);  // past every timer the popup had
    EXPECT_EQ(homeBuilds_, 1);
    EXPECT_TRUE(AtHome());
    EXPECT_EQ(Stored(c.question), c.stored);
  }
}

TEST_F(SplashHopTest, WithoutAFlowTheSplashSaysWhyItStays) {
  engine::Destroy(flow_->GetGameObject());
  Frame();
  Store(SplashPopupType::SelectMode, 0);
  Store(SplashPopupType::SelectAge, 10);
  LoadSplash();
  Run(4);
  EXPECT_TRUE(splash_->MovedHome());
  EXPECT_FALSE(AtHome());
  EXPECT_TRUE(Logged("there is no start-up flow", engine::LogLevel::Error));
}

}  // namespace
}  // namespace splash_test
