/*
 * Translates SDL mouse, touch and key events into queued pointer and key events on an InputState.
 * Positions are first converted to pixels with the origin at the bottom left, while SDL measures y
 * downwards from the top. The map of active fingers carries state from a finger's down event to
 * its up event, so a finger's events must arrive in order.
 */
#include "engine/input/window_input.h"

#include <algorithm>

#include "engine/input/screen.h"

namespace engine {

namespace {

// Scales window points to pixels, then flips y. With scale 2 and a height of 1200, y = 100 becomes
// 1200 - 200 = 1000.
Vector2 MousePixels(int x, int y) {
  float scale = Screen::DeviceScale();
  return {static_cast<float>(x) * scale, static_cast<float>(Screen::Height()) - static_cast<float>(y) * scale};
}

Vector2 FingerPixels(float x, float y) {
  return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

KeyCode FromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    // Android's back button arrives as this key, so it acts as Escape.
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    default: return KeyCode::None;
  }
}

}  // namespace

bool WindowInputSource::HandleEvent(const SDL_Event& e, InputState& into) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as synthetic mouse events; they are handled as fingers instead.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        into.QueuePointerDown(0, MousePixels(e.button.x, e.button.y));
      } else {
        into.QueuePointerUp(0, MousePixels(e.button.x, e.button.y));
      }
      return true;
    case SDL_MOUSEMOTION:
      // Without this check a touch would move pointer 0 as well as its own finger pointer.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      into.QueuePointerMove(0, MousePixels(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN: {
      // Counting starts at 1 because 0 is the mouse. If fingers 1 and 2 are down and 1 lifts, the
      // next finger gets 1 again.
      int id = 1;
      auto taken = [this](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(), [candidate](const auto& f) { return f.second == candidate; });
      };
      while (taken(id)) ++id;
      fingers_[e.tfinger.fingerId] = id;
      into.QueuePointerDown(id, FingerPixels(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      // A finger with no recorded down event has no pointer id, so its event is left unhandled.
      if (it == fingers_.end()) return false;
      if (e.type == SDL_FINGERMOTION) {
        into.QueuePointerMove(it->second, FingerPixels(e.tfinger.x, e.tfinger.y));
      } else {
        into.QueuePointerUp(it->second, FingerPixels(e.tfinger.x, e.tfinger.y));
        // Frees the id for reuse; it must follow the queue call, which still reads it->second.
        fingers_.erase(it);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode key = FromSdl(e.key.keysym.sym);
      // Held keys send repeated down events; dropping them leaves one KeyDown per press.
      if (key == KeyCode::None || (e.type == SDL_KEYDOWN && e.key.repeat != 0)) return false;
      into.Queue({e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, 0, {}, key});
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine
