/*
 * Draws the native library's ads, at most one per ad type, and reports the player's clicks and
 * closes to java::NativeAdLibrary. Show, Hide and Move queue their work for the main thread, where
 * views_ maps each type to its view. The type "nativeFull" gets a canvas of its own with a close
 * button; other types share a pixel canvas and are placed by Layout every LateUpdate. Removal by
 * Close or Clear does not call the library, while the player's own close does.
 */
#include "services/presentation/window_native_library_presenter.h"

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

constexpr Color kBackdrop{0.08f, 0.10f, 0.16f, 0.97f};

}  // namespace

// --- WindowNativeLibraryPresenter -----------------------------------------------------------------

void WindowNativeLibraryPresenter::Show(const java::NativeAdView& view) {
  // The task holds the presenter weakly and the view data by value: the caller's reference need
  // not outlive this call, and a request that finds the presenter gone is dropped.
  std::weak_ptr<WindowNativeLibraryPresenter> weak = weak_from_this();
  engine::MainThreadDispatcher::Instance().Enqueue([weak, view] {
    if (auto self = weak.lock()) self->Open(view);
  });
}

void WindowNativeLibraryPresenter::Hide(const std::string& adType) {
  std::weak_ptr<WindowNativeLibraryPresenter> weak = weak_from_this();
  engine::MainThreadDispatcher::Instance().Enqueue([weak, adType] {
    if (auto self = weak.lock()) self->Close(adType);
  });
}

void WindowNativeLibraryPresenter::Move(const std::string& adType, int position, int x, int y) {
  std::weak_ptr<WindowNativeLibraryPresenter> weak = weak_from_this();
  engine::MainThreadDispatcher::Instance().Enqueue([weak, adType, position, x, y] {
    if (auto self = weak.lock()) self->Reposition(adType, position, x, y);
  });
}

// After UserClose the map entry remains while its object awaits destruction; such a view counts as
// absent.
NativeLibraryAdView* WindowNativeLibraryPresenter::View(const std::string& adType) const {
  auto it = views_.find(adType);
  if (it == views_.end()) return nullptr;
  NativeLibraryAdView* view = it->second.Get();
  return view != nullptr && !view->GetGameObject()->IsDestroyPending() ? view : nullptr;
}

// Full-screen views sit on their own canvases, so each view is destroyed itself and not just the
// shared canvas.
void WindowNativeLibraryPresenter::Clear() {
  for (auto& [type, ref] : views_)
    if (NativeLibraryAdView* view = ref.Get()) engine::Destroy(view->GetGameObject());
  views_.clear();
  if (engine::Canvas* canvas = inScreenCanvas_.Get()) engine::Destroy(canvas->GetGameObject());
  inScreenCanvas_.Reset();
}

engine::Canvas* WindowNativeLibraryPresenter::InScreenCanvas() {
  if (engine::Canvas* canvas = inScreenCanvas_.Get()) return canvas;
  engine::Canvas* canvas = CreateOverlayCanvas("Native Library Ads", kNativeInScreenSortingOrder, true);
  inScreenCanvas_ = canvas;
  return canvas;
}

void WindowNativeLibraryPresenter::Open(const java::NativeAdView& view) {
  Close(view.adType);  // one ad per kind
  // Goes up with every ad opened, so showing the same unit again draws a new creative, while one
  // view keeps its seed for all its rebuilds.
  const uint64_t seed = ++shown_;
  NativeLibraryAdView* created = nullptr;
  // Order 2001000 is one above the highest that the ad network's presenter hands out, 2000999, and
  // still below the consent form.
  if (view.adType == "nativeFull") {
    // Above the ad network's full-screen ads: the library's full ad follows one of them.
    engine::Canvas* canvas = CreateOverlayCanvas("Native Library Full Ad", kFullScreenSortingOrder + 1000, false);
    created = canvas->GetGameObject()->AddComponent<NativeLibraryAdView>(view, seed);
  } else {
    engine::GameObject* object =
        engine::GameObject::Create<engine::RectTransform>("Native Library " + view.adType, InScreenCanvas()->GetTransform());
    created = object->AddComponent<NativeLibraryAdView>(view, seed);
  }
  // The component already has its data and seed from the constructor; Build needs both, and for
  // in-screen ads it also does the first layout.
  created->Build();
  views_[view.adType] = created;
}

void WindowNativeLibraryPresenter::Close(const std::string& adType) {
  auto it = views_.find(adType);
  if (it == views_.end()) return;
  if (NativeLibraryAdView* view = it->second.Get()) {
    // Destruction waits for the frame's end, so the view is marked closed and hidden at once; from
    // here on its Update, clicks and close button do nothing.
    view->closed_ = true;
    view->GetGameObject()->SetActive(false);
    engine::Destroy(view->GetGameObject());
  }
  views_.erase(it);
}

// A move for a type that is not showing is dropped, not remembered for the next Show.
void WindowNativeLibraryPresenter::Reposition(const std::string& adType, int position, int x, int y) {
  if (NativeLibraryAdView* view = View(adType)) view->MoveTo(position, x, y);
}

// --- NativeLibraryAdView --------------------------------------------------------------------------

NativeLibraryAdView::NativeLibraryAdView(java::NativeAdView view, uint64_t seed) : view_(std::move(view)), seed_(seed) {}

bool NativeLibraryAdView::Closable() const {
  const engine::Button* close = close_.Get();
  return !closed_ && close != nullptr && close->GetGameObject()->ActiveInHierarchy();
}

void NativeLibraryAdView::Build() {
  // In-screen ads have neither close button nor countdown, so close_ stays empty and Closable is
  // false for them; they go when Hide, Clear or a new ad of their type removes them.
  if (!IsFullScreen()) {
    area_ = GetGameObject()->GetTransformAs<engine::RectTransform>();
    Layout();
    return;
  }
  engine::Transform* root = GetTransform();
  area_ = GetGameObject()->GetTransformAs<engine::RectTransform>();
  CreateInputBlocker(root, kBackdrop);
  const ads::NativeAd::Assets assets = ads::GenerateNativeAssets(view_.unitId, seed_, ads::NativeAssetPlan{});
  // A press on the card reports a click and leaves the ad up.
  engine::RectTransform* card = BuildFullScreenCard(root, "Native ad", assets, nullptr, [this] { UserClick(); });
  card->SetAnchoredPosition({0, -40});
  engine::Button* close = CreateCloseButton(root, 124);
  auto* closeRt = close->GetRectTransform();
  closeRt->SetAnchors({1, 1}, {1, 1});
  closeRt->SetPivot({1, 1});
  closeRt->SetAnchoredPosition({-48, -48});
  close->OnClick().AddListener(this, &NativeLibraryAdView::UserClose);
  close_ = close;
  // Only the countdown case hides the close button at first. The label is pinned to the same
  // corner, standing where the button will appear; the other cases can be closed at once.
  if (view_.adCase == kNativeCaseCountdown) {
    engine::Text* label = UiFactory::CreateText("Countdown", root, "", 46, {460, 104}, Color::White());
    auto* labelRt = label->GetRectTransform();
    labelRt->SetAnchors({1, 1}, {1, 1});
    labelRt->SetPivot({1, 1});
    labelRt->SetAnchoredPosition({-48, -58});
    countdown_ = label;
    close->GetGameObject()->SetActive(false);
    label->SetText("Close in " + std::to_string(static_cast<int>(std::ceil(kNativeCountdownSeconds))) + " s");
  }
}

void NativeLibraryAdView::Update() {
  engine::Text* label = countdown_.Get();
  // An empty countdown_ doubles as the sign that no countdown is running, which covers in-screen
  // ads, the other cases and a finished countdown.
  if (closed_ || label == nullptr) return;
  elapsed_ += static_cast<double>(engine::Time::UnscaledDeltaTime());
  if (elapsed_ >= kNativeCountdownSeconds) {
    label->GetGameObject()->SetActive(false);
    // Ends the countdown for good: the next Update returns early, so the button is activated once.
    countdown_.Reset();
    if (engine::Button* close = close_.Get()) close->GetGameObject()->SetActive(true);
    return;
  }
  // Rounded up: 0.3 s elapsed leaves 4.7 and shows 5, and 4.2 s leaves 0.8 and shows 1. Zero is
  // not shown, since the branch above takes over at 5 s.
  label->SetText("Close in " + std::to_string(static_cast<int>(std::ceil(kNativeCountdownSeconds - elapsed_))) + " s");
}

void NativeLibraryAdView::LateUpdate() {
  if (!IsFullScreen()) Layout();
}

void NativeLibraryAdView::MoveTo(int position, int x, int y) {
  view_.position = position;
  view_.x = x;
  view_.y = y;
  // A full-screen ad stores the new position but is not laid out by it. In-screen ads are placed
  // now instead of at the next LateUpdate.
  if (!IsFullScreen()) Layout();
}

void NativeLibraryAdView::Layout() {
  const ads::DeviceMetrics device = ads::Device::Metrics();
  const engine::Rect r =
      DeviceToScreen(NativeAdRect(view_.adType, view_.position, view_.x, view_.y, device), device,
                     static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
  // Runs every frame, so an unchanged rectangle must cost no more than this comparison.
  if (built_ && r == laidOut_) return;
  auto* rt = GetGameObject()->GetTransformAs<engine::RectTransform>();
  PlaceTopLeft(rt, r);
  // A move alone keeps the content: going from x 0 to x 50 at the same size only places the
  // rectangle. A new size rebuilds the children, and the same seed gives the same ad again.
  if (!built_ || r.size() != laidOut_.size()) {
    for (int i = 0; i < rt->ChildCount(); ++i) {
      engine::GameObject* old = rt->GetChild(i)->GetGameObject();
      old->SetActive(false);
      engine::Destroy(old);
    }
    BuildInScreenAd(rt, ads::GenerateNativeAssets(view_.unitId, seed_, ads::NativeAssetPlan{}), [this] { UserClick(); });
  }
  // Updated after the size comparison above, which needs the previous rectangle.
  laidOut_ = r;
  built_ = true;
}

void NativeLibraryAdView::UserClose() {
  if (closed_) return;
  // Set before the library is told, so a repeated press cannot report a second close. The map
  // entry is left in place; the next Close or Open for this type erases it.
  closed_ = true;
  java::NativeAdLibrary::UserClose(view_.adType);
  GetGameObject()->SetActive(false);
  engine::Destroy(GetGameObject());
}

void NativeLibraryAdView::UserClick() {
  if (!closed_) java::NativeAdLibrary::UserClick(view_.adType);
}

}  // namespace services::presentation
