#include <gtest/gtest.h>

#include "services/ads/banner_view.h"
#include "services/presentation/placement.h"
#include "tests/services/presentation/presentation_fixture.h"

namespace services::presentation {
namespace {

class BannerTest : public PresentationTest {
 protected:
  engine::GameObject* Drawn(const ads::BannerView& banner) const { return presenters_.ads->BannerObject(banner.Id()); }
  // The drawn rectangle in pixels from the screen's top-left corner.
  engine::Rect TopLeftRect(const engine::GameObject* object) const {
    engine::Rect r = ScreenRect(object->GetTransformAs<engine::RectTransform>());
    return {r.x, static_cast<float>(engine::Screen::Height()) - r.yMax(), r.width, r.height};
  }
};

struct PlaceCase {
  const char* name;
  ScreenSize screen;
  bool adaptive;  // full-width anchored adaptive instead of 320 x 50
  ads::AdPosition position;
  // Expected top-left x and y in pixels; width and height follow from the size and density.
  float x, y;
};

class BannerPlacement : public BannerTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(BannerPlacement, DrawnAtItsAnchorInPixels) {
  const PlaceCase& c = GetParam();
  UseScreen(c.screen);
  const ads::AdSize size = c.adaptive ? ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                                            ads::AdSize::FullWidth)
                                      : ads::AdSize::Banner;
  auto banner = ads::BannerView::Create(ads::TestUnitIds::Banner, size, c.position);
  banner->LoadAd(ads::AdRequest());
  Run();
  engine::GameObject* drawn = Drawn(*banner);
  ASSERT_NE(drawn, nullptr);
  ASSERT_TRUE(drawn->ActiveInHierarchy());
  const float w = c.adaptive ? static_cast<float>(c.screen.width) : 320 * c.screen.density;
  const float h = static_cast<float>(size.Height()) * c.screen.density;
  const float y = c.y < 0 ? static_cast<float>(c.screen.height) - h : c.y;  // -1: against the bottom
  const engine::Rect r = TopLeftRect(drawn);
  EXPECT_NEAR(r.x, c.x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
  banner->Destroy();
}

constexpr ScreenSize kSmall{720, 1280, 2.0f};

INSTANTIATE_TEST_SUITE_P(
    Screens, BannerPlacement,
    ::testing::Values(PlaceCase{"PhoneTop", kPhone, false, ads::AdPosition::Top, 90, 0},
                      PlaceCase{"PhoneBottom", kPhone, false, ads::AdPosition::Bottom, 90, -1},
                      PlaceCase{"SmallTop", kSmall, false, ads::AdPosition::Top, 40, 0},
                      PlaceCase{"SmallBottom", kSmall, false, ads::AdPosition::Bottom, 40, -1},
                      PlaceCase{"PhoneAdaptiveBottom", kPhone, true, ads::AdPosition::Bottom, 0, -1},
                      PlaceCase{"SmallAdaptiveTop", kSmall, true, ads::AdPosition::Top, 0, 0}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

// An MREC placed by the game's custom (x, y) in dp, then moved: the drawn rectangle follows.
TEST_F(BannerTest, MrecAtCustomDpPositionFollowsItsMoves) {
  auto mrec = ads::BannerView::Create(ads::TestUnitIds::Banner, ads::AdSize::MediumRectangle, 0, 0);
  mrec->SetPosition(42, 603);
  mrec->LoadAd(ads::AdRequest());
  Run();
  engine::GameObject* drawn = Drawn(*mrec);
  ASSERT_NE(drawn, nullptr);
  engine::Rect r = TopLeftRect(drawn);
  EXPECT_NEAR(r.x, 42 * 2.8125f, 0.01f);
  EXPECT_NEAR(r.y, 603 * 2.8125f, 0.01f);
  EXPECT_NEAR(r.width, 843.75f, 0.01f);
  EXPECT_NEAR(r.height, 703.125f, 0.01f);
  mrec->SetPosition(ads::AdPosition::Top);
  Run();
  r = TopLeftRect(drawn);
  EXPECT_NEAR(r.x, (1080 - 843.75f) / 2, 0.01f);
  EXPECT_NEAR(r.y, 0, 0.01f);
}

// Shown only while loaded and visible; gone for good once destroyed.
TEST_F(BannerTest, FollowsLoadHideShowAndDestroy) {
  auto banner = ads::BannerView::Create(ads::TestUnitIds::Banner, ads::AdSize::Banner, ads::AdPosition::Bottom);
  Run();
  engine::GameObject* drawn = Drawn(*banner);
  EXPECT_TRUE(drawn == nullptr || !drawn->ActiveInHierarchy()) << "nothing to show before the load";
  banner->LoadAd(ads::AdRequest());
  Run();
  drawn = Drawn(*banner);
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(drawn->ActiveInHierarchy());
  banner->Hide();
  Run();
  EXPECT_FALSE(drawn->ActiveInHierarchy());
  banner->Show();
  Run();
  EXPECT_TRUE(drawn->ActiveInHierarchy());

  ads::BannerState late = banner->State();
  banner->Destroy();
  Run();
  EXPECT_EQ(Drawn(*banner), nullptr);
  // A state the SDK thread read just before the destruction, arriving after it.
  presenters_.ads->BannerChanged(late);
  Run();
  EXPECT_EQ(Drawn(*banner), nullptr);
}

// States of one banner read on two threads can arrive in either order: the newest one wins.
TEST_F(BannerTest, AStateOlderThanTheDrawnOneIsIgnored) {
  auto banner = ads::BannerView::Create(ads::TestUnitIds::Banner, ads::AdSize::Banner, ads::AdPosition::Top);
  banner->LoadAd(ads::AdRequest());
  Run();
  const ads::BannerState shown = banner->State();
  banner->Hide();
  const ads::BannerState hidden = banner->State();
  Run();
  presenters_.ads->BannerChanged(hidden);
  presenters_.ads->BannerChanged(shown);
  Run();
  ASSERT_NE(Drawn(*banner), nullptr);
  EXPECT_FALSE(Drawn(*banner)->ActiveInHierarchy());
  banner->Destroy();
}

// The window changing size moves a bottom banner with the new bottom edge.
TEST_F(BannerTest, FollowsTheScreensSize) {
  auto banner = ads::BannerView::Create(ads::TestUnitIds::Banner, ads::AdSize::Banner, ads::AdPosition::Bottom);
  banner->LoadAd(ads::AdRequest());
  Run();
  UseScreen(kSmall);
  Run();
  const engine::Rect r = TopLeftRect(Drawn(*banner));
  EXPECT_NEAR(r.x, 40, 0.01f);
  EXPECT_NEAR(r.y, 1280 - 100, 0.01f);
  EXPECT_NEAR(r.width, 640, 0.01f);
  banner->Destroy();
}

}  // namespace
}  // namespace services::presentation
