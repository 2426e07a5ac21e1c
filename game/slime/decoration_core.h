// The decoration spawner without its engine objects: which slime vertices carry decorations, how
// they are shared among the kinds, how many of each kind show, and the per-frame placement job.
// The `DecorationSpawner` component owns one of these and keeps one particle system per kind.
#pragma once

#include <span>
#include <vector>

#include "game/slime/decoration_jobs.h"
#include "game/slime/decoration_types.h"
#include "game/slime/job_runner.h"
#include "game/slime/native_array.h"
#include "game/slime/slime_types.h"

namespace Blobmesh {

class DecorationSpawnerCore {
 public:
  DecorationSpawnerCore() = default;
  DecorationSpawnerCore(const DecorationSpawnerCore&) = delete;
  DecorationSpawnerCore& operator=(const DecorationSpawnerCore&) = delete;
  virtual ~DecorationSpawnerCore() = default;

  float Scale() const { return m_Scale; }
  void SetScale(float v) { m_Scale = v; }
  float Fill() const { return m_Fill; }
  void SetFill(float v) { m_Fill = v; }
  const std::vector<DecorationInfo>& DecorationInfos() const { return m_DecorationInfos; }
  std::vector<DecorationInfo>& DecorationInfos() { return m_DecorationInfos; }
  void SetDecorationInfos(std::vector<DecorationInfo> infos) { m_DecorationInfos = std::move(infos); }

  JobMode GetJobMode() const { return m_Jobs.Mode(); }
  void SetJobMode(JobMode mode) { m_Jobs.SetMode(mode); }

  // Draws new vertices and rotations when the kinds or the decoration count changed, when forced,
  // or when a chosen vertex no longer exists on a slime of `slimeVertexCount` vertices. True when
  // it did: the caller then makes one particle system per internal kind with MaxParticles(kind)
  // particles.
  bool RebuildIfNeeded(bool force, int slimeVertexCount);

  // The kinds the current decorations were built from, and what was built.
  const std::vector<DecorationInfo>& InternalDecorationInfos() const { return m_InternalDecorationInfos; }
  int KindCount() const { return static_cast<int>(m_InternalDecorationInfos.size()); }
  const std::vector<int>& RandomIndices() const { return m_RandomIndices; }
  std::span<const DecorationData> DecorationDatas(int kind) const;
  // A kind's particle count: every decoration of the kind.
  int MaxParticles(int kind) const;
  // How many of a kind's decorations show at the current fill: the first ones of its array.
  int VisibleCount(int kind) const;

  // Makes particle array `kind` hold VisibleCount(kind) zeroed particles unless it already holds
  // that many. True when it made one: the caller then clears the system and emits that many.
  bool PrepareParticleArray(int kind);
  std::span<DecorationParticle> ParticleArray(int kind);
  // Runs the placement job over particle array `kind` and waits for it. Does nothing when a chosen
  // vertex lies outside `vertices` (the slime changed since the last rebuild check).
  void UpdateParticlesOf(int kind, std::span<const VertexData> vertices);

  // Releases all particle and decoration arrays (when the component is destroyed).
  void ReleaseArrays();

 private:
  void ChooseVertices(int total, int vertexCount);

  float m_Scale = 1.0f;
  float m_Fill = 1.0f;
  std::vector<DecorationInfo> m_DecorationInfos;
  std::vector<DecorationInfo> m_InternalDecorationInfos;
  std::vector<int> m_RandomIndices;
  int m_MaxRandomIndex = -1;  // largest chosen vertex number, -1 when none
  std::vector<NativeArray<DecorationData>> m_prefab3D_Datas;
  std::vector<NativeArray<DecorationParticle>> m_ParticleArrays;
  std::vector<int> m_Pool;  // scratch of the vertex choice
  JobRunner m_Jobs;
};

}  // namespace Blobmesh
