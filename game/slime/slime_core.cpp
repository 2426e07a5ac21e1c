#include "game/slime/slime_core.h"

#include <algorithm>

#include "engine/base/log.h"
#include "game/slime/lattice_jobs.h"
#include "game/slime/rounding.h"
#include "game/slime/slime_jobs.h"

namespace Blobmesh {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// Rounds a lattice quotient to a cell count. False when it is above the limit, which includes
// NaN, infinities and quotients too large for a 32-bit integer. A negative quotient (a negative
// border wider than the view) gives 0 cells rather than a negative array size.
bool ToCellCount(float quotient, int& count) {
  const double rounded = RoundHalfEven(static_cast<double>(quotient));
  if (!(rounded <= SlimeCore::kMaxCells)) return false;
  count = rounded > 0 ? static_cast<int>(rounded) : 0;
  return true;
}

}  // namespace

SlimeCore::SlimeCore() = default;

void SlimeCore::Enable() {
  m_Pointers = {};
  m_Pointers.reserve(kInitialPointerCapacity);
  ResizeMeshData(0, 0);
  // The arrays are empty now, so the counts of the last rebuild no longer describe them: the next
  // rebuild check, forced or not, builds the sheet again.
  m_xSize = 0;
  m_ySize = 0;
}

void SlimeCore::Disable() {
  m_Pointers = {};
  CleanUpInternalMeshData();
}

void SlimeCore::PrepareContinuousSound() {
  if (m_ContinuousSound == nullptr) return;
  m_ContinuousSound->SetLoop(true);
  m_ContinuousSound->SetVolume(0.0f);
  m_ContinuousSound->Play();
  m_ContinuousSound->Pause();
}

SlimeCore::RebuildOutcome SlimeCore::RebuildMesh(bool force, Vector2 viewSize) {
  const float w = viewSize.x;
  const float h = viewSize.y;
  const float s = m_Scaling;
  if (!(s > 0.0f)) {
    engine::Log::Error("Scaling must be greater than zero");
    return RebuildOutcome::Failed;
  }
  if (!(m_VertexDistance > 0.0f)) {
    engine::Log::Error("VertexDistance must be greater than zero");
    return RebuildOutcome::Failed;
  }
  const float d = s * m_VertexDistance;
  const float b = s * m_Border;
  const float qx = (w + 2.0f * b) / d;
  const float qy = ((h + 2.0f * b) / kRowFactor) / d;
  int xCells = 0;
  int yCells = 0;
  const bool xFits = ToCellCount(qx, xCells);
  const bool yFits = ToCellCount(qy, yCells);
  if (!xFits || !yFits) {
    engine::Log::Error("Requested mesh size too large");
    return RebuildOutcome::Failed;
  }
  if (!force && xCells == m_xSize && yCells == m_ySize && m_PreviousScaling == s) return RebuildOutcome::Unchanged;

  m_PreviousScaling = s;
  m_SlimeBounds = Vector4(-w / 2 / s, -h / 2 / s, w / 2 / s, h / 2 / s);
  m_xSize = xCells;
  m_ySize = yCells;
  m_ColliderSize = Vector3(w, h, 0.1f);

  const int rowLength = xCells + 1;
  const int n = rowLength * (yCells + 1);
  ResizeMeshData(n, 6 * xCells * yCells);

  for (int j = 0; j <= yCells; ++j) {
    const float y = d * static_cast<float>(j) * kRowFactor - b - h / 2;
    for (int i = 0; i <= xCells; ++i) {
      float x = d * static_cast<float>(i) - w / 2 - b;
      if (j % 2 == 0) x += d / 2;
      const int v = j * rowLength + i;
      const Vector3 rest(x, y, 0.0f);
      m_OriginalPositions[v] = rest;
      m_TargetPositions[v] = rest;
      m_Elasticities[v] = 1.0f;
      m_Locks[v] = (i > 0 && i < xCells && j > 0 && j < yCells) ? 1.0f : 0.0f;
      m_Vertices[v] = VertexData{rest, Vector3(0, 0, 1), Vector4(x / s, y / s, 0, 0)};
      m_StepCache.SetRest(v, rest);
    }
  }

  int v = 0;
  int t = 0;
  for (int j = 0; j < yCells; ++j) {
    for (int i = 0; i < xCells; ++i) {
      int* out = &m_Triangles[t];
      if (j % 2 == 0) {
        out[0] = v, out[1] = v + rowLength + 1, out[2] = v + 1;
        out[3] = v, out[4] = v + rowLength, out[5] = v + rowLength + 1;
      } else {
        out[0] = v, out[1] = v + rowLength, out[2] = v + 1;
        out[3] = v + 1, out[4] = v + rowLength, out[5] = v + rowLength + 1;
      }
      t += 6;
      ++v;
    }
    ++v;
  }

  UpdateMeshDataAndAccelerationStructure();
  m_IsLattice = true;
  return RebuildOutcome::Rebuilt;
}

void SlimeCore::ResizeMeshData(int vertexCount, int triangleCount) {
  CleanUpInternalMeshData();
  m_TargetPositions.Create(vertexCount);
  m_OriginalPositions.Create(vertexCount);
  m_Elasticities.Create(vertexCount);
  m_Locks.Create(vertexCount);
  m_Vertices.Create(vertexCount);
  m_Triangles.Create(triangleCount);
  // Two more than the triangles: a zero normal that empty adjacency slots point at, and room for
  // the vertex-normal job to read any normal as four floats.
  m_TriangleNormals.Create(triangleCount / 3 + 2);
  m_VertexTriangles.Create(6 * vertexCount);
  m_StepCache.Create(vertexCount, triangleCount / 3);
  m_IsLattice = false;
}

void SlimeCore::CleanUpInternalMeshData() {
  DisposeIfCreated(m_TargetPositions);
  DisposeIfCreated(m_OriginalPositions);
  DisposeIfCreated(m_Elasticities);
  DisposeIfCreated(m_Locks);
  DisposeIfCreated(m_Vertices);
  DisposeIfCreated(m_Triangles);
  DisposeIfCreated(m_TriangleNormals);
  DisposeIfCreated(m_VertexTriangles);
  m_StepCache.Dispose();
  m_IsLattice = false;
}

void SlimeCore::UpdateMeshDataAndAccelerationStructure() {
  // Each vertex's triangles in the order the index buffer first uses them. Only the first six of a
  // list can ever reach a slot (slot s holds element s mod L), so they are written straight into
  // the slots and only the list lengths are kept aside.
  const int n = m_Vertices.Length();
  const int indexCount = m_Triangles.Length();
  std::vector<int>& counts = m_VertexToTriangles;
  counts.assign(static_cast<size_t>(n), 0);
  int* slots = m_VertexTriangles.Data();
  for (int k = 0; k < indexCount; ++k) {
    const int v = m_Triangles[k];
    const int c = counts[static_cast<size_t>(v)]++;
    if (c < 6) slots[6 * v + c] = k / 3;
  }
  for (int v = 0; v < n; ++v) {
    const int length = counts[static_cast<size_t>(v)];
    int* own = slots + 6 * v;
    if (length == 0) {
      // A vertex of a sheet without cells belongs to no triangle: its slots point at the zero
      // normal past the last triangle, so its normal is the empty sum, (0, 0, 0).
      std::fill(own, own + 6, indexCount / 3);
      continue;
    }
    for (int s = length; s < 6; ++s) own[s] = own[s % length];
  }
}

void SlimeCore::OnPointerDown(int pointerId, Vector2 point) {
  const PointerData record{pointerId, point, point, Vector2{}};
  auto same = std::find_if(m_Pointers.begin(), m_Pointers.end(),
                           [pointerId](const PointerData& p) { return p.pointerId == pointerId; });
  if (same != m_Pointers.end()) {
    *same = record;
    return;
  }
  m_Pointers.push_back(record);
  if (m_TouchSound != nullptr) m_TouchSound->Play();
}

void SlimeCore::OnPointerUp(int pointerId) {
  auto same = std::find_if(m_Pointers.begin(), m_Pointers.end(),
                           [pointerId](const PointerData& p) { return p.pointerId == pointerId; });
  if (same != m_Pointers.end()) m_Pointers.erase(same);
  if (m_TouchSound != nullptr) m_TouchSound->Stop();
}

void SlimeCore::OnDrag(int pointerId, Vector2 point) {
  auto same = std::find_if(m_Pointers.begin(), m_Pointers.end(),
                           [pointerId](const PointerData& p) { return p.pointerId == pointerId; });
  if (same == m_Pointers.end()) return;
  same->previousPosition = same->position;
  same->position = point;
}

SlimeCore::RebuildOutcome SlimeCore::Step(float deltaTime, Vector2 viewSize) {
  UpdatePointerDeltas();
  HandleSFXContinuous(deltaTime);
  RebuildOutcome outcome = RebuildOutcome::Unchanged;
  if (m_AutoGenerateMesh) outcome = RebuildMesh(false, viewSize);
  RunDeformationJobs(deltaTime);
  return outcome;
}

void SlimeCore::UpdatePointerDeltas() {
  for (PointerData& p : m_Pointers) {
    p.delta = p.position - p.previousPosition;
    p.previousPosition = p.position;
  }
}

void SlimeCore::HandleSFXContinuous(float deltaTime) {
  if (m_ContinuousSound == nullptr) return;
  const bool dragging = std::any_of(m_Pointers.begin(), m_Pointers.end(),
                                    [](const PointerData& p) { return p.delta.SqrMagnitude() > 0.0f; });
  const float goal = dragging ? 1.0f : 0.0f;
  float volume = m_ContinuousSound->Volume();
  volume = volume + (goal - volume) * std::clamp(deltaTime * 10.0f, 0.0f, 1.0f);
  m_ContinuousSound->SetVolume(volume);
  const bool playing = m_ContinuousSound->IsPlaying();
  if (volume > 0.0f && !playing) {
    m_ContinuousSound->UnPause();
  } else if (volume == 0.0f && playing) {
    m_ContinuousSound->Pause();
  }
}

void SlimeCore::RunDeformationJobs(float deltaTime) {
  const int n = m_Vertices.Length();
  const float s = m_Scaling;
  const InputModifyMeshDataJob input{
      .targetPositions = m_TargetPositions.Span(),
      .elasticities = m_Elasticities.Span(),
      .inputDataList = m_Pointers,
      .originalPositions = m_OriginalPositions.Span(),
      .locks = m_Locks.Span(),
      .deltaTime = deltaTime,
      .pressForce = m_PressForce,
      .pressDepth = s * m_PressDepth,
      .pressRadiusMin = s * m_PressRadiusMin,
      .pressRadiusMax = s * m_PressRadiusMax,
      .dragForce = m_DragForce,
      .dragRadius = s * m_DragRadius,
      .dragElasticityDistance = s * m_DragElasticityDistance,
  };
  const ProcessMeshDataJob process{
      .vertices = m_Vertices.Span(),
      .targetPositions = m_TargetPositions.Span(),
      .elasticities = m_Elasticities.Span(),
      .originalPositions = m_OriginalPositions.Span(),
      .deltaTime = deltaTime,
      .regenSpeed = m_RegenerateOverTime ? m_RegenerateSpeed : 0.0f,
      .dragElasticityDistance = s * m_DragElasticityDistance,
      .updateSpeed = m_UpdateSpeed,
      .pressDepth = s * m_PressDepth,
  };
  const TriangleNormalsJob triangles{
      .triangleNormals = m_TriangleNormals.Span().first(static_cast<size_t>(TriangleCount())),
      .triangles = m_Triangles.Span(),
      .vertices = m_Vertices.Span(),
  };
  const VertexNormalsJob normals{
      .vertices = m_Vertices.Span(),
      .triangleNormals = m_TriangleNormals.Span(),  // with the zero normal past the end
      .vertexTriangles = m_VertexTriangles.Span(),
  };
  if (m_LatticeJobs && m_IsLattice && m_xSize > 0 && m_ySize > 0) {
    // The same four jobs in their faster forms (lattice_jobs.h), bitwise the same results. The
    // process job reads only the entries of its own vertex that the input job wrote, so the two
    // run as one pass over the vertices: the input job then the process job for each vertex.
    LatticeStepCache& cache = m_StepCache;
    const DeformVerticesJob deform{.input = input,
                                   .process = process,
                                   .hasInput = !m_Pointers.empty(),
                                   .planes = cache.Positions(),
                                   .rest = cache.Rest(),
                                   .changed = cache.VertexChanged(),
                                   .wideLanes = m_WideLanes};
    m_Jobs.Run(deform, n);
    const LatticeTriangleNormalsJob latticeTriangles{.plain = triangles,
                                                     .positions = cache.Positions(),
                                                     .normals = cache.Normals(),
                                                     .cellsX = m_xSize,
                                                     .vertexChanged = cache.VertexChanged(),
                                                     .cellChanged = cache.CellChanged(),
                                                     .reuse = cache.Valid(),
                                                     .wideLanes = m_WideLanes};
    m_Jobs.Run(latticeTriangles, TriangleCount());
    const LatticeVertexNormalsJob latticeNormals{.plain = normals,
                                                 .normals = cache.Normals(),
                                                 .cellsX = m_xSize,
                                                 .cellsY = m_ySize,
                                                 .cellChanged = cache.CellChanged(),
                                                 .normalCache = cache.VertexNormals(),
                                                 .reuse = cache.Valid(),
                                                 .wideLanes = m_WideLanes};
    m_Jobs.Run(latticeNormals, n);
    cache.SetValid(true);
    return;
  }
  m_StepCache.SetValid(false);
  if (!m_Pointers.empty()) {
    m_Jobs.Run(ChainedJob<InputModifyMeshDataJob, ProcessMeshDataJob>{input, process}, n);
  } else {
    m_Jobs.Run(process, n);
  }
  m_Jobs.Run(triangles, TriangleCount());
  m_Jobs.Run(normals, n);
}

}  // namespace Blobmesh
