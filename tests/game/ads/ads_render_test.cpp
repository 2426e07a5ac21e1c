// The loading overlay and the ad-wait screen drawn through the offscreen GL backend over a game
// screen: the dim covers the screen, the panel sits whole in the middle with its picture, message
// and bar, and the wait screen's "Ad break" ribbon crowns the panel. With SQUISH_UI_SHOTS set to a
// folder, the frames are also written there as PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/assets_root.h"
#include "ads_fixture.h"
#include "content/ads/ads_content.h"
#include "engine/render/graphics_device.h"
#include "engine/render/texture.h"
#include "tests/offscreen_pictures.h"

namespace ads_test {
namespace {

class AdsRenderTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    auto r = squish_test::OpenOffscreen(540, 960);
    ASSERT_TRUE(r) << r.error;
    engine::Resources::SetRoot(squish_test::AssetsRoot());
    // A game screen under the overlay: the background and a big button.
    engine::Canvas* home = engine::UiFactory::CreateCanvas("Home", 5);
    engine::UiFactory::CreateBackground(home->GetTransform());
    engine::UiFactory::CreateButton("Start", home->GetTransform(), "Start", {600, 180})
        ->GetRectTransform()
        ->SetAnchoredPosition({0, -700});
    overlay_ = engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
    Step();
  }
  void TearDown() override {
    AdsTest::TearDown();
    engine::Resources::SetRoot({});
    engine::GraphicsDevice::Shutdown();
  }
  static std::shared_ptr<engine::Texture2D> Shot(const std::string& name) { return squish_test::Shot(name); }
  static float Distance(engine::Color a, engine::Color b) { return squish_test::ColourDistance(a, b); }
  static float Brightness(engine::Color c) { return c.r + c.g + c.b; }

  AdsLoading* overlay_ = nullptr;
};

// Screen pixels (origin bottom left): the panel's body is 430 x 450 around (270, 480); the bar runs
// from x 105 to 435 at y 315; the picture is 170 px square around (270, 565); the ribbon is
// centred on the panel's top edge (y 705).
TEST_F(AdsRenderTest, TheStartUpOverlayShowsItsMessageAndBarOverADimmedScreen) {
  auto bare = Shot("overlay_hidden");
  AdsLoading::SetUpdate("Firebase manager getting remote config...", 0.6f, 0.2f, true);
  Run(0.5);
  auto shot = Shot("overlay_progress");

  EXPECT_LT(Distance(shot->GetPixel(120, 480), engine::UiPalette::Cream), 0.08f) << "the panel";
  EXPECT_LT(Brightness(shot->GetPixel(10, 950)), Brightness(bare->GetPixel(10, 950)) - 0.3f) << "the dim";
  EXPECT_GT(Brightness(shot->GetPixel(10, 950)), 0.6f) << "dimmed, not hidden";
  EXPECT_LT(Distance(shot->GetPixel(150, 315), engine::UiPalette::Rose), 0.15f) << "the filled part of the bar";
  EXPECT_LT(Distance(shot->GetPixel(410, 315), engine::UiPalette::Pink), 0.15f) << "the rest of the track";
  EXPECT_GT(Distance(shot->GetPixel(270, 570), engine::UiPalette::Cream), 0.3f) << "the loading picture";
  EXPECT_GT(Distance(shot->GetPixel(182, 705), engine::UiPalette::Lemon), 0.2f) << "no ad-break ribbon at start-up";

  // The closing apology, upper-cased, stays on the panel while the bar runs out.
  overlay_->isToUpperCase = true;
  AdsLoading::HideLoading("");
  Step(5);
  auto closing = Shot("overlay_closing");
  EXPECT_LT(Distance(closing->GetPixel(70, 480), engine::UiPalette::Cream), 0.08f);
  EXPECT_LT(Distance(closing->GetPixel(270, 570), engine::UiPalette::Cream), 0.08f) << "the picture hides first";
}

TEST_F(AdsRenderTest, TheWaitScreenShowsTheAdBreakRibbonOverTheOverlay) {
  UIWaitScreen* screen = content::ads::CreateWaitScreen();
  Step();
  screen->_waitForLoading("Time to break!", 5, nullptr, nullptr);
  Run(2.0);
  auto shot = Shot("wait_screen");
  EXPECT_LT(Distance(shot->GetPixel(182, 705), engine::UiPalette::Lemon), 0.2f) << "the ribbon";
  EXPECT_LT(Distance(shot->GetPixel(120, 480), engine::UiPalette::Cream), 0.08f) << "the panel";
  // 2 s of 5: the bar is filled to 0.4, about x 237.
  EXPECT_LT(Distance(shot->GetPixel(200, 315), engine::UiPalette::Rose), 0.15f);
  EXPECT_LT(Distance(shot->GetPixel(300, 315), engine::UiPalette::Pink), 0.15f);
}

}  // namespace
}  // namespace ads_test
