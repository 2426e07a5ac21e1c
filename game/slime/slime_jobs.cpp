#include "game/slime/slime_jobs.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

namespace Blobmesh {

#if defined(__SSE2__)
namespace {

// NormalizeOrZero on four vectors given as components.
inline void NormalizeOrZero4(__m128& x, __m128& y, __m128& z) {
  const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 normal = _mm_cmpgt_ps(sq, _mm_set1_ps(kMinNormalFloat));
  // length = normal ? sqrt(sq) : 1; inverse = (normal ? 1 : 0) / length.
  const __m128 length = _mm_or_ps(_mm_and_ps(normal, _mm_sqrt_ps(sq)), _mm_andnot_ps(normal, one));
  const __m128 inverse = _mm_div_ps(_mm_and_ps(normal, one), length);
  x = _mm_mul_ps(x, inverse);
  y = _mm_mul_ps(y, inverse);
  z = _mm_mul_ps(z, inverse);
}

}  // namespace
#endif

void TriangleNormalsJob::ExecuteRange(int begin, int end) const {
  int k = begin;
#if defined(__SSE2__)
  // Form the edge vectors of a block of triangles into local component rows first, then compute
  // four normals per step from them.
  constexpr int kBlock = 64;
  alignas(16) float ex[6][kBlock];
  alignas(16) float out[3][kBlock];
  while (end - k >= 4) {
    const int count = std::min(kBlock, (end - k) & ~3);
    // Each position is read as four floats (the fourth is the vertex's normal.x, ignored), the
    // edges formed lane by lane, and four triangles' edges turned into component rows.
    for (int l = 0; l < count; l += 4) {
      __m128 ab[4], ac[4];
      for (int q = 0; q < 4; ++q) {
        const int* t = &triangles[3 * (k + l + q)];
        const __m128 a = _mm_loadu_ps(&vertices[t[0]].position.x);
        const __m128 b = _mm_loadu_ps(&vertices[t[1]].position.x);
        const __m128 c = _mm_loadu_ps(&vertices[t[2]].position.x);
        ab[q] = _mm_sub_ps(b, a);
        ac[q] = _mm_sub_ps(c, a);
      }
      _MM_TRANSPOSE4_PS(ab[0], ab[1], ab[2], ab[3]);
      _MM_TRANSPOSE4_PS(ac[0], ac[1], ac[2], ac[3]);
      _mm_store_ps(&ex[0][l], ab[0]);
      _mm_store_ps(&ex[1][l], ab[1]);
      _mm_store_ps(&ex[2][l], ab[2]);
      _mm_store_ps(&ex[3][l], ac[0]);
      _mm_store_ps(&ex[4][l], ac[1]);
      _mm_store_ps(&ex[5][l], ac[2]);
    }
    for (int l = 0; l < count; l += 4) {
      const __m128 abx = _mm_load_ps(&ex[0][l]), aby = _mm_load_ps(&ex[1][l]), abz = _mm_load_ps(&ex[2][l]);
      const __m128 acx = _mm_load_ps(&ex[3][l]), acy = _mm_load_ps(&ex[4][l]), acz = _mm_load_ps(&ex[5][l]);
      __m128 cx = _mm_sub_ps(_mm_mul_ps(aby, acz), _mm_mul_ps(abz, acy));
      __m128 cy = _mm_sub_ps(_mm_mul_ps(abz, acx), _mm_mul_ps(abx, acz));
      __m128 cz = _mm_sub_ps(_mm_mul_ps(abx, acy), _mm_mul_ps(aby, acx));
      NormalizeOrZero4(cx, cy, cz);
      _mm_store_ps(&out[0][l], cx);
      _mm_store_ps(&out[1][l], cy);
      _mm_store_ps(&out[2][l], cz);
    }
    for (int l = 0; l < count; ++l) triangleNormals[k + l] = engine::Vector3(out[0][l], out[1][l], out[2][l]);
    k += count;
  }
#endif
  for (; k < end; ++k) Execute(k);
}

void VertexNormalsJob::ExecuteRange(int begin, int end) const {
  int i = begin;
#if defined(__SSE2__)
  constexpr int kBlock = 64;
  alignas(16) float sums[3][kBlock];
  while (end - i >= 4) {
    const int count = std::min(kBlock, (end - i) & ~3);
    // The six normals of a vertex added as four-float rows (x, y, z and the next element's x,
    // which is dropped), in slot order: lane by lane the same additions as SlotSum.
    const float* normals = &triangleNormals[0].x;
    for (int l = 0; l < count; l += 4) {
      __m128 sum[4];
      for (int q = 0; q < 4; ++q) {
        const int* slots = &vertexTriangles[6 * (i + l + q)];
        __m128 acc = _mm_setzero_ps();
        for (int s = 0; s < 6; ++s) acc = _mm_add_ps(acc, _mm_loadu_ps(normals + 3 * slots[s]));
        sum[q] = acc;
      }
      _MM_TRANSPOSE4_PS(sum[0], sum[1], sum[2], sum[3]);
      _mm_store_ps(&sums[0][l], sum[0]);
      _mm_store_ps(&sums[1][l], sum[1]);
      _mm_store_ps(&sums[2][l], sum[2]);
    }
    for (int l = 0; l < count; l += 4) {
      __m128 x = _mm_load_ps(&sums[0][l]), y = _mm_load_ps(&sums[1][l]), z = _mm_load_ps(&sums[2][l]);
      NormalizeOrZero4(x, y, z);
      _mm_store_ps(&sums[0][l], x);
      _mm_store_ps(&sums[1][l], y);
      _mm_store_ps(&sums[2][l], z);
    }
    for (int l = 0; l < count; ++l) vertices[i + l].normal = engine::Vector3(sums[0][l], sums[1][l], sums[2][l]);
    i += count;
  }
#endif
  for (; i < end; ++i) Execute(i);
}

}  // namespace Blobmesh
