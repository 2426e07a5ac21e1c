// Faster forms of the four deformation jobs for a sheet built by SlimeCore::RebuildMesh. Each gives
// bitwise the results of the plain jobs in slime_jobs.h (the same operations on the same values in
// the same order), computed four elements at a time where SSE2 is available:
//
// - DeformVerticesJob: the input job (when pointers are down) and then the process job for each
//   vertex, in one pass. It also writes the new positions into three planes (all x, all y, all z)
//   for the triangle pass to read four at a time.
// - LatticeTriangleNormalsJob: the triangle-normal job, using the lattice's fixed triangle pattern
//   to read the corners of four cells' triangles from the position planes. Besides the triangle
//   normal array it writes the normals into six planes per cell row (first and second triangle of
//   each cell, x, y and z).
// - LatticeVertexNormalsJob: the vertex-normal job. Each inner vertex's six triangles are, in slot
//   order, fixed cells of the two cell rows around it, so four vertices' sums are read from the
//   normal planes. Rim vertices (fewer than six triangles) use the plain job.
//
// The arrays stay those of the plain jobs and stay the source of truth between frames; the planes
// are scratch, written and read within one frame step.
#pragma once

#include <span>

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

struct DeformVerticesJob {
  InputModifyMeshDataJob input;
  ProcessMeshDataJob process;
  bool hasInput = false;
  PositionPlanes planes;

  // input.Execute(i) when hasInput, then process.Execute(i), then the planes' entries of i.
  void Execute(int i) const;
  void ExecuteRange(int begin, int end) const;
};

struct LatticeTriangleNormalsJob {
  TriangleNormalsJob plain;
  PositionPlanes positions;
  NormalPlanes normals;
  int cellsX = 0;  // X; the sheet has X × Y cells, two triangles each

  // plain.Execute(k), then the normal's plane entries.
  void Execute(int k) const;
  void ExecuteRange(int begin, int end) const;
};

struct LatticeVertexNormalsJob {
  VertexNormalsJob plain;
  NormalPlanes normals;
  int cellsX = 0;
  int cellsY = 0;

  void Execute(int i) const { plain.Execute(i); }
  void ExecuteRange(int begin, int end) const;
};

}  // namespace Blobmesh
