// AdmobMrectHandle: one typed MREC of the ad network (the collab overlay keeps one for the home
// screen and one for the game screens), with a unit-id waterfall of its own over the list the ads
// facade gives for its type.
//
// ShowBanner shows the banner, requesting it first when there is none (it shows when it loads,
// and _onBannerShow runs after every show); HideBanner hides it; `showmrectBanner` keeps the wish
// for a banner that loads later. A request runs one at a time (`isLoadBanner`), until its banner
// exists. When every unit has failed, the half-made banner goes, so the next ShowBanner starts the
// waterfall again; a request that finds no unit list (MREC banners off, advertising not started)
// ends at once, so a later one can run.
//
// The SDK's banner reports are carried to the main thread (the next frame) before anything reacts;
// a report of a banner that has since been replaced changes nothing. Main thread otherwise.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/ads/ads_setting.h"
#include "services/ads/banner_view.h"

class AdmobMrectHandle : public engine::Component {
 public:
  // Which unit list and which analytics type ("mrect_" + the type's name) the handle uses.
  MrectType mrectType = MrectType::collab_home;
  // Request the banner in _Init.
  bool preload = false;
  // The anchored adaptive size at full width instead of 300 x 250.
  bool adaptiveBanner = false;
  RectanglePosition mrec_pos = RectanglePosition::Bottom;
  Vector2Int mrec_offset;
  int mrectBannerRetry = 0;
  // The banner is wanted on screen.
  bool showmrectBanner = false;
  std::shared_ptr<services::ads::BannerView> mrectBanner;
  // A request has started and has not yet made its banner.
  bool isLoadBanner = false;
  // Runs after every show of the banner.
  engine::Event<> _onBannerShow;

  void _Init();
  void RequestAds();
  void ShowBanner();
  void HideBanner();
  void _ExcuteShowBanner();
  void DestroyBanner();
  void _HandleRequestMrectBanner(std::shared_ptr<const std::vector<std::string>> keyID, bool reset);

 protected:
  void OnDestroy() override;

 private:
  std::string AnalyticsType() const;
  // A decision line, written when the ad configuration asks for them.
  void Decision(const std::string& line) const;
};
