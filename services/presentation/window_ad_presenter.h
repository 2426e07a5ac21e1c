// Draws the ad network stand-in's ads in the window.
//
// Full-screen ads (interstitial, rewarded, app-open) become a canvas over everything, with an
// opaque backdrop that takes every press, so the game beneath gets no input while the ad is up:
// the "Test Ad" title, the format's name, a generated picture with an app's icon, headline and
// call to action, and a close button. A rewarded ad first plays its "video": a countdown of the
// session's RewardAfter() seconds (unscaled time, since the game may stop its clock behind an ad)
// with a progress bar; when it ends the presenter calls Complete() (the reward) and only then shows
// the close button. The close button calls Close() and takes the ad off the screen; an ad view
// destroyed any other way closes its session too, so the game never waits for an ad that is gone.
//
// Banners and MRECs are drawn from the SDK's BannerState on a pixel canvas at the rectangle
// BannerRect gives (placement.h): shown only while loaded and visible, moved and resized as the
// SDK reports, removed when destroyed. States may arrive out of order from different threads; a
// state older (by revision) than the one drawn is ignored, and a banner once destroyed is never
// drawn again.
//
// Threads: the SDK calls ShowFullScreen, BannerChanged and BannerDestroyed from its threads; each
// hands its work to the main thread through engine::MainThreadDispatcher and returns at once.
// Everything else is main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "services/ads/mobile_ads.h"

namespace services::presentation {

class FullScreenAdView;

class WindowAdPresenter final : public ads::AdPresenter, public std::enable_shared_from_this<WindowAdPresenter> {
 public:
  WindowAdPresenter() = default;
  ~WindowAdPresenter() override;

  // --- ads::AdPresenter, any thread ---
  bool ShowFullScreen(std::shared_ptr<ads::FullScreenSession> session) override;
  void BannerChanged(const ads::BannerState& state) override;
  void BannerDestroyed(uint64_t id) override;

  // --- main thread ---
  // The full-screen ads on screen, oldest first.
  std::vector<FullScreenAdView*> FullScreenViews() const;
  // The drawn banner's object (nullptr when the banner has none), active only while it shows.
  engine::GameObject* BannerObject(uint64_t id) const;
  // Takes every ad off the screen (full-screen sessions are closed).
  void Clear();

 private:
  void OpenFullScreen(std::shared_ptr<ads::FullScreenSession> session);
  void ApplyBanner(const ads::BannerState& state);
  void RemoveBanner(uint64_t id);
  engine::Canvas* BannerCanvas();

  struct Banner {
    ads::BannerState state;
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::RectTransform> rect;
    engine::Rect laidOut{};  // the screen rectangle its content was built for
  };
  engine::Ref<engine::Canvas> bannerCanvas_;
  std::map<uint64_t, Banner> banners_;
  std::unordered_set<uint64_t> destroyedBanners_;
  std::vector<engine::Ref<FullScreenAdView>> fullScreen_;
  int nextOrder_ = 0;
};

// The component at the root of a full-screen ad's canvas: runs the reward countdown and closes
// the session. Main thread only.
class FullScreenAdView final : public engine::Component {
 public:
  explicit FullScreenAdView(std::shared_ptr<ads::FullScreenSession> session);

  ads::FullScreenSession& Session() const { return *session_; }
  bool RewardEarned() const { return earned_; }
  bool Closable() const;
  engine::Button* CloseButton() const { return close_.Get(); }
  engine::Canvas* GetCanvas() const { return GetGameObject()->GetComponent<engine::Canvas>(); }
  // The countdown's label ("Reward in 5 s", then "Reward earned"); nullptr for other formats.
  engine::Text* CountdownLabel() const { return countdown_.Get(); }
  // Closes the session and takes the ad off the screen (the close button's action).
  void CloseAd();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  friend class WindowAdPresenter;
  void Build();
  void EarnReward();
  void ShowCountdown();

  std::shared_ptr<ads::FullScreenSession> session_;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Image> progress_;
  double elapsed_ = 0;
  bool earned_ = false;
  bool closed_ = false;
};

// "Interstitial", "Rewarded", "App open".
const char* FormatName(ads::FullScreenKind kind);

}  // namespace services::presentation
