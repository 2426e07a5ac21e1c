// AdHelper: where a banner or MREC goes on the screen.
//
// SetBannerPos turns a RectanglePosition and an offset into a position of the SDK's banner, in the
// SDK's density-independent units (dp) from the screen's top-left corner. The screen is taken as
// the device's safe width W (dp) wide and W x the screen ratio tall (portrait) or W / ratio tall
// (landscape); the banner's size comes from its pixel size and the device scale. Left and Right
// centre the banner vertically, Top and Bottom horizontally; the corners and Center use the SDK's
// own anchors and ignore the offset. A positive x offset moves the banner right; a positive y
// offset moves it down at Top and up at Left, Right and Bottom.
//
// Worked example: a 1080 x 2400 screen (ratio 2.2222), scale 2.8125, safe width 384 and a 300 x 250
// MREC (843.75 x 703.125 pixels) give H 853.33 and free room 84 x 603 dp, so Bottom is (42, 603),
// Top (42, 0), Left (0, 301) and Right (84, 301). Some devices report a scale or a safe width of
// 0; 2.8125 and 384 stand in for them.
#pragma once

#include "game/ads/ads_setting.h"
#include "services/ads/banner_view.h"

class AdHelper {
 public:
  AdHelper() = delete;

  // What stands in for a device scale or safe width reported as 0.
  static constexpr float kFallbackScale = 2.8125f;
  static constexpr int kFallbackSafeWidth = 384;

  // Places `_banner` (nothing without one, or for None).
  static void SetBannerPos(services::ads::BannerView* _banner, RectanglePosition showPos, Vector2Int offset);
  // The screen's long side over its short side, in pixels (at least 1).
  static float ScreenRatio();

  // Where SetBannerPos puts a banner of `widthPixels` x `heightPixels`: nowhere (None), one of the
  // SDK's anchors, or a custom (x, y) in dp.
  struct Placement {
    enum class Kind { Keep, Anchor, Custom } kind = Kind::Keep;
    services::ads::AdPosition anchor = services::ads::AdPosition::Bottom;
    int x = 0;
    int y = 0;
  };
  static Placement Place(float widthPixels, float heightPixels, RectanglePosition showPos, Vector2Int offset);
};
