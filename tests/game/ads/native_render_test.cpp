// The native ads as the player sees them, drawn through the offscreen GL backend over a game
// screen: the in-game card at the bottom of the play view, the full-screen ad, and the splash
// scene's layout for an organic and a non-organic user. With SQUISH_UI_SHOTS set to a folder, the
// frames are also written there as PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/ads/ads_content.h"
#include "content/ads/native_content.h"
#include "game/ads/game_native_handle.h"
#include "engine/render/graphics_device.h"
#include "engine/render/texture.h"
#include "native_fixture.h"
#include "tests/offscreen_pictures.h"

namespace ads_test {
namespace {

class NativeRenderTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    auto r = squish_test::OpenOffscreen(540, 960);
    ASSERT_TRUE(r) << r.error;
    Facade();
    // A game screen under the ads: the background, a title and a big button.
    engine::Canvas* home = engine::UiFactory::CreateCanvas("Game", 5);
    engine::UiFactory::CreateBackground(home->GetTransform());
    engine::UiFactory::CreateText("Title", home->GetTransform(), "Squish", 140, {900, 200})
        ->GetRectTransform()
        ->SetAnchoredPosition({0, 640});
    engine::UiFactory::CreateButton("Play", home->GetTransform(), "Play", {600, 180})
        ->GetRectTransform()
        ->SetAnchoredPosition({0, 200});
    ads_ = engine::UiFactory::CreateCanvas("Native Ads", 600);
    Settle();
  }
  void TearDown() override {
    NativeTest::TearDown();
    engine::GraphicsDevice::Shutdown();
  }
  static std::shared_ptr<engine::Texture2D> Shot(const std::string& name) { return squish_test::Shot(name); }
  static float Distance(engine::Color a, engine::Color b) { return squish_test::ColourDistance(a, b); }
  // Loads an ad into `panel` from the stand-in and lets it settle on screen.
  void Load(AdmobNativePanel* panel) {
    panel->_HandleRequestNativeAds({"sandbox-native-unit"}, true);
    Run(1.0);
    ASSERT_TRUE(panel->canShow);
  }

  engine::Canvas* ads_ = nullptr;
};

// Screen pixels (origin bottom left, half the reference size): the card is 500 x 320 with its
// centre at (270, 200); its picture's box lies left of the body text.
TEST_F(NativeRenderTest, TheInGameCardSitsWholeAtTheBottomWithItsPictureStarsAndButton) {
  engine::RectTransform* slot = engine::UiFactory::CreateRect("Collab", ads_->GetTransform(), {1000, 640}, {0, 400},
                                                               {0.5f, 0});
  AdmobNativePanel* panel = content::ads::BuildNativeCard(slot, AdmobNativeType::Collab, true);
  Load(panel);
  auto shot = Shot("native_card");
  EXPECT_LT(Distance(shot->GetPixel(28, 100), engine::UiPalette::Cream), 0.1f) << "the card's left margin";
  EXPECT_GT(Distance(shot->GetPixel(175, 160), engine::UiPalette::Cream), 0.2f) << "the picture";
  EXPECT_LT(Distance(shot->GetPixel(58, 69), engine::UiPalette::Rose), 0.2f) << "the call to action, left of its label";
  EXPECT_LT(Distance(shot->GetPixel(40, 341), engine::UiPalette::Lemon), 0.25f) << "the Ad badge";
  EXPECT_GT(Distance(shot->GetPixel(270, 480), engine::UiPalette::Cream), 0.1f) << "the game above it shows";
}

TEST_F(NativeRenderTest, TheFullScreenAdCoversTheGameWithItsCardAndSkipCountdown) {
  engine::RectTransform* container = engine::UiFactory::CreateRect("Inter", ads_->GetTransform(), {});
  engine::UiFactory::Stretch(container);
  Switches().nativeFullShowTimer = 0;  // every show counts down
  AdmobNativePanel* panel = content::ads::BuildNativeFullScreen(container, AdmobNativeType::Inter);
  Load(panel);
  Run(1.0);
  auto shot = Shot("native_full_screen");
  EXPECT_LT(shot->GetPixel(10, 950).r, 0.25f) << "the dark backdrop";
  EXPECT_LT(Distance(shot->GetPixel(60, 200), engine::UiPalette::Cream), 0.1f) << "the card";
  EXPECT_LT(Distance(shot->GetPixel(92, 152), engine::UiPalette::Rose), 0.2f) << "the call to action, left of its label";
  EXPECT_EQ(panel->closeTxt->GetText().rfind("Skip ads in ", 0), 0u);
}

// An ad with nothing but trouble: no icon, a broken picture, texts far too long, no call to action
// and no rating. The card keeps its shape and what spills over stays on it.
TEST_F(NativeRenderTest, AnAdWithMissingAndOverlongAssetsStaysInsideItsCard) {
  engine::RectTransform* slot = engine::UiFactory::CreateRect("Collab", ads_->GetTransform(), {1000, 640}, {0, 400},
                                                               {0.5f, 0});
  AdmobNativePanel* panel = content::ads::BuildNativeCard(slot, AdmobNativeType::Collab, true);
  panel->adImageSprite = engine::UiArt::LoadSprite(content::ads::LoadingPictures().front());
  services::ads::NativeAd::Assets a;
  a.icon = nullptr;
  a.images = {std::make_shared<services::ads::AdImage>(10, 10)};
  a.images[0]->MutablePixels().resize(7);
  a.headline = std::string(5000, 'W');
  a.body = std::string(3000, 'b') + " the end";
  a.advertiser = std::string(4000, 'A');
  a.store = std::string(2000, 'S');
  a.price = "";
  a.callToAction = "";
  a.starRating = -3;
  panel->SetNativeAds(services::ads::NativeAd::Make("unit", a, services::ads::AdOutcome{}, nullptr));
  Run(0.5);
  auto shot = Shot("native_card_bad_input");
  EXPECT_GT(Distance(shot->GetPixel(10, 380), engine::UiPalette::Cream), 0.05f) << "nothing spills above the card";
  EXPECT_GT(Distance(shot->GetPixel(530, 200), engine::UiPalette::Cream), 0.05f) << "nor to its right";
  EXPECT_EQ(panel->callToActionText->GetText(), "OPEN");
  EXPECT_EQ(panel->price->GetText(), "FREE");
}

// The compact card (the collab card at the bottom of the screens and the mode choice's home ad) is
// 500 x 210 pixels with its centre at (270, 130): one row of the icon, texts and a small picture
// over the call to action. A good ad shows every asset on it; a bad one keeps its shape, and what
// spills over stays on it.
TEST_F(NativeRenderTest, TheCompactCardShowsItsAssetsOnItAndABadAdStaysInsideIt) {
  engine::RectTransform* slot = engine::UiFactory::CreateRect("Collab", ads_->GetTransform(), {1000, 420}, {0, 260},
                                                               {0.5f, 0});
  AdmobNativePanel* panel = content::ads::BuildNativeCompactCard(slot, AdmobNativeType::Collab, true);
  Load(panel);
  auto shot = Shot("native_compact_card");
  EXPECT_LT(Distance(shot->GetPixel(72, 97), engine::UiPalette::Cream), 0.1f) << "the card, under the icon";
  EXPECT_GT(Distance(shot->GetPixel(429, 146), engine::UiPalette::Cream), 0.2f) << "the picture";
  EXPECT_GT(Distance(shot->GetPixel(50, 160), engine::UiPalette::Cream), 0.2f) << "the icon, off its mark";
  EXPECT_LT(Distance(shot->GetPixel(50, 60), engine::UiPalette::Rose), 0.2f) << "the call to action, left of its label";
  EXPECT_LT(Distance(shot->GetPixel(40, 213), engine::UiPalette::Lemon), 0.25f) << "the Ad badge";
  EXPECT_GT(Distance(shot->GetPixel(270, 300), engine::UiPalette::Cream), 0.1f) << "the game above it shows";
  EXPECT_LE(panel->adHeadLine->GetText().size(), 20u) << "a headline short enough for its line";

  services::ads::NativeAd::Assets a;
  a.icon = nullptr;
  a.images = {std::make_shared<services::ads::AdImage>(10, 10)};
  a.images[0]->MutablePixels().resize(7);
  a.headline = std::string(5000, 'W');
  a.body = std::string(3000, 'b');
  a.advertiser = std::string(4000, 'A');
  a.store = std::string(2000, 'S');
  a.callToAction = "";
  a.starRating = -3;
  panel->SetNativeAds(services::ads::NativeAd::Make("unit", a, services::ads::AdOutcome{}, nullptr));
  Run(0.5);
  auto bad = Shot("native_compact_card_bad_input");
  EXPECT_GT(Distance(bad->GetPixel(10, 250), engine::UiPalette::Cream), 0.05f) << "nothing spills above the card";
  EXPECT_GT(Distance(bad->GetPixel(530, 130), engine::UiPalette::Cream), 0.05f) << "nor to its right";
  EXPECT_LT(Distance(bad->GetPixel(72, 97), engine::UiPalette::Cream), 0.1f) << "nor over the card's margin";
  EXPECT_EQ(panel->callToActionText->GetText(), "OPEN");
}

// The splash scene's native card fills the lower part of the screen: for a non-organic user with the
// tall button on top and a white background; the organic layout (which such users are never
// shown, as they get no native splash) has the picture on top, a tinted background and a low button.
TEST_F(NativeRenderTest, TheNativeSplashInBothLayouts) {
  settings_->useNativeSplash = true;
  settings_->useMrectSplash = false;
  Switches();  // native ads on
  GameNativeHandle* handle = content::ads::CreateGameNativeHandle();
  Frame();
  GameFlowFlags::SetUseFullAds(true);
  handle->RequestNativeSplash();
  Run(1.0);
  ASSERT_TRUE(handle->nativeSplash->canShow);
  handle->ShowMrectBanner();
  Run(0.5);
  auto nonOrganic = Shot("native_splash_non_organic");
  // The button (180 units tall) is the top part: its pink band lies above the picture.
  EXPECT_LT(Distance(nonOrganic->GetPixel(60, 440), engine::UiPalette::Rose), 0.25f) << "the call to action on top";
  EXPECT_LT(Distance(nonOrganic->GetPixel(30, 300), engine::Color::White()), 0.1f) << "white background";

  GameFlowFlags::SetUseFullAds(false);
  handle->ShowNativeSplash(true);
  EXPECT_FALSE(handle->nativeSplashParent->ActiveSelf()) << "an organic user never sees it";
  handle->nativeSplashParent->SetActive(true);  // for the picture
  Run(0.5);
  auto organic = Shot("native_splash_organic");
  EXPECT_LT(Distance(organic->GetPixel(60, 100), engine::UiPalette::Rose), 0.25f) << "the call to action below";
  EXPECT_LT(Distance(organic->GetPixel(30, 300), content::ads::kOrganicSplashColor), 0.1f) << "tinted background";
}

}  // namespace
}  // namespace ads_test
