// Turns the window's SDL events into input events: the mouse's primary button is pointer 0,
// touch fingers get the ids 1, 2, ... (the lowest free one) while they are down, Escape and the
// other known keys become key events. The window owner calls HandleEvent for every event it polls.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <map>

#include "engine/input/input.h"

namespace engine {

class WindowInputSource {
 public:
  // Screen size and device scale come from Screen (window points times the scale are pixels).
  // True when the event was an input event.
  bool HandleEvent(const SDL_Event& event, InputState& into = InputState::Current());

 private:
  std::map<int64_t, int> fingers_;  // SDL finger id to pointer id
};

}  // namespace engine
