/*
 * Gathers window and script events into InputState, begins its frame at most once and passes the
 * result to the event system. Both sources must queue before BeginFrame(), or their events would
 * arrive a frame late.
 */
#include "engine/input/input_system.h"

#include <SDL.h>

#include "engine/core/time.h"
#include "engine/input/screen.h"

namespace engine {

namespace {
// Screen follows the window's drawable: pixels, and pixels per window point.
void SyncScreen(SDL_Window* window) {
  if (window == nullptr) return;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  // An empty drawable leaves the last known size and scale in place.
  if (pw <= 0 || ph <= 0) return;
  Screen::SetSize(pw, ph);
  // For example, 750 pixels across 375 points gives a scale of 2.
  if (w > 0) Screen::SetDeviceScale(static_cast<float>(pw) / static_cast<float>(w));
}
}  // namespace

InputSystem::InputSystem() : lastSerial_(InputState::Current().FrameSerial()) {}

InputSystem::~InputSystem() = default;

void InputSystem::Poll() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (!screenSynced_) {
    SyncScreen(SDL_GL_GetCurrentWindow());
    screenSynced_ = true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_QUIT) {
      if (Engine* engine = Engine::Current()) engine->RequestQuit();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      SyncScreen(SDL_GetWindowFromID(e.window.windowID));
    }
    if (!window_.HandleEvent(e)) windowEvents_.Invoke(e);
  }
}

void InputSystem::OnInput() {
  if (poll_) Poll();
  if (script_) script_->Update(Time::UnscaledTime());
  InputState& state = InputState::Current();
  // An unchanged serial means nobody has begun a frame since the last OnInput(); a higher one
  // means another system did, and a second BeginFrame() would wipe its down and up flags.
  if (state.FrameSerial() == lastSerial_) state.BeginFrame();
  lastSerial_ = state.FrameSerial();
  events_.Process(state);
}

}  // namespace engine
