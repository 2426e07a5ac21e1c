// The look of the stand-ins' ads: small builders of UI object trees shared by the presenters.
// Everything here runs on the main thread and makes scene objects.
//
// Ads carry generated assets (services/ads GenerateNativeAssets: an app icon, a landscape picture,
// a headline, a body, an advertiser, a call to action and a rating), so each ad looks like a
// plausible app advertisement, with a "Test Ad" badge that says what it is.
#pragma once

#include <functional>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "services/ads/ad_types.h"
#include "services/ads/native_ad.h"

namespace services::presentation {

// The picture in a texture (the pixels are already bottom row first, as textures keep them).
engine::SpritePtr SpriteFromAdImage(const ads::AdImage& image);

// A root canvas kept across scene loads, drawn at `sortingOrder`. With `pixelUnits` one canvas
// unit is one screen pixel (banners, placed by the SDK in pixels); otherwise it scales the
// 1080 x 1920 reference layout to the window.
engine::Canvas* CreateOverlayCanvas(const std::string& name, int sortingOrder, bool pixelUnits);

// Places `rt` on a pixel-unit canvas at `screenRect` (pixels, top-left origin).
void PlaceTopLeft(engine::RectTransform* rt, engine::Rect screenRect);

// A transparent full-size raycast target: it takes every press that reaches it, so nothing below
// it (the game's interface or its colliders) gets one.
engine::Image* CreateInputBlocker(engine::Transform* parent, engine::Color color);

// The "Test Ad" badge: a small lemon pill with dark text, `height` units tall.
engine::RectTransform* CreateTestAdBadge(engine::Transform* parent, float height);

// A round close button with the close icon, `size` units across.
engine::Button* CreateCloseButton(engine::Transform* parent, float size);

// The body of an in-screen ad filling `parent` (its rectangle must already have its size): a
// white card with the badge, the icon, the headline and the call to action; a picture too when
// the card is tall enough (an MREC). `clicked` runs when the card or its button is pressed
// (nothing when empty).
void BuildInScreenAd(engine::RectTransform* parent, const ads::NativeAd::Assets& assets, std::function<void()> clicked);

// The middle of a full-screen ad on a reference-scaled canvas: a cream card with the title "Test
// Ad", `formatName`, the picture, the app's icon, headline and body, and a call-to-action button.
// Gives the card; `progress`, when not null, receives a video progress bar under the picture.
engine::RectTransform* BuildFullScreenCard(engine::Transform* parent, const std::string& formatName,
                                           const ads::NativeAd::Assets& assets, engine::Image** progress,
                                           std::function<void()> clicked);

}  // namespace services::presentation
