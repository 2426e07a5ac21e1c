#include "game/slime/slime_jobs.h"

#include <algorithm>

namespace Blobmesh {

void TriangleNormalsJob::ExecuteRange(int begin, int end) const {
  int k = begin;
#if defined(__SSE2__)
  using L = Lanes4;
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
      L::F ab[4], ac[4];
      for (int q = 0; q < 4; ++q) {
        const int* t = &triangles[3 * (k + l + q)];
        const L::F a = L::Load(&vertices[t[0]].position.x);
        ab[q] = L::Sub(L::Load(&vertices[t[1]].position.x), a);
        ac[q] = L::Sub(L::Load(&vertices[t[2]].position.x), a);
      }
      L::Transpose(ab[0], ab[1], ab[2], ab[3]);
      L::Transpose(ac[0], ac[1], ac[2], ac[3]);
      for (int c = 0; c < 3; ++c) {
        L::Store(&ex[c][l], ab[c]);
        L::Store(&ex[3 + c][l], ac[c]);
      }
    }
    for (int l = 0; l < count; l += 4) {
      L::F x, y, z;
      NormalOfEdges<L>(L::Load(&ex[0][l]), L::Load(&ex[1][l]), L::Load(&ex[2][l]), L::Load(&ex[3][l]),
                       L::Load(&ex[4][l]), L::Load(&ex[5][l]), x, y, z);
      L::Store(&out[0][l], x);
      L::Store(&out[1][l], y);
      L::Store(&out[2][l], z);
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
  using L = Lanes4;
  constexpr int kBlock = 64;
  alignas(16) float sums[3][kBlock];
  while (end - i >= 4) {
    const int count = std::min(kBlock, (end - i) & ~3);
    // The six normals of a vertex added as four-float rows (x, y, z and the next element's x,
    // which is dropped), in slot order: lane by lane the same additions as SlotSum.
    const float* normals = &triangleNormals[0].x;
    for (int l = 0; l < count; l += 4) {
      L::F sum[4];
      for (int q = 0; q < 4; ++q) {
        const int* slots = &vertexTriangles[6 * (i + l + q)];
        L::F acc = L::Zero();
        for (int s = 0; s < 6; ++s) acc = L::Add(acc, L::Load(normals + 3 * slots[s]));
        sum[q] = acc;
      }
      L::Transpose(sum[0], sum[1], sum[2], sum[3]);
      NormalizeOrZero<L>(sum[0], sum[1], sum[2]);
      L::Store(&sums[0][l], sum[0]);
      L::Store(&sums[1][l], sum[1]);
      L::Store(&sums[2][l], sum[2]);
    }
    for (int l = 0; l < count; ++l) vertices[i + l].normal = engine::Vector3(sums[0][l], sums[1][l], sums[2][l]);
    i += count;
  }
#endif
  for (; i < end; ++i) Execute(i);
}

}  // namespace Blobmesh
