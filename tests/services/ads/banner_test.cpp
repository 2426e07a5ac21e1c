/*
 * Checks a banner ad from its size through loading and refreshing to its destruction, against the
 * ad sandbox and a manual clock. A test sets the device metrics or sandbox first, creates a
 * banner, attaches the recorder and calls LoadAd. The outcome arrives only when PumpAll runs the
 * queued SDK work, and timed refreshes also need SdkClock::Advance. Callbacks end up as short
 * strings in the fixture's recorder, whose joined text shows both content and order. What a window
 * would draw is checked through a presenter that keeps the latest banner state.
 */
#include "services/ads/banner_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/services/ads/ads_fixture.h"

namespace services::ads {
namespace {

class BannerTest : public AdsTest {
 protected:
  // Turns each event into a tagged string, so one comparison of the joined text covers which
  // events came, in what order and with what values. The handlers write to the fixture's recorder,
  // so they must be attached before the load is pumped or its events go unrecorded.
  void Listen(BannerView& banner) {
    banner.OnBannerAdLoaded.Add([this] { rec_.Note("loaded"); });
    banner.OnBannerAdLoadFailed.Add([this](LoadAdError e) { rec_.Note("failed:" + e.GetMessage()); });
    banner.OnAdPaid.Add([this](AdValue v) { rec_.Note("paid:" + std::to_string(v.Value())); });
  }
};

TEST_F(BannerTest, PixelSizesAreKnownFromConstruction) {
  using Adaptive = AdSize (*)(int);
  const Adaptive current = &AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth;
  struct Case {
    const char* name;
    DeviceMetrics device;
    std::function<AdSize()> size;  // made on the case's device
    float width, height;           // pixels
  };
  // At a density of 2.8125, 1080 pixels are 384 dp and 2400 pixels are about 853 dp. The landscape
  // device is the same screen with its sides swapped.
  const DeviceMetrics portrait{1080, 2400, 2.8125f, 2.8125f, 384};
  const DeviceMetrics landscape{2400, 1080, 2.8125f, 2.8125f, 384};
  const Case cases[] = {
      {"banner", portrait, [] { return AdSize::Banner; }, 900.0f, 140.625f},
      {"medium rectangle", portrait, [] { return AdSize::MediumRectangle; }, 843.75f, 703.125f},
      // 384 dp wide: 15 % is 57.6, rounded to 58.
      {"adaptive full width", portrait, [current] { return current(AdSize::FullWidth); }, 1080.0f, 58 * 2.8125f},
      // 320 dp: 48 is below the portrait floor of 50.
      {"adaptive 320", portrait, [current] { return current(320); }, 900.0f, 140.625f},
      // 853 dp wide in landscape: capped at 15 % of a 384 dp tall screen, 57.
      {"adaptive landscape", landscape, [current] { return current(AdSize::FullWidth); }, 2400.0f, 57 * 2.8125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The metrics must be set before c.size() runs, because an adaptive size is worked out from
    // the device current at that moment.
    Device::SetMetrics(c.device);
    auto banner = BannerView::Create("unit", c.size(), AdPosition::Bottom);
    // Pixels are dp times density: the 320 x 50 banner gives 320 * 2.8125 = 900 by 50 * 2.8125 =
    // 140.625. No load has been asked for, so the size cannot depend on an ad.
    EXPECT_FLOAT_EQ(banner->GetWidthInPixels(), c.width);
    EXPECT_FLOAT_EQ(banner->GetHeightInPixels(), c.height);
    EXPECT_FALSE(banner->IsLoaded());
    banner->Destroy();
  }
}

TEST_F(BannerTest, AdaptiveSizeFollowsTheWidthWithinItsBounds) {
  Device::SetMetrics({1080, 2400, 2.8125f, 2.8125f, 384});
  struct Case {
    int width;
    int expectWidth, expectHeight;
  };
  // FullWidth is kept as the reported width and not replaced by 384, although the height is worked
  // out from the real screen width. For 300 dp, 15 % is only 45, so the floor lifts it to 50. A
  // zero or negative width gives a 0 x 0 size.
  const Case cases[] = {
      {AdSize::FullWidth, AdSize::FullWidth, 58},
      {300, 300, 50},  // floor
      {384, 384, 58},
      {1000, 384, 58},  // no wider than the screen
      {0, 0, 0},        // not a size
      {-5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    AdSize s = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(c.width);
    EXPECT_EQ(s.Width(), c.expectWidth);
    EXPECT_EQ(s.Height(), c.expectHeight);
    EXPECT_EQ(s.AdType(), AdSize::Type::AnchoredAdaptive);
    // An unusable width still yields a size of the adaptive type, so validity has to be asked for
    // separately. LoadOutcomes shows what happens when such a size is loaded.
    EXPECT_EQ(s.IsValid(), c.expectHeight > 0);
  }
  // Landscape asked for on a portrait device: the long side (853 dp) is the width, and the height is
  // capped at 15 % of the short side (384 dp).
  EXPECT_EQ(AdSize::GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth).Height(), 57);
}

TEST_F(BannerTest, LoadOutcomes) {
  // A refresh period of 0 leaves each load with a single outcome. The unit "none" overrides the
  // format's settings, while "fills" has no entry and takes them as they are.
  UseSandbox(R"({"ads": {"formats": {"banner": {"refreshPeriod": 0, "paid": {"valueMicros": 300, "currency": "USD"}}},
                          "units": {"none": {"fill": false, "noFillMessage": "no banner"}}}})");
  struct Case {
    const char* unit;
    AdSize size;
    const char* expected;
  };
  // Bad requests report through the same failure event as a missing ad. The last case uses a unit
  // that does fill, so the invalid size alone makes it fail.
  const Case cases[] = {
      {"fills", AdSize::Banner, "loaded,paid:300"},
      {"none", AdSize::MediumRectangle, "failed:no banner"},
      {"", AdSize::Banner, "failed:Invalid request: the ad unit id is empty."},
      {"fills", AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(0),
       "failed:Invalid request: the ad size is not valid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    rec_.Clear();
    auto banner = BannerView::Create(c.unit, c.size, AdPosition::Top);
    Listen(*banner);
    banner->LoadAd(AdRequest());
    PumpAll();
    EXPECT_EQ(rec_.Joined(), c.expected);
    // The callbacks arrive on the SDK's thread and not on the thread that called LoadAd, so real
    // listeners must hand over before touching main-thread state.
    EXPECT_TRUE(rec_.AllOn(SdkId()));
    // rfind with position 0 matches only at the start of the text, which makes it a "begins with"
    // test.
    EXPECT_EQ(banner->IsLoaded(), std::string(c.expected).rfind("loaded", 0) == 0);
  }
}

TEST_F(BannerTest, ALoadedBannerRefreshesUntilDestroyed) {
  UseSandbox(R"({"ads": {"formats": {"banner": {"refreshPeriod": 30, "loadDelay": 0.5, "paid": false}}}})");
  auto banner = BannerView::Create("unit", AdSize::Banner, AdPosition::Bottom);
  Listen(*banner);
  banner->LoadAd(AdRequest());
  PumpAll();  // returns although the refresh timer is armed for ever
  EXPECT_EQ(rec_.Joined(), "loaded");
  // One second short of the 30-second period nothing new may be reported; the single second after
  // it completes the period.
  SdkClock::Advance(29);
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "loaded");
  SdkClock::Advance(1);
  PumpAll();
  SdkClock::Advance(30);
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "loaded,loaded,loaded");
  // Three "loaded" events but two refreshes, since the first load is not counted as one.
  EXPECT_EQ(banner->State().refreshCount, 2);

  // A refresh that finds no ad reports the failure and keeps the banner loaded.
  AdOutcome none;
  none.fill = false;
  none.refreshPeriod = 30;
  // Scripted before the clock moves, so the refresh that falls due next meets this outcome.
  AdsSandbox::Script("unit", none);
  SdkClock::Advance(30);
  PumpAll();
  EXPECT_EQ(rec_.Events().back(), "failed:No fill.");
  EXPECT_TRUE(banner->IsLoaded());

  banner->Destroy();
  rec_.Clear();
  // Ten refresh periods pass, so a timer that outlived Destroy would show up in the emptied
  // record.
  SdkClock::Advance(300);
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "");
}

TEST_F(BannerTest, ANewLoadReplacesAPendingOneAndAReleasedBannerReportsNothing) {
  UseSandbox(R"({"ads": {"formats": {"banner": {"refreshPeriod": 0, "paid": false}}}})");
  auto banner = BannerView::Create("unit", AdSize::Banner, AdPosition::Bottom);
  Listen(*banner);
  banner->LoadAd(AdRequest());
  // The second load is asked for before anything is pumped, so the first is still pending. One
  // "loaded" instead of two shows that it was replaced and not queued.
  banner->LoadAd(AdRequest());
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "loaded");

  // The first banner is still alive and listens into the same recorder. Its refresh period of 0
  // keeps it quiet, so an empty record speaks for the dropped banner.
  rec_.Clear();
  auto dropped = BannerView::Create("unit", AdSize::Banner, AdPosition::Bottom);
  Listen(*dropped);
  dropped->LoadAd(AdRequest());
  dropped.reset();  // the last reference: the banner is gone before its load reports
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "");
}

// Records what a window would draw.
class BannerWatcher : public AdPresenter {
 public:
  bool ShowFullScreen(std::shared_ptr<FullScreenSession>) override { return false; }
  void BannerChanged(const BannerState& s) override {
    // Banner changes may be reported from the SDK's thread while the test reads, so the writers
    // here and the readers below share this mutex.
    std::lock_guard lock(mutex);
    last = s;
    ++changes;
  }
  void BannerDestroyed(uint64_t id) override {
    std::lock_guard lock(mutex);
    // Ids are collected in a list and not in a flag, so a second report for the same banner would
    // be visible.
    destroyed.push_back(id);
  }
  std::mutex mutex;
  BannerState last;
  int changes = 0;
  std::vector<uint64_t> destroyed;
};

TEST_F(BannerTest, ThePresenterSeesVisibilityPositionAndDestruction) {
  auto watcher = std::make_shared<BannerWatcher>();
  // Installed before the banner is created, because the first checks are on the state reported at
  // creation.
  AdPresentation::SetPresenter(watcher);
  auto banner = BannerView::Create("unit", AdSize::MediumRectangle, 10, 20);
  {
    // The lock lives in its own block and must be released before the next banner call. That call
    // can lead to BannerChanged, which takes the same mutex, and a std::mutex cannot be locked
    // twice by one thread.
    std::lock_guard lock(watcher->mutex);
    EXPECT_EQ(watcher->last.position, AdPosition::Custom);
    EXPECT_EQ(watcher->last.x, 10);
    EXPECT_EQ(watcher->last.y, 20);
    EXPECT_TRUE(watcher->last.visible) << "a new banner is visible";
    EXPECT_FALSE(watcher->last.loaded);
  }
  banner->LoadAd(AdRequest());
  // Hidden while the load is still pending: the load must finish all the same and must not make
  // the banner visible again.
  banner->Hide();
  PumpAll();
  {
    std::lock_guard lock(watcher->mutex);
    EXPECT_TRUE(watcher->last.loaded);
    EXPECT_FALSE(watcher->last.visible);
  }
  banner->SetPosition(AdPosition::TopLeft);
  // No pump follows, so the presenter has to learn of the new position and visibility during these
  // calls.
  banner->Show();
  {
    std::lock_guard lock(watcher->mutex);
    EXPECT_EQ(watcher->last.position, AdPosition::TopLeft);
    EXPECT_TRUE(watcher->last.visible);
  }
  // The id is read first because the banner is released below, before the comparison.
  const uint64_t id = banner->Id();
  banner->Destroy();
  // Neither a second Destroy nor the release of the last reference may add another report.
  banner->Destroy();
  banner.reset();
  std::lock_guard lock(watcher->mutex);
  EXPECT_EQ(watcher->destroyed, std::vector<uint64_t>{id}) << "reported once";
}

}  // namespace
}  // namespace services::ads
