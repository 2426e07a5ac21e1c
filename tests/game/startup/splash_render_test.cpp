// The splash scene drawn through the offscreen GL backend, as a player sees it: the plain splash,
// the mode question before and after a choice, the age question before and after a press. With
// SQUISH_UI_SHOTS set to a folder, every picture is also kept there as a PNG file.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/graphics_device.h"
#include "engine/render/render_system.h"
#include "game/foundation/sc_static.h"
#include "splash_fixture.h"
#include "tests/offscreen_pictures.h"

namespace splash_test {
namespace {

class SplashRenderTest : public SplashTest {
 protected:
  void SetUp() override {
    SplashTest::SetUp();
    auto opened = squish_test::OpenOffscreen(540, 960);
    ASSERT_TRUE(opened) << opened.error;
    // The cameras draw first, then the canvases over them.
    engine_->RemoveSystem(engine_->GetSystem<engine::UISystem>());
    engine_->AddSystem<engine::RenderSystem>();
    engine::UISystem::Install(*engine_);
    content::startup::RegisterSplashScene();
  }
  void TearDown() override {
    engine::SceneManager::UnregisterScene(ScStatic::SPLASH_SCENE);
    SplashTest::TearDown();
    engine::GraphicsDevice::Shutdown();
  }

  // The screen now, kept under `name`; the number of distinct colours in it (a blank or broken
  // frame has very few).
  static size_t Shot(const std::string& name) {
    return squish_test::ShotColours(name);
  }
};

TEST_F(SplashRenderTest, ThePlainSplash) {
  Store(SplashPopupType::SelectMode, 0);
  Store(SplashPopupType::SelectAge, 9);
  LoadSplash();
  Run(0.2);
  EXPECT_GT(Shot("splash_plain"), 200u);
  Run(2.5);
  EXPECT_GT(Shot("splash_plain_faded"), 200u);
}

TEST_F(SplashRenderTest, TheModeQuestion) {
  LoadSplash();
  Run(1.5);
  EXPECT_GT(Shot("splash_mode"), 200u);
  mode_->itemList.at(2)->m_button->Press();
  Run(0.5);
  EXPECT_GT(Shot("splash_mode_chosen"), 200u);
}

TEST_F(SplashRenderTest, TheAgeQuestion) {
  Store(SplashPopupType::SelectMode, 1);
  LoadSplash();
  Run(1.5);
  EXPECT_GT(Shot("splash_age"), 200u);
  age_->nextBtn->Press();
  Run(0.5);
  EXPECT_GT(Shot("splash_age_8"), 200u);
}

}  // namespace
}  // namespace splash_test
