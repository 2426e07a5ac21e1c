/*
 * Converts anchors, pivot, anchored position and size delta into a local position, and back again.
 * Setters store their value and run ApplyPlacement, which writes the local position and, when the
 * rectangle itself changed, passes the update down to RectTransform children. A local position set
 * from elsewhere arrives through OnTransformChanged and is turned into a new anchored position;
 * placing_ keeps the two directions apart. The utility functions at the end map screen points into
 * a rectangle's local space.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/render/camera.h"

namespace engine {

namespace {
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

RectTransform::RectTransform() = default;

engine::Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(Parent())) return p->GetRect();
  return {};
}

// Nothing is cached: each call climbs through the RectTransform ancestors. With a 400-wide parent,
// anchors 0 to 1, delta -20 and pivot 0.5, the width is 380 and x is -190.
engine::Rect RectTransform::GetRect() const {
  engine::Rect parent = ParentRect();
  Vector2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// For a parent spanning x -200 to 200, anchors 0.25 to 0.75 and pivot 0, the reference x is -200 +
// 400 * 0.25 = -100.
Vector2 RectTransform::AnchorReference(const engine::Rect& parent) const {
  Vector2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
  return {parent.x + parent.width * a.x, parent.y + parent.height * a.y};
}

void RectTransform::ApplyPlacement() {
  Vector2 ref = AnchorReference(ParentRect());
  Vector3 lp = LocalPosition();
  Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
  // Writes only on a real change, and keeps z, which anchoring does not control.
  if (want.x != lp.x || want.y != lp.y) {
    placing_ = true;
    SetLocalPosition(want);
    placing_ = false;
  }
  // Needed even when the position stayed put, since a new size can change the rectangle without
  // moving the pivot.
  PlaceChildren();
}

void RectTransform::PlaceChildren() {
  engine::Rect r = GetRect();
  // Children are placed against this rectangle alone, so an equal one ends the downward pass here.
  // A mere move needs no work below, as local positions are relative to the parent.
  if (r == lastRect_) return;
  lastRect_ = r;
  for (int i = 0; i < ChildCount(); ++i) {
    if (auto* c = dynamic_cast<RectTransform*>(GetChild(i))) c->ApplyPlacement();
  }
}

// The inverse of ApplyPlacement. It does not write the local position, so it cannot trigger
// another round of updates.
void RectTransform::AnchoredFromLocal() {
  Vector2 ref = AnchorReference(ParentRect());
  Vector3 lp = LocalPosition();
  anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::Changed() { ApplyPlacement(); }

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Changed();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Changed();
}
// Both anchors are stored before the single update, so children are not placed against a
// half-changed rectangle.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}

void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Changed();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  ApplyPlacement();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Changed();
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

// Moves the lower-left corner while the upper-right one stays. With delta 100, pivot 0.5 and
// anchored position 0 the offsets are -50 and 50; setting the minimum to -30 gives delta 80 and
// position 10, so the maximum is still 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - OffsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2::Scale(offset, Vector2::One() - pivot_);
  Changed();
}

// The mirror case: the lower-left corner stays, so the pivot moves by its own fraction of the
// growth.
void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - OffsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  Changed();
}

// Solves the size formula of GetRect for the delta: size 300 in a 400-wide parent with anchors 0
// to 1 stores -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  engine::Rect parent = ParentRect();
  if (axis == Axis::Horizontal) sizeDelta_.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
  else sizeDelta_.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
  Changed();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  engine::Rect r = GetRect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto c = GetLocalCorners();
  const Matrix4x4& m = LocalToWorldMatrix();
  for (auto& p : c) p = m.MultiplyPoint3x4(p);
  return c;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  auto c = GetWorldCorners();
  for (int i = 0; i < 4; ++i) out[i] = c[i];
}

void RectTransform::OnTransformParentChanged() {
  // The local position already holds the place the re-parent kept (or the old local one); the
  // anchored position is read from it against the new parent's rectangle.
  AnchoredFromLocal();
  // Forgetting the last rectangle makes PlaceChildren treat a non-empty one as changed, even if it
  // equals the one used under the old parent.
  lastRect_ = {};
  PlaceChildren();
}

void RectTransform::OnTransformChanged() {
  // Without this test our own write would be read back, and float rounding could make the anchored
  // position drift from the value that was set.
  if (!placing_) AnchoredFromLocal();
}

void RectTransform::OnTransformChildrenChanged() {
  // A new child starts at its anchored place in this rectangle.
  for (int i = 0; i < ChildCount(); ++i) {
    // Calls the children directly because this rectangle has not changed, so PlaceChildren would
    // return early and miss the newcomer.
    if (auto* c = dynamic_cast<RectTransform*>(GetChild(i))) c->ApplyPlacement();
  }
}

// ---- RectTransformUtility ----

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                               const Camera* /*camera*/, Vector2& localPoint) {
  if (rect == nullptr) return false;
  const Matrix4x4& m = rect->LocalToWorldMatrix();
  // Solve the 2D part: canvases lie in the x-y plane of screen pixels.
  float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
  // A zero scale on x or y collapses the plane and makes the determinant 0. The function then
  // returns false and leaves localPoint untouched.
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  float px = screenPoint.x - m(0, 3), py = screenPoint.y - m(1, 3);
  // Applies the inverse of the 2x2 part after removing the translation. With scale 2 and origin
  // (100, 50), screen point (120, 60) becomes (10, 5).
  localPoint = {(d * px - b * py) / det, (-c * px + a * py) / det};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  engine::Rect r = rect->GetRect();
  // Testing in local space makes this work for rotated and scaled rectangles. All four edges are
  // inclusive, so a point on a border shared by two rectangles is inside both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (camera != nullptr) {
    Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
  }
  return {worldPoint.x, worldPoint.y};
}

}  // namespace engine
