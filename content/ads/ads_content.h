// The advertising's authored objects: the loading overlay's layout and the ad-wait screen.
//
// The overlay is a canvas above every screen and the native ads, and under the ad network's own
// windows, which begin at services::presentation::kBannerSortingOrder (sorting order
// kLoadingSortingOrder): a full-screen dim that
// takes every press, a rounded cream panel with the loading picture, the message and a progress
// bar, and the "Ad break" ribbon over the panel's top edge.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/ads/ads_loading.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ui_wait_screen.h"

namespace content::ads {

inline constexpr int kLoadingSortingOrder = 1'200'000;

// The loading pictures (sprite resources under assets/, shown one per show in turn).
const std::vector<std::string>& LoadingPictures();
// The messages shown in turn when a show brings none.
const std::vector<std::string>& LoadingMessages();

// The overlay: a root canvas object with `AdsLoading` and every field set (hidden until a show).
const engine::Template& AdsLoadingTemplate();

// The ad-wait screen's object (kept across scene loads), a root object.
UIWaitScreen* CreateWaitScreen();

// The ads facade's object (kept across scene loads), a root object. Without `settings` the facade
// reads the configuration file when it is created.
AdsManager* CreateAdsManager(std::shared_ptr<AdsSetting> settings = nullptr);

}  // namespace content::ads
