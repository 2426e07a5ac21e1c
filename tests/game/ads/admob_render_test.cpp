// The ad network handler's ads as a player sees them, through the offscreen GL backend and the
// window presenter of the ad SDK stand-in: the small banner at the bottom of a play view (the slime
// scene with a row of play buttons standing in for the play screen), and a full-screen test
// interstitial over it that holds the game until its close button is pressed. With SQUISH_UI_SHOTS
// set to a folder, the frames are also written there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "admob_fixture.h"
#include "content/slime/slime_content.h"
#include "engine/base/random.h"
#include "engine/render/graphics_device.h"
#include "engine/render/render_system.h"
#include "services/presentation/window_ad_presenter.h"
#include "tests/offscreen_pictures.h"

namespace ads_test {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class AdMobRenderTest : public AdMobTest {
 protected:
  void SetUp() override {
    AdMobTest::SetUp();
    engine::Random::InitState(1);  // the slime's decorations fall the same way in every run (the saved pictures)
    const engine::GraphicsInitResult r = squish_test::OpenOffscreen(kWidth, kHeight);
    ASSERT_TRUE(r) << r.error;
    engine::GraphicsDevice::Current()->SetKeepLastFrame(true);
    // The cameras draw first, the interface over them.
    engine_->RemoveSystem(engine_->GetSystem<engine::UISystem>());
    engine_->AddSystem<engine::RenderSystem>();
    engine::UISystem::Install(*engine_);
    // The window is the screen of the device the SDK pretends to be (384 dp wide), as in the program.
    services::ads::Device::SetScreen(kWidth, kHeight);
    presenter_ = std::make_shared<services::presentation::WindowAdPresenter>();
    services::ads::AdPresentation::SetPresenter(presenter_);
    if (!engine::SceneManager::IsRegistered(content::slime::kSlimePlayScene)) {
      content::slime::RegisterSlimePlayScene();
    }
  }
  void TearDown() override {
    services::ads::AdPresentation::SetPresenter(nullptr);
    AdMobTest::TearDown();
    presenter_.reset();
    engine::GraphicsDevice::Shutdown();
  }

  // The play view: the slime scene and the play screen's round buttons along the top.
  void PlayView() {
    ASSERT_TRUE(engine::SceneManager::LoadScene(content::slime::kSlimePlayScene));
    engine_->Step(1, kDt);  // the scene is active from here: what follows is made in it
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Play Screen", 10);
    const engine::UiIcon icons[] = {engine::UiIcon::Home, engine::UiIcon::Snowflake, engine::UiIcon::Refresh};
    for (int i = 0; i < 3; ++i) {
      engine::Button* b = engine::UiFactory::CreateButton("Button", canvas->GetTransform(), "", {150, 150});
      b->GetComponent<engine::Image>()->SetSprite(engine::UiArt::Circle());
      b->GetComponent<engine::Image>()->SetType(engine::ImageType::Simple);
      b->GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
      b->GetRectTransform()->SetAnchoredPosition({-220.0f + 220.0f * static_cast<float>(i), -150});
      engine::UiFactory::CreateIcon("Icon", b->GetTransform(), icons[i], 72, engine::Color::White());
    }
  }

  static engine::Color Pixel(int x, int y) { return squish_test::LastFramePixel(x, y); }  // y from the bottom
  static float Distance(engine::Color a, engine::Color b) { return squish_test::ColourDistance(a, b); }
  static void Shot(const std::string& name) { squish_test::KeepLastFrame(name); }

  std::shared_ptr<services::presentation::WindowAdPresenter> presenter_;
};

TEST_F(AdMobRenderTest, TheSmallBannerSitsAtTheBottomOfThePlayView) {
  Data().small_banner_keyID.key_android = {"b-1"};
  settings_->useInterSplash = false;
  GameFlowFlags::SetGameLoaded(true);
  PlayView();
  Started();
  Run(0.5);
  // The play view scatters its decorations at random: each point is compared with itself.
  const engine::Color bare = Pixel(kWidth / 2, 30);
  const engine::Color bareBeside = Pixel(20, 30);
  const engine::Color bareAbove = Pixel(kWidth / 2, 90);
  ads_->ShowSmallBanner();
  Run(0.5);
  Shot("play_with_banner");
  ASSERT_TRUE(handler_->bannerSmall);
  engine::GameObject* drawn = presenter_->BannerObject(handler_->bannerSmall->Id());
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->ActiveInHierarchy());
  // 320 x 50 dp at 1.40625 pixels per dp: 450 x 70 pixels, centred on the bottom edge.
  EXPECT_GT(Distance(Pixel(kWidth / 2, 30), bare), 0.2f) << "the banner covers the bottom";
  EXPECT_LT(Distance(Pixel(20, 30), bareBeside), 0.05f) << "the room beside it is the play view's";
  EXPECT_LT(Distance(Pixel(kWidth / 2, 90), bareAbove), 0.05f) << "nothing above it";
  ads_->HideSmallBanner();
  Run(0.2);
  EXPECT_LT(Distance(Pixel(kWidth / 2, 30), bare), 0.05f);
}

TEST_F(AdMobRenderTest, AFullScreenTestAdHoldsTheGameUntilItsCloseButtonIsPressed) {
  Switches().TimeDelayShowInter = 0;
  Data().inter_keyID.key_android = {"i-1"};
  settings_->useInterSplash = false;
  PlayView();
  Started();
  Run(0.5);
  const engine::Color slime = Pixel(kWidth / 2, kHeight / 2);
  std::vector<bool> results;
  ads_->ShowInterstitial([&](bool shown) { results.push_back(shown); }, "OnRefreshInGame");
  ASSERT_TRUE(RunUntil([&] { return !presenter_->FullScreenViews().empty(); }, 1));
  Run(0.5);
  Shot("fullscreen_interstitial");
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game stands still";
  EXPECT_GT(Distance(Pixel(kWidth / 2, kHeight / 2), slime), 0.2f) << "the ad covers the slime";
  Run(10);  // nothing closes it but the player
  ASSERT_EQ(presenter_->FullScreenViews().size(), 1u);
  EXPECT_TRUE(results.empty());
  services::presentation::FullScreenAdView* view = presenter_->FullScreenViews().front();
  ASSERT_NE(view->CloseButton(), nullptr);
  view->CloseButton()->OnClick().Invoke();
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 1));
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  Run(1.5);
  Shot("after_fullscreen");
  EXPECT_TRUE(presenter_->FullScreenViews().empty());
  EXPECT_LT(Distance(Pixel(kWidth / 2, kHeight / 2), slime), 0.1f) << "the slime again";
}

}  // namespace
}  // namespace ads_test
