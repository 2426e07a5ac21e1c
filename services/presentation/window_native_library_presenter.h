// Draws the platform-side native-ad library's ads in the window.
//
// The in-screen kinds ("nativeSplash", "nativeCollab", "nativeBanner") are cards on a pixel canvas
// above the game's interface, at the rectangle NativeAdRect gives for the anchor and dp offset of
// the show call, and moved by the library's position calls (setAdSplashPosition,
// setAdCollabPosition). The full-screen kind ("nativeFull") covers the screen, takes every press,
// and has a close button; in the countdown case the button appears after
// kNativeCountdownSeconds (unscaled time). A press on an ad reports a click
// (NativeAdLibrary::UserClick); the close button reports the user's close
// (NativeAdLibrary::UserClose), after which the library hides the ad. So this presenter closes
// full-screen ads itself (ClosesFullScreenAds).
//
// One ad per kind: a new show of a kind replaces the one on screen. The library calls from its own
// thread, in order; the drawing happens on the main thread, in the same order.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "services/javabridge/native_ad_library.h"

namespace services::presentation {

class NativeLibraryAdView;

class WindowNativeLibraryPresenter final : public java::NativeAdPresenter,
                                           public std::enable_shared_from_this<WindowNativeLibraryPresenter> {
 public:
  // --- java::NativeAdPresenter, any thread ---
  void Show(const java::NativeAdView& view) override;
  void Hide(const std::string& adType) override;
  void Move(const std::string& adType, int position, int x, int y) override;
  bool ClosesFullScreenAds() const override { return true; }

  // --- main thread ---
  // The drawn ad of a kind, or nullptr.
  NativeLibraryAdView* View(const std::string& adType) const;
  void Clear();

 private:
  void Open(const java::NativeAdView& view);
  void Close(const std::string& adType);
  void Reposition(const std::string& adType, int position, int x, int y);
  engine::Canvas* InScreenCanvas();

  engine::Ref<engine::Canvas> inScreenCanvas_;
  std::map<std::string, engine::Ref<NativeLibraryAdView>> views_;
  uint64_t shown_ = 0;
};

// One of the library's ads on screen. Main thread only.
class NativeLibraryAdView final : public engine::Component {
 public:
  NativeLibraryAdView(java::NativeAdView view, uint64_t seed);

  const java::NativeAdView& View() const { return view_; }
  bool IsFullScreen() const { return view_.adType == "nativeFull"; }
  engine::Button* CloseButton() const { return close_.Get(); }
  bool Closable() const;
  // The card (in-screen kinds) or the whole ad's rectangle.
  engine::RectTransform* Area() const { return area_.Get(); }
  // The close button's action: reports the close and takes the ad away.
  void UserClose();
  void UserClick();
  void MoveTo(int position, int x, int y);

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  friend class WindowNativeLibraryPresenter;
  void Build();
  void Layout();

  java::NativeAdView view_;
  uint64_t seed_;
  engine::Ref<engine::RectTransform> area_;
  engine::Ref<engine::Button> close_;
  engine::Ref<engine::Text> countdown_;
  engine::Rect laidOut_{};
  bool built_ = false;
  double elapsed_ = 0;
  bool closed_ = false;
};

}  // namespace services::presentation
