/*
 * Places the camera once, in Start: the background's mesh bounds are taken to world space, their
 * half-sizes give the distance for the fit, and only the camera's z is replaced. Without a camera,
 * a mesh or a screen size above 0, nothing moves.
 */
#include "game/foundation/camera_bg.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

bool CameraBg::RendererBounds(const engine::GameObject* object, engine::Bounds& out) {
  if (object == nullptr || object->GetComponent<engine::MeshRenderer>() == nullptr) return false;
  const engine::MeshFilter* filter = object->GetComponent<engine::MeshFilter>();
  if (filter == nullptr || !filter->SharedMesh()) return false;
  const engine::Bounds local = filter->SharedMesh()->GetBounds();
  const engine::Transform* t = object->GetTransform();
  const engine::Vector3 lo = local.min(), hi = local.max();
  bool first = true;
  // All eight corners are transformed, since rotation can make any of them the extreme one; bits
  // 0, 1 and 2 of i pick hi or lo on x, y and z.
  for (int i = 0; i < 8; ++i) {
    const engine::Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const engine::Vector3 w = t->TransformPoint(corner);
    if (first) {
      out = engine::Bounds(w, engine::Vector3::Zero());
      first = false;
    } else {
      out.Encapsulate(w);
    }
  }
  return true;
}

// The larger of the two distances wins. Extents (8, 5) at 90 degrees on 1600 x 800: height needs 5
// / 1 = 5, width 8 / 2 = 4, so z = 0.5 - 5 = -4.5.
float CameraBg::FitDistanceZ(float ex, float ey, float fieldOfView, float w, float h) {
  const float t = std::tan(fieldOfView * 0.5f * 0.017453292f);
  const float dh = (2.0f * ey) * 0.5f / t;
  const float dw = (2.0f * ex) * 0.5f / ((w / h) * t);
  return 0.5f - std::max(dh, dw);
}

void CameraBg::Start() {
  if (!camera) camera = engine::Ref<engine::Camera>(engine::Camera::Main());
  engine::Camera* cam = camera.Get();
  engine::Bounds bounds;
  if (cam == nullptr || !RendererBounds(background.Get(), bounds)) {
    engine::Log::Warning("CameraBg: no camera or no background renderer; the camera is left where it is");
    return;
  }
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  if (w <= 0.0f || h <= 0.0f) return;
  const engine::Vector3 p = cam->GetTransform()->Position();
  cam->GetTransform()->SetPosition({p.x, p.y, FitDistanceZ(bounds.extents.x, bounds.extents.y, cam->FieldOfView(), w, h)});
}
