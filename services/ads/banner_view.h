// Banners and MRECs of the ad network stand-in.
//
// A banner is made with a unit id, a size and either an anchor (AdPosition) or an (x, y) in
// density-independent units from the top left. Its size in pixels is known from construction.
// A new banner is visible (it appears once loaded); Hide() and Show() switch that.
//
// LoadAd(): after the outcome's load delay, on the SDK thread, the loaded event (then the paid
// event when the outcome pays) or the load-failed event. A loaded banner refreshes every
// refreshPeriod seconds while it lives, raising loaded (and paid) again. Destroy() stops it and
// drops its handlers; the banner is also destroyed with its last reference.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "services/ads/ad_types.h"
#include "services/ads/mobile_ads.h"
#include "services/sandbox/sdk_event.h"

namespace services::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
  struct Key {};

 public:
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, const AdSize& size, AdPosition position);
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, const AdSize& size, int x, int y);

  BannerView(Key, std::string unitId, AdSize size, AdPosition position, int x, int y);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  SdkEvent<> OnBannerAdLoaded;
  SdkEvent<LoadAdError> OnBannerAdLoadFailed;
  SdkEvent<AdValue> OnAdPaid;
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<> OnAdClicked;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  void SetPosition(AdPosition position);
  void SetPosition(int x, int y);

  float GetWidthInPixels() const;
  float GetHeightInPixels() const;
  const std::string& GetAdUnitID() const { return unitId_; }
  AdSize GetAdSize() const { return size_; }

  // For tests and the presenter.
  BannerState State() const;
  bool IsVisible() const;
  bool IsLoaded() const;
  bool IsDestroyed() const { return destroyed_.load(); }
  uint64_t Id() const { return id_; }

 private:
  void Notify();
  void Refresh(uint64_t generation);

  const uint64_t id_;
  const std::string unitId_;
  const AdSize size_;
  mutable std::mutex mutex_;
  AdPosition position_;
  int x_, y_;
  bool visible_ = true;
  bool loaded_ = false;
  int refreshCount_ = 0;
  mutable uint64_t revision_ = 0;  // the last BannerState::revision handed out (under mutex_)
  uint64_t loadGeneration_ = 0;  // a new LoadAd replaces the pending one and its refresh chain
  std::atomic<bool> destroyed_{false};
};

}  // namespace services::ads
