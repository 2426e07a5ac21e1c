/*
 * Turns the ad SDK's sessions and banner states into UI objects and reports back through the
 * session. The entry points called from SDK threads only queue a task, and OpenFullScreen,
 * ApplyBanner and RemoveBanner do the work on the main thread. Each full-screen ad gets its own
 * canvas whose view owns the countdown and closes the session. Banners share one pixel canvas,
 * where a component per banner recomputes its rectangle every LateUpdate. The presenter holds its
 * objects through Refs, so it has to test for null before each use.
 */
#include "services/presentation/window_ad_presenter.h"

#include <cmath>

#include "engine/core/dispatcher.h"
#include "engine/input/screen.h"
#include "services/ads/ads_sandbox.h"
#include "services/ads/native_ad.h"
#include "services/presentation/ad_views.h"
#include "services/presentation/placement.h"

namespace services::presentation {
namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiPalette;

constexpr Color kBackdrop{0.10f, 0.07f, 0.16f, 0.97f};

// The component of one drawn banner: keeps its state and follows the screen's size.
class BannerAdView final : public engine::Component {
 public:
  void SetState(const ads::BannerState& state) {
    // A new creative is due on the first state, on a changed refresh count and on a changed size.
    // The comparison has to come before state_ is overwritten. Clearing built_ then makes Layout
    // rebuild even when the rectangle is the same; a mere show or hide leaves built_ alone.
    const bool newCreative = !built_ || state.refreshCount != state_.refreshCount || !(state.size == state_.size);
    state_ = state;
    if (newCreative) built_ = false;
    GetGameObject()->SetActive(state_.loaded && state_.visible);
    Layout();
  }

 protected:
  void LateUpdate() override { Layout(); }

 private:
  void Layout() {
    // Metrics are read afresh on each call, so a changed window or device size shows up as a
    // different rectangle without any notification.
    const ads::DeviceMetrics device = ads::Device::Metrics();
    const engine::Rect r = DeviceToScreen(BannerRect(state_, device), device, static_cast<float>(engine::Screen::Width()),
                                          static_cast<float>(engine::Screen::Height()));
    if (built_ && r == laidOut_) return;
    auto* rt = GetGameObject()->GetTransformAs<engine::RectTransform>();
    PlaceTopLeft(rt, r);
    // The content is sized in pixels: rebuild it for a new size or a new creative.
    for (int i = 0; i < rt->ChildCount(); ++i) {
      engine::GameObject* old = rt->GetChild(i)->GetGameObject();
      old->SetActive(false);  // destruction waits for the frame's end; it must not draw until then
      engine::Destroy(old);
    }
    // Each refresh is a new ad: a new generated creative.
    const uint64_t seed = state_.id * 1000003u + static_cast<uint64_t>(state_.refreshCount);
    // The seed depends only on the banner's id and refresh count, so a rebuild for a new rectangle
    // draws the same ad again. Banner 2 at refresh 3 gives 2 * 1000003 + 3 = 2000009; the large
    // factor keeps the seeds of neighbouring ids apart. The null click handler means a press on a
    // banner reports nothing from here.
    BuildInScreenAd(rt, ads::GenerateNativeAssets(state_.unitId, seed, ads::NativeAssetPlan{}), nullptr);
    laidOut_ = r;
    built_ = true;
  }

  ads::BannerState state_;
  // Meaningful only while built_ is true; Layout tests the two together.
  engine::Rect laidOut_{};
  bool built_ = false;
};

}  // namespace

const char* FormatName(ads::FullScreenKind kind) {
  switch (kind) {
    case ads::FullScreenKind::Interstitial: return "Interstitial";
    case ads::FullScreenKind::Rewarded: return "Rewarded";
    case ads::FullScreenKind::AppOpen: return "App open";
  }
  // Reached only by a value outside the enumerators, so callers get a usable string in every case.
  return "Interstitial";
}

// --- WindowAdPresenter ----------------------------------------------------------------------------

WindowAdPresenter::~WindowAdPresenter() = default;

// True means the ad was queued, not that it is on screen yet. The task holds the presenter weakly,
// so a waiting ad does not keep it alive, but holds the session strongly so that it can still be
// closed. The presenter must be owned by a shared_ptr: otherwise weak_from_this gives an empty
// pointer and the task closes the session instead of drawing it.
bool WindowAdPresenter::ShowFullScreen(std::shared_ptr<ads::FullScreenSession> session) {
  if (!session) return false;
  std::weak_ptr<WindowAdPresenter> weak = weak_from_this();
  engine::MainThreadDispatcher::Instance().Enqueue([weak, session] {
    if (auto self = weak.lock()) {
      self->OpenFullScreen(session);
    } else {
      session->Close();  // the presenter went away before it could draw the ad
    }
  });
  return true;
}

void WindowAdPresenter::BannerChanged(const ads::BannerState& state) {
  std::weak_ptr<WindowAdPresenter> weak = weak_from_this();
  // The state is captured by value because the caller's reference may be gone by the time the task
  // runs.
  engine::MainThreadDispatcher::Instance().Enqueue([weak, state] {
    if (auto self = weak.lock()) self->ApplyBanner(state);
  });
}

void WindowAdPresenter::BannerDestroyed(uint64_t id) {
  std::weak_ptr<WindowAdPresenter> weak = weak_from_this();
  engine::MainThreadDispatcher::Instance().Enqueue([weak, id] {
    if (auto self = weak.lock()) self->RemoveBanner(id);
  });
}

// Closed ads stay alive until the frame's end, so those pending destruction are filtered out here.
// The result is a separate vector, which lets Clear close views while walking it.
std::vector<FullScreenAdView*> WindowAdPresenter::FullScreenViews() const {
  std::vector<FullScreenAdView*> views;
  for (const auto& ref : fullScreen_)
    if (FullScreenAdView* v = ref.Get(); v != nullptr && !v->GetGameObject()->IsDestroyPending()) views.push_back(v);
  return views;
}

engine::GameObject* WindowAdPresenter::BannerObject(uint64_t id) const {
  auto it = banners_.find(id);
  return it == banners_.end() ? nullptr : it->second.object.Get();
}

// Goes through CloseAd so that each session hears of its end. Destroying the shared canvas takes
// the banner objects under it along. destroyedBanners_ is kept on purpose: an id already destroyed
// stays refused, while a later state for a live banner creates the canvas and its object anew.
void WindowAdPresenter::Clear() {
  for (FullScreenAdView* view : FullScreenViews()) view->CloseAd();
  fullScreen_.clear();
  if (engine::Canvas* canvas = bannerCanvas_.Get()) engine::Destroy(canvas->GetGameObject());
  bannerCanvas_.Reset();
  banners_.clear();
}

// The remainder keeps sorting orders within 2000000 to 2000999, below the native library's full ad
// at 2001000 and the consent form at 2100000.
void WindowAdPresenter::OpenFullScreen(std::shared_ptr<ads::FullScreenSession> session) {
  // Refs to views already destroyed are dropped here, so the list does not grow with each ad
  // shown.
  std::erase_if(fullScreen_, [](const engine::Ref<FullScreenAdView>& r) { return !r; });
  // Each new ad goes above the ones already up.
  engine::Canvas* canvas = CreateOverlayCanvas(std::string("Full Screen Ad ") + std::to_string(session->Id()),
                                               kFullScreenSortingOrder + (nextOrder_++ % 1000), false);
  auto* view = canvas->GetGameObject()->AddComponent<FullScreenAdView>(std::move(session));
  view->Build();
  fullScreen_.emplace_back(view);
}

// Created on first use, and again after Clear or after the canvas was destroyed elsewhere, since
// the Ref then yields null.
engine::Canvas* WindowAdPresenter::BannerCanvas() {
  if (engine::Canvas* canvas = bannerCanvas_.Get()) return canvas;
  engine::Canvas* canvas = CreateOverlayCanvas("Ad Banners", kBannerSortingOrder, true);
  bannerCanvas_ = canvas;
  return canvas;
}

void WindowAdPresenter::ApplyBanner(const ads::BannerState& state) {
  // A state queued behind the banner's destruction would otherwise bring it back.
  if (destroyedBanners_.count(state.id) != 0) return;
  Banner& banner = banners_[state.id];
  // With revision 7 drawn, an incoming 5 is dropped and an incoming 7 or 8 is applied. A revision
  // of 0 on either side turns the check off, so such a state is applied in order of arrival.
  if (state.revision != 0 && banner.state.revision != 0 && state.revision < banner.state.revision) return;
  banner.state = state;
  BannerAdView* view = nullptr;
  if (engine::GameObject* object = banner.object.Get()) {
    view = object->GetComponent<BannerAdView>();
  } else {
    engine::GameObject* created = engine::GameObject::Create<engine::RectTransform>(
        "Banner " + std::to_string(state.id) + " (" + state.unitId + ")", BannerCanvas()->GetTransform());
    view = created->AddComponent<BannerAdView>();
    banner.object = created;
  }
  view->SetState(state);
}

void WindowAdPresenter::RemoveBanner(uint64_t id) {
  // Recorded before the lookup, so a destruction that overtakes the banner's first state still
  // blocks that state.
  destroyedBanners_.insert(id);
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  if (engine::GameObject* object = it->second.object.Get()) engine::Destroy(object);
  banners_.erase(it);
}

// --- FullScreenAdView -----------------------------------------------------------------------------

FullScreenAdView::FullScreenAdView(std::shared_ptr<ads::FullScreenSession> session) : session_(std::move(session)) {}

// A rewarded ad's close button exists from Build on but is inactive until the reward, so existence
// alone is not enough.
bool FullScreenAdView::Closable() const {
  const engine::Button* close = close_.Get();
  return !closed_ && close != nullptr && close->GetGameObject()->ActiveInHierarchy();
}

void FullScreenAdView::Build() {
  engine::Transform* root = GetTransform();
  CreateInputBlocker(root, kBackdrop);
  const bool rewarded = session_->Kind() == ads::FullScreenKind::Rewarded;
  const ads::NativeAd::Assets assets =
      ads::GenerateNativeAssets(session_->UnitId(), session_->Id(), ads::NativeAssetPlan{});
  const std::string format = std::string(FormatName(session_->Kind())) + " ad";
  engine::Image* progress = nullptr;
  // Only a rewarded ad asks for a progress bar; for the others progress stays null and progress_
  // empty, which ShowCountdown and EarnReward allow for.
  engine::RectTransform* card = BuildFullScreenCard(root, format, assets, rewarded ? &progress : nullptr, nullptr);
  card->SetAnchoredPosition({0, -40});
  progress_ = progress;

  engine::Button* close = CreateCloseButton(root, 124);
  auto* closeRt = close->GetRectTransform();
  // Anchors and pivot at {1, 1} tie the button's corner to the same corner of the canvas, 48 units
  // in on both axes, whatever the screen's size.
  closeRt->SetAnchors({1, 1}, {1, 1});
  closeRt->SetPivot({1, 1});
  closeRt->SetAnchoredPosition({-48, -48});
  close->OnClick().AddListener(this, &FullScreenAdView::CloseAd);
  close_ = close;

  if (rewarded) {
    engine::Image* pill = UiFactory::CreateImage("Countdown", root, {460, 104}, Color{1, 1, 1, 0.16f});
    engine::UiArt::Apply(pill, engine::UiArt::Pill());
    pill->SetRaycastTarget(false);
    auto* pillRt = pill->GetRectTransform();
    pillRt->SetAnchors({0, 1}, {0, 1});
    pillRt->SetPivot({0, 1});
    pillRt->SetAnchoredPosition({48, -58});
    engine::Text* label = UiFactory::CreateText("Text", pill->GetTransform(), "", 46, {440, 104}, Color::White());
    countdown_ = label;
    // The video plays first: no way out until the reward is earned.
    close->GetGameObject()->SetActive(false);
    // Fills the label and bar now, so the first frame does not show an empty pill before Update
    // has run.
    ShowCountdown();
  }
}

void FullScreenAdView::Update() {
  if (closed_ || earned_ || session_->Kind() != ads::FullScreenKind::Rewarded) return;
  elapsed_ += static_cast<double>(engine::Time::UnscaledDeltaTime());
  const double total = session_->RewardAfter();
  // Returning here keeps ShowCountdown from overwriting the "Reward earned" text. A total of zero
  // earns the reward on the first Update.
  if (elapsed_ >= total) {
    EarnReward();
    return;
  }
  ShowCountdown();
}

void FullScreenAdView::ShowCountdown() {
  const double total = session_->RewardAfter();
  // Rounded up so the label does not reach 0 while time is left: with a total of 5 s, 0.2 s
  // elapsed shows 5 and 4.5 s elapsed shows 1, with the bar at 0.9. The test on total below avoids
  // dividing by zero.
  const int remaining = static_cast<int>(std::ceil(total - elapsed_));
  if (engine::Text* label = countdown_.Get()) label->SetText("Reward in " + std::to_string(remaining) + " s");
  if (engine::Image* bar = progress_.Get()) bar->SetFillAmount(total > 0 ? static_cast<float>(elapsed_ / total) : 1.0f);
}

void FullScreenAdView::EarnReward() {
  // Set first, because it is what stops Update from counting on and completing the session twice.
  // Complete runs before the close button appears, so a player's close comes after the reward.
  earned_ = true;
  session_->Complete();
  if (engine::Text* label = countdown_.Get()) label->SetText("Reward earned");
  if (engine::Image* bar = progress_.Get()) bar->SetFillAmount(1.0f);
  if (engine::Button* close = close_.Get()) close->GetGameObject()->SetActive(true);
}

void FullScreenAdView::CloseAd() {
  if (closed_) return;
  // Must be set before Destroy: OnDestroy sees it and returns, so the session gets one Close. It
  // also absorbs a second press before the object is gone at the frame's end.
  closed_ = true;
  session_->Close();
  engine::Destroy(GetGameObject());
}

// Closes without Complete, so a rewarded ad destroyed in mid-countdown gives no reward.
void FullScreenAdView::OnDestroy() {
  if (closed_) return;
  closed_ = true;
  session_->Close();
}

}  // namespace services::presentation
