// The native-ads add-on of the ad network stand-in.
//
//   auto loader = AdLoader::Builder(unitId).ForNativeAd().Build();
//   loader->OnNativeAdLoaded.Add(...);  loader->LoadAd(AdRequest());
//
// Every LoadAd reports once, on the SDK thread: loaded (with a NativeAd) or failed to load; the
// stand-in keeps the loader alive until then, so a caller need not keep it. The
// ad's assets are generated from the unit id and a counter so that they look like a plausible app
// advertisement; the sandbox's "native" plan can leave any of them out.
//
// Click areas: RegisterImageGameObjects(objects) records the scene objects (any object's address,
// usually an engine::GameObject*) that show the ad. The first successful registration records an
// impression (the loader's impression event, then the ad's paid event). When the game's input
// sees a press on one of them it calls NativeAd::ReportClick(object), which raises the loader's
// clicked event on the SDK thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/ads/ad_types.h"
#include "services/ads/ads_sandbox.h"
#include "services/sandbox/sdk_event.h"

namespace services::ads {

class AdLoader;

class NativeAd : public std::enable_shared_from_this<NativeAd> {
  struct Key {};

 public:
  struct Assets {
    AdImagePtr icon;       // null when missing
    AdImagePtr adChoices;  // null when missing
    std::vector<AdImagePtr> images;
    std::string headline, body, advertiser, callToAction, store, price;
    double starRating = 0.0;
  };

  NativeAd(Key, std::string unitId, Assets assets, AdOutcome outcome, std::shared_ptr<AdLoader> loader);
  ~NativeAd();

  SdkEvent<AdValue> OnPaidEvent;

  AdImagePtr GetIconTexture() const { return assets_.icon; }
  AdImagePtr GetAdChoicesLogoTexture() const { return assets_.adChoices; }
  std::vector<AdImagePtr> GetImageTextures() const { return assets_.images; }
  const std::string& GetHeadlineText() const { return assets_.headline; }
  const std::string& GetBodyText() const { return assets_.body; }
  const std::string& GetAdvertiserText() const { return assets_.advertiser; }
  const std::string& GetCallToActionText() const { return assets_.callToAction; }
  const std::string& GetStore() const { return assets_.store; }
  const std::string& GetPrice() const { return assets_.price; }
  double GetStarRating() const { return assets_.starRating; }
  const std::string& GetAdUnitID() const { return unitId_; }

  // Registers the objects as click areas; returns how many were registered (0: none, a failure).
  // Null entries are skipped. A later call replaces the earlier areas.
  int RegisterImageGameObjects(const std::vector<const void*>& objects);
  template <class T>
  int RegisterImageGameObjects(const std::vector<T*>& objects) {
    std::vector<const void*> plain(objects.begin(), objects.end());
    return RegisterImageGameObjects(plain);
  }
  // Forgets this ad's click areas.
  void Unregister();

  // A press on `object`: raises clicked on the SDK thread for every live ad that registered it.
  // Returns whether any did. Any thread.
  static bool ReportClick(const void* object);

  static std::shared_ptr<NativeAd> Make(std::string unitId, Assets assets, AdOutcome outcome,
                                        std::shared_ptr<AdLoader> loader);

 private:
  void Clicked();

  const std::string unitId_;
  const Assets assets_;
  const AdOutcome outcome_;
  // The ad keeps its loader: the clicked and impression events are the loader's.
  const std::shared_ptr<AdLoader> loader_;
  std::mutex mutex_;
  bool impressed_ = false;
};

struct NativeAdEventArgs {
  std::shared_ptr<NativeAd> nativeAd;
};

struct AdFailedToLoadEventArgs {
  services::ads::LoadAdError loadAdError;
};

class AdLoader : public std::enable_shared_from_this<AdLoader> {
  struct Key {};

 public:
  class Builder {
   public:
    explicit Builder(std::string adUnitId) : unitId_(std::move(adUnitId)) {}
    Builder& ForNativeAd() {
      native_ = true;
      return *this;
    }
    std::shared_ptr<AdLoader> Build() const;

   private:
    std::string unitId_;
    bool native_ = false;
  };

  AdLoader(Key, std::string unitId, bool native) : unitId_(std::move(unitId)), native_(native) {}

  SdkEvent<NativeAdEventArgs> OnNativeAdLoaded;
  SdkEvent<AdFailedToLoadEventArgs> OnAdFailedToLoad;
  SdkEvent<> OnNativeAdClicked;
  SdkEvent<> OnNativeAdImpression;

  void LoadAd(const AdRequest& request);
  const std::string& GetAdUnitID() const { return unitId_; }

 private:
  const std::string unitId_;
  const bool native_;
};

// The asset generator, for tests and the presenter: deterministic for a seed.
NativeAd::Assets GenerateNativeAssets(const std::string& unitId, uint64_t seed, const NativeAssetPlan& plan);

}  // namespace services::ads
