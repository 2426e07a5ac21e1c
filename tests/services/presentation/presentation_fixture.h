// A window-like scene for the presenters' tests: an engine on a manual clock with the input and UI
// systems on the null graphics backend, the stand-ins in their deterministic mode (callbacks on
// their real threads, delays on a manual clock), the window presenters installed, and a recorder
// that notes each callback with its thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/graphics_device.h"
#include "engine/storage/data_path.h"
#include "engine/ui/ui.h"
#include "services/ads/ads_sandbox.h"
#include "services/ads/mobile_ads.h"
#include "services/consent/consent.h"
#include "services/javabridge/java_bridge.h"
#include "services/javabridge/native_ad_library.h"
#include "services/presentation/ad_views.h"
#include "services/presentation/window_presenters.h"
#include "services/sandbox/pump.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sdk_thread.h"
#include "tests/services/callback_recorder.h"
#include "tests/temp_folder.h"

namespace services::presentation {

using Recorder = services::testing::CallbackRecorder;

struct ScreenSize {
  int width, height;
  float density;
};

// The device of the SDK's own defaults: 1080 x 2400 pixels at 2.8125 pixels per dp.
inline constexpr ScreenSize kPhone{1080, 2400, 2.8125f};

class PresentationTest : public ::testing::Test {
 protected:

  void SetUp() override { Open(kPhone); }

  void Open(ScreenSize screen) {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    engine::SetMainThread();
    SdkThread::SetDeterministic(true);
    Sandbox::Reset();
    ads::AdsSandbox::Register();
    ads::AdsTesting::Reset();
    java::NativeAdLibrary::Reset();
    java::JavaVM::Reset();
    temp_ = std::make_unique<squish_test::TempFolder>("squish-presentation");
    folder_ = temp_->Path();
    engine::DataPath::SetPersistent(folder_);
    ump::ConsentLibrary::ResetForTests();
    UseScreen(screen);

    engine::GraphicsOptions graphics;
    graphics.backend = Backend();
    graphics.width = screen.width;
    graphics.height = screen.height;
    auto opened = engine::GraphicsDevice::Initialize(graphics);
    ASSERT_TRUE(opened) << opened.error;
    engine::InputState::Current().Reset();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine_->AddSystem<engine::InputSystem>();
    engine::UISystem::Install(*engine_);
    presenters_ = WindowPresenters::Install();
  }

  virtual engine::GraphicsBackend Backend() const { return engine::GraphicsBackend::Null; }

  void TearDown() override {
    presenters_.Uninstall();
    PumpAll();
    engine_.reset();
    engine::MainThreadDispatcher::Instance().Clear();
    engine::InputState::Current().Reset();
    engine::GraphicsDevice::Shutdown();
    engine::Screen::Reset();
    ads::AdsTesting::Reset();
    java::NativeAdLibrary::Reset();
    ump::ConsentLibrary::ResetForTests();
    Sandbox::Reset();
    SdkThread::SetDeterministic(false);
    engine::DataPath::SetPersistent({});
    temp_.reset();
  }

  static void UseScreen(ScreenSize screen) {
    engine::Screen::SetSize(screen.width, screen.height);
    ads::Device::SetMetrics({screen.width, screen.height, screen.density, screen.density,
                             static_cast<int>(static_cast<float>(screen.width) / screen.density)});
  }

  // Runs what the stand-ins have due (delays included), then one frame, then what that frame
  // started on the SDK threads.
  void Run(double dt = 0.02) {
    PumpAll();
    engine_->Step(1, dt);
    Settle();
  }
  // Frames of `dt` for `seconds` (unscaled), letting the SDK threads settle after each.
  void RunFor(double seconds, double dt = 0.25) {
    for (double t = 0; t < seconds - 1e-9; t += dt) Run(dt);
  }

  // A press and release at a screen point (pixels, origin bottom-left), through the input module.
  void Tap(engine::Vector2 p) {
    engine::InputState::Current().QueuePointerDown(0, p);
    Run();
    engine::InputState::Current().QueuePointerUp(0, p);
    Run();
  }
  static engine::Rect ScreenRect(const engine::RectTransform* rt) {
    auto c = rt->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  void TapOn(const engine::Component* c) {
    Tap(ScreenRect(dynamic_cast<const engine::RectTransform*>(c->GetTransform())).center());
  }

  std::thread::id AdsThread() const { return ads::SdkThreads::Sdk().Id(); }

  std::unique_ptr<squish_test::TempFolder> temp_;
  std::filesystem::path folder_;
  std::unique_ptr<engine::Engine> engine_;
  WindowPresenters presenters_;
  Recorder rec_;
};

}  // namespace services::presentation
