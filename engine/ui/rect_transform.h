// RectTransform: a transform that also has a rectangle, placed inside its parent's rectangle.
//
// Placement rules (all in the parent's local space, x right, y up):
//  - The anchors (AnchorMin, AnchorMax) are fractions of the parent's rectangle. When they are
//    equal the rectangle has a fixed size (SizeDelta); when they differ on an axis the rectangle
//    stretches with the parent on that axis and SizeDelta is added to the anchored span
//    (size = parent size × (max − min) + sizeDelta).
//  - The pivot is a fraction of this rectangle; it is the point that sits at the local position, the
//    centre of scale and rotation.
//  - AnchoredPosition is where the pivot is, relative to the anchor reference point: the point that
//    lies between the anchors at the pivot's fractions.
//  - GetRect() is the rectangle in this transform's own local space: (−pivot × size, size).
// A parent that is a plain Transform has an empty rectangle at its origin.
//
// The anchored values are the source of truth: the local position's x and y follow from them and
// from the parent's rectangle. Setting the local position (a tween, a re-parent that keeps the world
// place) moves the anchored position to match, so the two stay in agreement.
#pragma once

#include <array>

#include "engine/core/core.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis : uint8_t { Horizontal, Vertical };
  enum class Edge : uint8_t { Left, Right, Top, Bottom };

  RectTransform();

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 Pivot() const { return pivot_; }
  // The anchored position is kept, so the rectangle moves around its new pivot.
  void SetPivot(Vector2 v);
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v);
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v);
  // Corners of the rectangle relative to the anchors (lower-left and upper-right).
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 v);
  // Sets the size along one axis, keeping the current anchors (changes SizeDelta on that axis).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in local space.
  engine::Rect GetRect() const;
  Vector2 Size() const { return GetRect().size(); }
  // Corners in local or world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;
  void GetWorldCorners(Vector3 out[4]) const;

  // The parent's rectangle (empty when the parent is no RectTransform).
  engine::Rect ParentRect() const;
  // Recomputes the local position from the anchored values (the layout pass calls it).
  void ApplyPlacement();

 protected:
  void OnTransformParentChanged() override;
  void OnTransformChanged() override;
  void OnTransformChildrenChanged() override;

 private:
  Vector2 AnchorReference(const engine::Rect& parent) const;
  void AnchoredFromLocal();
  void PlaceChildren();
  void Changed();  // own anchors, size or pivot changed

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100.0f, 100.0f};
  bool placing_ = false;      // inside our own SetLocalPosition
  engine::Rect lastRect_{};   // what the children were last placed against
};

// Screen point conversions for rectangles drawn by a canvas. Canvases lay out in screen pixels,
// so the camera is accepted for symmetry with screen-space-camera canvases and not needed.
struct RectTransformUtility {
  // The screen point in `rect`'s local space; false when the rectangle cannot be inverted.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const class Camera* camera, Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                           const class Camera* camera = nullptr);
  // A world point as a screen point: through the camera when there is one, else its x and y (canvas
  // space is screen pixels).
  static Vector2 WorldToScreenPoint(const class Camera* camera, Vector3 worldPoint);
};

}  // namespace engine
