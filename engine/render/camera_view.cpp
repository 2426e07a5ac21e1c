/*
 * Converts points between screen, viewport and world space, and builds the matching matrices, from
 * one pose, projection and pixel rectangle. HalfExtentsAt is the shared step: it gives the half
 * width and height of the view at a depth, which the conversions and frustum corners scale by.
 * Nothing is cached, so a changed setting takes effect on the next call.
 */
#include "engine/render/camera_view.h"

#include <cmath>

namespace engine {

float CameraView::Aspect() const {
  if (aspectSet_) return aspect_;
  // The default 540 by 960 rectangle gives 0.5625; an empty height gives 1 rather than a division
  // by zero.
  return pixelRect_.height > 0 ? pixelRect_.width / pixelRect_.height : 1.0f;
}

Matrix4x4 CameraView::CameraToWorldMatrix() const { return Matrix4x4::TRS(position_, rotation_, Vector3::One()); }

Matrix4x4 CameraView::WorldToCameraMatrix() const {
  // Inverse of a rigid transform: rotate back, then undo the translation.
  Matrix4x4 r = Matrix4x4::Rotate(rotation_.Inverse());
  // The translation applies first, as the rightmost factor, and the inverse rotation second.
  return r * Matrix4x4::Translate(-position_);
}

Matrix4x4 CameraView::ProjectionMatrix() const {
  float a = Aspect();
  if (orthographic_) {
    // A size of 5 at aspect 0.5625 spans -5..5 vertically and -2.8125..2.8125 horizontally.
    float h = orthographicSize_, w = orthographicSize_ * a;
    return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, a, near_, far_);
}

Vector2 CameraView::HalfExtentsAt(float z) const {
  float a = Aspect();
  if (orthographic_) return {orthographicSize_ * a, orthographicSize_};
  // Half the vertical angle gives half the height: 60 degrees at z = 10 gives about 5.77.
  float h = z * std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
  return {h * a, h};
}

std::array<Vector3, 4> CameraView::CalculateFrustumCorners(Rect viewport, float z) const {
  Vector2 he = HalfExtentsAt(z);
  // Maps 0..1 to -1..1 before scaling, so 0.5 lands on the forward axis.
  auto corner = [&](float vx, float vy) { return Vector3{(2.0f * vx - 1.0f) * he.x, (2.0f * vy - 1.0f) * he.y, z}; };
  return {corner(viewport.xMin(), viewport.yMin()), corner(viewport.xMin(), viewport.yMax()),
          corner(viewport.xMax(), viewport.yMax()), corner(viewport.xMax(), viewport.yMin())};
}

Vector3 CameraView::ScreenToViewportPoint(Vector3 p) const {
  float w = pixelRect_.width > 0 ? pixelRect_.width : 1.0f;
  float h = pixelRect_.height > 0 ? pixelRect_.height : 1.0f;
  return {(p.x - pixelRect_.x) / w, (p.y - pixelRect_.y) / h, p.z};
}

Vector3 CameraView::ViewportToScreenPoint(Vector3 p) const {
  return {pixelRect_.x + p.x * pixelRect_.width, pixelRect_.y + p.y * pixelRect_.height, p.z};
}

Vector3 CameraView::ViewportToWorldPoint(Vector3 p) const {
  Vector2 he = HalfExtentsAt(p.z);
  Vector3 local{(2.0f * p.x - 1.0f) * he.x, (2.0f * p.y - 1.0f) * he.y, p.z};
  return position_ + rotation_ * local;
}

Vector3 CameraView::WorldToViewportPoint(Vector3 p) const {
  // Undoes the pose in the reverse order of ViewportToWorldPoint: subtract the position, then
  // rotate back.
  Vector3 local = rotation_.Inverse() * (p - position_);
  Vector2 he = HalfExtentsAt(local.z);
  // A point in the eye plane of a perspective camera has no finite projection; report the centre
  // rather than dividing by zero.
  float vx = he.x != 0 ? local.x / he.x : 0.0f;
  float vy = he.y != 0 ? local.y / he.y : 0.0f;
  return {vx * 0.5f + 0.5f, vy * 0.5f + 0.5f, local.z};
}

Ray CameraView::ViewportPointToRay(Vector2 p) const {
  Vector3 origin = ViewportToWorldPoint({p.x, p.y, near_});
  Vector3 dir = orthographic_ ? Forward() : (origin - position_).Normalized();
  // With a near distance of 0 a perspective origin coincides with the eye and gives no direction,
  // so forward is used.
  if (dir.SqrMagnitude() == 0) dir = Forward();
  return {origin, dir};
}

}  // namespace engine
