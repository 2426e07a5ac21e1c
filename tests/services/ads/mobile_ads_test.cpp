/*
 * Checks the SDK-wide parts of the ads service: initialization, device measures, the hand-over to
 * the main thread, app state events and the reading of the sandbox JSON. The timing tests step the
 * clock by hand and gather what other threads report in atomics or under a mutex, reading it after
 * WaitIdle or PumpAll. The JSON tests load a text or file, look at the returned errors and
 * warnings, then ask AdsSandbox and Device what took effect. Sandbox and device state sit behind
 * static calls, so a load inside a test changes what its later lines see.
 */
#include "services/ads/mobile_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "engine/core/dispatcher.h"
#include "tests/services/ads/ads_fixture.h"

namespace services::ads {
namespace {

class MobileAdsTest : public AdsTest {};

TEST_F(MobileAdsTest, InitializeCompletesOnTheSdkThreadAfterItsDelay) {
  UseSandbox(R"({"ads": {"initDelay": 1.5}})");
  std::atomic<int> calls{0};
  // Starts true and can just be lowered, so one completion on a wrong thread stays visible
  // whatever the other does.
  std::atomic<bool> offMain{true};
  // The second call is made while the first is still pending. The callbacks refer to locals of
  // this test, so both must have run before it returns.
  for (int i = 0; i < 2; ++i)
    MobileAds::Initialize([&](InitializationStatus status) {
      if (engine::IsMainThread() || !SdkThreads::Sdk().IsCurrent()) offMain = false;
      EXPECT_EQ(status.GetAdapterStatusMap().size(), 1u);
      ++calls;
    });
  SdkThreads::Sdk().WaitIdle();
  SdkClock::Advance(1.0);
  SdkThreads::Sdk().WaitIdle();
  // At 1.0 of the 1.5 seconds nothing may have completed; the 0.5 added below reaches the delay
  // exactly.
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(MobileAds::IsInitialized());
  SdkClock::Advance(0.5);
  SdkThreads::Sdk().WaitIdle();
  EXPECT_EQ(calls, 2) << "each call gets its completion";
  EXPECT_TRUE(offMain);
  EXPECT_TRUE(MobileAds::IsInitialized());
}

TEST_F(MobileAdsTest, SwitchesAreRecordedAndDeviceValuesMayBeZero) {
  MobileAds::SetiOSAppPauseOnBackground(true);
  MobileAds::DisableMediationInitialization();
  EXPECT_TRUE(MobileAds::AppPauseOnBackground());
  EXPECT_TRUE(MobileAds::MediationInitializationDisabled());

  // The two values belong together: 1080 pixels / 2.8125 = 384 dp.
  EXPECT_FLOAT_EQ(MobileAds::Utils::GetDeviceScale(), 2.8125f);
  EXPECT_EQ(MobileAds::Utils::GetDeviceSafeWidth(), 384);
  // Zero is a legal reported value and is handed out as it is, not treated as absent and replaced
  // by the real density.
  UseSandbox(R"({"ads": {"device": {"reportedScale": 0, "reportedSafeWidth": 0}}})");
  EXPECT_EQ(MobileAds::Utils::GetDeviceScale(), 0.0f);
  EXPECT_EQ(MobileAds::Utils::GetDeviceSafeWidth(), 0);
  EXPECT_FLOAT_EQ(Device::Density(), 2.8125f) << "the density used for pixel sizes stays real";
  // The window's size replaces the screen and keeps the reported values.
  Device::SetScreen(720, 1280);
  // The new density is 720 / 384 = 1.875, yet the zeros set above are not worked out afresh from
  // it.
  EXPECT_EQ(Device::Metrics().screenWidth, 720);
  EXPECT_EQ(MobileAds::Utils::GetDeviceSafeWidth(), 0);
  EXPECT_EQ(MobileAds::Utils::GetDeviceScale(), 0.0f);
  EXPECT_FLOAT_EQ(Device::WidthDp(), 384.0f) << "the phone keeps its width in dp; the density follows the window";
}

// With no reported scale in the sandbox, the scale follows the density, which is the new width
// over the kept 384 dp: 540 / 384 = 1.40625.
TEST_F(MobileAdsTest, AWindowOfAnotherSizeKeepsTheDevicesWidthInDpAndItsReportedScaleConsistent) {
  Device::SetScreen(540, 960);
  EXPECT_FLOAT_EQ(Device::Density(), 1.40625f);
  EXPECT_FLOAT_EQ(MobileAds::Utils::GetDeviceScale(), 1.40625f);
  EXPECT_EQ(MobileAds::Utils::GetDeviceSafeWidth(), 384);
  Device::SetScreen(1080, 1920);  // resized again
  // 1080 / 384 gives the starting density again, so a resize leaves nothing behind from the size
  // before it.
  EXPECT_FLOAT_EQ(Device::Density(), 2.8125f);
  EXPECT_FLOAT_EQ(Device::WidthDp(), 384.0f);
}

TEST_F(MobileAdsTest, ExecuteInUpdateRunsOnTheMainThreadAtTheNextFrame) {
  std::atomic<int> ran{0};
  std::atomic<bool> onMain{false};
  // Posting first makes the ExecuteInUpdate call come from the SDK thread, so the closure has to
  // change threads to pass.
  SdkThreads::Sdk().Post([&] {
    MobileAdsEventExecutor::ExecuteInUpdate([&] {
      onMain = engine::IsMainThread();
      ++ran;
    });
  });
  // By now the inner closure has been queued, so a count of zero means it is waiting for the
  // frame, not that it has yet to be handed over.
  SdkThreads::Sdk().WaitIdle();
  EXPECT_EQ(ran, 0) << "nothing runs before the frame";
  // Drain runs the queued closures on the calling thread, here the main one, and returns how many
  // it ran.
  EXPECT_EQ(engine::NextFrameQueue::Instance().Drain(), 1u);  // what the frame loop does
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(onMain);
}

TEST_F(MobileAdsTest, TheNotifierRaisesStateChangesOnItsOwnThread) {
  std::mutex m;
  std::vector<AppState> states;
  std::vector<std::thread::id> threads;
  // The handler runs on the notifier's thread, so both lists share one mutex and are read after
  // the pump.
  AppStateEventNotifier::AppStateChanged().Add([&](AppState s) {
    std::lock_guard lock(m);
    states.push_back(s);
    threads.push_back(std::this_thread::get_id());
  });
  // Focus lost, then minimised while unfocused (still background), restored, focus back.
  AppStateEventNotifier::OnFocusChanged(false);
  AppStateEventNotifier::OnMinimizedChanged(true);
  AppStateEventNotifier::OnMinimizedChanged(false);
  // Restored but still unfocused counts as background: foreground needs the window both focused
  // and not minimised. The state is read before the pump, so it changes with the call and does not
  // wait for the event.
  EXPECT_EQ(AppStateEventNotifier::Current(), AppState::Background);
  AppStateEventNotifier::OnFocusChanged(true);
  AppStateEventNotifier::Report(AppState::Foreground);  // a repeat is not raised again
  AppStateEventNotifier::Report(AppState::Background);
  PumpAll();
  std::lock_guard lock(m);
  // Six calls give three events: focus lost, focus regained and the last report. The two minimise
  // changes and the repeated report leave the state as it was.
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground, AppState::Background}));
  for (auto t : threads) {
    EXPECT_EQ(t, SdkThreads::Notifier().Id());
    EXPECT_NE(t, engine::MainThreadId());
    EXPECT_NE(t, SdkThreads::Sdk().Id());
  }
}

// --- the sandbox file ---------------------------------------------------------------------------

TEST_F(MobileAdsTest, TheDefaultSandboxFileLoadsCleanly) {
  // Without the variable the path is relative, so the result depends on the directory the test is
  // started from.
  const char* assets = std::getenv("SQUISH_ASSETS");
  const std::filesystem::path root = assets ? assets : "assets";
  SandboxResult r = Sandbox::LoadFile(root / "sandbox" / "sandbox.json");
  ASSERT_TRUE(r.ok) << r.error;
  // Warnings that do not mention "ads" are let through; other sections of the file are not this
  // test's concern.
  for (const auto& w : r.warnings) EXPECT_THAT(w, ::testing::Not(::testing::HasSubstr("ads"))) << w;
  // Its defaults: everything fills and rewards are earned.
  const AdOutcome o = AdsSandbox::Resolve(AdFormat::Rewarded, "any unit");
  EXPECT_TRUE(o.fill);
  EXPECT_TRUE(o.rewardEarned);
  EXPECT_GT(o.loadDelay, 0.0);
  EXPECT_LT(o.loadDelay, 1.0);
}

TEST_F(MobileAdsTest, WrongFieldsAreErrorsNamingThem) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Each text holds one wrong value, and the error must carry the path to it, including the unit's
  // own name. An empty unit name has nothing to add, so it is reported against "ads.units". A
  // screen width of 0 is refused, although reported device values may be 0.
  const Case cases[] = {
      {R"({"ads": {"default": {"fill": "yes"}}})", "ads.default.fill"},
      {R"({"ads": {"initDelay": -1}})", "ads.initDelay"},
      {R"({"ads": {"formats": {"banner": {"refreshPeriod": "often"}}}})", "ads.formats.banner.refreshPeriod"},
      {R"({"ads": {"units": {"u1": {"paid": {"valueMicros": -5}}}}})", "ads.units.u1.paid.valueMicros"},
      {R"({"ads": {"units": {"u1": {"paid": {"valueMicros": 1.5}}}}})", "ads.units.u1.paid.valueMicros"},
      {R"({"ads": {"units": {"u1": {"paid": {"currency": "DOLLARS"}}}}})", "ads.units.u1.paid.currency"},
      {R"({"ads": {"units": {"u1": {"paid": {"precision": "exact"}}}}})", "ads.units.u1.paid.precision"},
      {R"({"ads": {"units": {"u1": {"paid": 3}}}})", "ads.units.u1.paid"},
      {R"({"ads": {"units": {"u1": {"native": {"images": -1}}}}})", "ads.units.u1.native.images"},
      {R"({"ads": {"units": {"u1": {"native": {"headline": 7}}}}})", "ads.units.u1.native.headline"},
      {R"({"ads": {"units": {"u1": {"native": {"starRating": 6}}}}})", "ads.units.u1.native.starRating"},
      {R"({"ads": {"device": {"screenWidth": 0}}})", "ads.device.screenWidth"},
      {R"({"ads": {"units": []}})", "ads.units"},
      {R"({"ads": {"units": {"": {}}}})", "ads.units"},
      {R"({"ads": []})", "ads must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    SandboxResult r = Sandbox::LoadText(c.json, "bad.json");
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, ::testing::HasSubstr(c.field));
  }
}

TEST_F(MobileAdsTest, EveryFieldOfAnOutcomeAndTheDeviceIsRead) {
  // Many values differ from what an unset field would give, such as "fill" and "rewardEarned"
  // being false, so a field that was skipped would show up below.
  SandboxResult r = Sandbox::LoadText(R"({"ads": {
      "device": {"screenWidth": 720, "screenHeight": 1280, "density": 2, "reportedSafeWidth": 300},
      "default": {"fill": false, "loadDelay": 0.5, "noFillMessage": "none", "showFailure": true,
                  "showFailureMessage": "broken", "showDuration": 4, "rewardEarned": false,
                  "reward": {"type": "gems", "amount": 3}, "refreshPeriod": 30,
                  "paid": {"valueMicros": 7, "currency": "EUR", "precision": "precise"},
                  "native": {"icon": false, "adChoices": false, "images": 2, "headline": "Hello",
                             "body": null, "advertiser": "", "callToAction": "Go", "store": "Shop",
                             "price": "Free", "starRating": 4.5}},
      "formats": {"banner": {"paid": false}}}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  // Neither this format nor this unit has an entry, so the outcome comes from the default layer
  // alone.
  const AdOutcome o = AdsSandbox::Resolve(AdFormat::Interstitial, "some unit");
  EXPECT_FALSE(o.fill);
  EXPECT_EQ(o.loadDelay, 0.5);
  EXPECT_EQ(o.noFillMessage, "none");
  EXPECT_TRUE(o.showFailure);
  EXPECT_EQ(o.showFailureMessage, "broken");
  EXPECT_EQ(o.showDuration, 4.0);
  EXPECT_FALSE(o.rewardEarned);
  EXPECT_EQ(o.rewardType, "gems");
  EXPECT_EQ(o.rewardAmount, 3.0);
  EXPECT_EQ(o.refreshPeriod, 30.0);
  EXPECT_TRUE(o.paid);
  EXPECT_EQ(o.paidMicros, 7);
  EXPECT_EQ(o.currency, "EUR");
  EXPECT_EQ(o.precision, AdValue::PrecisionType::Precise);
  EXPECT_FALSE(o.native.icon);
  EXPECT_FALSE(o.native.adChoices);
  EXPECT_EQ(o.native.images, 2);
  EXPECT_EQ(o.native.headline, "Hello");
  // A JSON null stays apart from an empty text: body becomes nullopt, while advertiser becomes "".
  EXPECT_EQ(o.native.body, std::nullopt);
  EXPECT_EQ(o.native.advertiser, "");
  EXPECT_EQ(o.native.callToAction, "Go");
  EXPECT_EQ(o.native.store, "Shop");
  EXPECT_EQ(o.native.price, "Free");
  EXPECT_EQ(o.native.starRating, 4.5);
  EXPECT_FALSE(AdsSandbox::Resolve(AdFormat::Banner, "some unit").paid) << "the format's layer over the default";

  const DeviceMetrics m = Device::Metrics();
  EXPECT_EQ(m.screenWidth, 720);
  EXPECT_EQ(m.screenHeight, 1280);
  EXPECT_EQ(m.density, 2.0f);
  EXPECT_EQ(m.reportedScale, 2.0f) << "follows the density given";
  // 720 pixels at density 2 are 360 dp, so 300 can only come from the reported field.
  EXPECT_EQ(m.reportedSafeWidth, 300);
}

// An unknown name still loads with `ok` true, unlike a known field with a wrong value. The four
// here are "defaults", "video", "fil" and "adz", found at four different levels of the file.
TEST_F(MobileAdsTest, UnknownKeysAreWarningsOnly) {
  SandboxResult r = Sandbox::LoadText(
      R"({"ads": {"defaults": {}, "formats": {"video": {}}, "units": {"u": {"fil": false}}}, "adz": {}})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.warnings.size(), 4u);
  EXPECT_TRUE(engine::Log::Contains("ads.defaults: unknown field", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("ads.formats.video: unknown field", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("ads.units.u.fil: unknown field", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("unknown section \"adz\"", engine::LogLevel::Warning));
  EXPECT_TRUE(AdsSandbox::Resolve(AdFormat::Interstitial, "u").fill) << "a misspelt field changes nothing";
}

}  // namespace
}  // namespace services::ads
