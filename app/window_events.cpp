/*
 * Passes window changes on to both the engine and the ad SDK, so that the two agree on focus,
 * pause and screen size. A system subscribes to the input system's window events when it is built
 * and unsubscribes when destroyed; one handler sorts the events in between.
 */
#include "app/window_events.h"

#include "engine/input/screen.h"
#include "services/ads/ads_sandbox.h"
#include "services/ads/mobile_ads.h"

namespace app {

void UpdateScreenMetrics(engine::GraphicsDevice& device) {
  engine::Screen::SetSize(device.PixelWidth(), device.PixelHeight());
  engine::Screen::SetDeviceScale(device.DeviceScale());
  services::ads::Device::SetScreen(device.PixelWidth(), device.PixelHeight());
}

WindowEventsSystem::WindowEventsSystem(engine::Engine& engine, engine::InputSystem& input)
    : engine_(engine), input_(input) {
  input_.WindowEvents().Add(this, &WindowEventsSystem::Handle);
}

// Must name the same object and method as the Add in the constructor. It uses `input_`, so the
// input system has to be alive still.
WindowEventsSystem::~WindowEventsSystem() { input_.WindowEvents().Remove(this, &WindowEventsSystem::Handle); }

void WindowEventsSystem::Handle(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      engine_.SetApplicationFocus(true);
      services::ads::AppStateEventNotifier::OnFocusChanged(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      engine_.SetApplicationFocus(false);
      services::ads::AppStateEventNotifier::OnFocusChanged(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      engine_.SetApplicationPaused(true);
      services::ads::AppStateEventNotifier::OnMinimizedChanged(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      engine_.SetApplicationPaused(false);
      services::ads::AppStateEventNotifier::OnMinimizedChanged(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (engine::GraphicsDevice* device = engine::GraphicsDevice::Current()) {
        // Refreshed first, because UpdateScreenMetrics reads the sizes back from the device.
        device->RefreshSize();
        UpdateScreenMetrics(*device);
      }
      break;
    default:
      break;
  }
}

}  // namespace app
