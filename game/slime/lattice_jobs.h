// Faster forms of the four deformation jobs for a sheet built by SlimeCore::RebuildMesh. Each gives
// bitwise the results of the plain jobs in slime_jobs.h (the same operations on the same values in
// the same order, never a fused multiply-add), computed by kernels written once over the lane types
// of lanes.h: eight elements at a time with AVX2 where the processor has it, four with SSE2, and the
// last elements of a run one at a time:
//
// - DeformVerticesJob: the input job (when pointers are down) and then the process job for each
//   vertex, in one pass. The drag curve's sine comes from float_sine.h (bitwise the library's
//   double sine rounded to float). It also writes the new positions into three planes (all x, all
//   y, all z) for the triangle pass, and a change flag per vertex.
// - LatticeTriangleNormalsJob: the triangle-normal job, using the lattice's fixed triangle pattern
//   to read the corners of a run of cells from the position planes. Besides the triangle normal
//   array it writes the normals into two planes per cell row (first and second triangle of each
//   cell; x, y and z), and a change flag per cell.
// - LatticeVertexNormalsJob: the vertex-normal job. Each inner vertex's six triangles are, in slot
//   order, fixed cells of the two cell rows around it, so a run of vertices' sums is read from the
//   normal planes. Rim vertices (fewer than six triangles) use the plain job.
//
// The arrays stay those of the plain jobs and stay the source of truth between frames. The planes
// (LatticeStepCache) are kept from one frame step to the next only to tell what did not change: a
// triangle whose three corners have bitwise last step's positions has last step's normal, and a
// vertex none of whose triangles changed has last step's normal (each is a function of those values
// alone), which the vertex job keeps in its own cache and writes again (the vertex array may have
// been written in between). Ranges of the triangle job must begin and end on whole cells (an even
// triangle number), as the batches of 100 do, and every step must use the same batches (they
// depend only on the sheet's size).
#pragma once

#include <cstdint>
#include <span>

#include "game/slime/native_array.h"
#include "game/slime/slime_jobs.h"

namespace Blobmesh {

// The position planes of a sheet of n vertices: x at [0, n), y at [n, 2n), z at [2n, 3n).
struct PositionPlanes {
  float* x = nullptr;
  float* y = nullptr;
  float* z = nullptr;
};

// The triangle normal planes of a lattice of X × Y cells: for cell row r and triangle t (0 or 1) of
// its cells, plane row 2r + t holds X values, one per cell.
struct NormalPlanes {
  float* x = nullptr;
  float* y = nullptr;
  float* z = nullptr;
};

// What the faster jobs keep from one frame step to the next, made with the sheet's arrays.
class LatticeStepCache {
 public:
  // Room for a sheet of `vertexCount` vertices and `triangleCount` triangles; nothing valid yet.
  void Create(int vertexCount, int triangleCount);
  void Dispose();

  // The new positions, written by the vertex pass and read by the triangle pass.
  PositionPlanes Positions() { return Planes(positions_, vertexCount_); }
  // The rest positions (they change only with a rebuild, which fills them).
  PositionPlanes Rest() { return Planes(rest_, vertexCount_); }
  void SetRest(int v, engine::Vector3 rest);
  NormalPlanes Normals();
  // The inner vertices' normals of the last step.
  PositionPlanes VertexNormals() { return Planes(vertexNormals_, vertexCount_); }
  // Per vertex and per cell: changed in this step.
  uint8_t* VertexChanged() { return vertexChanged_.Data(); }
  uint8_t* CellChanged() { return cellChanged_.Data(); }

  // True after a step by the faster jobs: planes, caches and the normal arrays agree, so the next
  // step may keep what did not change.
  bool Valid() const { return valid_; }
  void SetValid(bool valid) { valid_ = valid; }

 private:
  static PositionPlanes Planes(NativeArray<float>& planes, int n) {
    float* p = planes.Data();
    return {p, p + n, p + 2 * n};
  }

  int vertexCount_ = 0;
  int triangleCount_ = 0;
  NativeArray<float> positions_;
  NativeArray<float> rest_;
  NativeArray<float> normals_;
  NativeArray<float> vertexNormals_;
  NativeArray<uint8_t> vertexChanged_;
  NativeArray<uint8_t> cellChanged_;
  bool valid_ = false;
};

struct DeformVerticesJob {
  InputModifyMeshDataJob input;
  ProcessMeshDataJob process;
  bool hasInput = false;
  // Last frame step's positions on entry, this step's on return.
  PositionPlanes planes;
  PositionPlanes rest;
  // Per vertex: 1 when its position differs (bitwise) from the planes' entry on entry, else 0.
  uint8_t* changed = nullptr;
  // Eight lanes with AVX2 where the processor has it, else four; the results are the same.
  bool wideLanes = true;

  // input.Execute(i) when hasInput, then process.Execute(i), then the planes' entries of i.
  void Execute(int i) const;
  void ExecuteRange(int begin, int end) const;
};

struct LatticeTriangleNormalsJob {
  TriangleNormalsJob plain;
  PositionPlanes positions;
  NormalPlanes normals;
  int cellsX = 0;  // X; the sheet has X × Y cells, two triangles each
  // The vertices' change flags of DeformVerticesJob, and per cell: 1 when its normals were
  // computed afresh in this step (0 promises they are last step's).
  const uint8_t* vertexChanged = nullptr;
  uint8_t* cellChanged = nullptr;
  // True when the normal array and planes hold last step's normals of the planes' positions, so a
  // cell with unchanged corners may keep them. False after a rebuild or a step by the plain jobs.
  bool reuse = false;
  bool wideLanes = true;

  // plain.Execute(k), then the normal's plane entries.
  void Execute(int k) const;
  void ExecuteRange(int begin, int end) const;
};

struct LatticeVertexNormalsJob {
  VertexNormalsJob plain;
  NormalPlanes normals;
  int cellsX = 0;
  int cellsY = 0;
  // The cells' flags of LatticeTriangleNormalsJob; the inner vertices' normals of the last step
  // (three planes). When reuse is set, a vertex around which no cell changed takes its normal from
  // there instead of summing and normalising again.
  const uint8_t* cellChanged = nullptr;
  PositionPlanes normalCache;
  bool reuse = false;
  bool wideLanes = true;

  // plain.Execute(i), or last step's normal when no cell around vertex i changed; keeps the cache.
  void Execute(int i) const;
  void Single(int i, int row, int column) const;  // Execute(i) for the vertex in row and column
  void ExecuteRange(int begin, int end) const;
};

}  // namespace Blobmesh
