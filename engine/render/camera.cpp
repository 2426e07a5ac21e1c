/*
 * Keeps a process-wide list of enabled cameras and turns a component's settings into what
 * Graphics::Render needs. OnEnable and OnDisable maintain the list, and AllCameras hands out a
 * sorted copy that the tag lookups walk. View() is rebuilt on each call from the transform and the
 * current target size, so nothing has to be told when either changes.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/render/graphics_device.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}
uint64_t g_enableCounter = 0;
}  // namespace

Camera::~Camera() {
  auto& c = Cameras();
  // Removes the pointer even if OnDisable did not run, so the list cannot keep a dangling camera.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void Camera::OnEnable() {
  auto& c = Cameras();
  if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
  // Enabling again takes a new number, which moves the camera behind others of equal depth.
  enableOrder_ = ++g_enableCounter;
}

void Camera::OnDisable() {
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<Camera*> Camera::AllCameras() {
  // Sorting a copy leaves the shared list in enabling order and lets callers enable or disable
  // cameras while they walk the result.
  std::vector<Camera*> out = Cameras();
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
    return a->enableOrder_ < b->enableOrder_;
  });
  return out;
}

Camera* Camera::FindByTag(std::string_view tag) {
  for (Camera* c : AllCameras())
    if (c->CompareTag(tag)) return c;
  return nullptr;
}

Camera* Camera::Main() { return FindByTag("MainCamera"); }

Vector2 Camera::TargetSize() const {
  if (target_) return {static_cast<float>(target_->Width()), static_cast<float>(target_->Height())};
  if (auto active = RenderTexture::Active())
    return {static_cast<float>(active->Width()), static_cast<float>(active->Height())};
  if (auto* dev = GraphicsDevice::Current())
    return {static_cast<float>(dev->PixelWidth()), static_cast<float>(dev->PixelHeight())};
  // With no target and no device, a fixed portrait size keeps the view math usable.
  return {540, 960};
}

engine::Rect Camera::PixelRect() const {
  Vector2 s = TargetSize();
  // Clamps the edges, not the size: x = -0.25 with width 0.5 gives edges 0 and 0.25, so a quarter
  // of the target remains.
  float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect_.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect_.yMax(), 0.0f, 1.0f);
  return {x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y};
}

CameraView Camera::View() const {
  CameraView v = view_;
  if (Transform* t = GetTransform()) {
    // The transform overrides the pose in the copy; its scale is not used.
    v.SetPosition(t->Position());
    v.SetRotation(t->Rotation());
  }
  v.SetPixelRect(PixelRect());
  return v;
}

std::array<Vector3, 4> Camera::CalculateFrustumCorners(engine::Rect viewport, float z, MonoOrStereoscopicEye) const {
  return View().CalculateFrustumCorners(viewport, z);
}

void Camera::CalculateFrustumCorners(engine::Rect viewport, float z, MonoOrStereoscopicEye eye, Vector3 out[4]) const {
  auto c = CalculateFrustumCorners(viewport, z, eye);
  std::copy(c.begin(), c.end(), out);
}

void Camera::CollectDraws(DrawList& list) const {
  // A snapshot: a renderer's Collect must not be able to invalidate the walk.
  std::vector<Renderer*> renderers = Renderer::AllEnabled();
  for (Renderer* r : renderers) {
    GameObject* go = r->GetGameObject();
    if (!go || !go->ActiveInHierarchy() || !r->Enabled()) continue;
    int layer = go->Layer();
    // Layers outside 0..31 have no mask bit, and shifting by them would be undefined, so they skip
    // the test and are drawn.
    if (layer >= 0 && layer < 32 && !(cullingMask_ & (1u << layer))) continue;
    r->Collect(list, *this);
  }
}

void Camera::Render() {
  DrawList list;
  CollectDraws(list);
  RenderTargetInfo info;
  info.target = target_.get();
  info.clear = clearFlags_;
  info.clearColor = background_;
  Graphics::Render(View(), list, info);
}

}  // namespace engine
