// Camera math without any scene object: a pose (position and rotation in world space), a
// projection (orthographic or perspective) and the pixel rectangle it draws into. The Camera
// component feeds its transform into one of these; tests and tools use it directly.
//
// Conventions:
//  - World and camera space are left-handed: +x right, +y up, +z forward. Camera space is the
//    camera's local space, so a point in front of the camera has a positive z.
//  - Screen points are in pixels of the render target with the origin at the BOTTOM-LEFT corner
//    (y grows upwards). A window's mouse position (top-left origin, in points) must be flipped and
//    scaled by the device scale before it is used here.
//  - Viewport points are 0..1 over the camera's pixel rectangle, (0, 0) bottom-left.
//  - The z of a screen or viewport point is a distance along the camera's forward axis in world
//    units (a depth in camera space), both going in and coming out.
#pragma once

#include <array>

#include "engine/math/math.h"

namespace engine {

class CameraView {
 public:
  // Pose.
  Vector3 Position() const { return position_; }
  void SetPosition(Vector3 p) { position_ = p; }
  Quaternion Rotation() const { return rotation_; }
  void SetRotation(Quaternion q) { rotation_ = q.Normalized(); }
  Vector3 Forward() const { return rotation_ * Vector3::Forward(); }

  // Projection.
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float OrthographicSize() const { return orthographicSize_; }  // half the view height
  void SetOrthographicSize(float s) { orthographicSize_ = s; }
  float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float n) { near_ = n; }
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float f) { far_ = f; }
  // Width over height. Follows the pixel rectangle until set; ResetAspect() makes it follow again.
  float Aspect() const;
  void SetAspect(float a) { aspect_ = a; aspectSet_ = true; }
  void ResetAspect() { aspectSet_ = false; }

  // Where it draws, in target pixels (bottom-left origin).
  Rect PixelRect() const { return pixelRect_; }
  void SetPixelRect(Rect r) { pixelRect_ = r; }
  float PixelWidth() const { return pixelRect_.width; }
  float PixelHeight() const { return pixelRect_.height; }

  // Matrices (column-major, OpenGL clip space).
  Matrix4x4 CameraToWorldMatrix() const;
  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const;
  Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

  // The four corners of the view volume at camera-space depth `z`, over `viewport` (0..1, usually
  // (0, 0, 1, 1)), in camera space, in the order bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> CalculateFrustumCorners(Rect viewport, float z) const;

  // Conversions (see the conventions above).
  Vector3 ScreenToViewportPoint(Vector3 p) const;
  Vector3 ViewportToScreenPoint(Vector3 p) const;
  Vector3 ViewportToWorldPoint(Vector3 p) const;
  Vector3 WorldToViewportPoint(Vector3 p) const;
  Vector3 ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }
  Vector3 WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }
  // A ray from the near plane through the point: for a perspective camera it starts on the near
  // plane and points away from the eye; for an orthographic one it runs along the forward axis.
  Ray ViewportPointToRay(Vector2 p) const;
  Ray ScreenPointToRay(Vector2 p) const { return ViewportPointToRay(Vector2(ScreenToViewportPoint(Vector3(p)))); }

 private:
  // Half extents of the view at camera depth z (orthographic: independent of z).
  Vector2 HalfExtentsAt(float z) const;

  Vector3 position_;
  Quaternion rotation_;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float aspect_ = 1.0f;
  bool aspectSet_ = false;
  Rect pixelRect_{0, 0, 540, 960};
};

}  // namespace engine
