/*
 * Calls the native ad library the way the game does, through the Java bridge, and checks the
 * window that appears for it. SetUp registers a listener that writes callbacks to the recorder as
 * "name adType", and Saw looks for such a line. Show, move and hide calls go in through library_;
 * after a frame the tests take the view from the presenter by its ad type and check its place, its
 * close button and its end.
 */
#include <gtest/gtest.h>

#include "services/presentation/placement.h"
#include "tests/services/presentation/presentation_fixture.h"

namespace services::presentation {
namespace {

using java::AndroidJavaClass;
using java::AndroidJavaObject;

// The game-side listener: the callbacks' names and ad types, in order.
class Listener : public java::AndroidJavaProxy {
 public:
  // The recorder is held by reference. It is a member of the base fixture, so it outlives
  // listener_, which belongs to the derived one.
  explicit Listener(Recorder& rec) : AndroidJavaProxy(java::kNativeAdListenerInterface) {
    for (const char* m : {"onAdLoaded", "onAdShowSuccess", "onAdImpression", "onAdOpened", "onAdClosed", "onAdClicked",
                          "onAdShowFail"})
      Implement(m, [&rec, m](const java::JavaArgs& a) {
        // The first argument of these callbacks is the ad type, giving lines such as "onAdClosed
        // nativeFull".
        rec.Note(std::string(m) + " " + java::Arg<std::string>(a, 0));
        return java::JavaValue();
      });
    // Answered but not recorded, so revenue reports never show up in the events.
    Implement("onAdRevenuePaid", [](const java::JavaArgs&) { return java::JavaValue(); });
  }
};

class NativeLibraryTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    listener_ = std::make_shared<Listener>(rec_);
    AndroidJavaObject activity = AndroidJavaClass(java::kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
    library_ = AndroidJavaClass(java::kVornelNativeAdClass).CallStatic<AndroidJavaObject>("getInstance", activity);
    // Set before a test shows anything, so the listener does not miss the first callbacks.
    library_.Call("setListener", java::ProxyHandle(listener_));
  }
  // Tells whether the event came at all, not when or how often.
  bool Saw(const std::string& what) const {
    for (const auto& e : rec_.Events())
      if (e == what) return true;
    return false;
  }
  // Flips the view's rectangle from a bottom-left to a top-left origin, the one the library's
  // offsets use. A 590.625 pixel high card on the bottom edge of a 2400 pixel screen has yMax
  // 590.625 and so gets y = 1809.375.
  engine::Rect TopLeftRect(const NativeLibraryAdView* view) const {
    engine::Rect r = ScreenRect(view->Area());
    return {r.x, static_cast<float>(engine::Screen::Height()) - r.yMax(), r.width, r.height};
  }

  std::shared_ptr<Listener> listener_;
  AndroidJavaObject library_;
};

struct FullCase {
  const char* name;
  int adCase;
  // Zero means the close button works from the start, and the countdown steps are skipped.
  double closableAfter;  // seconds
};

class NativeFullAd : public NativeLibraryTest, public ::testing::WithParamInterface<FullCase> {};

// The library leaves the close to the window: the ad stays up past the headless showSeconds and
// ends when its button is pressed (after the countdown in the countdown case).
TEST_P(NativeFullAd, ClosesByItsButton) {
  library_.Call("showNativeFull", "unit-full", GetParam().adCase, true);
  Run();
  NativeLibraryAdView* view = presenters_.nativeLibrary->View("nativeFull");
  ASSERT_NE(view, nullptr);
  EXPECT_GT(view->GetGameObject()->GetComponent<engine::Canvas>()->SortingOrder(), kFullScreenSortingOrder);
  EXPECT_TRUE(Saw("onAdOpened nativeFull"));
  if (GetParam().closableAfter > 0) {
    EXPECT_FALSE(view->Closable());
    // Stops half a second short of the end, then the 0.75 s step below lands a quarter of a second
    // past it, so both sides of the limit are checked.
    RunFor(GetParam().closableAfter - 0.5);
    EXPECT_FALSE(view->Closable());
    RunFor(0.75);
  }
  EXPECT_TRUE(view->Closable());
  RunFor(java::NativeKindScript().showSeconds + 1);
  EXPECT_TRUE(java::NativeAdLibrary::IsShowing("nativeFull"));
  EXPECT_FALSE(Saw("onAdClosed nativeFull"));

  TapOn(view->CloseButton());
  PumpAll();
  EXPECT_TRUE(Saw("onAdClosed nativeFull"));
  EXPECT_FALSE(java::NativeAdLibrary::IsShowing("nativeFull"));
  // The library already counts the ad as closed; the presenter gets one more frame to let go of
  // its view.
  Run();
  EXPECT_EQ(presenters_.nativeLibrary->View("nativeFull"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeFullAd,
                         ::testing::Values(FullCase{"Default", kNativeCaseDefault, 0},
                                           FullCase{"ForceClick", kNativeCaseForceClick, 0},
                                           FullCase{"Countdown", kNativeCaseCountdown, kNativeCountdownSeconds}),
                         [](const ::testing::TestParamInfo<FullCase>& param) { return std::string(param.param.name); });

// The collab ad is drawn where the show call puts it, moves with setAdCollabPosition, reports a
// press as a click and goes with hideAdCollab.
TEST_F(NativeLibraryTest, CollabAdIsPlacedMovedClickedAndHidden) {
  library_.Call("showNativeCollab", "unit-collab", static_cast<int>(NativeAnchor::BottomCenter), 0, 0, 1, true);
  Run();
  NativeLibraryAdView* view = presenters_.nativeLibrary->View("nativeCollab");
  ASSERT_NE(view, nullptr);
  const engine::Vector2 sizeDp = NativeAdSizeDp("nativeCollab", ads::Device::Metrics());
  // The library's sizes and offsets are in dp and the view's rectangle is in pixels. At a density
  // of 2.8125 the offset of 20 dp used below becomes 56.25 pixels.
  const float w = sizeDp.x * kPhone.density, h = sizeDp.y * kPhone.density;
  engine::Rect r = TopLeftRect(view);
  EXPECT_NEAR(r.x, (1080 - w) / 2, 0.01f);
  EXPECT_NEAR(r.y, 2400 - h, 0.01f);

  library_.Call("setAdCollabPosition", static_cast<int>(NativeAnchor::TopCenter), 0, 20);
  Run();
  r = TopLeftRect(view);
  EXPECT_NEAR(r.y, 20 * kPhone.density, 0.01f);

  TapOn(view->Area());
  PumpAll();
  EXPECT_TRUE(Saw("onAdClicked nativeCollab"));

  library_.Call("hideAdCollab");
  Run();
  Run();
  EXPECT_EQ(presenters_.nativeLibrary->View("nativeCollab"), nullptr);
  EXPECT_TRUE(Saw("onAdClosed nativeCollab"));
}

// A new show of a kind replaces the one on screen instead of stacking a second.
TEST_F(NativeLibraryTest, OneAdPerKind) {
  // The two shows differ only in their y offset, 100 dp and then 0, so the final position tells
  // which of them is on screen.
  library_.Call("showNativeBanner", "unit-banner", static_cast<int>(NativeAnchor::BottomCenter), 0, 100, 1, true);
  Run();
  library_.Call("showNativeBanner", "unit-banner", static_cast<int>(NativeAnchor::BottomCenter), 0, 0, 1, true);
  Run();
  Run();
  int banners = 0;
  // Counts the views in the scene instead of asking the presenter, which would hand back one view
  // even if an old one had been left behind. Views already waiting to be destroyed do not count.
  for (auto* v : engine::FindObjectsOfType<NativeLibraryAdView>())
    if (v->View().adType == "nativeBanner" && !v->GetGameObject()->IsDestroyPending()) ++banners;
  EXPECT_EQ(banners, 1);
  const engine::Rect r = TopLeftRect(presenters_.nativeLibrary->View("nativeBanner"));
  // With the first show's offset the bottom edge would be 281.25 pixels higher, at 2118.75.
  EXPECT_NEAR(r.yMax(), 2400, 0.01f) << "the second show's offset";
}

}  // namespace
}  // namespace services::presentation
