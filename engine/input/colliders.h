// Box colliders: the shapes that pointers hit (no physics simulation here).
//
// BoxCollider: a box of Size() around Center(), both in its object's local space, so the object's
// position, rotation and scale place it in the world. BoxCollider2D: a rectangle of Size() around
// Offset() in its object's local x-y plane; a ray hits it where it crosses that plane.
// Only enabled colliders on objects active in the hierarchy are hit. Main thread only.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace engine {

class BoxCollider final : public Component {
 public:
  ~BoxCollider() override;

  Vector3 Size() const { return size_; }
  void SetSize(Vector3 s) { size_ = s; }
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 c) { center_ = c; }
  // The world-space box that holds the collider.
  Bounds WorldBounds() const;

  // Where a world ray first meets the box (distance 0 when it starts inside).
  bool Raycast(const Ray& ray, float& distance, Vector3& point) const;

  // The colliders that can be hit now, in the order they were enabled.
  static const std::vector<BoxCollider*>& Enabled();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 size_ = Vector3::One();
  Vector3 center_{};
};

class BoxCollider2D final : public Component {
 public:
  ~BoxCollider2D() override;

  Vector2 Size() const { return size_; }
  void SetSize(Vector2 s) { size_ = s; }
  Vector2 Offset() const { return offset_; }
  void SetOffset(Vector2 o) { offset_ = o; }

  bool Raycast(const Ray& ray, float& distance, Vector3& point) const;

  static const std::vector<BoxCollider2D*>& Enabled();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector2 size_{1, 1};
  Vector2 offset_{};
};

}  // namespace engine
