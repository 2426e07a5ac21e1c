// Input state per frame: pointers (mouse = pointer 0, touch fingers 1, 2, ...) and keys.
//
// Sources (the window, a script) queue events at any time on the main thread; BeginFrame(), run
// by the input phase of the frame, applies everything queued since the last frame in order and
// keeps that ordered list for the pointer router, so a press and release inside one frame are both
// seen. Positions are screen pixels with the origin at the bottom-left corner.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class KeyCode : uint8_t { None, Escape, Space, Return, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow };

// "escape", "space", "return" (or "enter"), "backspace", "tab", "left", "right", "up", "down".
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

struct InputEvent {
  enum class Type : uint8_t { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
  Type type = Type::PointerMove;
  int pointerId = 0;
  Vector2 position;
  KeyCode key = KeyCode::None;
};

struct PointerState {
  int id = 0;
  bool pressed = false;        // held at the end of the frame
  bool downThisFrame = false;  // went down during the frame
  bool upThisFrame = false;    // went up during the frame
  Vector2 position;
  Vector2 delta;          // movement during the frame
  Vector2 pressPosition;  // where it last went down
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Stationary;
};

class InputState {
 public:
  // The state the Input facade reads and the engine's input phase updates.
  static InputState& Current();

  void Queue(const InputEvent& event);
  void QueuePointerDown(int id, Vector2 position) { Queue({InputEvent::Type::PointerDown, id, position}); }
  void QueuePointerMove(int id, Vector2 position) { Queue({InputEvent::Type::PointerMove, id, position}); }
  void QueuePointerUp(int id, Vector2 position) { Queue({InputEvent::Type::PointerUp, id, position}); }
  // A key pressed and released (both in the same frame when queued together).
  void QueueKeyTap(KeyCode key);

  // Ends the last frame's flags and applies the queued events.
  void BeginFrame();
  const std::vector<InputEvent>& FrameEvents() const { return frameEvents_; }
  // Counts BeginFrame calls, so a system can tell that another one already began this frame.
  uint64_t FrameSerial() const { return serial_; }

  // Pointers known this frame: held ones and those that went up in it; nullptr for others.
  const PointerState* Pointer(int id) const;
  const std::vector<PointerState>& Pointers() const { return pointers_; }
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  // Everything forgotten (between tests, on focus loss).
  void Reset();

 private:
  PointerState& PointerFor(int id);
  std::vector<InputEvent> queued_;
  std::vector<InputEvent> frameEvents_;
  std::vector<PointerState> pointers_;
  std::vector<Vector2> frameStart_;
  uint32_t keysHeld_ = 0, keysDown_ = 0, keysUp_ = 0;
  uint64_t serial_ = 0;
};

// Read-only facade over InputState::Current(), in the engine's usual names.
class Input {
 public:
  static bool GetKey(KeyCode key) { return InputState::Current().GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return InputState::Current().GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return InputState::Current().GetKeyUp(key); }
  // The mouse is pointer 0; only its primary button (0) is tracked.
  static Vector3 MousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Touches are the pointers other than the mouse, in the order they went down.
  static int TouchCount();
  static Touch GetTouch(int index);
};

}  // namespace engine
