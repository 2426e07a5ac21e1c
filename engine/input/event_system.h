// The event system: turns each frame's pointer events into handler calls on scene objects.
//
// Hits. Every raycaster is asked at the pointer's screen point: the ones added with AddRaycaster
// (the user interface adds one) and the two built in for colliders. The 3D one casts the main
// camera's screen-point ray (Camera::Main(), else the camera drawn last) against every BoxCollider
// and takes the nearest; the 2D one meets each BoxCollider2D's plane with the same ray. Hits are
// ordered as TopmostHit does: interface first, then 3D colliders, then 2D colliders.
//
// Handlers. An event goes to the nearest object, from the hit object up through its parents, that
// has an enabled component implementing the event's interface; every such component of that object
// gets it, in component order. So a child without handlers (a model under the object that carries
// the script) passes its hits up.
//
// Per pointer (mouse = 0, fingers 1, 2, ...), each event of the frame in order:
//   down  OnPointerDown to the handler of the hit. The object that took it (or, when none did, the
//         click handler of the hit) is the press; the click and drag handlers of the hit are noted.
//   move  while held: once the pointer has moved DragThreshold() pixels from where it went down,
//         OnBeginDrag and from then on OnDrag for every move, to the drag object noted at the press,
//         wherever the pointer now is. When the drag object is not the press object (a button in a
//         scroll view), the press ends there: OnPointerUp to it and no click.
//   up    OnPointerUp to the press object; OnPointerClick when the click handler under the pointer
//         now is the one noted at the press; OnEndDrag when a drag began.
// Pointers are independent: two fingers may press and drag two objects at once.
//
// Mouse-over-collider events (the mouse, pointer 0, only), for components implementing
// IMouseEventHandler on the hit collider's own object: OnMouseDown when it goes down on a collider,
// OnMouseDrag in every later frame while it stays down (also when it has left the collider),
// OnMouseUpAsButton when it is released over the same collider, then OnMouseUp. An interface element
// over the collider takes the press (SetInterfaceBlocksMouseEvents(false) lets it through).
//
// Main thread only.
#pragma once

#include <exception>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/pointer_events.h"

namespace engine {

// Mouse-over-collider hooks; override the ones needed.
class IMouseEventHandler {
 public:
  virtual ~IMouseEventHandler() = default;
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseUpAsButton() {}
};

struct RaycastResult {
  int group = IPointerRaycaster::Interface;
  PointerHit hit;
  IPointerRaycaster* raycaster = nullptr;
};

class EventSystem {
 public:
  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the running input system (the latest made that still lives), or nullptr.
  static EventSystem* Current();

  // Raycasters known to every event system; a raycaster removes itself before it goes away.
  static void AddRaycaster(IPointerRaycaster* raycaster);
  static void RemoveRaycaster(IPointerRaycaster* raycaster);

  // Every hit at a screen point, topmost first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
  // The same for a pointer's record (its position).
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    RaycastAll(eventData.position, results);
  }
  // True when anything any raycaster sees (interface or collider) lies under the pointer's current
  // position. -1 means the mouse, as 0 does. False for a pointer that is not known this frame.
  bool IsPointerOverGameObject(int pointerId = 0) const;
  // The same, interface elements only.
  bool IsPointerOverInterface(int pointerId = 0) const;

  // Routes the frame's events (what InputState::BeginFrame applied) to the handlers.
  void Process(const InputState& input);
  // Forgets every press (their objects get no further events).
  void Reset();

  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
  bool InterfaceBlocksMouseEvents() const { return interfaceBlocksMouse_; }
  void SetInterfaceBlocksMouseEvents(bool on) { interfaceBlocksMouse_ = on; }

  // The object a pointer's press went to (nullptr when none or the pointer is up).
  GameObject* PressedObject(int pointerId) const;
  // The object a pointer is dragging (nullptr when no drag began).
  GameObject* DraggedObject(int pointerId) const;

 private:
  struct PointerRecord {
    int id = 0;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    PointerEventData data;
    Ref<GameObject> press, rawPress, click, drag;
  };
  PointerRecord& Record(int id);
  const PointerRecord* FindRecord(int id) const;
  GameObject* TopHit(Vector2 position, PointerEventData& data, int* group = nullptr) const;
  void Down(PointerRecord& r, Vector2 position);
  void Move(PointerRecord& r, Vector2 position);
  void Up(PointerRecord& r, Vector2 position);
  GameObject* MouseCollider(Vector2 position) const;

  std::vector<PointerRecord> pointers_;
  float dragThreshold_ = 10.0f;
  bool interfaceBlocksMouse_ = true;
  Ref<GameObject> mouseDown_;
  bool mouseDownThisFrame_ = false;
  EventSystem* previous_ = nullptr;
};

// Handler lookup, as the event system does it (also for components that forward events).
namespace events {
// The nearest object from `go` up through its parents with an enabled component implementing T.
template <class T>
GameObject* GetEventHandler(GameObject* go) {
  for (; go != nullptr; go = go->GetTransform()->Parent() ? go->GetTransform()->Parent()->GetGameObject() : nullptr) {
    if (!go->ActiveInHierarchy()) continue;
    for (size_t i = 0; i < go->ComponentCount(); ++i) {
      Component* c = go->GetComponentAt(i);
      if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c) != nullptr) return go;
    }
  }
  return nullptr;
}
// Calls `f(T&)` on every enabled component of `go` implementing T; true when there was one. A
// handler that throws is logged and the others still run, so a pointer's press, click and drag
// always come to their end.
template <class T, class F>
bool Execute(GameObject* go, F&& f) {
  if (go == nullptr || !go->ActiveInHierarchy()) return false;
  std::vector<Ref<Component>> targets;
  for (size_t i = 0; i < go->ComponentCount(); ++i) {
    Component* c = go->GetComponentAt(i);
    if (c->IsActiveAndEnabled() && dynamic_cast<T*>(c) != nullptr) targets.emplace_back(c);
  }
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.Get();
    if (c == nullptr || !c->IsActiveAndEnabled()) continue;
    try {
      f(*dynamic_cast<T*>(c));
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  return !targets.empty();
}
// Execute on the handler found by GetEventHandler; gives that object or nullptr.
template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
  GameObject* target = GetEventHandler<T>(go);
  if (target != nullptr) Execute<T>(target, std::forward<F>(f));
  return target;
}
}  // namespace events

}  // namespace engine
