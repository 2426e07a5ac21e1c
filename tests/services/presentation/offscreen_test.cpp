#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/texture.h"
#include "services/ads/banner_view.h"
#include "services/ads/full_screen_ad.h"
#include "services/presentation/placement.h"
#include "tests/offscreen_pictures.h"
#include "tests/services/presentation/presentation_fixture.h"

namespace services::presentation {
namespace {

// A phone-shaped window at half the pixels: 384 dp wide, as the SDK's default device.
constexpr ScreenSize kHalfPhone{540, 1200, 1.40625f};

// The presenters drawn through the offscreen GL backend and read back. With SQUISH_UI_SHOTS set
// to a folder, each picture is also written there as PNG, for a person to look at.
class OffscreenAdsTest : public PresentationTest {
 protected:
  void SetUp() override { Open(kHalfPhone); }
  engine::GraphicsBackend Backend() const override { return engine::GraphicsBackend::Offscreen; }

  static std::shared_ptr<engine::Texture2D> Shot(const std::string& name) { return squish_test::Shot(name); }
  static float Luma(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
  // The share of pixels in `r` (bottom-left origin) brighter than `luma`.
  static float BrightShare(const engine::Texture2D& t, engine::Rect r, float luma) {
    int bright = 0, all = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); y += 2)
      for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); x += 2, ++all)
        if (Luma(t.GetPixel(x, y)) > luma) ++bright;
    return all ? static_cast<float>(bright) / static_cast<float>(all) : 0;
  }
  // The game below: its pastel background.
  void GameBackground() { engine::UiFactory::CreateBackground(engine::UiFactory::CreateCanvas("Game")->GetTransform()); }

  std::shared_ptr<ads::InterstitialAd> Interstitial() {
    std::shared_ptr<ads::InterstitialAd> loaded;
    std::mutex m;
    ads::InterstitialAd::Load(ads::TestUnitIds::Interstitial, ads::AdRequest(),
                              [&](std::shared_ptr<ads::InterstitialAd> ad, std::shared_ptr<ads::LoadAdError>) {
                                std::lock_guard lock(m);
                                loaded = std::move(ad);
                              });
    PumpAll();
    std::lock_guard lock(m);
    return loaded;
  }
};

TEST_F(OffscreenAdsTest, InterstitialCoversTheGameWithItsCard) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no font installed";
  GameBackground();
  auto ad = Interstitial();
  ASSERT_TRUE(ad);
  ad->Show();
  Run();
  Run();
  auto shot = Shot("interstitial");
  // The dark backdrop in the corners, the cream card in the middle, the white close disc top right.
  EXPECT_LT(Luma(shot->GetPixel(10, 10)), 0.2f);
  EXPECT_LT(Luma(shot->GetPixel(10, 600)), 0.2f);
  EXPECT_GT(BrightShare(*shot, {44, 300, 14, 500}, 0.85f), 0.9f);
  FullScreenAdView* view = presenters_.ads->FullScreenViews().at(0);
  const engine::Rect close = ScreenRect(view->CloseButton()->GetRectTransform());
  EXPECT_GT(close.xMin(), 540 * 0.8f);
  EXPECT_GT(close.yMin(), 1200 * 0.9f);
  EXPECT_GT(Luma(shot->GetPixel(static_cast<int>(close.xMin() + 6), static_cast<int>(close.center().y))), 0.8f);
}

// While the reward counts down the close button is not drawn: the corner stays dark.
TEST_F(OffscreenAdsTest, RewardedShowsItsCountdownAndNoCloseButton) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no font installed";
  GameBackground();
  std::shared_ptr<ads::RewardedAd> ad;
  std::mutex m;
  ads::RewardedAd::Load(ads::TestUnitIds::Rewarded, ads::AdRequest(),
                        [&](std::shared_ptr<ads::RewardedAd> loaded, std::shared_ptr<ads::LoadAdError>) {
                          std::lock_guard lock(m);
                          ad = std::move(loaded);
                        });
  PumpAll();
  ASSERT_TRUE(ad);
  ad->Show([](ads::Reward) {});
  Run(0.25);
  Run(0.25);
  auto shot = Shot("rewarded");
  EXPECT_LT(BrightShare(*shot, {470, 1130, 50, 50}, 0.5f), 0.05f);
  RunFor(1.0);
  shot = Shot("rewarded-earned");
  EXPECT_GT(BrightShare(*shot, {470, 1130, 50, 50}, 0.5f), 0.5f);
}

TEST_F(OffscreenAdsTest, BannerAtTheBottomAndMrecInTheMiddle) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no font installed";
  GameBackground();
  auto banner = ads::BannerView::Create(ads::TestUnitIds::Banner, ads::AdSize::Banner, ads::AdPosition::Bottom);
  banner->LoadAd(ads::AdRequest());
  auto mrec = ads::BannerView::Create(ads::TestUnitIds::Banner, ads::AdSize::MediumRectangle, 42, 300);
  mrec->LoadAd(ads::AdRequest());
  Run();
  Run();
  auto shot = Shot("banner");
  // 320 x 50 dp at 1.40625: 450 x 70 pixels, centred on the bottom edge; the card is white with
  // a picture, an icon and text on it, so most but not all of it is near white.
  const engine::Rect bannerRect{45, 0, 450, 70};
  const float white = BrightShare(*shot, bannerRect, 0.93f);
  EXPECT_GT(white, 0.45f);
  EXPECT_LT(white, 0.98f) << "the banner has content";
  // The game's pastel background shows around it.
  EXPECT_LT(BrightShare(*shot, {0, 100, 40, 40}, 0.97f), 0.1f);
  banner->Destroy();
  mrec->Destroy();
}

TEST_F(OffscreenAdsTest, ConsentFormAndNativeLibraryAds) {
  if (!engine::Font::Default()) GTEST_SKIP() << "no font installed";
  GameBackground();
  presenters_.nativeLibrary->Show({"nativeBanner", "unit", 4, 0, 0, 1});
  presenters_.nativeLibrary->Show({"nativeSplash", "unit", 0, 0, 60, 1});
  Run();
  Run();
  auto natives = Shot("native-in-screen");
  EXPECT_GT(BrightShare(*natives, {0, 0, 540, 80}, 0.9f), 0.4f);
  presenters_.consent->Present(ump::FormKind::Consent, [](ump::FormAnswer) {});
  Run();
  Run();
  auto consent = Shot("consent");
  EXPECT_GT(BrightShare(*consent, {120, 560, 300, 40}, 0.85f), 0.5f);
  presenters_.consent->Clear();
  presenters_.nativeLibrary->Show({"nativeFull", "unit", 0, 0, 0, kNativeCaseCountdown});
  Run();
  Run();
  auto full = Shot("native-full");
  EXPECT_LT(Luma(full->GetPixel(10, 10)), 0.2f);
}

}  // namespace
}  // namespace services::presentation
