// Records of the decoration spawner: a decoration kind, one placed decoration, and the particle
// record its job writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"

namespace Blobmesh {

// One decoration kind, as authored.
struct DecorationInfo {
  engine::MeshPtr mesh;                        // the decoration's shape
  float fill = 0;                              // share weight; the largest also sets the total
  engine::MaterialPtr material;                // drawn instanced where the material allows it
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

// The particle record of the decoration job: the engine's mesh particle, of which the job writes
// the position (in the simulation space), the 3D rotation (Euler degrees) and the size.
using DecorationParticle = engine::Particle;

}  // namespace Blobmesh
