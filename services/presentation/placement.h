// Where the stand-ins' ads go on the screen: pure rectangle maths, no scene objects, so it is
// tested without a window.
//
// Rectangles here are in pixels with the origin at the top left of the screen and y growing down,
// as the ad SDK and the native-ad library count them; the presenters turn them into rect
// transforms anchored at the canvas's top-left corner.
#pragma once

#include <string>

#include "engine/math/math.h"
#include "services/ads/ad_types.h"
#include "services/ads/ads_sandbox.h"
#include "services/ads/mobile_ads.h"

namespace services::presentation {

// Drawing order of the presenters' canvases, above every canvas of the game (its dialogs use
// orders up to 1000000, its native ads and loading overlay up to 1200000): banners, then the
// native library's in-screen ads, then full-screen ads (each new one above the last), then the
// consent form.
inline constexpr int kBannerSortingOrder = 1'900'000;
inline constexpr int kNativeInScreenSortingOrder = 1'950'000;
inline constexpr int kFullScreenSortingOrder = 2'000'000;
inline constexpr int kConsentSortingOrder = 2'100'000;

// A banner's rectangle on the device (pixels, top-left origin). The size is the banner's dp size
// times the density, a full-width banner spanning the screen; the anchors place it against the
// screen's edges (Top and Bottom centred horizontally), Custom puts its top-left corner at the
// state's (x, y) dp.
engine::Rect BannerRect(const ads::BannerState& state, const ads::DeviceMetrics& device);

// The native library's screen anchors, as the game passes them.
enum class NativeAnchor : int {
  TopCenter = 0,
  TopLeft = 1,
  TopRight = 2,
  Center = 3,
  BottomCenter = 4,
  BottomLeft = 5,
  BottomRight = 6,
  CustomPosition = 7,
  LeftCenter = 8,
  RightCenter = 9,
};

// The native library's presentation cases (the game's NativeAdCase values).
inline constexpr int kNativeCaseDefault = 1;
inline constexpr int kNativeCaseForceClick = 2;
inline constexpr int kNativeCaseCountdown = 3;
// Seconds a full-screen native ad of the countdown case waits before it can be closed.
inline constexpr double kNativeCountdownSeconds = 5.0;

// The size in dp of one of the library's in-screen ads ("nativeSplash", "nativeCollab",
// "nativeBanner"); the banner spans the screen's width.
engine::Vector2 NativeAdSizeDp(const std::string& adType, const ads::DeviceMetrics& device);

// An in-screen native ad's rectangle on the device (pixels, top-left origin). The offset (x, y)
// is in dp: x moves the ad right whatever the anchor; y moves it away from the edge it is anchored
// to (down for the top and middle anchors, up for the bottom ones). CustomPosition puts the ad's
// top-left corner at (x, y) dp. An unknown anchor counts as BottomCenter.
engine::Rect NativeAdRect(const std::string& adType, int position, int x, int y, const ads::DeviceMetrics& device);

// Device pixels to the window's pixels, when the window differs from the device the SDK pretends
// to be (it does not in the program, where the window sets the device's screen).
engine::Rect DeviceToScreen(engine::Rect deviceRect, const ads::DeviceMetrics& device, float screenWidth,
                            float screenHeight);

}  // namespace services::presentation
