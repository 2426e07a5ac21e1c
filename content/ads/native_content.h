// The native ads' authored objects: the layouts of the in-game native panels (a bottom banner, a
// card, a full-screen ad and the splash scene's layout) and the bridge's object.
//
// Every panel is drawn in the house style: a rounded cream card with its soft shadow, the app's
// icon, the headline and advertiser, five rating stars with the price, the picture at its own
// aspect, a candy call-to-action button and the lemon "Ad" badge with the ad-choices mark. A
// transparent click area lies over the card (under the close button), as the ad network asks.
// Panels start hidden: a panel shows itself when an ad is bound, inside whatever parent its owner
// activates.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "game/ads/admob_native_panel.h"
#include "game/ads/game_native_handle.h"
#include "game/ads/native_ad_bridge.h"
#include "game/ads/screen_hooks.h"

namespace content::ads {

// The reference sizes of the layouts (canvas units of the 1080 x 1920 reference).
inline constexpr engine::Vector2 kNativeBannerSize{1000, 230};
inline constexpr engine::Vector2 kNativeCardSize{1000, 640};
inline constexpr engine::Vector2 kNativeCompactSize{1000, 420};
inline constexpr engine::Vector2 kNativeSplashSize{1000, 900};

// A strip of five stars (the rating bar's art).
const engine::SpritePtr& NativeStarsSprite();

// A compact bottom banner without a picture: icon, headline, advertiser, stars, price and the call
// to action. Without a close button: it asks for a fresh ad every `timeReloadNative` seconds.
AdmobNativePanel* BuildNativeBanner(engine::Transform* parent, AdmobNativeType type);
// A card with the picture and the body text; with `closeButton`, a small close button in its corner
// and an auto-close.
AdmobNativePanel* BuildNativeCard(engine::Transform* parent, AdmobNativeType type, bool closeButton);
// A low card for the bottom of a screen and the mode choice's slot: a row of the icon, the headline,
// advertiser, stars and price, and a small picture, over a wide call to action; no body text. With
// `closeButton`, a small close button in its top corner and an auto-close.
AdmobNativePanel* BuildNativeCompactCard(engine::Transform* parent, AdmobNativeType type, bool closeButton);
// A full-screen ad over a dark backdrop that takes every press: a big card with the picture, the
// close button in the screen's corner with its skip countdown, held back on the first shows.
AdmobNativePanel* BuildNativeFullScreen(engine::Transform* parent, AdmobNativeType type);

// The splash scene's native layout: a background over the lower part of the screen holding the
// splash panel, whose three parts (picture, details, call to action) are laid out top to bottom in
// the order of their sibling indices, so the orchestrator can turn them round per user kind.
struct NativeSplashLayout {
  engine::GameObject* root = nullptr;  // the container (`nativeSplashParent`)
  AdmobNativePanel* panel = nullptr;
  engine::Image* background = nullptr;
  engine::RectTransform* callToAction = nullptr;
  std::vector<engine::Transform*> childSort;  // picture, details, call to action
  engine::BoxCollider2D* fakeCollider = nullptr;
};
NativeSplashLayout BuildNativeSplash(engine::Transform* parent);

// The bridge's object (kept across scene loads), a root object.
NativeAdBridge* CreateNativeAdBridge();

// The sorting order of the native ads' canvas: over the game's screens, which are dialogs at 999999
// and 1000000 (a little more for a dialog whose canvas sits below its own object), and under the
// loading overlay (kLoadingSortingOrder) and the ad network's own windows (from
// services::presentation::kBannerSortingOrder).
// The collab MREC overlay's canvas is 50 below it, still over the screens.
inline constexpr int kNativeAdsSortingOrder = 1'100'000;
// The organic user's splash background.
inline constexpr engine::Color kOrganicSplashColor{0.96f, 0.93f, 1.0f, 1};

// The orchestrator's object (kept across scene loads), a root object with its canvas: the five
// containers of the queue (the bottom banner, the collab card at the bottom (a compact card, so it
// leaves most of the screen above it free), and the three
// full-screen follow-ups), each with its panel, and the splash layout. Every container starts
// hidden. Its first frame has not run.
// The bottom banner carries the NativeBottomHellper, so whoever follows it knows when it is seen.
GameNativeHandle* CreateGameNativeHandle(bool useNativeBridge = false);

// The home native-ad holder (kept across scene loads), a root object: its native object (a compact
// card of the Home kind, kNativeCompactSize) waits hidden under it until a screen borrows it for its
// slot.
AdNativeGame* CreateAdNativeGame();
// The object that queues the bottom native banner on its first frame (kept across scene loads).
InitNativeHelper* CreateInitNativeHelper();
// The collab MREC overlay on a canvas of its own: a rounded background with a close button behind
// the MREC (shown in the middle of the screen), the home and the game MREC handles, both preloading.
AdBannerFakeCollab* CreateAdBannerFakeCollab();

}  // namespace content::ads
