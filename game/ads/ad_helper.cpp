/*
 * Works out where a banner goes and moves it there. Place does the arithmetic and touches no
 * banner; SetBannerPos measures the banner, asks Place and applies the answer.
 */
#include "game/ads/ad_helper.h"

#include "engine/input/screen.h"
#include "services/ads/mobile_ads.h"

namespace {

using services::ads::AdPosition;
using services::ads::MobileAds;

// Drops the fraction towards zero: 301.5 becomes 301 and -8.5 becomes -8.
int Trunc(double value) { return static_cast<int>(value); }

}  // namespace

float AdHelper::ScreenRatio() {
  const int width = engine::Screen::Width();
  const int height = engine::Screen::Height();
  // A screen without a size yet counts as square, which also keeps the division below from meeting
  // a zero.
  if (width <= 0 || height <= 0) return 1.0f;
  return width > height ? static_cast<float>(width) / static_cast<float>(height)
                        : static_cast<float>(height) / static_cast<float>(width);
}

AdHelper::Placement AdHelper::Place(float widthPixels, float heightPixels, RectanglePosition showPos,
                                    Vector2Int offset) {
  Placement p;
  auto anchor = [&p](AdPosition a) {
    p.kind = Placement::Kind::Anchor;
    p.anchor = a;
    return p;
  };
  switch (showPos) {
    // The placement still has its default kind, Keep, so SetBannerPos leaves the banner alone.
    case RectanglePosition::None: return p;
    case RectanglePosition::Center: return anchor(AdPosition::Center);
    case RectanglePosition::TopLeft: return anchor(AdPosition::TopLeft);
    case RectanglePosition::TopRight: return anchor(AdPosition::TopRight);
    case RectanglePosition::BottomLeft: return anchor(AdPosition::BottomLeft);
    case RectanglePosition::BottomRight: return anchor(AdPosition::BottomRight);
    case RectanglePosition::Left:
    case RectanglePosition::Right:
    case RectanglePosition::Top:
    case RectanglePosition::Bottom: break;
    default: return p;  // not a position: the banner stays where it is
  }

  float scale = MobileAds::Utils::GetDeviceScale();
  if (scale == 0.0f) scale = kFallbackScale;
  int safeWidth = MobileAds::Utils::GetDeviceSafeWidth();
  if (safeWidth == 0) safeWidth = kFallbackSafeWidth;
  const float W = static_cast<float>(safeWidth);
  const bool portrait = engine::Screen::Width() <= engine::Screen::Height();
  // The height is derived from the width because the device reports only a safe width here. In
  // landscape, a 2000 x 1000 screen has a ratio of 2, so a safe width of 800 gives a height of
  // 400.
  const float H = portrait ? W * ScreenRatio() : W / ScreenRatio();

  const int bw = Trunc(widthPixels / scale);
  const int bh = Trunc(heightPixels / scale);
  // Negative when the banner is wider than the screen: 400 on 384 gives -16, and the centred x of
  // -8 lets it overhang by 8 on both sides.
  const int freeX = Trunc(W - static_cast<float>(bw));
  const int freeY = Trunc(H - static_cast<float>(bh));
  const int midX = Trunc(freeX * 0.5);
  const int midY = Trunc(freeY * 0.5);

  p.kind = Placement::Kind::Custom;
  p.anchor = AdPosition::Custom;
  switch (showPos) {
    case RectanglePosition::Left:
      p.x = offset.x;
      // Coordinates grow downwards from the top edge, so subtracting the offset moves the banner
      // up: a middle of 301 and an offset of 20 give 281.
      p.y = midY - offset.y;
      break;
    case RectanglePosition::Right:
      p.x = freeX + offset.x;
      p.y = midY - offset.y;
      break;
    case RectanglePosition::Top:
      p.x = midX + offset.x;
      p.y = offset.y;
      break;
    default:  // Bottom
      p.x = midX + offset.x;
      p.y = freeY - offset.y;
      break;
  }
  return p;
}

void AdHelper::SetBannerPos(services::ads::BannerView* _banner, RectanglePosition showPos, Vector2Int offset) {
  if (_banner == nullptr) return;
  const Placement p = Place(_banner->GetWidthInPixels(), _banner->GetHeightInPixels(), showPos, offset);
  switch (p.kind) {
    case Placement::Kind::Keep: return;
    case Placement::Kind::Anchor: _banner->SetPosition(p.anchor); return;
    case Placement::Kind::Custom: _banner->SetPosition(p.x, p.y); return;
  }
}
