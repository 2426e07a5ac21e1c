// The four per-frame jobs that deform the slime sheet. Each is a plain record of array views and
// values; Execute(i) writes only element i of its outputs and reads its inputs at any index.
// They run chained: input, process, triangle normals, vertex normals.
#pragma once

#include <span>

#include "engine/math/math.h"
#include "game/slime/lanes.h"
#include "game/slime/slime_types.h"

namespace Blobmesh {

// Smallest normal single-precision number: below this a squared length counts as zero.
inline constexpr float kMinNormalFloat = 1.1754944e-38f;

// v / |v| when v · v is above the smallest normal float, else zero.
inline engine::Vector3 NormalizeOrZero(engine::Vector3 v) {
  const float sq = engine::Vector3::Dot(v, v);
  if (!(sq > kMinNormalFloat)) return {};
  const float length = std::sqrt(sq);
  return {v.x / length, v.y / length, v.z / length};
}

// Clamp to [0, 1] that also sends NaN to 0 (a zero radius or depth gives 0 / 0).
// (std::max(0, v) returns its first argument when v is NaN; both compile to branch-free min/max.)
inline float ClampUnit(float v) { return std::min(std::max(0.0f, v), 1.0f); }

// The same two on lanes (lanes.h), lane by lane the same operations in the same order. In
// NormalizeOrZero, x, y and z hold one vector per lane.
template <class L>
void NormalizeOrZero(typename L::F& x, typename L::F& y, typename L::F& z) {
  const typename L::F sq = L::Add(L::Add(L::Mul(x, x), L::Mul(y, y)), L::Mul(z, z));
  const typename L::F normal = L::Gt(sq, L::Set(kMinNormalFloat));
  // Lanes too short to normalise divide by 1, and their results are dropped.
  const typename L::F length = L::Select(normal, L::Sqrt(sq), L::Set(1.0f));
  x = L::And(normal, L::Div(x, length));
  y = L::And(normal, L::Div(y, length));
  z = L::And(normal, L::Div(z, length));
}
// L::Max(v, 0) is v > 0 ? v : 0 (NaN gives 0) as std::max(0, v) is, and L::Min(m, 1) differs from
// std::min(m, 1) only for NaN, which m is not.
template <class L>
typename L::F ClampUnit(typename L::F v) {
  return L::Min(L::Max(v, L::Zero()), L::Set(1.0f));
}

// Pointer input: dents under resting fingers, drags under moving ones. Per vertex.
struct InputModifyMeshDataJob {
  std::span<engine::Vector3> targetPositions;
  std::span<float> elasticities;
  std::span<const PointerData> inputDataList;
  std::span<const engine::Vector3> originalPositions;
  std::span<const float> locks;
  float deltaTime = 0;
  float pressForce = 0;
  float pressDepth = 0;
  float pressRadiusMin = 0;
  float pressRadiusMax = 0;
  float dragForce = 0;
  float dragRadius = 0;
  float dragElasticityDistance = 0;

  // Both fall from 1 at t = 0 to 0 at t = 1.
  static float EaseOut10(float t);
  static float SmootherStep10(float t);

  void Execute(int i) const;
};

// Regeneration towards rest, positions following targets, press amount into uv0.z. Per vertex.
struct ProcessMeshDataJob {
  std::span<VertexData> vertices;
  std::span<engine::Vector3> targetPositions;
  std::span<float> elasticities;
  std::span<const engine::Vector3> originalPositions;
  float deltaTime = 0;
  float regenSpeed = 0;
  float dragElasticityDistance = 0;  // carried for completeness; the job does not use it
  float updateSpeed = 0;
  float pressDepth = 0;

  void Execute(int i) const;
};

// Face normal of each triangle. Per triangle.
struct TriangleNormalsJob {
  std::span<engine::Vector3> triangleNormals;
  std::span<const int> triangles;
  std::span<const VertexData> vertices;

  static engine::Vector3 SurfaceNormalFromIndices(int iA, int iB, int iC, std::span<const VertexData> vertices);
  void Execute(int k) const;
  // Execute(k) for k in [begin, end), four triangles at a time where SSE is available; the lanes
  // run the same operations in the same order, so the results are bitwise those of Execute.
  void ExecuteRange(int begin, int end) const;
};

// Vertex normal from the six adjacency slots. `triangleNormals` must hold two elements past the
// last triangle: the first kept at zero (an empty slot points at it), the second only so that the
// range form can read any normal as four floats. Per vertex.
struct VertexNormalsJob {
  std::span<VertexData> vertices;
  std::span<const engine::Vector3> triangleNormals;
  std::span<const int> vertexTriangles;

  // The sum of the normals in vertex i's six slots, in slot order.
  engine::Vector3 SlotSum(int i) const {
    const int* slots = &vertexTriangles[6 * i];
    float x = 0, y = 0, z = 0;
    for (int s = 0; s < 6; ++s) {
      const engine::Vector3& n = triangleNormals[slots[s]];
      x += n.x, y += n.y, z += n.z;
    }
    return {x, y, z};
  }
  void Execute(int i) const;
  // Execute(i) for i in [begin, end), summing each vertex's slots as four-float rows and
  // normalising four sums at a time where SSE is available, with bitwise the same results.
  void ExecuteRange(int begin, int end) const;
};

// ---- Definitions (inline so that the batch loops can inline them) ----

inline float InputModifyMeshDataJob::EaseOut10(float t) {
  // The angle is formed in single precision, its sine taken in double; casting the sine back to
  // float before adding makes the curve exactly 0 at t = 1.
  float angle = t * -3.1415927f * 0.5f;
  return 1.0f + static_cast<float>(std::sin(static_cast<double>(angle)));
}

inline float InputModifyMeshDataJob::SmootherStep10(float t) {
  return 1.0f - t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

// SmootherStep10 on lanes.
template <class L>
typename L::F SmootherStep10(typename L::F t) {
  const typename L::F inner =
      L::Add(L::Mul(t, L::Sub(L::Mul(L::Set(6.0f), t), L::Set(15.0f))), L::Set(10.0f));
  return L::Sub(L::Set(1.0f), L::Mul(L::Mul(L::Mul(t, t), t), inner));
}

inline void InputModifyMeshDataJob::Execute(int i) const {
  engine::Vector3 p = targetPositions[i];
  float e = elasticities[i];
  const float lock = locks[i];
  const float oz = originalPositions[i].z;
  // Most vertices are far from every finger: a squared-distance test with a small margin skips
  // them without changing which ones the exact tests below accept.
  const float reach = std::max(dragRadius, pressRadiusMax) * 1.001f;
  const float reachSq = reach * reach;
  for (const PointerData& pointer : inputDataList) {
    const float dx = pointer.position.x - p.x;
    const float dy = pointer.position.y - p.y;
    const float distSq = dx * dx + dy * dy;
    if (!(distSq <= reachSq)) continue;
    const float dist = std::sqrt(distSq);
    if (dist <= dragRadius) {
      const float f = EaseOut10(ClampUnit(dist / dragRadius));
      const engine::Vector2 move = pointer.delta * e * f * dragForce * lock;
      p.x += move.x;
      p.y += move.y;
      e = std::max(0.0f, e - move.Magnitude() / dragElasticityDistance);
    }
    if (dist <= pressRadiusMax) {
      const float zi =
          oz + lock * SmootherStep10(ClampUnit(dist / pressRadiusMin)) * (pressRadiusMin / pressRadiusMax) * pressDepth;
      const float zo = oz + lock * SmootherStep10(ClampUnit(dist / pressRadiusMax)) * pressDepth;
      p.z = std::max(p.z, zi);
      if (zo > p.z) p.z += (zo - p.z) * deltaTime * pressForce;
    }
  }
  targetPositions[i] = p;
  elasticities[i] = e;
}

inline void ProcessMeshDataJob::Execute(int i) const {
  const float k = deltaTime * regenSpeed;
  const engine::Vector3 rest = originalPositions[i];
  engine::Vector3 target = targetPositions[i];
  target = target + (rest - target) * k;
  VertexData& v = vertices[i];
  v.position = v.position + (target - v.position) * deltaTime * updateSpeed;
  elasticities[i] = std::min(1.0f, elasticities[i] + k);
  v.uv0.z = ClampUnit(std::fabs(rest.z - v.position.z) / pressDepth);
  targetPositions[i] = target;
}

inline engine::Vector3 TriangleNormalsJob::SurfaceNormalFromIndices(int iA, int iB, int iC,
                                                                    std::span<const VertexData> vertices) {
  // Read through references, component by component: copying the positions into Vector3 locals
  // let the compiler spill them and reload across two stores, which stalls store forwarding.
  const engine::Vector3& a = vertices[iA].position;
  const engine::Vector3& b = vertices[iB].position;
  const engine::Vector3& c = vertices[iC].position;
  const float abx = b.x - a.x, aby = b.y - a.y, abz = b.z - a.z;
  const float acx = c.x - a.x, acy = c.y - a.y, acz = c.z - a.z;
  return NormalizeOrZero({aby * acz - abz * acy, abz * acx - abx * acz, abx * acy - aby * acx});
}

// The last step of SurfaceNormalFromIndices on lanes: the cross product of the edges ab and ac,
// normalised or zero.
template <class L>
void NormalOfEdges(typename L::F abx, typename L::F aby, typename L::F abz, typename L::F acx, typename L::F acy,
                   typename L::F acz, typename L::F& x, typename L::F& y, typename L::F& z) {
  x = L::Sub(L::Mul(aby, acz), L::Mul(abz, acy));
  y = L::Sub(L::Mul(abz, acx), L::Mul(abx, acz));
  z = L::Sub(L::Mul(abx, acy), L::Mul(aby, acx));
  NormalizeOrZero<L>(x, y, z);
}

inline void TriangleNormalsJob::Execute(int k) const {
  triangleNormals[k] = SurfaceNormalFromIndices(triangles[3 * k], triangles[3 * k + 1], triangles[3 * k + 2], vertices);
}

inline void VertexNormalsJob::Execute(int i) const {
  vertices[i].normal = NormalizeOrZero(SlotSum(i));
}

}  // namespace Blobmesh
