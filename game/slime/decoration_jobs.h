// The decoration spawner's per-particle job, and the rotation helpers it uses.
#pragma once

#include <span>

#include "engine/math/math.h"
#include "game/slime/decoration_types.h"
#include "game/slime/slime_types.h"

namespace Blobmesh {

// The rotation whose forward axis (+z) points along `forward`, with `up` as the up hint. A
// degenerate input (a zero forward or up, or a forward parallel to the up hint) gives no rotation.
engine::Quaternion LookRotationSafe(engine::Vector3 forward, engine::Vector3 up);

// Euler angles in degrees (z turn first, then x, then y) of a rotation, with the gimbal-lock branch
// taken when |2yz - 2xw| reaches 1 - 2e-6. Angles lie in (-180, 180].
engine::Vector3 EulerDegreesFromQuaternion(engine::Quaternion q);

// Places particle i on its vertex: out along the normal, in as the vertex is pressed, facing
// along the normal with its own rotation.
struct UpdateParticles {
  std::span<DecorationParticle> particles;
  std::span<const VertexData> vertices;
  std::span<const DecorationData> decorationData;
  float normalOffset = 0;
  float pressOffset = 0;
  float size = 0;

  void Execute(int i) const;
};

}  // namespace Blobmesh
