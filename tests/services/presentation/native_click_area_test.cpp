#include <gtest/gtest.h>

#include "services/ads/full_screen_ad.h"
#include "services/ads/native_ad.h"
#include "tests/services/presentation/presentation_fixture.h"

namespace services::presentation {
namespace {

// How the game draws a native ad: its own image, which reports presses to the ad SDK.
class NativeAdArea : public engine::Component, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData&) override { ads::NativeAd::ReportClick(GetGameObject()); }
};

// A native ad's click area registered by the game raises the loader's clicked event when the
// input module routes a tap to it, and not while a full-screen ad covers it.
TEST_F(PresentationTest, GameDrawnNativeAdAreaRaisesClickedThroughPointerEvents) {
  auto loader = ads::AdLoader::Builder(ads::TestUnitIds::Native).ForNativeAd().Build();
  std::shared_ptr<ads::NativeAd> native;
  std::mutex m;
  loader->OnNativeAdLoaded.Add([&](ads::NativeAdEventArgs e) {
    std::lock_guard lock(m);
    native = e.nativeAd;
  });
  loader->OnNativeAdClicked.Add([this] { rec_.Note("clicked"); });
  loader->LoadAd(ads::AdRequest());
  PumpAll();
  ASSERT_TRUE(native);

  engine::Canvas* game = engine::UiFactory::CreateCanvas("Home");
  engine::Image* panel = engine::UiFactory::CreateImage("Native Panel", game->GetTransform(), {900, 600},
                                                        engine::Color::White(), SpriteFromAdImage(*native->GetImageTextures().at(0)));
  panel->GetGameObject()->AddComponent<NativeAdArea>();
  ASSERT_EQ(native->RegisterImageGameObjects(std::vector<engine::GameObject*>{panel->GetGameObject()}), 1);
  Run();

  TapOn(panel);
  PumpAll();
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"clicked"}));
  EXPECT_TRUE(rec_.AllOn(AdsThread()));

  std::shared_ptr<ads::InterstitialAd> interstitial;
  ads::InterstitialAd::Load(ads::TestUnitIds::Interstitial, ads::AdRequest(),
                            [&](std::shared_ptr<ads::InterstitialAd> ad, std::shared_ptr<ads::LoadAdError>) {
                              std::lock_guard lock(m);
                              interstitial = std::move(ad);
                            });
  PumpAll();
  ASSERT_TRUE(interstitial);
  interstitial->Show();
  Run();
  TapOn(panel);
  PumpAll();
  EXPECT_EQ(rec_.Events().size(), 1u) << "the ad's backdrop took the tap";
}

}  // namespace
}  // namespace services::presentation
