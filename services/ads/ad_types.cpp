/*
 * Implements the ad value types: text forms for errors, positions and sizes, the anchored adaptive
 * banner sizes, and pixel and name access for ad images. The three public adaptive functions
 * differ only in the orientation they pass to Adaptive, which derives the height from the width
 * and the screen dimensions read from Device. An AdImage allocates zeroed pixels at construction,
 * and a mutex guards its name.
 */
#include "services/ads/ad_types.h"

#include <algorithm>
#include <cmath>

#include "services/ads/ads_sandbox.h"

namespace services::ads {

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code_) + ", Message: " + message_ + ", Domain: " + domain_;
}

const char* ToString(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
    case AdPosition::Custom: return "Custom";
  }
  return "?";
}

// --- AdSize ---------------------------------------------------------------------------------------

const AdSize AdSize::Banner(320, 50);
const AdSize AdSize::MediumRectangle(300, 250);
const AdSize AdSize::IABBanner(468, 60);
const AdSize AdSize::Leaderboard(728, 90);

AdSize AdSize::Adaptive(int width, Orientation orientation) {
  const bool landscape = orientation == Orientation::Landscape ||
                         (orientation == Orientation::Current && Device::IsLandscape());
  // The screen's dimensions in that orientation.
  const float a = Device::WidthDp();
  const float b = Device::HeightDp();
  // The two dimensions are ordered by length, so the result doesn't depend on how the device is
  // held: 800 x 360 gives a portrait screen of 360 x 800.
  const float screenW = landscape ? std::max(a, b) : std::min(a, b);
  const float screenH = landscape ? std::min(a, b) : std::max(a, b);

  int w = width == FullWidth ? static_cast<int>(std::floor(screenW)) : width;
  if (w <= 0) {
    AdSize none(0, 0);
    // The empty size keeps its adaptive type, and IsValid is false for it.
    none.type_ = Type::AnchoredAdaptive;
    none.orientation_ = orientation;
    return none;
  }
  w = std::min(w, std::max(1, static_cast<int>(std::floor(screenW))));
  const int lo = landscape ? 32 : 50;
  const int hi = 90;
  int h = static_cast<int>(std::lround(w * 0.15f));
  h = std::clamp(h, lo, hi);
  const int cap = static_cast<int>(std::floor(screenH * 0.15f));
  // The cap counts only when it reaches lo, so it can't push the height below the minimum. In
  // landscape on 800 x 360, a full width gives 120, clamped to 90, then capped to 54.
  if (cap >= lo) h = std::min(h, cap);

  // FullWidth stays as a marker while the height is fixed from the width measured now;
  // ResolvedWidth reads the device width again when called.
  AdSize size(width == FullWidth ? FullWidth : w, h);
  size.type_ = Type::AnchoredAdaptive;
  size.orientation_ = orientation;
  return size;
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  return Adaptive(width, Orientation::Current);
}
AdSize AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  return Adaptive(width, Orientation::Portrait);
}
AdSize AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  return Adaptive(width, Orientation::Landscape);
}

int AdSize::ResolvedWidth() const {
  if (width_ != FullWidth) return width_;
  return static_cast<int>(std::floor(Device::WidthDp()));
}

std::string AdSize::ToString() const {
  const std::string w = width_ == FullWidth ? "FullWidth" : std::to_string(width_);
  std::string text = w + "x" + std::to_string(height_);
  if (type_ == Type::AnchoredAdaptive) text += " (anchored adaptive)";
  return text;
}

// --- AdImage --------------------------------------------------------------------------------------

AdImage::AdImage(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

uint32_t AdImage::PixelRGBA(int x, int y) const {
  // Coordinates outside the image read the nearest edge pixel; the constructor's minimum of 1 x 1
  // keeps the clamp bounds ordered.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Rows follow one another at four bytes a pixel: with width 4, pixel (1, 2) starts at byte 36.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return (uint32_t{pixels_[i]} << 24) | (uint32_t{pixels_[i + 1]} << 16) | (uint32_t{pixels_[i + 2]} << 8) |
         uint32_t{pixels_[i + 3]};
}

std::string AdImage::Name() const {
  // The name is returned by value, so the copy is finished before the lock is released.
  std::lock_guard lock(nameMutex_);
  return name_;
}

void AdImage::SetName(std::string name) {
  std::lock_guard lock(nameMutex_);
  name_ = std::move(name);
}

}  // namespace services::ads
