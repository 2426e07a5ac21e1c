/*
 * Computes where banners and native ads go, in device pixels from the top-left corner with y down,
 * and scales such rectangles to the real window. Ad sizes and offsets come in density-independent
 * units and are multiplied by the density, while screen sizes are already pixels. The functions
 * keep no state, so equal inputs give equal rectangles.
 */
#include "services/presentation/placement.h"

#include <algorithm>

namespace services::presentation {
namespace {

// Without a reported density the screen is taken to be 384 units wide: 1080 pixels give 2.8125.
// With no width either the result is 1, so the division in NativeAdSizeDp() never meets a zero.
float DensityOf(const ads::DeviceMetrics& device) {
  if (device.density > 0) return device.density;
  return device.screenWidth > 0 ? static_cast<float>(device.screenWidth) / 384.0f : 1.0f;
}

}  // namespace

engine::Rect BannerRect(const ads::BannerState& state, const ads::DeviceMetrics& device) {
  const float density = DensityOf(device);
  const float screenW = static_cast<float>(device.screenWidth), screenH = static_cast<float>(device.screenHeight);
  // FullWidth is a marker and not a length, so it is replaced by the screen width in pixels and
  // not multiplied by the density.
  const float w = state.size.Width() == ads::AdSize::FullWidth ? screenW
                                                               : static_cast<float>(state.size.Width()) * density;
  const float h = static_cast<float>(state.size.Height()) * density;
  // A 320 x 50 banner at density 3 on a 1080 x 1920 screen is 960 x 150, which gives centreX 60,
  // right 120 and bottom 1770.
  const float centreX = (screenW - w) * 0.5f, right = screenW - w, bottom = screenH - h;
  switch (state.position) {
    case ads::AdPosition::Top: return {centreX, 0, w, h};
    case ads::AdPosition::Bottom: return {centreX, bottom, w, h};
    case ads::AdPosition::TopLeft: return {0, 0, w, h};
    case ads::AdPosition::TopRight: return {right, 0, w, h};
    case ads::AdPosition::BottomLeft: return {0, bottom, w, h};
    case ads::AdPosition::BottomRight: return {right, bottom, w, h};
    case ads::AdPosition::Center: return {centreX, (screenH - h) * 0.5f, w, h};
    case ads::AdPosition::Custom:
      return {static_cast<float>(state.x) * density, static_cast<float>(state.y) * density, w, h};
  }
  // Reached only for a value outside the listed positions, which is treated as Bottom.
  return {centreX, bottom, w, h};
}

engine::Vector2 NativeAdSizeDp(const std::string& adType, const ads::DeviceMetrics& device) {
  const float widthDp = static_cast<float>(device.screenWidth) / DensityOf(device);
  if (adType == "nativeBanner") return {widthDp, 64};
  // The width limits keep the ad within a screen narrower than its usual size; the heights are
  // fixed for each type.
  if (adType == "nativeSplash") return {std::min(widthDp, 340.0f), 300};
  if (adType == "nativeCollab") return {std::min(widthDp, 360.0f), 210};
  return {std::min(widthDp, 320.0f), 100};
}

engine::Rect NativeAdRect(const std::string& adType, int position, int x, int y, const ads::DeviceMetrics& device) {
  const float density = DensityOf(device);
  const engine::Vector2 sizeDp = NativeAdSizeDp(adType, device);
  const float w = sizeDp.x * density, h = sizeDp.y * density;
  const float screenW = static_cast<float>(device.screenWidth), screenH = static_cast<float>(device.screenHeight);
  const float dx = static_cast<float>(x) * density, dy = static_cast<float>(y) * density;
  const float left = dx, centreX = (screenW - w) * 0.5f + dx, right = screenW - w + dx;
  // A positive y moves the ad down from the top and middle anchors but up from the bottom ones, so
  // there it is the distance from the edge. x moves it right for every anchor, including the
  // right-hand ones.
  const float top = dy, middle = (screenH - h) * 0.5f + dy, bottom = screenH - h - dy;
  // `position` is a plain int; a number that matches no anchor falls out of the switch and is
  // placed at the bottom centre, like BottomCenter.
  switch (static_cast<NativeAnchor>(position)) {
    case NativeAnchor::TopCenter: return {centreX, top, w, h};
    case NativeAnchor::TopLeft: return {left, top, w, h};
    case NativeAnchor::TopRight: return {right, top, w, h};
    case NativeAnchor::Center: return {centreX, middle, w, h};
    case NativeAnchor::BottomLeft: return {left, bottom, w, h};
    case NativeAnchor::BottomRight: return {right, bottom, w, h};
    case NativeAnchor::CustomPosition: return {dx, dy, w, h};
    case NativeAnchor::LeftCenter: return {left, middle, w, h};
    case NativeAnchor::RightCenter: return {right, middle, w, h};
    case NativeAnchor::BottomCenter: break;
  }
  return {centreX, bottom, w, h};
}

// Each axis has its own factor, so a window of another shape stretches the rectangle: 1080 x 1920
// shown in 540 x 1920 halves x and width only. An axis with no device size is left unscaled.
engine::Rect DeviceToScreen(engine::Rect r, const ads::DeviceMetrics& device, float screenWidth, float screenHeight) {
  const float sx = device.screenWidth > 0 ? screenWidth / static_cast<float>(device.screenWidth) : 1.0f;
  const float sy = device.screenHeight > 0 ? screenHeight / static_cast<float>(device.screenHeight) : 1.0f;
  return {r.x * sx, r.y * sy, r.width * sx, r.height * sy};
}

}  // namespace services::presentation
