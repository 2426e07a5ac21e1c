// The slime sheet without the engine objects around it: its parameters, the triangular lattice
// built from a view size, the per-vertex and per-triangle arrays, the pointer records and the
// per-frame deformation step with its four jobs. The `Slime` component owns one of these and adds
// the camera, mesh, collider, shader bounds and audio sources.
//
// Everything here runs on the main thread; the jobs run on worker threads but are always waited
// for within Step(), so no job touches the arrays while a rebuild frees and makes them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/math.h"
#include "game/slime/job_runner.h"
#include "game/slime/lattice_jobs.h"
#include "game/slime/native_array.h"
#include "game/slime/slime_sound.h"
#include "game/slime/slime_types.h"

namespace Blobmesh {

class SlimeCore {
 public:
  enum class RebuildOutcome : uint8_t {
    Failed,     // an error was logged; the previous sheet stays
    Unchanged,  // not forced and nothing changed
    Rebuilt,    // new arrays at rest: bounds, collider size and mesh must be applied
  };

  // Most a lattice may have in either direction; 1000 is allowed.
  static constexpr int kMaxCells = 1000;
  // Row spacing of the equilateral lattice relative to the spacing (sqrt(3) / 2).
  static constexpr float kRowFactor = 0.8660254f;
  static constexpr int kInitialPointerCapacity = 20;

  SlimeCore();
  SlimeCore(const SlimeCore&) = delete;
  SlimeCore& operator=(const SlimeCore&) = delete;
  virtual ~SlimeCore() = default;

  // ---- Parameters (plain get and set; take effect at the next rebuild or frame) ----
  float Scaling() const { return m_Scaling; }
  void SetScaling(float v) { m_Scaling = v; }
  bool AutoGenerateMesh() const { return m_AutoGenerateMesh; }
  void SetAutoGenerateMesh(bool v) { m_AutoGenerateMesh = v; }
  float VertexDistance() const { return m_VertexDistance; }
  void SetVertexDistance(float v) { m_VertexDistance = v; }
  float Border() const { return m_Border; }
  void SetBorder(float v) { m_Border = v; }
  float PressForce() const { return m_PressForce; }
  void SetPressForce(float v) { m_PressForce = v; }
  float PressDepth() const { return m_PressDepth; }
  void SetPressDepth(float v) { m_PressDepth = v; }
  float PressRadiusMin() const { return m_PressRadiusMin; }
  void SetPressRadiusMin(float v) { m_PressRadiusMin = v; }
  float PressRadiusMax() const { return m_PressRadiusMax; }
  void SetPressRadiusMax(float v) { m_PressRadiusMax = v; }
  float DragForce() const { return m_DragForce; }
  void SetDragForce(float v) { m_DragForce = v; }
  float DragRadius() const { return m_DragRadius; }
  void SetDragRadius(float v) { m_DragRadius = v; }
  float DragElasticityDistance() const { return m_DragElasticityDistance; }
  void SetDragElasticityDistance(float v) { m_DragElasticityDistance = v; }
  float UpdateSpeed() const { return m_UpdateSpeed; }
  void SetUpdateSpeed(float v) { m_UpdateSpeed = v; }
  bool RegenerateOverTime() const { return m_RegenerateOverTime; }
  void SetRegenerateOverTime(bool v) { m_RegenerateOverTime = v; }
  float RegenerateSpeed() const { return m_RegenerateSpeed; }
  void SetRegenerateSpeed(float v) { m_RegenerateSpeed = v; }

  // The touch sound and the continuous drag sound; null when not set.
  SlimeSound* TouchSound() const { return m_TouchSound; }
  void SetTouchSound(SlimeSound* s) { m_TouchSound = s; }
  SlimeSound* ContinuousSound() const { return m_ContinuousSound; }
  void SetContinuousSound(SlimeSound* s) { m_ContinuousSound = s; }

  // Parallel (default) or on the calling thread; the results are bitwise the same.
  JobMode GetJobMode() const { return m_Jobs.Mode(); }
  void SetJobMode(JobMode mode) { m_Jobs.SetMode(mode); }
  // The faster forms of the jobs on a rebuilt lattice (default), or the plain per-element jobs;
  // the results are bitwise the same. The plain ones are the reference of tests and benchmarks.
  bool LatticeJobs() const { return m_LatticeJobs; }
  void SetLatticeJobs(bool on) { m_LatticeJobs = on; }
  // The faster jobs eight lanes at a time with AVX2 where the processor has it (default), or four
  // at a time with SSE2 only; the results are bitwise the same. Tests run both.
  bool WideLanes() const { return m_WideLanes; }
  void SetWideLanes(bool on) { m_WideLanes = on; }

  void ToggleRegenerateOverTime() { m_RegenerateOverTime = !m_RegenerateOverTime; }

  // ---- Lifecycle ----
  // When enabled: a pointer list with room for 20, empty arrays. The caller then rebuilds (forced)
  // when automatic rebuilding is on, and prepares the continuous sound.
  void Enable();
  // When disabled: the pointer list and all arrays are released.
  void Disable();
  // Loops the continuous sound at volume 0, started and paused at once so unpausing resumes it.
  void PrepareContinuousSound();

  // ---- Building ----
  // Rebuilds the sheet for a view of `viewSize` (width, height) at the slime's depth.
  RebuildOutcome RebuildMesh(bool force, engine::Vector2 viewSize);
  // New zero-filled arrays for `vertexCount` vertices and `triangleCount` indices (3 per triangle).
  void ResizeMeshData(int vertexCount, int triangleCount);
  // Fills the six adjacency slots of every vertex from the index buffer.
  void UpdateMeshDataAndAccelerationStructure();

  // Results of the last rebuild.
  int XSize() const { return m_xSize; }
  int YSize() const { return m_ySize; }
  float PreviousScaling() const { return m_PreviousScaling; }
  // The visible rectangle in uv0 units (min x, min y, max x, max y): the shader's "_Slime_Bounds".
  engine::Vector4 SlimeBounds() const { return m_SlimeBounds; }
  // The box collider's size (view width, view height, 0.1).
  engine::Vector3 ColliderSize() const { return m_ColliderSize; }

  // ---- Pointers (points in the slime's local x-y coordinates) ----
  void OnPointerDown(int pointerId, engine::Vector2 point);
  void OnPointerUp(int pointerId);
  void OnDrag(int pointerId, engine::Vector2 point);

  // ---- Frame ----
  // The whole per-frame step: pointer deltas, continuous sound, the rebuild check (when automatic
  // rebuilding is on, with the current view size), then the four jobs, waited for.
  RebuildOutcome Step(float deltaTime, engine::Vector2 viewSize);
  // The parts of Step(), in its order.
  void UpdatePointerDeltas();
  void HandleSFXContinuous(float deltaTime);
  void RunDeformationJobs(float deltaTime);

  // ---- Arrays (read by the decoration spawner and the mesh upload) ----
  std::span<VertexData> Vertices() { return m_Vertices.Span(); }
  std::span<const VertexData> Vertices() const { return m_Vertices.Span(); }
  std::span<engine::Vector3> TargetPositions() { return m_TargetPositions.Span(); }
  std::span<const engine::Vector3> TargetPositions() const { return m_TargetPositions.Span(); }
  std::span<const engine::Vector3> OriginalPositions() const { return m_OriginalPositions.Span(); }
  std::span<float> Elasticities() { return m_Elasticities.Span(); }
  std::span<const float> Elasticities() const { return m_Elasticities.Span(); }
  std::span<const float> Locks() const { return m_Locks.Span(); }
  std::span<const engine::Vector3> TriangleNormals() const {
    return m_TriangleNormals.Span().first(static_cast<size_t>(TriangleCount()));
  }
  int TriangleCount() const { return m_Triangles.Length() / 3; }
  std::span<const int> VertexTriangles() const { return m_VertexTriangles.Span(); }
  std::span<const int> Triangles() const { return m_Triangles.Span(); }
  std::span<const PointerData> Pointers() const { return m_Pointers; }
  int VertexCount() const { return m_Vertices.Length(); }

 private:
  void CleanUpInternalMeshData();

  // Parameters.
  float m_Scaling = 1.0f;
  bool m_AutoGenerateMesh = false;
  float m_VertexDistance = 0.19f;
  float m_Border = 0.4f;
  float m_PressForce = 3.0f;
  float m_PressDepth = 1.9f;
  float m_PressRadiusMin = 0.66f;
  float m_PressRadiusMax = 0.99f;
  float m_DragForce = 1.0f;
  float m_DragRadius = 2.46f;
  float m_DragElasticityDistance = 1.89f;
  float m_UpdateSpeed = 10.0f;
  bool m_RegenerateOverTime = true;
  float m_RegenerateSpeed = 0.3f;
  SlimeSound* m_TouchSound = nullptr;
  SlimeSound* m_ContinuousSound = nullptr;
  JobRunner m_Jobs;
  bool m_LatticeJobs = true;
  bool m_WideLanes = true;

  // Run-time state.
  int m_xSize = 0;
  int m_ySize = 0;
  float m_PreviousScaling = 1.0f;
  engine::Vector4 m_SlimeBounds;
  engine::Vector3 m_ColliderSize;
  // Scratch of the adjacency step: how many triangles use each vertex.
  std::vector<int> m_VertexToTriangles;
  NativeArray<VertexData> m_Vertices;
  NativeArray<engine::Vector3> m_TargetPositions;
  NativeArray<engine::Vector3> m_OriginalPositions;
  NativeArray<float> m_Elasticities;
  NativeArray<float> m_Locks;
  NativeArray<engine::Vector3> m_TriangleNormals;
  NativeArray<int> m_VertexTriangles;
  NativeArray<int> m_Triangles;
  std::vector<PointerData> m_Pointers;
  // What the faster jobs keep from one frame step to the next, made with the arrays above.
  LatticeStepCache m_StepCache;
  // True while the arrays hold the lattice of the last rebuild, whose fixed pattern the faster
  // normal jobs rely on.
  bool m_IsLattice = false;
};

}  // namespace Blobmesh
