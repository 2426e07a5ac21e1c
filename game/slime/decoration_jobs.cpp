/*
 * Turns a vertex and a decoration's stored offsets and rotation into a particle's position, Euler
 * angles and size. Execute builds the facing from the normal, applies the decoration's own turn
 * first and converts the product to degrees.
 */
#include "game/slime/decoration_jobs.h"

#include <cmath>

namespace Blobmesh {

using engine::Quaternion;
using engine::Vector3;

Quaternion LookRotationSafe(Vector3 forward, Vector3 up) {
  const float forwardSq = Vector3::Dot(forward, forward);
  const float upSq = Vector3::Dot(up, up);
  // Written as a negated range test so that NaN lengths also end here, since every comparison with
  // NaN is false.
  if (!(forwardSq > 1e-35f && forwardSq < 1e35f && upSq > 1e-35f && upSq < 1e35f)) return Quaternion::Identity();
  const Vector3 f = forward / std::sqrt(forwardSq);
  const Vector3 u = up / std::sqrt(upSq);
  const Vector3 right = Vector3::Cross(u, f);
  // Both inputs are unit length, so this is the squared sine of the angle between them, near 0
  // when they are parallel.
  const float rightSq = Vector3::Dot(right, right);
  if (!(rightSq > 1e-35f)) return Quaternion::Identity();
  // Not degenerate: the engine's look rotation builds the same basis (right, up, forward).
  return Quaternion::LookRotation(f, u);
}

Vector3 EulerDegreesFromQuaternion(Quaternion q) {
  constexpr float kRadToDeg = 57.29578f;
  const float x = q.x;
  const float y = q.y;
  const float z = q.z;
  const float w = q.w;
  const float t = 2.0f * y * z - 2.0f * x * w;
  double ax;
  double ay;
  double az;
  if (t * t < 0.99999595f) {
    ax = -std::asin(static_cast<double>(t));
    ay = std::atan2(static_cast<double>(2.0f * z * x + 2.0f * y * w), static_cast<double>(z * z + w * w - x * x - y * y));
    az = std::atan2(static_cast<double>(2.0f * x * y + 2.0f * z * w), static_cast<double>(y * y + w * w - x * x - z * z));
  } else {
    // Rounding can push t slightly past 1 in size, where asin gives NaN. A 90 degree turn about x
    // has t near -1 and comes out as about (90, 0, 0).
    const float clamped = std::fmax(-1.0f, std::fmin(1.0f, t));
    ax = -std::asin(static_cast<double>(clamped));
    ay = 0.0;
    const float a = 2.0f * z * x;
    const float b = 2.0f * x * w;
    const float c = 2.0f * y * w;
    const float e = 2.0f * y * z;
    az = std::atan2(static_cast<double>(2.0f * (a * b + c * e)), static_cast<double>(c * c - a * a + b * b - e * e));
  }
  return {static_cast<float>(ax) * kRadToDeg, static_cast<float>(ay) * kRadToDeg, static_cast<float>(az) * kRadToDeg};
}

void UpdateParticles::Execute(int i) const {
  const DecorationData& d = decorationData[i];
  const VertexData& v = vertices[d.vertexIndex];
  const Vector3 p = v.position;
  const Vector3 n = v.normal;
  const float pressed = v.uv0.z;
  DecorationParticle& particle = particles[i];
  // With normalOffset 0.1 and pressOffset 0.5, a pressed value of 1 puts the particle 0.4 below
  // the vertex.
  particle.position = p - n * pressed * pressOffset + n * normalOffset;
  // Without a normal there is no facing, so the particle keeps the rotation it had.
  if (!(n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)) {
    const Quaternion rotation = LookRotationSafe(n, Vector3::Up()) * Quaternion::Euler(d.rotation);
    particle.rotation3D = EulerDegreesFromQuaternion(rotation);
  }
  particle.startSize = size;
}

}  // namespace Blobmesh
