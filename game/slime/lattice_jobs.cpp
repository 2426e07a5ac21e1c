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

SLIME_INLINE uint64_t Load8Bytes(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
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
SLIME_AVX2_INLINE void NormalizeOrZero8(__m256& x, __m256& y, __m256& z) {
  const __m256 sq = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)), _mm256_mul_ps(z, z));
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 normal = _mm256_cmp_ps(sq, _mm256_set1_ps(kMinNormalFloat), _CMP_GT_OQ);
  const __m256 length = Select8(normal, _mm256_sqrt_ps(sq), one);
  const __m256 inverse = _mm256_div_ps(_mm256_and_ps(normal, one), length);
  x = _mm256_mul_ps(x, inverse);
  y = _mm256_mul_ps(y, inverse);
  z = _mm256_mul_ps(z, inverse);
}
SLIME_AVX2_INLINE void SurfaceNormal8(const __m256 (&a)[3], const __m256 (&b)[3], const __m256 (&c)[3], __m256& x,
                                      __m256& y, __m256& z) {
  const __m256 abx = _mm256_sub_ps(b[0], a[0]), aby = _mm256_sub_ps(b[1], a[1]), abz = _mm256_sub_ps(b[2], a[2]);
  const __m256 acx = _mm256_sub_ps(c[0], a[0]), acy = _mm256_sub_ps(c[1], a[1]), acz = _mm256_sub_ps(c[2], a[2]);
  x = _mm256_sub_ps(_mm256_mul_ps(aby, acz), _mm256_mul_ps(abz, acy));
  y = _mm256_sub_ps(_mm256_mul_ps(abz, acx), _mm256_mul_ps(abx, acz));
  z = _mm256_sub_ps(_mm256_mul_ps(abx, acy), _mm256_mul_ps(aby, acx));
  NormalizeOrZero8(x, y, z);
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

SLIME_AVX2 static void DeformAvx2(const DeformVerticesJob& job, int begin, int end) {
  job.Range8(begin, end);
  job.Range(begin, end);
}
#endif

void DeformVerticesJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  if (UseAvx2()) return DeformAvx2(*this, begin, end);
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

#if defined(__SSE2__)
namespace {

// The corners of a cell group: v (cell c's lower left), v + 1, v + R (above v) and v + R + 1.
// Cell row r's first triangles are (v, v + R + 1, v + 1) on even rows and (v, v + R, v + 1) on odd
// ones; its second (v, v + R, v + R + 1) and (v + 1, v + R, v + R + 1).

// Cells c .. c + 3 of cell row `row`.
SLIME_INLINE void TriangleGroup4(const LatticeTriangleNormalsJob& job, int row, int c) {
  const int cellsX = job.cellsX;
  const int rowLength = cellsX + 1;
  const int v = row * rowLength + c;
  // A cell whose four corners are unchanged keeps last frame step's normals.
  const uint8_t* changed = job.vertexChanged;
  const uint32_t cells = Load4Bytes(changed + v) | Load4Bytes(changed + v + 1) | Load4Bytes(changed + v + rowLength) |
                         Load4Bytes(changed + v + rowLength + 1);
  std::memcpy(job.cellChanged + row * cellsX + c, &cells, 4);
  if (job.reuse && cells == 0) return;
  const float* px = job.positions.x;
  const float* py = job.positions.y;
  const float* pz = job.positions.z;
  const __m128 p00[3] = {_mm_loadu_ps(px + v), _mm_loadu_ps(py + v), _mm_loadu_ps(pz + v)};
  const __m128 p10[3] = {_mm_loadu_ps(px + v + 1), _mm_loadu_ps(py + v + 1), _mm_loadu_ps(pz + v + 1)};
  const __m128 p01[3] = {_mm_loadu_ps(px + v + rowLength), _mm_loadu_ps(py + v + rowLength),
                         _mm_loadu_ps(pz + v + rowLength)};
  const __m128 p11[3] = {_mm_loadu_ps(px + v + rowLength + 1), _mm_loadu_ps(py + v + rowLength + 1),
                         _mm_loadu_ps(pz + v + rowLength + 1)};
  __m128 ax, ay, az, bx, by, bz;
  if ((row & 1) == 0) {
    SurfaceNormal4(p00, p11, p10, ax, ay, az);
    SurfaceNormal4(p00, p01, p11, bx, by, bz);
  } else {
    SurfaceNormal4(p00, p01, p10, ax, ay, az);
    SurfaceNormal4(p10, p01, p11, bx, by, bz);
  }
  const int plane = 2 * row * cellsX + c;
  _mm_storeu_ps(job.normals.x + plane, ax);
  _mm_storeu_ps(job.normals.y + plane, ay);
  _mm_storeu_ps(job.normals.z + plane, az);
  _mm_storeu_ps(job.normals.x + plane + cellsX, bx);
  _mm_storeu_ps(job.normals.y + plane + cellsX, by);
  _mm_storeu_ps(job.normals.z + plane + cellsX, bz);
  // The triangle normal array holds, per cell, first then second triangle: six floats.
  __m128 r0 = ax, r1 = ay, r2 = az, r3 = bx;
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  const __m128 yz01 = _mm_unpacklo_ps(by, bz);  // by0 bz0 by1 bz1
  const __m128 yz23 = _mm_unpackhi_ps(by, bz);  // by2 bz2 by3 bz3
  float* out = &job.plain.triangleNormals[static_cast<size_t>(2 * (row * cellsX + c))].x;
  _mm_storeu_ps(out, r0);
  _mm_storel_pi(reinterpret_cast<__m64*>(out + 4), yz01);
  _mm_storeu_ps(out + 6, r1);
  _mm_storeh_pi(reinterpret_cast<__m64*>(out + 10), yz01);
  _mm_storeu_ps(out + 12, r2);
  _mm_storel_pi(reinterpret_cast<__m64*>(out + 16), yz23);
  _mm_storeu_ps(out + 18, r3);
  _mm_storeh_pi(reinterpret_cast<__m64*>(out + 22), yz23);
}

// Cells c .. c + 7, with AVX2: TriangleGroup4 on each half.
SLIME_AVX2_INLINE void TriangleGroup8(const LatticeTriangleNormalsJob& job, int row, int c) {
  const int cellsX = job.cellsX;
  const int rowLength = cellsX + 1;
  const int v = row * rowLength + c;
  const uint8_t* changed = job.vertexChanged;
  const uint64_t cells = Load8Bytes(changed + v) | Load8Bytes(changed + v + 1) | Load8Bytes(changed + v + rowLength) |
                         Load8Bytes(changed + v + rowLength + 1);
  std::memcpy(job.cellChanged + row * cellsX + c, &cells, 8);
  if (job.reuse && cells == 0) return;
  const float* px = job.positions.x;
  const float* py = job.positions.y;
  const float* pz = job.positions.z;
  const __m256 p00[3] = {_mm256_loadu_ps(px + v), _mm256_loadu_ps(py + v), _mm256_loadu_ps(pz + v)};
  const __m256 p10[3] = {_mm256_loadu_ps(px + v + 1), _mm256_loadu_ps(py + v + 1), _mm256_loadu_ps(pz + v + 1)};
  const __m256 p01[3] = {_mm256_loadu_ps(px + v + rowLength), _mm256_loadu_ps(py + v + rowLength),
                         _mm256_loadu_ps(pz + v + rowLength)};
  const __m256 p11[3] = {_mm256_loadu_ps(px + v + rowLength + 1), _mm256_loadu_ps(py + v + rowLength + 1),
                         _mm256_loadu_ps(pz + v + rowLength + 1)};
  __m256 ax, ay, az, bx, by, bz;
  if ((row & 1) == 0) {
    SurfaceNormal8(p00, p11, p10, ax, ay, az);
    SurfaceNormal8(p00, p01, p11, bx, by, bz);
  } else {
    SurfaceNormal8(p00, p01, p10, ax, ay, az);
    SurfaceNormal8(p10, p01, p11, bx, by, bz);
  }
  const int plane = 2 * row * cellsX + c;
  _mm256_storeu_ps(job.normals.x + plane, ax);
  _mm256_storeu_ps(job.normals.y + plane, ay);
  _mm256_storeu_ps(job.normals.z + plane, az);
  _mm256_storeu_ps(job.normals.x + plane + cellsX, bx);
  _mm256_storeu_ps(job.normals.y + plane + cellsX, by);
  _mm256_storeu_ps(job.normals.z + plane + cellsX, bz);
  __m256 r0 = ax, r1 = ay, r2 = az, r3 = bx;
  Transpose4x2(r0, r1, r2, r3);  // row q: cell q | cell q + 4
  const __m256 yzLow = _mm256_unpacklo_ps(by, bz);   // cells 0, 1 | 4, 5
  const __m256 yzHigh = _mm256_unpackhi_ps(by, bz);  // cells 2, 3 | 6, 7
  float* out = &job.plain.triangleNormals[static_cast<size_t>(2 * (row * cellsX + c))].x;
  for (int half = 0; half < 2; ++half) {
    float* o = out + 24 * half;
    const __m128 q0 = half == 0 ? _mm256_castps256_ps128(r0) : _mm256_extractf128_ps(r0, 1);
    const __m128 q1 = half == 0 ? _mm256_castps256_ps128(r1) : _mm256_extractf128_ps(r1, 1);
    const __m128 q2 = half == 0 ? _mm256_castps256_ps128(r2) : _mm256_extractf128_ps(r2, 1);
    const __m128 q3 = half == 0 ? _mm256_castps256_ps128(r3) : _mm256_extractf128_ps(r3, 1);
    const __m128 yz01 = half == 0 ? _mm256_castps256_ps128(yzLow) : _mm256_extractf128_ps(yzLow, 1);
    const __m128 yz23 = half == 0 ? _mm256_castps256_ps128(yzHigh) : _mm256_extractf128_ps(yzHigh, 1);
    _mm_storeu_ps(o, q0);
    _mm_storel_pi(reinterpret_cast<__m64*>(o + 4), yz01);
    _mm_storeu_ps(o + 6, q1);
    _mm_storeh_pi(reinterpret_cast<__m64*>(o + 10), yz01);
    _mm_storeu_ps(o + 12, q2);
    _mm_storel_pi(reinterpret_cast<__m64*>(o + 16), yz23);
    _mm_storeu_ps(o + 18, q3);
    _mm_storeh_pi(reinterpret_cast<__m64*>(o + 22), yz23);
  }
}

// Cells [first, last) of one cell row, all within the calling range. A last group may overlap the
// one before it: it only writes the same values again, within this range.
SLIME_INLINE void TriangleSegment4(const LatticeTriangleNormalsJob& job, int row, int first, int last, int c) {
  for (; last - c >= 4; c += 4) TriangleGroup4(job, row, c);
  if (c < last && last - first >= 4) {
    TriangleGroup4(job, row, last - 4);
    c = last;
  }
  for (int k = 2 * (row * job.cellsX + c); k < 2 * (row * job.cellsX + last); ++k) job.Execute(k);
}

SLIME_AVX2_INLINE void TriangleSegment8(const LatticeTriangleNormalsJob& job, int row, int first, int last) {
  int c = first;
  for (; last - c >= 8; c += 8) TriangleGroup8(job, row, c);
  if (c < last && last - first >= 8) {
    TriangleGroup8(job, row, last - 8);
    c = last;
  }
  TriangleSegment4(job, row, first, last, c);
}

// Splits [begin, end) into row segments of whole cells; `segment(row, first, last)`.
template <class Segment>
SLIME_INLINE void ForEachTriangleSegment(const LatticeTriangleNormalsJob& job, int begin, int end, Segment segment) {
  int k = begin;
  if (k < end && (k & 1) != 0) job.Execute(k++);  // the second triangle of a cell begun elsewhere
  while (end - k >= 2) {
    const int cell = k >> 1;
    const int row = cell / job.cellsX;
    const int first = cell - row * job.cellsX;
    const int last = std::min(job.cellsX, first + ((end - k) >> 1));
    segment(row, first, last);
    k = 2 * (row * job.cellsX + last);
  }
  if (k < end) job.Execute(k);
}

}  // namespace
#endif

SLIME_INLINE void LatticeTriangleNormalsJob::Range(int begin, int end) const {
#if defined(__SSE2__)
  ForEachTriangleSegment(*this, begin, end, [this](int row, int first, int last) SLIME_INLINE_LAMBDA {
    TriangleSegment4(*this, row, first, last, first);
  });
#else
  for (int k = begin; k < end; ++k) Execute(k);
#endif
}

#if defined(__SSE2__)
SLIME_AVX2 static void TriangleNormalsAvx2(const LatticeTriangleNormalsJob& job, int begin, int end) {
  int k = begin;
  if (k < end && (k & 1) != 0) job.Execute(k++);
  while (end - k >= 2) {
    const int cell = k >> 1;
    const int row = cell / job.cellsX;
    const int first = cell - row * job.cellsX;
    const int last = std::min(job.cellsX, first + ((end - k) >> 1));
    TriangleSegment8(job, row, first, last);
    k = 2 * (row * job.cellsX + last);
  }
  if (k < end) job.Execute(k);
}
#endif

void LatticeTriangleNormalsJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  if (UseAvx2()) return TriangleNormalsAvx2(*this, begin, end);
#endif
  Range(begin, end);
}

// ---- LatticeVertexNormalsJob ----

// A vertex in column c of row j lies in cells c - 1 and c of cell rows j - 1 and j (those that
// exist), and its slots hold only triangles of those cells: when none of them changed, its normal
// is last step's.
void LatticeVertexNormalsJob::Execute(int i) const {
  const int row = i / (cellsX + 1);
  Single(i, row, i - row * (cellsX + 1));
}

void LatticeVertexNormalsJob::Single(int i, int row, int column) const {
  bool changed = !reuse;
  for (int r = std::max(0, row - 1); r <= std::min(cellsY - 1, row) && !changed; ++r) {
    for (int c = std::max(0, column - 1); c <= std::min(cellsX - 1, column); ++c) changed |= cellChanged[r * cellsX + c] != 0;
  }
  engine::Vector3& normal = plain.vertices[static_cast<size_t>(i)].normal;
  if (!changed) {
    normal = {normalCache.x[i], normalCache.y[i], normalCache.z[i]};
    return;
  }
  plain.Execute(i);
  normalCache.x[i] = normal.x;
  normalCache.y[i] = normal.y;
  normalCache.z[i] = normal.z;
}

#if defined(__SSE2__)
namespace {

// The plane offsets of an inner vertex's six slots, relative to column c of the first plane row of
// cell row j - 1 (first triangles of row j - 1, then its second, then row j's first and second).
// In slot order, which is the index buffer's order:
//   j even: (j-1, c-1, second), (j-1, c, first), (j-1, c, second),
//           (j, c-1, first), (j, c, first), (j, c, second);
//   j odd:  (j-1, c-1, first), (j-1, c-1, second), (j-1, c, second),
//           (j, c-1, first), (j, c-1, second), (j, c, first).
struct SlotOffsets {
  int offsets[6];
  SlotOffsets(int row, int cellsX) {
    const int below0 = 0, below1 = cellsX, here0 = 2 * cellsX, here1 = 3 * cellsX;
    const int even[6] = {below1 - 1, below0, below1, here0 - 1, here0, here1};
    const int odd[6] = {below0 - 1, below1 - 1, below1, here0 - 1, here1 - 1, here0};
    std::copy_n((row & 1) == 0 ? even : odd, 6, offsets);
  }
};

// Inner vertices v .. v + 3 of row `row`.
SLIME_INLINE void VertexGroup4(const LatticeVertexNormalsJob& job, int row, int v, const SlotOffsets& slots) {
  const int cellsX = job.cellsX;
  const int rowLength = cellsX + 1;
  // Cells c - 1 .. c + 3 of both cell rows; when none changed, the normals are last step's.
  const int cellBelow = (row - 1) * cellsX + (v - row * rowLength) - 1;
  const int cellHere = cellBelow + cellsX;
  const uint8_t* changed = job.cellChanged;
  const uint32_t cells = Load4Bytes(changed + cellBelow) | Load4Bytes(changed + cellBelow + 1) |
                         Load4Bytes(changed + cellHere) | Load4Bytes(changed + cellHere + 1);
  __m128 sx, sy, sz;
  if (job.reuse && cells == 0) {
    sx = _mm_loadu_ps(job.normalCache.x + v);
    sy = _mm_loadu_ps(job.normalCache.y + v);
    sz = _mm_loadu_ps(job.normalCache.z + v);
  } else {
    const int base = 2 * (row - 1) * cellsX - row * rowLength + v;
    sx = _mm_setzero_ps(), sy = _mm_setzero_ps(), sz = _mm_setzero_ps();
    for (int s = 0; s < 6; ++s) {
      const int p = base + slots.offsets[s];
      sx = _mm_add_ps(sx, _mm_loadu_ps(job.normals.x + p));
      sy = _mm_add_ps(sy, _mm_loadu_ps(job.normals.y + p));
      sz = _mm_add_ps(sz, _mm_loadu_ps(job.normals.z + p));
    }
    NormalizeOrZero4(sx, sy, sz);
    _mm_storeu_ps(job.normalCache.x + v, sx);
    _mm_storeu_ps(job.normalCache.y + v, sy);
    _mm_storeu_ps(job.normalCache.z + v, sz);
  }
  __m128 r0 = sx, r1 = sy, r2 = sz, r3 = _mm_setzero_ps();
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  VertexData* out = &job.plain.vertices[static_cast<size_t>(v)];
  const __m128 rows[4] = {r0, r1, r2, r3};
  for (int q = 0; q < 4; ++q) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&out[q].normal.x), rows[q]);
    _mm_store_ss(&out[q].normal.z, _mm_movehl_ps(rows[q], rows[q]));
  }
}

// Inner vertices v .. v + 7, with AVX2: VertexGroup4 on each half.
SLIME_AVX2_INLINE void VertexGroup8(const LatticeVertexNormalsJob& job, int row, int v, const SlotOffsets& slots) {
  const int cellsX = job.cellsX;
  const int rowLength = cellsX + 1;
  const int cellBelow = (row - 1) * cellsX + (v - row * rowLength) - 1;
  const int cellHere = cellBelow + cellsX;
  const uint8_t* changed = job.cellChanged;
  const uint64_t cells = Load8Bytes(changed + cellBelow) | Load8Bytes(changed + cellBelow + 1) |
                         Load8Bytes(changed + cellHere) | Load8Bytes(changed + cellHere + 1);
  __m256 sx, sy, sz;
  if (job.reuse && cells == 0) {
    sx = _mm256_loadu_ps(job.normalCache.x + v);
    sy = _mm256_loadu_ps(job.normalCache.y + v);
    sz = _mm256_loadu_ps(job.normalCache.z + v);
  } else {
    const int base = 2 * (row - 1) * cellsX - row * rowLength + v;
    sx = _mm256_setzero_ps(), sy = _mm256_setzero_ps(), sz = _mm256_setzero_ps();
    for (int s = 0; s < 6; ++s) {
      const int p = base + slots.offsets[s];
      sx = _mm256_add_ps(sx, _mm256_loadu_ps(job.normals.x + p));
      sy = _mm256_add_ps(sy, _mm256_loadu_ps(job.normals.y + p));
      sz = _mm256_add_ps(sz, _mm256_loadu_ps(job.normals.z + p));
    }
    NormalizeOrZero8(sx, sy, sz);
    _mm256_storeu_ps(job.normalCache.x + v, sx);
    _mm256_storeu_ps(job.normalCache.y + v, sy);
    _mm256_storeu_ps(job.normalCache.z + v, sz);
  }
  __m256 r0 = sx, r1 = sy, r2 = sz, r3 = _mm256_setzero_ps();
  Transpose4x2(r0, r1, r2, r3);  // row q: vertex q | vertex q + 4
  VertexData* out = &job.plain.vertices[static_cast<size_t>(v)];
  const __m256 rows[4] = {r0, r1, r2, r3};
  // Each normal goes out as four floats with the record's uv0.x read and written back unchanged.
  for (int q = 0; q < 4; ++q) {
    float* a = &out[q].normal.x;
    float* b = &out[q + 4].normal.x;
    _mm_storeu_ps(a, _mm_blend_ps(_mm256_castps256_ps128(rows[q]), _mm_loadu_ps(a), 8));
    _mm_storeu_ps(b, _mm_blend_ps(_mm256_extractf128_ps(rows[q], 1), _mm_loadu_ps(b), 8));
  }
}

// Inner vertices [first, last) of row `row` from v on; a last group may overlap the one before
// it (same values again, within this range).
SLIME_INLINE void VertexSegment4(const LatticeVertexNormalsJob& job, int row, int first, int last, int v,
                                 const SlotOffsets& slots) {
  for (; last - v >= 4; v += 4) VertexGroup4(job, row, v, slots);
  if (v < last && last - first >= 4) {
    VertexGroup4(job, row, last - 4, slots);
    v = last;
  }
  for (; v < last; ++v) job.Single(v, row, v - row * (job.cellsX + 1));
}

SLIME_AVX2_INLINE void VertexSegment8(const LatticeVertexNormalsJob& job, int row, int first, int last,
                                      const SlotOffsets& slots) {
  int v = first;
  for (; last - v >= 8; v += 8) VertexGroup8(job, row, v, slots);
  if (v < last && last - first >= 8) {
    VertexGroup8(job, row, last - 8, slots);
    v = last;
  }
  VertexSegment4(job, row, first, last, v, slots);
}

// The inner vertices of the row of vertex i, within [i, end): [first, last) (empty on rim rows).
SLIME_INLINE void InnerSpan(const LatticeVertexNormalsJob& job, int i, int end, int& row, int& rowEnd, int& first,
                            int& last) {
  const int rowLength = job.cellsX + 1;
  row = i / rowLength;
  rowEnd = std::min(end, (row + 1) * rowLength);
  first = last = rowEnd;
  if (row > 0 && row < job.cellsY) {
    first = std::max(i, row * rowLength + 1);
    last = std::max(first, std::min(rowEnd, row * rowLength + job.cellsX));
  }
}

}  // namespace
#endif

SLIME_INLINE void LatticeVertexNormalsJob::Range(int begin, int end) const {
  int i = begin;
#if defined(__SSE2__)
  while (i < end) {
    int row, rowEnd, first, last;
    InnerSpan(*this, i, end, row, rowEnd, first, last);
    const int rowStart = row * (cellsX + 1);
    for (; i < first; ++i) Single(i, row, i - rowStart);
    if (first < last) VertexSegment4(*this, row, first, last, first, SlotOffsets(row, cellsX));
    for (i = last; i < rowEnd; ++i) Single(i, row, i - rowStart);
  }
#endif
  for (; i < end; ++i) Execute(i);
}

#if defined(__SSE2__)
SLIME_AVX2 static void VertexNormalsAvx2(const LatticeVertexNormalsJob& job, int begin, int end) {
  int i = begin;
  while (i < end) {
    int row, rowEnd, first, last;
    InnerSpan(job, i, end, row, rowEnd, first, last);
    const int rowStart = row * (job.cellsX + 1);
    for (; i < first; ++i) job.Single(i, row, i - rowStart);
    if (first < last) VertexSegment8(job, row, first, last, SlotOffsets(row, job.cellsX));
    for (i = last; i < rowEnd; ++i) job.Single(i, row, i - rowStart);
  }
}
#endif

void LatticeVertexNormalsJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  if (UseAvx2()) return VertexNormalsAvx2(*this, begin, end);
#endif
  Range(begin, end);
}

}  // namespace Blobmesh
