/*
 * Checks the placement arithmetic alone, with no engine, window or fixture. A device and an anchor
 * go in, and a pixel rectangle measured from the top left corner comes out. The native ad cases
 * compare in dp by dividing the density out again, while the banner test compares whole pixel
 * rectangles.
 */
#include "services/presentation/placement.h"

#include <gtest/gtest.h>

namespace services::presentation {
namespace {

// 1080 pixels at 2.8125 per dp make the 384 dp width; the height comes to about 853.33 dp.
constexpr ads::DeviceMetrics kDevice{1080, 2400, 2.8125f, 2.8125f, 384};

struct AnchorCase {
  const char* name;
  NativeAnchor anchor;
  int x, y;                  // dp offset as the library's call gives it
  // Either a plain dp value or a marker that the test replaces with a formula: kCentred for x, -1
  // (bottom) or -2 (middle) for y. Real expectations must therefore stay clear of these values.
  float expectX, expectY;    // dp of the top-left corner
};

class NativeAnchors : public ::testing::TestWithParam<AnchorCase> {};

// The y offset pushes away from the anchored edge; x always to the right.
TEST_P(NativeAnchors, PlaceTheCollabCard) {
  const AnchorCase& c = GetParam();
  const engine::Vector2 size = NativeAdSizeDp("nativeCollab", kDevice);  // 360 x 210 dp on a 384 dp screen
  const float wDp = 384, hDp = 2400 / 2.8125f;
  const engine::Rect r = NativeAdRect("nativeCollab", static_cast<int>(c.anchor), c.x, c.y, kDevice);
  // The x offset still counts when centred: CenterDown expects (384 - 360) / 2 + 6 = 18.
  const float ex = c.expectX < -1000 ? (wDp - size.x) / 2 + static_cast<float>(c.x) : c.expectX;
  EXPECT_NEAR(r.x / kDevice.density, ex, 1e-3f);
  float ey = c.expectY;
  // BottomCenterUp100 gives 853.33 - 210 - 100, about 543.33 dp from the top.
  if (ey == -1) ey = hDp - size.y - static_cast<float>(c.y);            // against the bottom
  if (ey == -2) ey = (hDp - size.y) / 2 + static_cast<float>(c.y);      // middle
  EXPECT_NEAR(r.y / kDevice.density, ey, 1e-3f);
  EXPECT_NEAR(r.width / kDevice.density, size.x, 1e-3f);
  EXPECT_NEAR(r.height / kDevice.density, size.y, 1e-3f);
}

constexpr float kCentred = -2000;
// A right anchor does not mirror x: TopRight with -4 moves left, to 384 - 360 - 4 = 20. An anchor
// value outside the enum falls back to the bottom centre.
INSTANTIATE_TEST_SUITE_P(
    Anchors, NativeAnchors,
    ::testing::Values(AnchorCase{"BottomCenterUp100", NativeAnchor::BottomCenter, 0, 100, kCentred, -1},
                      AnchorCase{"TopCenterDown20", NativeAnchor::TopCenter, 0, 20, kCentred, 20},
                      AnchorCase{"TopLeft", NativeAnchor::TopLeft, 10, 20, 10, 20},
                      AnchorCase{"TopRight", NativeAnchor::TopRight, -4, 0, 384 - 360 - 4, 0},
                      AnchorCase{"BottomLeft", NativeAnchor::BottomLeft, 3, 5, 3, -1},
                      AnchorCase{"BottomRight", NativeAnchor::BottomRight, 0, 0, 24, -1},
                      AnchorCase{"CenterDown", NativeAnchor::Center, 6, 30, kCentred, -2},
                      AnchorCase{"LeftCenter", NativeAnchor::LeftCenter, 0, 0, 0, -2},
                      AnchorCase{"RightCenter", NativeAnchor::RightCenter, 0, 0, 24, -2},
                      AnchorCase{"Custom", NativeAnchor::CustomPosition, 5, 6, 5, 6},
                      AnchorCase{"UnknownIsBottomCenter", static_cast<NativeAnchor>(42), 0, 0, kCentred, -1}),
    [](const ::testing::TestParamInfo<AnchorCase>& param) { return std::string(param.param.name); });

TEST(BannerRectTest, AnchorsCustomPositionAndAMissingDensity) {
  ads::BannerState s;
  s.size = ads::AdSize::MediumRectangle;
  s.position = ads::AdPosition::Custom;
  s.x = 42;
  s.y = 583;
  // The medium rectangle is 300 x 250 dp, which is 843.75 x 703.125 pixels here.
  EXPECT_EQ(BannerRect(s, kDevice), (engine::Rect{42 * 2.8125f, 583 * 2.8125f, 843.75f, 703.125f}));
  // The custom x and y stay set from here on, and the expected rectangles show that the named
  // positions ignore them.
  s.position = ads::AdPosition::BottomRight;
  EXPECT_EQ(BannerRect(s, kDevice), (engine::Rect{1080 - 843.75f, 2400 - 703.125f, 843.75f, 703.125f}));
  s.position = ads::AdPosition::Center;
  EXPECT_EQ(BannerRect(s, kDevice), (engine::Rect{(1080 - 843.75f) / 2, (2400 - 703.125f) / 2, 843.75f, 703.125f}));
  // No density known: a 384 dp wide screen, as the SDK assumes.
  ads::DeviceMetrics noDensity = kDevice;
  // The fallback density is 1080 / 384 = 2.8125, so the banner comes out the same size as before.
  noDensity.density = 0;
  s.position = ads::AdPosition::TopLeft;
  EXPECT_EQ(BannerRect(s, noDensity), (engine::Rect{0, 0, 843.75f, 703.125f}));
}

}  // namespace
}  // namespace services::presentation
