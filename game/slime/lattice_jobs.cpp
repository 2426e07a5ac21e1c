#include "game/slime/lattice_jobs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "game/slime/float_sine.h"

#define SLIME_INLINE [[gnu::always_inline]] inline
#define SLIME_INLINE_LAMBDA __attribute__((always_inline))

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>
#endif

namespace Blobmesh {

#if defined(__SSE2__)
namespace {

// The loops below are compiled twice: for SSE2 and, run where the processor has it, for AVX2 with
// its three-operand instructions (no FMA, so every operation still rounds as it does in the plain
// jobs). Helpers are forced inline so that they take the target of their caller.
std::atomic<bool> g_wideAllowed{true};

bool UseAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && g_wideAllowed.load(std::memory_order_relaxed);
}

SLIME_INLINE __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// ClampUnit on four lanes: max(v, 0) is v > 0 ? v : 0 (NaN gives 0) as std::max(0, v) is, and
// min(m, 1) differs from std::min(m, 1) only for NaN, which m is not.
SLIME_INLINE __m128 ClampUnit4(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f)); }

// SmootherStep10 on four lanes, with the same operations in the same order.
SLIME_INLINE __m128 SmootherStep4(__m128 t) {
  const __m128 inner = _mm_add_ps(_mm_mul_ps(t, _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(6.0f), t), _mm_set1_ps(15.0f))),
                                  _mm_set1_ps(10.0f));
  return _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(t, t), t), inner));
}

// NormalizeOrZero on four vectors given as components.
// Four change flags (one byte each, in memory order) for each 4-bit mask of unchanged lanes.
constexpr auto kChangedBytes = [] {
  std::array<uint32_t, 16> table{};
  for (uint32_t mask = 0; mask < 16; ++mask) {
    for (uint32_t q = 0; q < 4; ++q) {
      if (((mask >> q) & 1) == 0) table[mask] |= 1u << (8 * q);
    }
  }
  return table;
}();

SLIME_INLINE uint32_t Load4Bytes(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

SLIME_INLINE void NormalizeOrZero4(__m128& x, __m128& y, __m128& z) {
  const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 normal = _mm_cmpgt_ps(sq, _mm_set1_ps(kMinNormalFloat));
  const __m128 length = Select(normal, _mm_sqrt_ps(sq), one);
  const __m128 inverse = _mm_div_ps(_mm_and_ps(normal, one), length);
  x = _mm_mul_ps(x, inverse);
  y = _mm_mul_ps(y, inverse);
  z = _mm_mul_ps(z, inverse);
}

// Four consecutive Vector3 (12 floats) into component rows, and back.
SLIME_INLINE void LoadVectors4(const float* p, __m128& x, __m128& y, __m128& z) {
  const __m128 a = _mm_loadu_ps(p);      // x0 y0 z0 x1
  const __m128 b = _mm_loadu_ps(p + 4);  // y1 z1 x2 y2
  const __m128 c = _mm_loadu_ps(p + 8);  // z2 x3 y3 z3
  x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)), _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)),
                     _MM_SHUFFLE(2, 0, 2, 0));
  z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)), _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)),
                     _MM_SHUFFLE(2, 0, 2, 0));
}

SLIME_INLINE void StoreVectors4(float* p, __m128 x, __m128 y, __m128 z) {
  const __m128 a = _mm_shuffle_ps(_mm_unpacklo_ps(x, y), _mm_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0)),
                                  _MM_SHUFFLE(2, 0, 1, 0));
  const __m128 b = _mm_shuffle_ps(_mm_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1)), _mm_unpackhi_ps(x, y),
                                  _MM_SHUFFLE(1, 0, 2, 0));
  const __m128 c = _mm_shuffle_ps(_mm_shuffle_ps(z, x, _MM_SHUFFLE(3, 3, 2, 2)), _mm_shuffle_ps(y, z, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(2, 0, 2, 0));
  _mm_storeu_ps(p, a);
  _mm_storeu_ps(p + 4, b);
  _mm_storeu_ps(p + 8, c);
}

// The cross product of (b - a) and (c - a), normalised or zero, as SurfaceNormalFromIndices.
SLIME_INLINE void SurfaceNormal4(const __m128 (&a)[3], const __m128 (&b)[3], const __m128 (&c)[3], __m128& x, __m128& y,
                           __m128& z) {
  const __m128 abx = _mm_sub_ps(b[0], a[0]), aby = _mm_sub_ps(b[1], a[1]), abz = _mm_sub_ps(b[2], a[2]);
  const __m128 acx = _mm_sub_ps(c[0], a[0]), acy = _mm_sub_ps(c[1], a[1]), acz = _mm_sub_ps(c[2], a[2]);
  x = _mm_sub_ps(_mm_mul_ps(aby, acz), _mm_mul_ps(abz, acy));
  y = _mm_sub_ps(_mm_mul_ps(abz, acx), _mm_mul_ps(abx, acz));
  z = _mm_sub_ps(_mm_mul_ps(abx, acy), _mm_mul_ps(aby, acx));
  NormalizeOrZero4(x, y, z);
}

}  // namespace
#endif

#if defined(__SSE2__)
void AllowWideInstructions(bool allowed) { g_wideAllowed.store(allowed, std::memory_order_relaxed); }
#else
void AllowWideInstructions(bool) {}
#endif

// ---- DeformVerticesJob ----

void DeformVerticesJob::Execute(int i) const {
  if (hasInput) input.Execute(i);
  process.Execute(i);
  const engine::Vector3& p = process.vertices[i].position;
  const bool same = std::bit_cast<uint32_t>(planes.x[i]) == std::bit_cast<uint32_t>(p.x) &&
                    std::bit_cast<uint32_t>(planes.y[i]) == std::bit_cast<uint32_t>(p.y) &&
                    std::bit_cast<uint32_t>(planes.z[i]) == std::bit_cast<uint32_t>(p.z);
  changed[i] = same ? 0 : 1;
  planes.x[i] = p.x;
  planes.y[i] = p.y;
  planes.z[i] = p.z;
}

SLIME_INLINE void DeformVerticesJob::Range(int begin, int end) const {
  int i = begin;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  // The input job's constants, formed as it forms them.
  const float reach = std::max(input.dragRadius, input.pressRadiusMax) * 1.001f;
  const __m128 reachSq = _mm_set1_ps(reach * reach);
  const __m128 dragRadius = _mm_set1_ps(input.dragRadius);
  const __m128 pressRadiusMin = _mm_set1_ps(input.pressRadiusMin);
  const __m128 pressRadiusMax = _mm_set1_ps(input.pressRadiusMax);
  const __m128 pressRatio = _mm_set1_ps(input.pressRadiusMin / input.pressRadiusMax);
  const __m128 inputPressDepth = _mm_set1_ps(input.pressDepth);
  const __m128 inputDeltaTime = _mm_set1_ps(input.deltaTime);
  const __m128 pressForce = _mm_set1_ps(input.pressForce);
  const __m128 dragForce = _mm_set1_ps(input.dragForce);
  const __m128 dragElasticityDistance = _mm_set1_ps(input.dragElasticityDistance);
  // The process job's.
  const __m128 k = _mm_set1_ps(process.deltaTime * process.regenSpeed);
  const __m128 deltaTime = _mm_set1_ps(process.deltaTime);
  const __m128 updateSpeed = _mm_set1_ps(process.updateSpeed);
  const __m128 pressDepth = _mm_set1_ps(process.pressDepth);
  const __m128 signBit = _mm_set1_ps(-0.0f);

  for (; end - i >= 4; i += 4) {
    // Input and process read and write the same targets, elasticities and rest positions, so
    // the input job's results pass to the process job in registers.
    float* target = &process.targetPositions[static_cast<size_t>(i)].x;
    float* elasticity = &process.elasticities[static_cast<size_t>(i)];
    __m128 tx, ty, tz;
    LoadVectors4(target, tx, ty, tz);
    const __m128 rx = _mm_loadu_ps(rest.x + i);
    const __m128 ry = _mm_loadu_ps(rest.y + i);
    const __m128 rz = _mm_loadu_ps(rest.z + i);
    __m128 e = _mm_loadu_ps(elasticity);

    if (hasInput) {
      const __m128 lock = _mm_loadu_ps(&input.locks[static_cast<size_t>(i)]);
      for (const PointerData& pointer : input.inputDataList) {
        const __m128 dx = _mm_sub_ps(_mm_set1_ps(pointer.position.x), tx);
        const __m128 dy = _mm_sub_ps(_mm_set1_ps(pointer.position.y), ty);
        const __m128 distSq = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        const __m128 inReach = _mm_cmple_ps(distSq, reachSq);
        if (_mm_movemask_ps(inReach) == 0) continue;
        const __m128 dist = _mm_sqrt_ps(distSq);
        const __m128 drag = _mm_and_ps(inReach, _mm_cmple_ps(dist, dragRadius));
        const __m128 press = _mm_and_ps(inReach, _mm_cmple_ps(dist, pressRadiusMax));
        if (_mm_movemask_ps(drag) != 0) {
          const __m128 t = ClampUnit4(_mm_div_ps(dist, dragRadius));
          const __m128 angle = _mm_mul_ps(_mm_mul_ps(t, _mm_set1_ps(-3.1415927f)), _mm_set1_ps(0.5f));
          const __m128 f = _mm_add_ps(one, SineRoundedToFloat4(angle));
          const __m128 mx =
              _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(pointer.delta.x), e), f), dragForce), lock);
          const __m128 my =
              _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(pointer.delta.y), e), f), dragForce), lock);
          tx = Select(drag, _mm_add_ps(tx, mx), tx);
          ty = Select(drag, _mm_add_ps(ty, my), ty);
          const __m128 magnitude = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(mx, mx), _mm_mul_ps(my, my)));
          const __m128 spent = _mm_max_ps(_mm_sub_ps(e, _mm_div_ps(magnitude, dragElasticityDistance)), zero);
          e = Select(drag, spent, e);
        }
        if (_mm_movemask_ps(press) != 0) {
          const __m128 zi = _mm_add_ps(
              rz, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(lock, SmootherStep4(ClampUnit4(_mm_div_ps(dist, pressRadiusMin)))),
                                        pressRatio),
                             inputPressDepth));
          const __m128 zo =
              _mm_add_ps(rz, _mm_mul_ps(_mm_mul_ps(lock, SmootherStep4(ClampUnit4(_mm_div_ps(dist, pressRadiusMax)))),
                                        inputPressDepth));
          // std::max(p.z, zi) keeps p.z unless zi is greater: _mm_max_ps(zi, p.z).
          __m128 z = _mm_max_ps(zi, tz);
          const __m128 sunk = _mm_add_ps(z, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(zo, z), inputDeltaTime), pressForce));
          z = Select(_mm_cmpgt_ps(zo, z), sunk, z);
          tz = Select(press, z, tz);
        }
      }
    }

    // Process: regeneration, positions following the targets, elasticity, press amount.
    tx = _mm_add_ps(tx, _mm_mul_ps(_mm_sub_ps(rx, tx), k));
    ty = _mm_add_ps(ty, _mm_mul_ps(_mm_sub_ps(ry, ty), k));
    tz = _mm_add_ps(tz, _mm_mul_ps(_mm_sub_ps(rz, tz), k));
    VertexData* v = &process.vertices[static_cast<size_t>(i)];
    // Each row is a vertex's position and its normal.x, which is written back unchanged.
    __m128 px = _mm_loadu_ps(&v[0].position.x);
    __m128 py = _mm_loadu_ps(&v[1].position.x);
    __m128 pz = _mm_loadu_ps(&v[2].position.x);
    __m128 pn = _mm_loadu_ps(&v[3].position.x);
    _MM_TRANSPOSE4_PS(px, py, pz, pn);
    px = _mm_add_ps(px, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(tx, px), deltaTime), updateSpeed));
    py = _mm_add_ps(py, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(ty, py), deltaTime), updateSpeed));
    pz = _mm_add_ps(pz, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(tz, pz), deltaTime), updateSpeed));
    e = _mm_min_ps(_mm_add_ps(e, k), one);
    // The press amount: an exact zero difference gives +0 whatever the depth (0 / d is ±0 or NaN,
    // and the clamp turns each into +0), so four undented vertices skip the division.
    alignas(16) float press[4];
    const __m128 depthGap = _mm_sub_ps(rz, pz);
    if (_mm_movemask_ps(_mm_cmpneq_ps(depthGap, zero)) != 0) {
      _mm_store_ps(press, ClampUnit4(_mm_div_ps(_mm_andnot_ps(signBit, depthGap), pressDepth)));
    } else {
      _mm_store_ps(press, zero);
    }
    // A vertex whose position is bitwise that of the last frame step is unchanged.
    const __m128i same = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi32(_mm_castps_si128(px), _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes.x + i))),
                      _mm_cmpeq_epi32(_mm_castps_si128(py), _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes.y + i)))),
        _mm_cmpeq_epi32(_mm_castps_si128(pz), _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes.z + i))));
    std::memcpy(changed + i, &kChangedBytes[_mm_movemask_ps(_mm_castsi128_ps(same))], 4);
    _mm_storeu_ps(planes.x + i, px);
    _mm_storeu_ps(planes.y + i, py);
    _mm_storeu_ps(planes.z + i, pz);
    StoreVectors4(target, tx, ty, tz);
    _mm_storeu_ps(elasticity, e);
    _MM_TRANSPOSE4_PS(px, py, pz, pn);
    _mm_storeu_ps(&v[0].position.x, px);
    _mm_storeu_ps(&v[1].position.x, py);
    _mm_storeu_ps(&v[2].position.x, pz);
    _mm_storeu_ps(&v[3].position.x, pn);
    for (int q = 0; q < 4; ++q) v[q].uv0.z = press[q];
  }
#endif
  for (; i < end; ++i) Execute(i);
}

#if defined(__SSE2__)
#define SLIME_AVX2 __attribute__((target("avx2")))
#define SLIME_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace {

SLIME_AVX2_INLINE __m256 Select8(__m256 mask, __m256 a, __m256 b) {
  return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}
SLIME_AVX2_INLINE __m256 ClampUnit8(__m256 v) {
  return _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
}
SLIME_AVX2_INLINE __m256 SmootherStep8(__m256 t) {
  const __m256 inner = _mm256_add_ps(
      _mm256_mul_ps(t, _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(6.0f), t), _mm256_set1_ps(15.0f))),
      _mm256_set1_ps(10.0f));
  return _mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(t, t), t), inner));
}
SLIME_AVX2_INLINE __m256 Load2x4(const float* low, const float* high) {
  return _mm256_set_m128(_mm_loadu_ps(high), _mm_loadu_ps(low));
}
SLIME_AVX2_INLINE void Store2x4(float* low, float* high, __m256 v) {
  _mm_storeu_ps(low, _mm256_castps256_ps128(v));
  _mm_storeu_ps(high, _mm256_extractf128_ps(v, 1));
}
// _MM_TRANSPOSE4_PS within each 128-bit half.
SLIME_AVX2_INLINE void Transpose4x2(__m256& r0, __m256& r1, __m256& r2, __m256& r3) {
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
  const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
  r0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
  r1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
  r2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
  r3 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}
// Eight consecutive Vector3 (24 floats) into component rows, and back; LoadVectors4 per half.
SLIME_AVX2_INLINE void LoadVectors8(const float* p, __m256& x, __m256& y, __m256& z) {
  const __m256 a = Load2x4(p, p + 12), b = Load2x4(p + 4, p + 16), c = Load2x4(p + 8, p + 20);
  x = _mm256_shuffle_ps(a, _mm256_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm256_shuffle_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                        _mm256_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
  z = _mm256_shuffle_ps(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)),
                        _mm256_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
}
SLIME_AVX2_INLINE void StoreVectors8(float* p, __m256 x, __m256 y, __m256 z) {
  const __m256 a = _mm256_shuffle_ps(_mm256_unpacklo_ps(x, y), _mm256_shuffle_ps(z, x, _MM_SHUFFLE(1, 1, 0, 0)),
                                     _MM_SHUFFLE(2, 0, 1, 0));
  const __m256 b = _mm256_shuffle_ps(_mm256_shuffle_ps(y, z, _MM_SHUFFLE(1, 1, 1, 1)), _mm256_unpackhi_ps(x, y),
                                     _MM_SHUFFLE(1, 0, 2, 0));
  const __m256 c = _mm256_shuffle_ps(_mm256_shuffle_ps(z, x, _MM_SHUFFLE(3, 3, 2, 2)),
                                     _mm256_shuffle_ps(y, z, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
  Store2x4(p, p + 12, a);
  Store2x4(p + 4, p + 16, b);
  Store2x4(p + 8, p + 20, c);
}

// float_sine::Polynomial on four lanes.
}  // namespace

// Eight vertices at a time: the same operations as the four-lane loop of Range, lane by lane.
SLIME_AVX2 void DeformVerticesJob::Range8(int& index, int end) const {
  int i = index;
  const __m256 zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f);
  const float reach = std::max(input.dragRadius, input.pressRadiusMax) * 1.001f;
  const __m256 reachSq = _mm256_set1_ps(reach * reach);
  const __m256 dragRadius = _mm256_set1_ps(input.dragRadius);
  const __m256 pressRadiusMin = _mm256_set1_ps(input.pressRadiusMin);
  const __m256 pressRadiusMax = _mm256_set1_ps(input.pressRadiusMax);
  const __m256 pressRatio = _mm256_set1_ps(input.pressRadiusMin / input.pressRadiusMax);
  const __m256 inputPressDepth = _mm256_set1_ps(input.pressDepth);
  const __m256 inputDeltaTime = _mm256_set1_ps(input.deltaTime);
  const __m256 pressForce = _mm256_set1_ps(input.pressForce);
  const __m256 dragForce = _mm256_set1_ps(input.dragForce);
  const __m256 dragElasticityDistance = _mm256_set1_ps(input.dragElasticityDistance);
  const __m256 k = _mm256_set1_ps(process.deltaTime * process.regenSpeed);
  const __m256 deltaTime = _mm256_set1_ps(process.deltaTime);
  const __m256 updateSpeed = _mm256_set1_ps(process.updateSpeed);
  const __m256 pressDepth = _mm256_set1_ps(process.pressDepth);
  const __m256 signBit = _mm256_set1_ps(-0.0f);

  for (; end - i >= 8; i += 8) {
    float* target = &process.targetPositions[static_cast<size_t>(i)].x;
    float* elasticity = &process.elasticities[static_cast<size_t>(i)];
    __m256 tx, ty, tz;
    LoadVectors8(target, tx, ty, tz);
    const __m256 rx = _mm256_loadu_ps(rest.x + i);
    const __m256 ry = _mm256_loadu_ps(rest.y + i);
    const __m256 rz = _mm256_loadu_ps(rest.z + i);
    __m256 e = _mm256_loadu_ps(elasticity);

    if (hasInput) {
      const __m256 lock = _mm256_loadu_ps(&input.locks[static_cast<size_t>(i)]);
      for (const PointerData& pointer : input.inputDataList) {
        const __m256 dx = _mm256_sub_ps(_mm256_set1_ps(pointer.position.x), tx);
        const __m256 dy = _mm256_sub_ps(_mm256_set1_ps(pointer.position.y), ty);
        const __m256 distSq = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
        const __m256 inReach = _mm256_cmp_ps(distSq, reachSq, _CMP_LE_OQ);
        if (_mm256_movemask_ps(inReach) == 0) continue;
        const __m256 dist = _mm256_sqrt_ps(distSq);
        const __m256 drag = _mm256_and_ps(inReach, _mm256_cmp_ps(dist, dragRadius, _CMP_LE_OQ));
        const __m256 press = _mm256_and_ps(inReach, _mm256_cmp_ps(dist, pressRadiusMax, _CMP_LE_OQ));
        if (_mm256_movemask_ps(drag) != 0) {
          const __m256 t = ClampUnit8(_mm256_div_ps(dist, dragRadius));
          const __m256 angle = _mm256_mul_ps(_mm256_mul_ps(t, _mm256_set1_ps(-3.1415927f)), _mm256_set1_ps(0.5f));
          const __m256 f = _mm256_add_ps(one, SineRoundedToFloat8(angle));
          const __m256 mx = _mm256_mul_ps(
              _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(pointer.delta.x), e), f), dragForce), lock);
          const __m256 my = _mm256_mul_ps(
              _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(pointer.delta.y), e), f), dragForce), lock);
          tx = Select8(drag, _mm256_add_ps(tx, mx), tx);
          ty = Select8(drag, _mm256_add_ps(ty, my), ty);
          const __m256 magnitude = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(mx, mx), _mm256_mul_ps(my, my)));
          const __m256 spent =
              _mm256_max_ps(_mm256_sub_ps(e, _mm256_div_ps(magnitude, dragElasticityDistance)), zero);
          e = Select8(drag, spent, e);
        }
        if (_mm256_movemask_ps(press) != 0) {
          const __m256 zi = _mm256_add_ps(
              rz, _mm256_mul_ps(
                      _mm256_mul_ps(_mm256_mul_ps(lock, SmootherStep8(ClampUnit8(_mm256_div_ps(dist, pressRadiusMin)))),
                                    pressRatio),
                      inputPressDepth));
          const __m256 zo = _mm256_add_ps(
              rz, _mm256_mul_ps(_mm256_mul_ps(lock, SmootherStep8(ClampUnit8(_mm256_div_ps(dist, pressRadiusMax)))),
                                inputPressDepth));
          __m256 z = _mm256_max_ps(zi, tz);
          const __m256 sunk =
              _mm256_add_ps(z, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(zo, z), inputDeltaTime), pressForce));
          z = Select8(_mm256_cmp_ps(zo, z, _CMP_GT_OQ), sunk, z);
          tz = Select8(press, z, tz);
        }
      }
    }

    tx = _mm256_add_ps(tx, _mm256_mul_ps(_mm256_sub_ps(rx, tx), k));
    ty = _mm256_add_ps(ty, _mm256_mul_ps(_mm256_sub_ps(ry, ty), k));
    tz = _mm256_add_ps(tz, _mm256_mul_ps(_mm256_sub_ps(rz, tz), k));
    VertexData* v = &process.vertices[static_cast<size_t>(i)];
    __m256 px = Load2x4(&v[0].position.x, &v[4].position.x);
    __m256 py = Load2x4(&v[1].position.x, &v[5].position.x);
    __m256 pz = Load2x4(&v[2].position.x, &v[6].position.x);
    __m256 pn = Load2x4(&v[3].position.x, &v[7].position.x);
    Transpose4x2(px, py, pz, pn);
    px = _mm256_add_ps(px, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(tx, px), deltaTime), updateSpeed));
    py = _mm256_add_ps(py, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(ty, py), deltaTime), updateSpeed));
    pz = _mm256_add_ps(pz, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(tz, pz), deltaTime), updateSpeed));
    e = _mm256_min_ps(_mm256_add_ps(e, k), one);
    alignas(32) float press[8];
    const __m256 depthGap = _mm256_sub_ps(rz, pz);
    if (_mm256_movemask_ps(_mm256_cmp_ps(depthGap, zero, _CMP_NEQ_UQ)) != 0) {
      _mm256_store_ps(press, ClampUnit8(_mm256_div_ps(_mm256_andnot_ps(signBit, depthGap), pressDepth)));
    } else {
      _mm256_store_ps(press, zero);
    }
    const __m256i same = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_cmpeq_epi32(_mm256_castps_si256(px), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes.x + i))),
            _mm256_cmpeq_epi32(_mm256_castps_si256(py), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes.y + i)))),
        _mm256_cmpeq_epi32(_mm256_castps_si256(pz), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(planes.z + i))));
    const int sameMask = _mm256_movemask_ps(_mm256_castsi256_ps(same));
    std::memcpy(changed + i, &kChangedBytes[sameMask & 15], 4);
    std::memcpy(changed + i + 4, &kChangedBytes[sameMask >> 4], 4);
    _mm256_storeu_ps(planes.x + i, px);
    _mm256_storeu_ps(planes.y + i, py);
    _mm256_storeu_ps(planes.z + i, pz);
    StoreVectors8(target, tx, ty, tz);
    _mm256_storeu_ps(elasticity, e);
    Transpose4x2(px, py, pz, pn);
    Store2x4(&v[0].position.x, &v[4].position.x, px);
    Store2x4(&v[1].position.x, &v[5].position.x, py);
    Store2x4(&v[2].position.x, &v[6].position.x, pz);
    Store2x4(&v[3].position.x, &v[7].position.x, pn);
    for (int q = 0; q < 8; ++q) v[q].uv0.z = press[q];
  }
  index = i;
}

SLIME_AVX2 static void RangeAvx2(const DeformVerticesJob& job, int begin, int end) {
  job.Range8(begin, end);
  job.Range(begin, end);
}
#endif

void DeformVerticesJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  if (UseAvx2()) return RangeAvx2(*this, begin, end);
#endif
  Range(begin, end);
}

// ---- LatticeTriangleNormalsJob ----

void LatticeTriangleNormalsJob::Execute(int k) const {
  plain.Execute(k);
  const int cell = k >> 1;
  cellChanged[cell] = 1;
  const int row = cell / cellsX;
  const int plane = (2 * row + (k & 1)) * cellsX + (cell - row * cellsX);
  const engine::Vector3& n = plain.triangleNormals[static_cast<size_t>(k)];
  normals.x[plane] = n.x;
  normals.y[plane] = n.y;
  normals.z[plane] = n.z;
}

SLIME_INLINE void LatticeTriangleNormalsJob::Range(int begin, int end) const {
  int k = begin;
#if defined(__SSE2__)
  const int rowLength = cellsX + 1;
  if (k < end && (k & 1) != 0) Execute(k++);  // the second triangle of a cell begun elsewhere
  while (end - k >= 8) {
    // Whole cells from k on, up to the end of the range or of the cell row.
    const int cell = k >> 1;
    const int row = cell / cellsX;
    const int first = cell - row * cellsX;
    const int last = std::min(cellsX, first + ((end - k) >> 1));
    const bool even = (row & 1) == 0;
    float* out0[3] = {normals.x + 2 * row * cellsX, normals.y + 2 * row * cellsX, normals.z + 2 * row * cellsX};
    const float* px = positions.x;
    const float* py = positions.y;
    const float* pz = positions.z;
    // Four cells from column c on; a group may overlap one already written by this batch, which
    // only writes the same values again.
    const auto group = [&](int c) SLIME_INLINE_LAMBDA {
      // The four corners of cells c .. c + 3: v, v + 1 (right), v + R (above), v + R + 1.
      const int v = row * rowLength + c;
      // A cell whose four corners are unchanged keeps last frame step's normals.
      const uint32_t cells = Load4Bytes(vertexChanged + v) | Load4Bytes(vertexChanged + v + 1) |
                             Load4Bytes(vertexChanged + v + rowLength) | Load4Bytes(vertexChanged + v + rowLength + 1);
      std::memcpy(cellChanged + row * cellsX + c, &cells, 4);
      if (reuse && cells == 0) return;
      const __m128 p00[3] = {_mm_loadu_ps(px + v), _mm_loadu_ps(py + v), _mm_loadu_ps(pz + v)};
      const __m128 p10[3] = {_mm_loadu_ps(px + v + 1), _mm_loadu_ps(py + v + 1), _mm_loadu_ps(pz + v + 1)};
      const __m128 p01[3] = {_mm_loadu_ps(px + v + rowLength), _mm_loadu_ps(py + v + rowLength),
                             _mm_loadu_ps(pz + v + rowLength)};
      const __m128 p11[3] = {_mm_loadu_ps(px + v + rowLength + 1), _mm_loadu_ps(py + v + rowLength + 1),
                             _mm_loadu_ps(pz + v + rowLength + 1)};
      __m128 ax, ay, az, bx, by, bz;
      if (even) {
        SurfaceNormal4(p00, p11, p10, ax, ay, az);  // (v, v + R + 1, v + 1)
        SurfaceNormal4(p00, p01, p11, bx, by, bz);  // (v, v + R, v + R + 1)
      } else {
        SurfaceNormal4(p00, p01, p10, ax, ay, az);  // (v, v + R, v + 1)
        SurfaceNormal4(p10, p01, p11, bx, by, bz);  // (v + 1, v + R, v + R + 1)
      }
      _mm_storeu_ps(out0[0] + c, ax);
      _mm_storeu_ps(out0[1] + c, ay);
      _mm_storeu_ps(out0[2] + c, az);
      _mm_storeu_ps(out0[0] + cellsX + c, bx);
      _mm_storeu_ps(out0[1] + cellsX + c, by);
      _mm_storeu_ps(out0[2] + cellsX + c, bz);
      // The triangle normal array holds, per cell, first then second triangle: six floats.
      __m128 r0 = ax, r1 = ay, r2 = az, r3 = bx;
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      const __m128 yz01 = _mm_unpacklo_ps(by, bz);  // by0 bz0 by1 bz1
      const __m128 yz23 = _mm_unpackhi_ps(by, bz);  // by2 bz2 by3 bz3
      float* out = &plain.triangleNormals[static_cast<size_t>(2 * (row * cellsX + c))].x;
      _mm_storeu_ps(out, r0);
      _mm_storel_pi(reinterpret_cast<__m64*>(out + 4), yz01);
      _mm_storeu_ps(out + 6, r1);
      _mm_storeh_pi(reinterpret_cast<__m64*>(out + 10), yz01);
      _mm_storeu_ps(out + 12, r2);
      _mm_storel_pi(reinterpret_cast<__m64*>(out + 16), yz23);
      _mm_storeu_ps(out + 18, r3);
      _mm_storeh_pi(reinterpret_cast<__m64*>(out + 22), yz23);
    };
    int c = first;
    for (; last - c >= 4; c += 4) group(c);
    if (c < last && last - first >= 4) {
      group(last - 4);
      c = last;
    }
    k = 2 * (row * cellsX + c);
    const int stop = 2 * (row * cellsX + last);
    for (; k < stop; ++k) Execute(k);
  }
#endif
  for (; k < end; ++k) Execute(k);
}

#if defined(__SSE2__)
__attribute__((target("avx2"))) static void RangeAvx2(const LatticeTriangleNormalsJob& job, int begin, int end) { job.Range(begin, end); }
#endif

void LatticeTriangleNormalsJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  if (UseAvx2()) return RangeAvx2(*this, begin, end);
#endif
  Range(begin, end);
}

// ---- LatticeVertexNormalsJob ----

SLIME_INLINE void LatticeVertexNormalsJob::Range(int begin, int end) const {
  int i = begin;
#if defined(__SSE2__)
  const int rowLength = cellsX + 1;
  while (i < end) {
    const int row = i / rowLength;
    const int rowEnd = std::min(end, (row + 1) * rowLength);
    // Inner vertices of this row: columns 1 .. X - 1 of rows 1 .. Y - 1.
    int innerBegin = rowEnd;
    int innerEnd = rowEnd;
    if (row > 0 && row < cellsY) {
      innerBegin = std::max(i, row * rowLength + 1);
      innerEnd = std::min(rowEnd, row * rowLength + cellsX);
    }
    if (innerBegin >= innerEnd || innerEnd - innerBegin < 4) {
      plain.ExecuteRange(i, rowEnd);
      i = rowEnd;
      continue;
    }
    if (i < innerBegin) plain.ExecuteRange(i, innerBegin);
    // A vertex in column c of row j lies in cells c - 1 and c of cell rows j - 1 and j. Its six
    // slots hold its triangles in the index buffer's order, cell row j - 1 first:
    //   j even: (j-1, c-1, second), (j-1, c, first), (j-1, c, second),
    //           (j, c-1, first), (j, c, first), (j, c, second);
    //   j odd:  (j-1, c-1, first), (j-1, c-1, second), (j-1, c, second),
    //           (j, c-1, first), (j, c-1, second), (j, c, first).
    // Plane offsets relative to column c of the first plane row of cell row j - 1.
    const int below0 = 0, below1 = cellsX, here0 = 2 * cellsX, here1 = 3 * cellsX;
    int offsets[6];
    if ((row & 1) == 0) {
      const int o[6] = {below1 - 1, below0, below1, here0 - 1, here0, here1};
      std::copy(o, o + 6, offsets);
    } else {
      const int o[6] = {below0 - 1, below1 - 1, below1, here0 - 1, here1 - 1, here0};
      std::copy(o, o + 6, offsets);
    }
    const int base = 2 * (row - 1) * cellsX - row * rowLength;  // plane index of vertex v is base + v + offset
    // Four vertices from v on; the last group may overlap the one before it (same values again).
    const auto group = [&](int v) SLIME_INLINE_LAMBDA {
      // Cells c - 1 .. c + 3 of both cell rows; when none changed, the sums are last frame step's.
      const int cellBelow = (row - 1) * cellsX + (v - row * rowLength) - 1;
      const int cellHere = cellBelow + cellsX;
      const uint32_t cells = Load4Bytes(cellChanged + cellBelow) | Load4Bytes(cellChanged + cellBelow + 1) |
                             Load4Bytes(cellChanged + cellHere) | Load4Bytes(cellChanged + cellHere + 1);
      __m128 sx, sy, sz;
      if (reuse && cells == 0) {
        sx = _mm_loadu_ps(normalCache.x + v);
        sy = _mm_loadu_ps(normalCache.y + v);
        sz = _mm_loadu_ps(normalCache.z + v);
      } else {
        sx = _mm_setzero_ps(), sy = _mm_setzero_ps(), sz = _mm_setzero_ps();
        for (int s = 0; s < 6; ++s) {
          const int p = base + v + offsets[s];
          sx = _mm_add_ps(sx, _mm_loadu_ps(normals.x + p));
          sy = _mm_add_ps(sy, _mm_loadu_ps(normals.y + p));
          sz = _mm_add_ps(sz, _mm_loadu_ps(normals.z + p));
        }
        NormalizeOrZero4(sx, sy, sz);
        _mm_storeu_ps(normalCache.x + v, sx);
        _mm_storeu_ps(normalCache.y + v, sy);
        _mm_storeu_ps(normalCache.z + v, sz);
      }
      __m128 r0 = sx, r1 = sy, r2 = sz, r3 = _mm_setzero_ps();
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      VertexData* out = &plain.vertices[static_cast<size_t>(v)];
      const __m128 rows[4] = {r0, r1, r2, r3};
      for (int q = 0; q < 4; ++q) {
        _mm_storel_pi(reinterpret_cast<__m64*>(&out[q].normal.x), rows[q]);
        _mm_store_ss(&out[q].normal.z, _mm_movehl_ps(rows[q], rows[q]));
      }
    };
    int v = innerBegin;
    for (; innerEnd - v >= 4; v += 4) group(v);
    if (v < innerEnd) {
      group(innerEnd - 4);
      v = innerEnd;
    }
    plain.ExecuteRange(v, rowEnd);
    i = rowEnd;
  }
#endif
  plain.ExecuteRange(i, end);
}

#if defined(__SSE2__)
__attribute__((target("avx2"))) static void RangeAvx2(const LatticeVertexNormalsJob& job, int begin, int end) { job.Range(begin, end); }
#endif

void LatticeVertexNormalsJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  if (UseAvx2()) return RangeAvx2(*this, begin, end);
#endif
  Range(begin, end);
}

}  // namespace Blobmesh
