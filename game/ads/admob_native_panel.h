// AdmobNativePanel: an in-game native-ad panel, as far as the ad network handler knows it. The
// handler picks the panel's unit list from the ad configuration by the panel's kind, clears
// `canShow` and hands the list over; the panel walks it as a waterfall of its own, binds the ad's
// assets to its labels and images and reports its events to its owner.
//
// This is the part the handler calls. The panel's loading, drawing and events come with the
// native ads; until then a request is logged and nothing loads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/ads/ads_setting.h"

class AdmobNativePanel : public engine::Component {
 public:
  // The kind of panel: selects its unit group and names its analytics type.
  AdmobNativeType admobNativeType = AdmobNativeType::Default;
  // A load is in flight.
  bool isLoading = false;
  // An ad is bound and not yet closed or clicked.
  bool canShow = false;

  // Loads from `_ID`, one unit after another on failure; `reset` starts at the first unit.
  virtual void _HandleRequestNativeAds(std::vector<std::string> _ID, bool reset);
};
