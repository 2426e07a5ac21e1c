/*
 * Routes a frame's input events to handlers on scene objects. Process passes each pointer event to
 * Down, Move or Up, which keep one PointerRecord per pointer id from press to release. Position
 * lookups go through RaycastAll, whose sorted result lets TopHit, MouseCollider and
 * IsPointerOverInterface work from the front. The mouse-over-collider events run beside this with
 * their own state, mouseDown_ and mouseDownThisFrame_. The raycaster list and the current-system
 * pointer are shared by all EventSystem objects.
 */
#include "engine/input/event_system.h"

#include <algorithm>

#include "engine/input/colliders.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

EventSystem* g_current = nullptr;

std::vector<IPointerRaycaster*>& Raycasters() {
  static std::vector<IPointerRaycaster*> list;
  return list;
}

// The camera that sees the colliders: the main camera, else the one drawn last (on top).
Camera* EventCamera() {
  if (Camera* main = Camera::Main()) return main;
  std::vector<Camera*> all = Camera::AllCameras();
  return all.empty() ? nullptr : all.back();
}

// Gives false, leaving the ray untouched, when there is no camera or the point is outside its
// pixel rectangle. The edges count as inside; the negated test also rejects NaN coordinates.
bool CameraRay(Vector2 screenPoint, Ray& ray) {
  Camera* camera = EventCamera();
  if (camera == nullptr) return false;
  CameraView view = camera->View();
  Rect r = view.PixelRect();
  if (!(screenPoint.x >= r.x && screenPoint.x <= r.xMax() && screenPoint.y >= r.y && screenPoint.y <= r.yMax()))
    return false;
  ray = view.ScreenPointToRay(screenPoint);
  return true;
}

class Collider3DRaycaster final : public IPointerRaycaster {
 public:
  int RaycasterGroup() const override { return Colliders3D; }
  void Raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) override {
    Ray ray;
    if (!CameraRay(screenPoint, ray)) return;
    // Reports every box the ray meets, in the order they were enabled; RaycastAll sorts out which
    // is nearest.
    for (BoxCollider* c : BoxCollider::Enabled()) {
      PointerHit h;
      if (!c->Raycast(ray, h.distance, h.worldPosition)) continue;
      h.gameObject = c->GetGameObject();
      hits.push_back(h);
    }
  }
};

class Collider2DRaycaster final : public IPointerRaycaster {
 public:
  int RaycasterGroup() const override { return Colliders2D; }
  void Raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) override {
    Ray ray;
    if (!CameraRay(screenPoint, ray)) return;
    for (BoxCollider2D* c : BoxCollider2D::Enabled()) {
      PointerHit h;
      if (!c->Raycast(ray, h.distance, h.worldPosition)) continue;
      h.gameObject = c->GetGameObject();
      hits.push_back(h);
    }
  }
};

// The order of TopmostHit: lower group, then (interface) higher sorting order, then nearer.
bool Above(const RaycastResult& a, const RaycastResult& b) {
  // Sorting order counts only between two interface hits: order 5 goes before order 2 even when it
  // is farther away. Elsewhere distance alone decides within a group.
  if (a.group != b.group) return a.group < b.group;
  if (a.group == IPointerRaycaster::Interface && a.hit.sortingOrder != b.hit.sortingOrder)
    return a.hit.sortingOrder > b.hit.sortingOrder;
  return a.hit.distance < b.hit.distance;
}

}  // namespace

EventSystem::EventSystem() : previous_(g_current) { g_current = this; }

EventSystem::~EventSystem() {
  if (g_current == this) g_current = previous_;
}

EventSystem* EventSystem::Current() { return g_current; }

void EventSystem::AddRaycaster(IPointerRaycaster* raycaster) {
  auto& list = Raycasters();
  if (raycaster != nullptr && std::find(list.begin(), list.end(), raycaster) == list.end()) list.push_back(raycaster);
}

void EventSystem::RemoveRaycaster(IPointerRaycaster* raycaster) { std::erase(Raycasters(), raycaster); }

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
  static Collider3DRaycaster colliders3D;
  static Collider2DRaycaster colliders2D;
  results.clear();
  std::vector<IPointerRaycaster*> all = Raycasters();  // a raycaster may remove itself while asked
  all.push_back(&colliders3D);
  all.push_back(&colliders2D);
  std::vector<PointerHit> hits;
  for (IPointerRaycaster* r : all) {
    hits.clear();
    r->Raycast(screenPoint, hits);
    for (const PointerHit& h : hits) {
      // Dropping hits without an object lets callers use the front result's gameObject without
      // testing it.
      if (h.gameObject == nullptr) continue;
      results.push_back({r->RaycasterGroup(), h, r});
    }
  }
  // The stable sort keeps equal hits in the order found: by raycaster, then by each raycaster's
  // own order.
  std::stable_sort(results.begin(), results.end(), Above);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerState* p = InputState::Current().Pointer(pointerId < 0 ? 0 : pointerId);
  if (p == nullptr) return false;
  std::vector<RaycastResult> results;
  RaycastAll(p->position, results);
  return !results.empty();
}

bool EventSystem::IsPointerOverInterface(int pointerId) const {
  const PointerState* p = InputState::Current().Pointer(pointerId < 0 ? 0 : pointerId);
  if (p == nullptr) return false;
  std::vector<RaycastResult> results;
  RaycastAll(p->position, results);
  // Interface hits sort before colliders, so the first result alone settles it.
  return !results.empty() && results.front().group == IPointerRaycaster::Interface;
}

// Adding a record can move the vector's storage, so a reference returned earlier must not be used
// after a call that may add one.
EventSystem::PointerRecord& EventSystem::Record(int id) {
  for (PointerRecord& r : pointers_)
    if (r.id == id) return r;
  pointers_.push_back({});
  pointers_.back().id = id;
  return pointers_.back();
}

const EventSystem::PointerRecord* EventSystem::FindRecord(int id) const {
  for (const PointerRecord& r : pointers_)
    if (r.id == id) return &r;
  return nullptr;
}

GameObject* EventSystem::PressedObject(int pointerId) const {
  const PointerRecord* r = FindRecord(pointerId);
  return r != nullptr && r->pressed ? r->press.Get() : nullptr;
}

GameObject* EventSystem::DraggedObject(int pointerId) const {
  const PointerRecord* r = FindRecord(pointerId);
  return r != nullptr && r->pressed && r->dragging ? r->drag.Get() : nullptr;
}

void EventSystem::Reset() {
  // Drops the records without sending OnPointerUp or OnEndDrag. A later release finds a fresh,
  // unpressed record, and Up returns at once.
  pointers_.clear();
  mouseDown_.Reset();
  mouseDownThisFrame_ = false;
}

// On a miss only pointerEnter is cleared: worldPosition keeps its last value and *group is not
// written.
GameObject* EventSystem::TopHit(Vector2 position, PointerEventData& data, int* group) const {
  std::vector<RaycastResult> results;
  RaycastAll(position, results);
  if (results.empty()) {
    data.pointerEnter = nullptr;
    return nullptr;
  }
  data.pointerEnter = results.front().hit.gameObject;
  data.worldPosition = results.front().hit.worldPosition;
  if (group != nullptr) *group = results.front().group;
  return data.pointerEnter;
}

// Fills in the whole record before calling OnPointerDown, so a handler that asks for PressedObject
// already gets the new press.
void EventSystem::Down(PointerRecord& r, Vector2 position) {
  r.data = PointerEventData{};
  r.data.pointerId = r.id;
  r.data.position = r.data.pressPosition = position;
  r.pressed = true;
  r.dragging = false;
  r.eligibleForClick = true;
  GameObject* hit = TopHit(position, r.data);
  r.rawPress = hit;
  r.click = events::GetEventHandler<IPointerClickHandler>(hit);
  r.drag = events::GetEventHandler<IDragHandler>(hit);
  GameObject* downTarget = events::GetEventHandler<IPointerDownHandler>(hit);
  // An object with only a click handler still becomes the press, though it gets no OnPointerDown.
  r.press = downTarget != nullptr ? downTarget : r.click.Get();
  r.data.pointerPress = r.press.Get();
  if (downTarget != nullptr)
    events::Execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(r.data); });
}

void EventSystem::Move(PointerRecord& r, Vector2 position) {
  r.data.delta = position - r.data.position;
  r.data.position = position;
  // Position and delta are kept up to date for released pointers too, but hovering casts no rays
  // and calls no handlers.
  if (!r.pressed) return;
  TopHit(position, r.data);
  r.data.pointerPress = r.press.Get();
  GameObject* drag = r.drag.Get();
  if (drag == nullptr) return;
  // Measured from the press point, not the last move. With a threshold of 10 and a press at (100,
  // 100), a move to (106, 100) is 6 pixels and starts nothing; (106, 108) is exactly 10 and starts
  // the drag. That same move then also sends OnDrag below.
  if (!r.dragging && Vector2::Distance(position, r.data.pressPosition) >= dragThreshold_) {
    r.dragging = r.data.dragging = true;
    events::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(r.data); });
    // Also true when nothing took the press. When press and drag are the same object, the press
    // goes on and a click stays possible after the drag.
    if (r.press.Get() != drag) {
      // The drag takes the pointer from the press (a button inside a scroll view): no click.
      if (GameObject* press = r.press.Get())
        events::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(r.data); });
      r.eligibleForClick = false;
      r.press.Reset();
      r.data.pointerPress = nullptr;
    }
  }
  if (r.dragging) events::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(r.data); });
}

void EventSystem::Up(PointerRecord& r, Vector2 position) {
  // A release without a known press does nothing, so handlers get no unmatched OnPointerUp.
  if (!r.pressed) return;
  r.data.delta = position - r.data.position;
  r.data.position = position;
  GameObject* hit = TopHit(position, r.data);
  r.data.pointerPress = r.press.Get();
  if (GameObject* press = r.press.Get())
    events::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(r.data); });
  // Compares handlers, not hit objects: pressing one child of a button and releasing over another
  // resolves to the same button and still clicks.
  GameObject* clickNow = events::GetEventHandler<IPointerClickHandler>(hit);
  if (r.eligibleForClick && clickNow != nullptr && r.click.Get() == clickNow)
    events::Execute<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(r.data); });
  if (r.dragging) {
    if (GameObject* drag = r.drag.Get())
      events::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(r.data); });
  }
  // Cleared only after the handlers have run, so during OnPointerUp, OnPointerClick and OnEndDrag
  // the record still shows the press and drag.
  r.pressed = r.dragging = r.eligibleForClick = false;
  r.data.dragging = false;
  r.press.Reset();
  r.rawPress.Reset();
  r.click.Reset();
  r.drag.Reset();
}

// Walks the hits from the top. An interface hit ends the search when the interface blocks the
// mouse, else it is skipped. The collider's own object is returned, with no search through its
// parents.
GameObject* EventSystem::MouseCollider(Vector2 position) const {
  std::vector<RaycastResult> results;
  RaycastAll(position, results);
  for (const RaycastResult& r : results) {
    if (r.group == IPointerRaycaster::Interface) {
      if (interfaceBlocksMouse_) return nullptr;
      continue;
    }
    return r.hit.gameObject;
  }
  return nullptr;
}

namespace {
// Execute ignores a null or inactive object, so callers may pass a miss straight in.
template <class F>
void SendMouse(GameObject* go, F&& f) {
  events::Execute<IMouseEventHandler>(go, std::forward<F>(f));
}
}  // namespace

void EventSystem::Process(const InputState& input) {
  mouseDownThisFrame_ = false;
  for (const InputEvent& e : input.FrameEvents()) {
    switch (e.type) {
      case InputEvent::Type::PointerDown: {
        PointerRecord& r = Record(e.pointerId);
        if (r.pressed) Up(r, r.data.position);  // a second press without a release: end the first
        // On a press the mouse-over-collider event goes out before OnPointerDown; on a release it
        // follows the pointer handlers.
        if (e.pointerId == 0) {
          GameObject* hit = MouseCollider(e.position);
          mouseDown_ = hit;
          mouseDownThisFrame_ = true;
          SendMouse(hit, [](IMouseEventHandler& h) { h.OnMouseDown(); });
        }
        Down(Record(e.pointerId), e.position);  // handlers may have made records: look it up again
        break;
      }
      case InputEvent::Type::PointerMove:
        Move(Record(e.pointerId), e.position);
        break;
      case InputEvent::Type::PointerUp: {
        Up(Record(e.pointerId), e.position);
        if (e.pointerId == 0) {
          if (GameObject* down = mouseDown_.Get()) {
            // The collider is looked up again after Up, so it reflects what those handlers
            // changed. OnMouseUp follows wherever the release happened.
            if (MouseCollider(e.position) == down) SendMouse(down, [](IMouseEventHandler& h) { h.OnMouseUpAsButton(); });
            SendMouse(down, [](IMouseEventHandler& h) { h.OnMouseUp(); });
          }
          mouseDown_.Reset();
          mouseDownThisFrame_ = false;
        }
        break;
      }
      case InputEvent::Type::KeyDown:
      case InputEvent::Type::KeyUp:
        break;
    }
  }
  // Held, and pressed in an earlier frame: dragged every frame.
  const PointerState* mouse = input.Pointer(0);
  // The flag holds back OnMouseDrag in the frame of the press; Process clears it at the start of
  // the next one.
  if (!mouseDownThisFrame_ && mouse != nullptr && mouse->pressed) {
    if (GameObject* down = mouseDown_.Get()) SendMouse(down, [](IMouseEventHandler& h) { h.OnMouseDrag(); });
  }
  // Forget released pointers other than the mouse (finger ids are reused).
  std::erase_if(pointers_, [](const PointerRecord& r) { return !r.pressed && r.id != 0; });
}

}  // namespace engine
