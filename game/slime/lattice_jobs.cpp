// The kernels below are instantiated for Lanes8 (see lanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"

#include "game/slime/lattice_jobs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "game/slime/float_sine.h"

namespace Blobmesh {

// ---- LatticeStepCache ----

void LatticeStepCache::Create(int vertexCount, int triangleCount) {
  vertexCount_ = std::max(0, vertexCount);
  triangleCount_ = std::max(0, triangleCount);
  positions_.Create(3 * vertexCount_);
  rest_.Create(3 * vertexCount_);
  normals_.Create(3 * triangleCount_);
  vertexNormals_.Create(3 * vertexCount_);
  vertexChanged_.Create(vertexCount_);
  cellChanged_.Create(triangleCount_ / 2);
  valid_ = false;
}

void LatticeStepCache::Dispose() {
  DisposeIfCreated(positions_);
  DisposeIfCreated(rest_);
  DisposeIfCreated(normals_);
  DisposeIfCreated(vertexNormals_);
  DisposeIfCreated(vertexChanged_);
  DisposeIfCreated(cellChanged_);
  vertexCount_ = 0;
  triangleCount_ = 0;
  valid_ = false;
}

void LatticeStepCache::SetRest(int v, engine::Vector3 rest) {
  const PositionPlanes planes = Rest();
  planes.x[v] = rest.x;
  planes.y[v] = rest.y;
  planes.z[v] = rest.z;
}

NormalPlanes LatticeStepCache::Normals() {
  float* p = normals_.Data();
  return {p, p + triangleCount_, p + 2 * triangleCount_};
}

// ---- The jobs one element at a time ----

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

// A vertex record is ten floats: position, normal, uv0.
constexpr size_t kVertexStride = sizeof(VertexData) / sizeof(float);
static_assert(kVertexStride * sizeof(float) == sizeof(VertexData));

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

// W consecutive change flags as one word: zero when none is set.
template <int W>
using FlagWord = std::conditional_t<W == 8, uint64_t, uint32_t>;

template <int W>
FlagWord<W> LoadFlags(const uint8_t* p) {
  FlagWord<W> word;
  std::memcpy(&word, p, W);
  return word;
}

// ---- DeformVerticesJob on lanes ----

// The constants of the input and process jobs, formed as the jobs form them.
template <class L>
struct DeformConstants {
  using F = typename L::F;
  explicit DeformConstants(const DeformVerticesJob& job) {
    const InputModifyMeshDataJob& in = job.input;
    const float reach = std::max(in.dragRadius, in.pressRadiusMax) * 1.001f;
    reachSq = L::Set(reach * reach);
    dragRadius = L::Set(in.dragRadius);
    pressRadiusMin = L::Set(in.pressRadiusMin);
    pressRadiusMax = L::Set(in.pressRadiusMax);
    pressRatio = L::Set(in.pressRadiusMin / in.pressRadiusMax);
    inputPressDepth = L::Set(in.pressDepth);
    inputDeltaTime = L::Set(in.deltaTime);
    pressForce = L::Set(in.pressForce);
    dragForce = L::Set(in.dragForce);
    dragElasticityDistance = L::Set(in.dragElasticityDistance);
    const ProcessMeshDataJob& process = job.process;
    k = L::Set(process.deltaTime * process.regenSpeed);
    deltaTime = L::Set(process.deltaTime);
    updateSpeed = L::Set(process.updateSpeed);
    pressDepth = L::Set(process.pressDepth);
  }
  F reachSq, dragRadius, pressRadiusMin, pressRadiusMax, pressRatio, inputPressDepth, inputDeltaTime, pressForce,
      dragForce, dragElasticityDistance;
  F k, deltaTime, updateSpeed, pressDepth;
};

// Vertices i .. i + W - 1.
template <class L>
void DeformGroup(const DeformVerticesJob& job, int i, const DeformConstants<L>& c) {
  using F = typename L::F;
  // Input and process read and write the same targets, elasticities and rest positions, so the
  // input job's results pass to the process job in lanes.
  float* target = &job.process.targetPositions[static_cast<size_t>(i)].x;
  float* elasticity = &job.process.elasticities[static_cast<size_t>(i)];
  F tx, ty, tz;
  L::LoadTriples(target, tx, ty, tz);
  const F rx = L::Load(job.rest.x + i);
  const F ry = L::Load(job.rest.y + i);
  const F rz = L::Load(job.rest.z + i);
  F e = L::Load(elasticity);

  if (job.hasInput) {
    const F lock = L::Load(&job.input.locks[static_cast<size_t>(i)]);
    for (const PointerData& pointer : job.input.inputDataList) {
      const F dx = L::Sub(L::Set(pointer.position.x), tx);
      const F dy = L::Sub(L::Set(pointer.position.y), ty);
      const F distSq = L::Add(L::Mul(dx, dx), L::Mul(dy, dy));
      const F inReach = L::Le(distSq, c.reachSq);
      if (L::Bits(inReach) == 0) continue;
      const F dist = L::Sqrt(distSq);
      const F drag = L::And(inReach, L::Le(dist, c.dragRadius));
      const F press = L::And(inReach, L::Le(dist, c.pressRadiusMax));
      if (L::Bits(drag) != 0) {
        const F t = ClampUnit<L>(L::Div(dist, c.dragRadius));
        const F angle = L::Mul(L::Mul(t, L::Set(-3.1415927f)), L::Set(0.5f));
        const F f = L::Add(L::Set(1.0f), SineRoundedToFloat<L>(angle));
        const F mx = L::Mul(L::Mul(L::Mul(L::Mul(L::Set(pointer.delta.x), e), f), c.dragForce), lock);
        const F my = L::Mul(L::Mul(L::Mul(L::Mul(L::Set(pointer.delta.y), e), f), c.dragForce), lock);
        tx = L::Select(drag, L::Add(tx, mx), tx);
        ty = L::Select(drag, L::Add(ty, my), ty);
        const F magnitude = L::Sqrt(L::Add(L::Mul(mx, mx), L::Mul(my, my)));
        e = L::Select(drag, L::Max(L::Sub(e, L::Div(magnitude, c.dragElasticityDistance)), L::Zero()), e);
      }
      if (L::Bits(press) != 0) {
        const F inner = SmootherStep10<L>(ClampUnit<L>(L::Div(dist, c.pressRadiusMin)));
        const F outer = SmootherStep10<L>(ClampUnit<L>(L::Div(dist, c.pressRadiusMax)));
        const F zi = L::Add(rz, L::Mul(L::Mul(L::Mul(lock, inner), c.pressRatio), c.inputPressDepth));
        const F zo = L::Add(rz, L::Mul(L::Mul(lock, outer), c.inputPressDepth));
        // std::max(p.z, zi) keeps p.z unless zi is greater: L::Max(zi, p.z).
        F z = L::Max(zi, tz);
        const F sunk = L::Add(z, L::Mul(L::Mul(L::Sub(zo, z), c.inputDeltaTime), c.pressForce));
        z = L::Select(L::Gt(zo, z), sunk, z);
        tz = L::Select(press, z, tz);
      }
    }
  }

  // Process: regeneration, positions following the targets, elasticity, press amount.
  tx = L::Add(tx, L::Mul(L::Sub(rx, tx), c.k));
  ty = L::Add(ty, L::Mul(L::Sub(ry, ty), c.k));
  tz = L::Add(tz, L::Mul(L::Sub(rz, tz), c.k));
  VertexData* v = &job.process.vertices[static_cast<size_t>(i)];
  // Each record's position and its normal.x, which is written back unchanged.
  F px, py, pz, pn;
  L::LoadRecords(&v[0].position.x, kVertexStride, px, py, pz, pn);
  px = L::Add(px, L::Mul(L::Mul(L::Sub(tx, px), c.deltaTime), c.updateSpeed));
  py = L::Add(py, L::Mul(L::Mul(L::Sub(ty, py), c.deltaTime), c.updateSpeed));
  pz = L::Add(pz, L::Mul(L::Mul(L::Sub(tz, pz), c.deltaTime), c.updateSpeed));
  e = L::Min(L::Add(e, c.k), L::Set(1.0f));
  // The press amount: an exact zero difference gives +0 whatever the depth (0 / d is ±0 or NaN,
  // and the clamp turns each into +0), so a group of undented vertices skips the division.
  float press[L::kWidth];
  const F depthGap = L::Sub(rz, pz);
  if (L::Bits(L::NotEqual(depthGap, L::Zero())) != 0) {
    L::Store(press, ClampUnit<L>(L::Div(L::Abs(depthGap), c.pressDepth)));
  } else {
    L::Store(press, L::Zero());
  }
  // A vertex whose position is bitwise that of the last frame step is unchanged.
  const int same = L::SameBits(px, job.planes.x + i) & L::SameBits(py, job.planes.y + i) & L::SameBits(pz, job.planes.z + i);
  for (int q = 0; q < L::kWidth; q += 4) std::memcpy(job.changed + i + q, &kChangedBytes[(same >> q) & 15], 4);
  L::Store(job.planes.x + i, px);
  L::Store(job.planes.y + i, py);
  L::Store(job.planes.z + i, pz);
  L::StoreTriples(target, tx, ty, tz);
  L::Store(elasticity, e);
  L::StoreRecords(&v[0].position.x, kVertexStride, px, py, pz, pn);
  for (int q = 0; q < L::kWidth; ++q) v[q].uv0.z = press[q];
}

// Vertices from i on, whole groups of L and then of the narrower lanes; i ends where they stop.
template <class L>
void DeformGroups(const DeformVerticesJob& job, int& i, int end) {
  if constexpr (!std::is_void_v<L>) {
    const DeformConstants<L> constants(job);
    for (; end - i >= L::kWidth; i += L::kWidth) DeformGroup<L>(job, i, constants);
    DeformGroups<typename L::Narrower>(job, i, end);
  }
}

// ---- LatticeTriangleNormalsJob on lanes ----

// The corners of a cell group: v (cell c's lower left), v + 1, v + R (above v) and v + R + 1.
// Cell row r's first triangles are (v, v + R + 1, v + 1) on even rows and (v, v + R, v + 1) on odd
// ones; its second (v, v + R, v + R + 1) and (v + 1, v + R, v + R + 1).

// The cross product of (b - a) and (c - a), normalised or zero, as SurfaceNormalFromIndices.
template <class L>
void SurfaceNormal(const typename L::F (&a)[3], const typename L::F (&b)[3], const typename L::F (&c)[3],
                   typename L::F& x, typename L::F& y, typename L::F& z) {
  NormalOfEdges<L>(L::Sub(b[0], a[0]), L::Sub(b[1], a[1]), L::Sub(b[2], a[2]), L::Sub(c[0], a[0]), L::Sub(c[1], a[1]),
                   L::Sub(c[2], a[2]), x, y, z);
}

// Cells c .. c + W - 1 of cell row `row`.
template <class L>
void TriangleGroup(const LatticeTriangleNormalsJob& job, int row, int c) {
  using F = typename L::F;
  constexpr int W = L::kWidth;
  const int cellsX = job.cellsX;
  const int rowLength = cellsX + 1;
  const int v = row * rowLength + c;
  // A cell whose four corners are unchanged keeps last frame step's normals.
  const uint8_t* changed = job.vertexChanged;
  const FlagWord<W> cells = LoadFlags<W>(changed + v) | LoadFlags<W>(changed + v + 1) |
                            LoadFlags<W>(changed + v + rowLength) | LoadFlags<W>(changed + v + rowLength + 1);
  std::memcpy(job.cellChanged + row * cellsX + c, &cells, W);
  if (job.reuse && cells == 0) return;
  const float* px = job.positions.x;
  const float* py = job.positions.y;
  const float* pz = job.positions.z;
  const F p00[3] = {L::Load(px + v), L::Load(py + v), L::Load(pz + v)};
  const F p10[3] = {L::Load(px + v + 1), L::Load(py + v + 1), L::Load(pz + v + 1)};
  const F p01[3] = {L::Load(px + v + rowLength), L::Load(py + v + rowLength), L::Load(pz + v + rowLength)};
  const F p11[3] = {L::Load(px + v + rowLength + 1), L::Load(py + v + rowLength + 1), L::Load(pz + v + rowLength + 1)};
  F ax, ay, az, bx, by, bz;
  if ((row & 1) == 0) {
    SurfaceNormal<L>(p00, p11, p10, ax, ay, az);
    SurfaceNormal<L>(p00, p01, p11, bx, by, bz);
  } else {
    SurfaceNormal<L>(p00, p01, p10, ax, ay, az);
    SurfaceNormal<L>(p10, p01, p11, bx, by, bz);
  }
  const int plane = 2 * row * cellsX + c;
  L::Store(job.normals.x + plane, ax);
  L::Store(job.normals.y + plane, ay);
  L::Store(job.normals.z + plane, az);
  L::Store(job.normals.x + plane + cellsX, bx);
  L::Store(job.normals.y + plane + cellsX, by);
  L::Store(job.normals.z + plane + cellsX, bz);
  // The triangle normal array holds, per cell, first then second triangle: six floats.
  L::StorePairsOfTriples(&job.plain.triangleNormals[static_cast<size_t>(2 * (row * cellsX + c))].x, ax, ay, az, bx,
                         by, bz);
}

// Cells [first, last) of one cell row from c on, all within the calling range: whole groups of L,
// then of the narrower lanes; c ends where they stop. A last group may overlap the one before it:
// it only writes the same values again, within this range.
template <class L>
void TriangleGroups(const LatticeTriangleNormalsJob& job, int row, int first, int last, int& c) {
  if constexpr (!std::is_void_v<L>) {
    for (; last - c >= L::kWidth; c += L::kWidth) TriangleGroup<L>(job, row, c);
    if (c < last && last - first >= L::kWidth) {
      TriangleGroup<L>(job, row, last - L::kWidth);
      c = last;
    }
    TriangleGroups<typename L::Narrower>(job, row, first, last, c);
  }
}

// The range split into row segments of whole cells.
template <class L>
void TriangleNormals(const LatticeTriangleNormalsJob& job, int begin, int end) {
  int k = begin;
  if (k < end && (k & 1) != 0) job.Execute(k++);  // the second triangle of a cell begun elsewhere
  while (end - k >= 2) {
    const int cell = k >> 1;
    const int row = cell / job.cellsX;
    const int first = cell - row * job.cellsX;
    const int last = std::min(job.cellsX, first + ((end - k) >> 1));
    int c = first;
    TriangleGroups<L>(job, row, first, last, c);
    for (int t = 2 * (row * job.cellsX + c); t < 2 * (row * job.cellsX + last); ++t) job.Execute(t);
    k = 2 * (row * job.cellsX + last);
  }
  if (k < end) job.Execute(k);
}

// ---- LatticeVertexNormalsJob on lanes ----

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

// Inner vertices v .. v + W - 1 of row `row`.
template <class L>
void VertexGroup(const LatticeVertexNormalsJob& job, int row, int v, const SlotOffsets& slots) {
  using F = typename L::F;
  constexpr int W = L::kWidth;
  const int cellsX = job.cellsX;
  const int rowLength = cellsX + 1;
  // Cells c - 1 .. c + W - 1 of both cell rows; when none changed, the normals are last step's.
  const int cellBelow = (row - 1) * cellsX + (v - row * rowLength) - 1;
  const int cellHere = cellBelow + cellsX;
  const uint8_t* changed = job.cellChanged;
  const FlagWord<W> cells = LoadFlags<W>(changed + cellBelow) | LoadFlags<W>(changed + cellBelow + 1) |
                            LoadFlags<W>(changed + cellHere) | LoadFlags<W>(changed + cellHere + 1);
  F sx, sy, sz;
  if (job.reuse && cells == 0) {
    sx = L::Load(job.normalCache.x + v);
    sy = L::Load(job.normalCache.y + v);
    sz = L::Load(job.normalCache.z + v);
  } else {
    const int base = 2 * (row - 1) * cellsX - row * rowLength + v;
    sx = L::Zero(), sy = L::Zero(), sz = L::Zero();
    for (int s = 0; s < 6; ++s) {
      const int p = base + slots.offsets[s];
      sx = L::Add(sx, L::Load(job.normals.x + p));
      sy = L::Add(sy, L::Load(job.normals.y + p));
      sz = L::Add(sz, L::Load(job.normals.z + p));
    }
    NormalizeOrZero<L>(sx, sy, sz);
    L::Store(job.normalCache.x + v, sx);
    L::Store(job.normalCache.y + v, sy);
    L::Store(job.normalCache.z + v, sz);
  }
  L::StoreTriplesStrided(&job.plain.vertices[static_cast<size_t>(v)].normal.x, kVertexStride, sx, sy, sz);
}

// Inner vertices [first, last) of row `row` from v on: whole groups of L, then of the narrower
// lanes; v ends where they stop. A last group may overlap the one before it (same values again,
// within this range).
template <class L>
void VertexGroups(const LatticeVertexNormalsJob& job, int row, int first, int last, int& v, const SlotOffsets& slots) {
  if constexpr (!std::is_void_v<L>) {
    for (; last - v >= L::kWidth; v += L::kWidth) VertexGroup<L>(job, row, v, slots);
    if (v < last && last - first >= L::kWidth) {
      VertexGroup<L>(job, row, last - L::kWidth, slots);
      v = last;
    }
    VertexGroups<typename L::Narrower>(job, row, first, last, v, slots);
  }
}

// Row by row: the rim vertices one at a time, the inner ones in groups.
template <class L>
void VertexNormals(const LatticeVertexNormalsJob& job, int begin, int end) {
  const int rowLength = job.cellsX + 1;
  int i = begin;
  while (i < end) {
    const int row = i / rowLength;
    const int rowStart = row * rowLength;
    const int rowEnd = std::min(end, rowStart + rowLength);
    // The inner vertices of the row within [i, end): [first, last), empty on the rim rows.
    int first = rowEnd;
    int last = rowEnd;
    if (row > 0 && row < job.cellsY) {
      first = std::max(i, rowStart + 1);
      last = std::max(first, std::min(rowEnd, rowStart + job.cellsX));
    }
    for (; i < first; ++i) job.Single(i, row, i - rowStart);
    if (first < last) {
      int v = first;
      VertexGroups<L>(job, row, first, last, v, SlotOffsets(row, job.cellsX));
      for (; v < last; ++v) job.Single(v, row, v - rowStart);
    }
    for (i = last; i < rowEnd; ++i) job.Single(i, row, i - rowStart);
  }
}

}  // namespace
#endif

// ---- The jobs' ranges ----

void DeformVerticesJob::ExecuteRange(int begin, int end) const {
  int i = begin;
#if defined(__SSE2__)
  OnWidestLanes(wideLanes, [&](auto lanes) { DeformGroups<decltype(lanes)>(*this, i, end); });
#endif
  for (; i < end; ++i) Execute(i);
}

void LatticeTriangleNormalsJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  OnWidestLanes(wideLanes, [&](auto lanes) { TriangleNormals<decltype(lanes)>(*this, begin, end); });
#else
  for (int k = begin; k < end; ++k) Execute(k);
#endif
}

void LatticeVertexNormalsJob::ExecuteRange(int begin, int end) const {
#if defined(__SSE2__)
  OnWidestLanes(wideLanes, [&](auto lanes) { VertexNormals<decltype(lanes)>(*this, begin, end); });
#else
  for (int i = begin; i < end; ++i) Execute(i);
#endif
}

}  // namespace Blobmesh
