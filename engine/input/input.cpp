/*
 * Turns queued pointer and key events into one fixed picture per frame. Queue() only stores an
 * event; BeginFrame() drops released pointers, clears the per-frame flags, takes the queue over
 * and applies it in order, and the queries then read that result until the next BeginFrame().
 * pointers_ and frameStart_ are parallel vectors, so an entry is added to or erased from both
 * together. The Input functions read the shared InputState::Current().
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <string>

namespace engine {

namespace {

// KeyName gives the first match, so "return" has to stay ahead of "enter", which maps to the same
// key.
constexpr std::array<std::pair<std::string_view, KeyCode>, 10> kKeyNames = {{
    {"escape", KeyCode::Escape}, {"space", KeyCode::Space}, {"return", KeyCode::Return}, {"enter", KeyCode::Return},
    {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab}, {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow},
}};

// The enum value is the bit position: Space is 2, so its mask is 4. Values must stay below 32 to
// fit the key masks.
uint32_t Bit(KeyCode key) { return 1u << static_cast<uint32_t>(key); }

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto [n, k] : kKeyNames)
    if (n == lower) return k;
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  for (auto [n, k] : kKeyNames)
    if (k == key) return n;
  return "none";
}

InputState& InputState::Current() {
  static InputState state;
  return state;
}

void InputState::Queue(const InputEvent& event) { queued_.push_back(event); }

void InputState::QueueKeyTap(KeyCode key) {
  Queue({InputEvent::Type::KeyDown, 0, {}, key});
  Queue({InputEvent::Type::KeyUp, 0, {}, key});
}

// Adds an unknown id on first use. The push_back may reallocate pointers_, so a reference from an
// earlier call must not be kept across this one.
PointerState& InputState::PointerFor(int id) {
  for (PointerState& p : pointers_)
    if (p.id == id) return p;
  PointerState p;
  p.id = id;
  pointers_.push_back(p);
  frameStart_.push_back({});
  return pointers_.back();
}

void InputState::BeginFrame() {
  ++serial_;
  // Pointers released last frame are gone; the mouse stays known for its position.
  for (size_t i = pointers_.size(); i-- > 0;) {
    // Going backwards keeps the indexes still to be visited valid after an erase.
    if (!pointers_[i].pressed && pointers_[i].id != 0) {
      pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
      frameStart_.erase(frameStart_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (size_t i = 0; i < pointers_.size(); ++i) {
    pointers_[i].downThisFrame = pointers_[i].upThisFrame = false;
    pointers_[i].delta = {};
    frameStart_[i] = pointers_[i].position;
  }
  keysDown_ = keysUp_ = 0;
  frameEvents_.clear();
  // The swap leaves queued_ empty, so whatever is queued from here on waits for the next
  // BeginFrame().
  frameEvents_.swap(queued_);
  for (const InputEvent& e : frameEvents_) {
    switch (e.type) {
      case InputEvent::Type::PointerDown: {
        PointerState& p = PointerFor(e.pointerId);
        size_t index = static_cast<size_t>(&p - pointers_.data());
        if (!p.pressed) frameStart_[index] = e.position;  // a new press has no movement yet
        p.pressed = true;
        p.downThisFrame = true;
        p.position = p.pressPosition = e.position;
        break;
      }
      case InputEvent::Type::PointerMove:
        PointerFor(e.pointerId).position = e.position;
        break;
      case InputEvent::Type::PointerUp: {
        PointerState& p = PointerFor(e.pointerId);
        p.pressed = false;
        p.upThisFrame = true;
        p.position = e.position;
        break;
      }
      // A tap within one frame ends with the held bit clear but the down and up bits both set, so
      // GetKeyDown and GetKeyUp report it while GetKey does not.
      case InputEvent::Type::KeyDown:
        keysHeld_ |= Bit(e.key);
        keysDown_ |= Bit(e.key);
        break;
      case InputEvent::Type::KeyUp:
        keysHeld_ &= ~Bit(e.key);
        keysUp_ |= Bit(e.key);
        break;
    }
  }
  // The delta is net movement: a press at (10, 10) that moves to (14, 12) and then to (11, 10) in
  // one frame gives (1, 0).
  for (size_t i = 0; i < pointers_.size(); ++i) pointers_[i].delta = pointers_[i].position - frameStart_[i];
}

const PointerState* InputState::Pointer(int id) const {
  for (const PointerState& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool InputState::GetKey(KeyCode key) const { return key != KeyCode::None && (keysHeld_ & Bit(key)) != 0; }
bool InputState::GetKeyDown(KeyCode key) const { return key != KeyCode::None && (keysDown_ & Bit(key)) != 0; }
bool InputState::GetKeyUp(KeyCode key) const { return key != KeyCode::None && (keysUp_ & Bit(key)) != 0; }

void InputState::Reset() {
  // The serial outlives the reset because InputSystem compares it with the last value it saw; a
  // jump back to 0 would look like a frame already begun elsewhere, and BeginFrame() would be
  // skipped.
  uint64_t serial = serial_;
  *this = InputState();
  serial_ = serial;
}

Vector3 Input::MousePosition() {
  const PointerState* p = InputState::Current().Pointer(0);
  return p != nullptr ? Vector3(p->position) : Vector3();
}

bool Input::GetMouseButton(int button) {
  const PointerState* p = InputState::Current().Pointer(0);
  return button == 0 && p != nullptr && p->pressed;
}

bool Input::GetMouseButtonDown(int button) {
  const PointerState* p = InputState::Current().Pointer(0);
  return button == 0 && p != nullptr && p->downThisFrame;
}

bool Input::GetMouseButtonUp(int button) {
  const PointerState* p = InputState::Current().Pointer(0);
  return button == 0 && p != nullptr && p->upThisFrame;
}

int Input::TouchCount() {
  int n = 0;
  for (const PointerState& p : InputState::Current().Pointers()) n += p.id != 0 ? 1 : 0;
  return n;
}

Touch Input::GetTouch(int index) {
  for (const PointerState& p : InputState::Current().Pointers()) {
    // The mouse is passed over without using up the index: with ids 0, 3, 5 and index 1, id 3
    // lowers the index to 0 and id 5 is returned. An index past the last touch falls through to a
    // default Touch.
    if (p.id == 0 || index-- != 0) continue;
    // Ended is tested first, so a touch that went down and up within one frame reports Ended, not
    // Began.
    TouchPhase phase = p.upThisFrame ? TouchPhase::Ended
                       : p.downThisFrame ? TouchPhase::Began
                       : (p.delta.x != 0 || p.delta.y != 0) ? TouchPhase::Moved
                                                            : TouchPhase::Stationary;
    return Touch{p.id, p.position, p.delta, phase};
  }
  return {};
}

}  // namespace engine
