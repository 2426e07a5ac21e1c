#include "game/ads/admob_native_panel.h"

#include "engine/base/log.h"

void AdmobNativePanel::_HandleRequestNativeAds(std::vector<std::string> _ID, bool reset) {
  engine::Log::Info("[AdmobNativePanel] " + ToString(admobNativeType) + ": " + std::to_string(_ID.size()) +
                    " unit(s) handed over" + (reset ? " from the first" : "") +
                    "; this build loads no native ads yet");
}
