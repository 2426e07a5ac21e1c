// Records of the decoration spawner: a decoration kind, one placed decoration, and the particle
// record its job writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/math.h"

namespace engine {
class Mesh;
class Material;
}  // namespace engine

namespace Blobmesh {

// One decoration kind, as authored.
struct DecorationInfo {
  std::shared_ptr<engine::Mesh> mesh;          // the decoration's shape
  float fill = 0;                              // share weight; the largest also sets the total
  std::shared_ptr<engine::Material> material;  // drawn instanced where the material allows it
  float normalOffset = 0;                      // out along the vertex normal
  float pressOffset = 0;                       // back in along the normal when fully pressed
  engine::Vector3 minRotation;                 // degrees; z turns about the vertex normal
  engine::Vector3 maxRotation;
  float scale = 1;                             // particle size

  // The comparison that decides a rebuild: rotation bounds count as equal when they differ by a
  // squared distance below 1e-10, everything else exactly.
  friend bool operator==(const DecorationInfo& a, const DecorationInfo& b) {
    return a.mesh == b.mesh && a.material == b.material && a.fill == b.fill && a.normalOffset == b.normalOffset &&
           a.pressOffset == b.pressOffset && a.scale == b.scale &&
           (a.minRotation - b.minRotation).SqrMagnitude() < 1e-10f &&
           (a.maxRotation - b.maxRotation).SqrMagnitude() < 1e-10f;
  }
  friend bool operator!=(const DecorationInfo& a, const DecorationInfo& b) { return !(a == b); }

  // Field-by-field exact equality, and a hash over all eight fields.
  bool ExactlyEquals(const DecorationInfo& o) const {
    return mesh == o.mesh && fill == o.fill && material == o.material && normalOffset == o.normalOffset &&
           pressOffset == o.pressOffset && minRotation == o.minRotation && maxRotation == o.maxRotation &&
           scale == o.scale;
  }
  size_t Hash() const;
};

// One placed decoration: the vertex it sits on and its own rotation in degrees. 16 bytes.
struct DecorationData {
  int32_t vertexIndex = 0;
  engine::Vector3 rotation;
};
static_assert(sizeof(DecorationData) == 16);

// The part of a mesh particle that the decoration job writes: position in the simulation space,
// 3D rotation as Euler angles in degrees, and size.
struct DecorationParticle {
  engine::Vector3 position;
  engine::Vector3 rotation3D;
  float startSize = 0;
};

}  // namespace Blobmesh
