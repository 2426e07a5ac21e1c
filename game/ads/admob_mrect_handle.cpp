#include "game/ads/admob_mrect_handle.h"

#include "engine/base/log.h"
#include "game/ads/ad_helper.h"
#include "game/ads/ad_placements.h"
#include "game/ads/ads_manager.h"
#include "game/ads/unit_id.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/ads/mobile_ads.h"

namespace {

using services::ads::AdRequest;
using services::ads::AdSize;
using services::ads::AdValue;
using services::ads::BannerView;

constexpr const char* kLog = "[AdsManager]: ";

// Runs `reaction` on the main thread at the next frame while the handle lives and `banner` is still
// its banner.
void OnMain(engine::Ref<AdmobMrectHandle> handle, std::weak_ptr<BannerView> banner,
            std::function<void(AdmobMrectHandle&)> reaction) {
  services::ads::MobileAdsEventExecutor::ExecuteInUpdate([handle, banner, reaction = std::move(reaction)] {
    AdmobMrectHandle* h = handle.Get();
    std::shared_ptr<BannerView> b = banner.lock();
    if (h != nullptr && b != nullptr && h->mrectBanner == b) reaction(*h);
  });
}

}  // namespace

std::string AdmobMrectHandle::AnalyticsType() const { return "mrect_" + ToString(mrectType); }

void AdmobMrectHandle::Decision(const std::string& line) const {
  const AdsManager* ads = AdsManager::Instance();
  if (ads != nullptr && ads->GetAdsSetting() && ads->GetAdsSetting()->SystemLogs) engine::Log::Info(kLog + line);
}

void AdmobMrectHandle::_Init() {
  isLoadBanner = false;
  if (preload) RequestAds();
}

void AdmobMrectHandle::RequestAds() {
  if (isLoadBanner) return;
  isLoadBanner = true;
  AdsManager* ads = AdsManager::Instance();
  AdsSetting::KeyList keyID = ads != nullptr ? ads->GetAdmobMrectKeyID(mrectType) : nullptr;
  if (keyID == nullptr || keyID->empty()) {
    // Nothing to load now (MREC banners off, the advertising not started, no unit for the type):
    // the request is over, so a later one can run.
    isLoadBanner = false;
    Decision(AnalyticsType() + " has no unit to load");
    return;
  }
  _HandleRequestMrectBanner(std::move(keyID), true);
}

void AdmobMrectHandle::_HandleRequestMrectBanner(std::shared_ptr<const std::vector<std::string>> keyID, bool reset) {
  if (keyID == nullptr) return;
  if (reset) mrectBannerRetry = 0;
  if (mrectBannerRetry >= static_cast<int>(keyID->size())) return;
  FirebaseLogHandle::OnAdsCall(AnalyticsType(), AdPlacements::everyWhere, "default");
  const std::string unit = TrimUnitId((*keyID)[static_cast<size_t>(mrectBannerRetry)]);
  const int totalId = static_cast<int>(keyID->size());
  if (mrectBanner) mrectBanner->Destroy();
  mrectBanner.reset();
  const AdSize size =
      adaptiveBanner ? AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth)
                     : AdSize::MediumRectangle;
  std::shared_ptr<BannerView> banner = BannerView::Create(unit, size, 0, 0);
  mrectBanner = banner;
  engine::Ref<AdmobMrectHandle> self(this);
  std::weak_ptr<BannerView> weak = banner;
  // Whether this banner has loaded at least once (main thread only): a failure of a banner that
  // never loaded is what ends the waterfall.
  auto loadedOnce = std::make_shared<bool>(false);
  banner->OnBannerAdLoaded.Add([self, weak, loadedOnce] {
    OnMain(self, weak, [loadedOnce](AdmobMrectHandle& h) {
      *loadedOnce = true;
      if (h.showmrectBanner) {
        h._ExcuteShowBanner();
      } else {
        h.mrectBanner->Hide();
      }
      FirebaseLogHandle::OnAdsLoaded(h.AnalyticsType(), AdPlacements::everyWhere, "default");
    });
  });
  banner->OnBannerAdLoadFailed.Add([self, weak, keyID, totalId, loadedOnce](const services::ads::LoadAdError&) {
    OnMain(self, weak, [keyID, totalId, loadedOnce](AdmobMrectHandle& h) {
      if (h.mrectBannerRetry < totalId - 1) {
        ++h.mrectBannerRetry;
        h._HandleRequestMrectBanner(keyID, false);
        return;
      }
      h.isLoadBanner = false;
      h.Decision("no " + h.AnalyticsType() + " unit loaded");
      if (!*loadedOnce) {
        // No unit filled: the half-made banner goes, and the next ShowBanner starts over.
        h.mrectBanner->Destroy();
        h.mrectBanner.reset();
      }
    });
  });
  isLoadBanner = false;
  banner->OnAdPaid.Add([self](AdValue value) {
    services::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, value] {
      if (self.Get() == nullptr) return;
      if (AdsManager* ads = AdsManager::Instance()) ads->OnAdPaid("mrect_banner", value);
    });
  });
  AdHelper::SetBannerPos(banner.get(), mrec_pos, mrec_offset);
  banner->Hide();
  banner->LoadAd(AdRequest());
}

void AdmobMrectHandle::_ExcuteShowBanner() {
  if (mrectBanner) mrectBanner->Show();
  if (!_onBannerShow.Empty()) _onBannerShow.Invoke();
}

void AdmobMrectHandle::ShowBanner() {
  showmrectBanner = true;
  if (!mrectBanner) {
    RequestAds();  // it shows when it loads
    return;
  }
  AdHelper::SetBannerPos(mrectBanner.get(), mrec_pos, mrec_offset);
  _ExcuteShowBanner();
}

void AdmobMrectHandle::HideBanner() {
  showmrectBanner = false;
  if (mrectBanner) mrectBanner->Hide();
}

void AdmobMrectHandle::DestroyBanner() {
  showmrectBanner = false;
  if (mrectBanner) mrectBanner->Destroy();
  mrectBanner.reset();
}

void AdmobMrectHandle::OnDestroy() {
  // The banner goes with its handle: nothing could hide it any more.
  if (mrectBanner) mrectBanner->Destroy();
  mrectBanner.reset();
}
