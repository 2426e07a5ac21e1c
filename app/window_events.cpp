#include "app/window_events.h"

#include <SDL.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "services/ads/ads_sandbox.h"
#include "services/ads/mobile_ads.h"

namespace app {

void UpdateScreenMetrics(engine::GraphicsDevice& device) {
  engine::Screen::SetSize(device.PixelWidth(), device.PixelHeight());
  engine::Screen::SetDeviceScale(device.DeviceScale());
  services::ads::Device::SetScreen(device.PixelWidth(), device.PixelHeight());
}

bool WindowEventsSystem::LoadScript(const std::filesystem::path& file) {
  script_ = engine::ScriptedInputSource::Load(file);
  return script_ != nullptr;
}

void WindowEventsSystem::OnInput() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) {
        engine_.RequestQuit();
      } else if (event.type == SDL_WINDOWEVENT) {
        HandleWindowEvent(event.window);
      } else {
        window_.HandleEvent(event);
      }
    }
  }
  if (script_) script_->Update(engine::Time::UnscaledTime());
  engine::InputState::Current().BeginFrame();
}

void WindowEventsSystem::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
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
        device->RefreshSize();
        UpdateScreenMetrics(*device);
      }
      break;
    default:
      break;
  }
}

}  // namespace app
