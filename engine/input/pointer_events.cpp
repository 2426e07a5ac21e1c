#include "engine/input/pointer_events.h"

#include <cmath>

namespace engine {

int TopmostHit(const std::vector<std::pair<int, PointerHit>>& hits) {
  int best = -1;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const auto& [g, h] = hits[i];
    const auto& [bg, bh] = hits[static_cast<size_t>(best)];
    bool better = g != bg ? g < bg
                  : g == IPointerRaycaster::Interface && h.sortingOrder != bh.sortingOrder ? h.sortingOrder > bh.sortingOrder
                                                                                          : h.distance < bh.distance;
    if (better) best = static_cast<int>(i);
  }
  return best;
}

namespace {
// The ray in the object's local space; the local direction is not normalised, so a local ray
// parameter t is the same t in world space.
bool LocalRay(const Ray& ray, const Matrix4x4& localToWorld, Vector3& origin, Vector3& direction) {
  Matrix4x4 toLocal = localToWorld.Inverse();
  origin = toLocal.MultiplyPoint(ray.origin);
  direction = toLocal.MultiplyVector(ray.direction);
  return std::isfinite(origin.x) && std::isfinite(direction.x);
}
}  // namespace

bool RaycastBox(const Ray& ray, const Matrix4x4& localToWorld, Vector3 center, Vector3 size, float& distance,
                Vector3& point) {
  Vector3 o, d;
  if (!LocalRay(ray, localToWorld, o, d)) return false;
  Vector3 half(std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f, std::abs(size.z) * 0.5f);
  Vector3 lo = center - half, hi = center + half;
  // Slabs on the unnormalised local ray, so that t is the world distance along the unit ray.
  float tmin = 0.0f, tmax = INFINITY;
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
  for (int a = 0; a < 3; ++a) {
    if (std::abs(ds[a]) < 1e-12f) {
      if (os[a] < los[a] || os[a] > his[a]) return false;
      continue;
    }
    float t1 = (los[a] - os[a]) / ds[a], t2 = (his[a] - os[a]) / ds[a];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  distance = tmin;
  point = ray.GetPoint(tmin);
  return true;
}

bool RaycastBox2D(const Ray& ray, const Matrix4x4& localToWorld, Vector2 offset, Vector2 size, float& distance,
                  Vector3& point) {
  Vector3 o, d;
  if (!LocalRay(ray, localToWorld, o, d)) return false;
  if (std::abs(d.z) < 1e-12f) return false;  // the ray runs along the plane
  float t = -o.z / d.z;
  if (t < 0) return false;
  Vector3 local = o + d * t;
  Vector2 half(std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f);
  if (local.x < offset.x - half.x || local.x > offset.x + half.x || local.y < offset.y - half.y ||
      local.y > offset.y + half.y)
    return false;
  distance = t;
  point = ray.GetPoint(t);
  return true;
}

}  // namespace engine
