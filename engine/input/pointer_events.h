// Pointer events for components: the data handed to handlers and the handler interfaces. A
// component that implements one of these gets the event when its object is the topmost hit of the
// pointer (interface elements first, then 3D box colliders through the camera, then 2D colliders);
// a drag keeps going to the object the press started on.
#pragma once

#include <vector>

#include "engine/math/math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, origin bottom-left
  Vector2 delta;          // movement since the last event of this pointer
  Vector2 pressPosition;  // where the pointer went down
  GameObject* pointerPress = nullptr;  // the object the press went to (valid for this call only)
  GameObject* pointerEnter = nullptr;  // the object under the pointer now, if any
  Vector3 worldPosition;  // where the ray met the hit object
  bool dragging = false;
  bool used = false;  // a handler may mark the event as taken
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// Where a screen point meets something that can take pointer events.
struct PointerHit {
  GameObject* gameObject = nullptr;
  float distance = 0;  // along the camera ray; interface hits use their draw order instead
  Vector3 worldPosition;
  int sortingOrder = 0;  // interface elements: higher is nearer the viewer
};

// A source of hits: the user interface implements one, the collider raycasters are the others.
// Raycasters are asked in order of Group(); within a group the nearest hit wins.
class IPointerRaycaster {
 public:
  enum Group { Interface = 0, Colliders3D = 1, Colliders2D = 2 };
  virtual ~IPointerRaycaster() = default;
  virtual int RaycasterGroup() const = 0;
  // Every hit at `screenPoint`, in any order.
  virtual void Raycast(Vector2 screenPoint, std::vector<PointerHit>& hits) = 0;
};

// Orders hits: lower group first, then (interface) higher sorting order, then nearer distance.
// Gives the index of the topmost hit or -1.
int TopmostHit(const std::vector<std::pair<int, PointerHit>>& groupedHits);

// Ray against a box collider: `center` and `size` in the object's local space, placed in the world
// by `localToWorld`. On a hit gives the world distance along the ray and the world point.
bool RaycastBox(const Ray& ray, const Matrix4x4& localToWorld, Vector3 center, Vector3 size, float& distance,
                Vector3& point);
// Ray against a 2D box collider (size and offset in the object's x-y plane, flat in z): the ray
// meets the object's plane, and the point must lie inside the rectangle.
bool RaycastBox2D(const Ray& ray, const Matrix4x4& localToWorld, Vector2 offset, Vector2 size, float& distance,
                  Vector3& point);

}  // namespace engine
