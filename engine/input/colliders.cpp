/*
 * Keeps one list of enabled colliders per collider type and answers ray and bounds queries on
 * them. OnEnable adds a collider, OnDisable and the destructor take it out, and Enabled() hands
 * out the live list. Queries ask for the object's matrix on each call, so moving an object needs
 * no new registration.
 */
#include "engine/input/colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/input/pointer_events.h"

namespace engine {

namespace {
template <class T>
std::vector<T*>& List() {
  static std::vector<T*> list;
  return list;
}
template <class T>
void Add(T* c) {
  auto& l = List<T>();
  // A repeated add changes nothing, so one ray cannot report the same collider twice.
  if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}
}  // namespace

BoxCollider::~BoxCollider() { std::erase(List<BoxCollider>(), this); }
void BoxCollider::OnEnable() { Add(this); }
void BoxCollider::OnDisable() { std::erase(List<BoxCollider>(), this); }
const std::vector<BoxCollider*>& BoxCollider::Enabled() { return List<BoxCollider>(); }

bool BoxCollider::Raycast(const Ray& ray, float& distance, Vector3& point) const {
  return RaycastBox(ray, GetTransform()->LocalToWorldMatrix(), center_, size_, distance, point);
}

Bounds BoxCollider::WorldBounds() const {
  const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
  Vector3 h(std::abs(size_.x) * 0.5f, std::abs(size_.y) * 0.5f, std::abs(size_.z) * 0.5f);
  // Starts at the transformed centre, since starting at the world origin would stretch the box to
  // include it.
  Bounds b(m.MultiplyPoint(center_), Vector3());
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: i = 5 is binary 101, giving +x, -y, +z.
    Vector3 corner(center_.x + ((i & 1) != 0 ? h.x : -h.x), center_.y + ((i & 2) != 0 ? h.y : -h.y),
                   center_.z + ((i & 4) != 0 ? h.z : -h.z));
    b.Encapsulate(m.MultiplyPoint(corner));
  }
  return b;
}

BoxCollider2D::~BoxCollider2D() { std::erase(List<BoxCollider2D>(), this); }
void BoxCollider2D::OnEnable() { Add(this); }
void BoxCollider2D::OnDisable() { std::erase(List<BoxCollider2D>(), this); }
const std::vector<BoxCollider2D*>& BoxCollider2D::Enabled() { return List<BoxCollider2D>(); }

bool BoxCollider2D::Raycast(const Ray& ray, float& distance, Vector3& point) const {
  return RaycastBox2D(ray, GetTransform()->LocalToWorldMatrix(), offset_, size_, distance, point);
}

}  // namespace engine
