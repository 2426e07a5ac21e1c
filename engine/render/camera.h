// The Camera component: a CameraView fed from its object's transform and its render target.
//
// Every enabled camera of an active object is drawn each frame by the RenderSystem, in increasing
// Depth() order (cameras of equal depth in the order they were enabled), into its target texture or
// the screen. Camera::Main() is the first such camera tagged "MainCamera"; FindByTag finds others
// (for example "UICamera").
//
// Screen points are pixels of the camera's target with the origin at the bottom-left (see
// camera_view.h); Rect() is the normalised part of the target it draws into.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera_view.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"

namespace engine {

enum class MonoOrStereoscopicEye : uint8_t { Left, Right, Mono };

class Camera final : public Component {
 public:
  ~Camera() override;

  static Camera* Main();
  // The first enabled camera on an active object with this tag, or nullptr.
  static Camera* FindByTag(std::string_view tag);
  // Enabled cameras of active objects, by depth.
  static std::vector<Camera*> AllCameras();

  bool Orthographic() const { return view_.Orthographic(); }
  void SetOrthographic(bool on) { view_.SetOrthographic(on); }
  float OrthographicSize() const { return view_.OrthographicSize(); }
  void SetOrthographicSize(float s) { view_.SetOrthographicSize(s); }
  float FieldOfView() const { return view_.FieldOfView(); }
  void SetFieldOfView(float degrees) { view_.SetFieldOfView(degrees); }
  float NearClipPlane() const { return view_.NearClipPlane(); }
  void SetNearClipPlane(float n) { view_.SetNearClipPlane(n); }
  float FarClipPlane() const { return view_.FarClipPlane(); }
  void SetFarClipPlane(float f) { view_.SetFarClipPlane(f); }
  float Aspect() const { return View().Aspect(); }
  void SetAspect(float a) { view_.SetAspect(a); }
  void ResetAspect() { view_.ResetAspect(); }

  float Depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  ClearFlags GetClearFlags() const { return clearFlags_; }
  void SetClearFlags(ClearFlags f) { clearFlags_ = f; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  // Bit i set: draws renderers on layer i. All layers by default.
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  const RenderTexturePtr& TargetTexture() const { return target_; }
  void SetTargetTexture(RenderTexturePtr t) { target_ = std::move(t); }
  // Normalised viewport within the target, (0, 0, 1, 1) by default.
  engine::Rect GetRect() const { return rect_; }
  void SetRect(engine::Rect r) { rect_ = r; }
  engine::Rect PixelRect() const;
  int PixelWidth() const { return static_cast<int>(PixelRect().width); }
  int PixelHeight() const { return static_cast<int>(PixelRect().height); }

  // The view as of now (transform, projection, pixel rectangle).
  CameraView View() const;

  std::array<Vector3, 4> CalculateFrustumCorners(engine::Rect viewport, float z,
                                                 MonoOrStereoscopicEye eye = MonoOrStereoscopicEye::Mono) const;
  void CalculateFrustumCorners(engine::Rect viewport, float z, MonoOrStereoscopicEye eye, Vector3 out[4]) const;
  Vector3 ScreenToWorldPoint(Vector3 p) const { return View().ScreenToWorldPoint(p); }
  Vector3 WorldToScreenPoint(Vector3 p) const { return View().WorldToScreenPoint(p); }
  Vector3 ScreenToViewportPoint(Vector3 p) const { return View().ScreenToViewportPoint(p); }
  Vector3 ViewportToScreenPoint(Vector3 p) const { return View().ViewportToScreenPoint(p); }
  Vector3 ViewportToWorldPoint(Vector3 p) const { return View().ViewportToWorldPoint(p); }
  Vector3 WorldToViewportPoint(Vector3 p) const { return View().WorldToViewportPoint(p); }
  Ray ScreenPointToRay(Vector2 p) const { return View().ScreenPointToRay(p); }
  Ray ViewportPointToRay(Vector2 p) const { return View().ViewportPointToRay(p); }

  // Draws this camera once, now, into its target texture or else the active render target.
  void Render();
  // The draws this camera would make now (every enabled renderer it sees).
  void CollectDraws(DrawList& list) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Size of what it draws into: its target, the active target, or the screen.
  Vector2 TargetSize() const;

  mutable CameraView view_;
  float depth_ = 0;
  ClearFlags clearFlags_ = ClearFlags::SolidColor;
  Color background_{0.19f, 0.3f, 0.47f, 1};
  uint32_t cullingMask_ = 0xFFFFFFFFu;
  RenderTexturePtr target_;
  engine::Rect rect_{0, 0, 1, 1};
  uint64_t enableOrder_ = 0;
};

}  // namespace engine
