/*
 * Scatters decorations over distinct random vertices and computes where their particles go. A
 * rebuild snapshots the authored kinds, draws the vertices, deals them out among the kinds and
 * gives each decoration its own rotation. Each frame the caller then sizes a kind's particle array
 * and runs the placement job on it. The placement reads the snapshot, so an edit to the authored
 * kinds shows after the next rebuild check, which must come before the particle calls.
 */
#include "game/slime/decoration_core.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "engine/base/random.h"
#include "game/slime/rounding.h"

namespace Blobmesh {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

int RoundToInt(float v) { return static_cast<int>(RoundHalfEven(static_cast<double>(v))); }

void HashCombine(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

}  // namespace

// Mesh and material count by pointer, so equal contents in two objects hash differently. The hash
// pairs with ExactlyEquals, not with operator==, whose rotation tolerance lets two kinds compare
// equal and still hash differently.
size_t DecorationInfo::Hash() const {
  size_t h = 0;
  auto f = [](float v) { return std::hash<float>{}(v); };
  HashCombine(h, std::hash<const void*>{}(mesh.get()));
  HashCombine(h, f(fill));
  HashCombine(h, std::hash<const void*>{}(material.get()));
  HashCombine(h, f(normalOffset));
  HashCombine(h, f(pressOffset));
  for (float v : {minRotation.x, minRotation.y, minRotation.z, maxRotation.x, maxRotation.y, maxRotation.z})
    HashCombine(h, f(v));
  HashCombine(h, f(scale));
  return h;
}

bool DecorationSpawnerCore::RebuildIfNeeded(bool force, int slimeVertexCount) {
  const int vertexCount = std::max(0, slimeVertexCount);
  bool changed = m_DecorationInfos.size() != m_InternalDecorationInfos.size();
  for (size_t i = 0; !changed && i < m_DecorationInfos.size(); ++i)
    changed = m_DecorationInfos[i] != m_InternalDecorationInfos[i];
  // The copy is left alone when the kinds compare equal, so small rotation edits add up against
  // the old snapshot until they pass the tolerance.
  if (changed || force) m_InternalDecorationInfos = m_DecorationInfos;

  float maxFill = 0.0f;
  for (const DecorationInfo& info : m_InternalDecorationInfos) maxFill = std::max(maxFill, info.fill);
  maxFill = std::min(maxFill, 1.0f);
  // The largest fill sets the total, and the fills then act as weights. With 1000 vertices and
  // fills 0.2 and 0.1 the total is 200, shared as 133 and 67.
  const int total = RoundToInt(maxFill * static_cast<float>(vertexCount));

  // The count alone can stay the same while the slime shrinks: then chosen vertex numbers may lie
  // past its arrays, and the choice is made again.
  const bool indicesFit = m_MaxRandomIndex < vertexCount;
  if (total == static_cast<int>(m_RandomIndices.size()) && !changed && !force && indicesFit) return false;

  ChooseVertices(total, vertexCount);

  float sumFill = 0.0f;
  for (const DecorationInfo& info : m_InternalDecorationInfos) sumFill += Clamp01(info.fill);
  m_prefab3D_Datas.clear();

  const int chosen = static_cast<int>(m_RandomIndices.size());
  int remaining = chosen;
  m_prefab3D_Datas.reserve(m_InternalDecorationInfos.size());
  for (const DecorationInfo& info : m_InternalDecorationInfos) {
    const int share = sumFill > 0.0f ? RoundToInt(Clamp01(info.fill) / sumFill * static_cast<float>(chosen)) : 0;
    // Rounded shares can add up to more than was drawn: 5 vertices over three equal kinds give 2,
    // 2 and 2, so the last is cut to 1. They can also fall short: 4 vertices give 1, 1 and 1, and
    // one drawn vertex stays unused.
    const int count = std::max(0, std::min(share, remaining));
    m_prefab3D_Datas.emplace_back(count);
    remaining -= count;
  }

  int next = 0;
  for (size_t kind = 0; kind < m_InternalDecorationInfos.size(); ++kind) {
    const DecorationInfo& info = m_InternalDecorationInfos[kind];
    NativeArray<DecorationData>& datas = m_prefab3D_Datas[kind];
    for (int i = 0; i < datas.Length(); ++i) {
      DecorationData& d = datas[i];
      // The counter runs on across the kinds, so no two decorations share a vertex. It can't pass
      // the end, because the counts above never add up to more than the number drawn.
      d.vertexIndex = m_RandomIndices[static_cast<size_t>(next++)];
      d.rotation.x = engine::Random::Range(info.minRotation.x, info.maxRotation.x);
      d.rotation.y = engine::Random::Range(info.minRotation.y, info.maxRotation.y);
      d.rotation.z = engine::Random::Range(info.minRotation.z, info.maxRotation.z);
    }
  }
  return true;
}

void DecorationSpawnerCore::ChooseVertices(int total, int vertexCount) {
  // Drawing position r from a pool of the remaining vertex numbers in their order, then removing
  // it, is the same as picking the (r + 1)-th number still present. A Fenwick tree over "still
  // present" flags finds that in O(log n), so a full sheet of a million vertices is chosen quickly.
  m_RandomIndices.clear();
  m_MaxRandomIndex = -1;
  total = std::min(total, vertexCount);
  if (total <= 0) return;
  m_RandomIndices.reserve(static_cast<size_t>(total));
  std::vector<int>& tree = m_Pool;
  tree.assign(static_cast<size_t>(vertexCount) + 1, 0);
  // Node i sums the i & -i flags that end at i, so with every flag set that is its value: node 6
  // holds 2, node 8 holds 8.
  for (int i = 1; i <= vertexCount; ++i) tree[static_cast<size_t>(i)] = i & -i;  // every flag is 1
  const int topStep = static_cast<int>(std::bit_floor(static_cast<unsigned>(vertexCount)));
  int poolLength = vertexCount;
  for (int drawn = 0; drawn < total; ++drawn) {
    int rank = engine::Random::Range(0, poolLength) + 1;
    int pos = 0;
    // Walks down to the last position with fewer than `rank` present numbers before it. With 4
    // vertices all present the nodes hold 1, 2, 1, 4; rank 3 skips node 4, takes node 2 (rank
    // becomes 1), skips node 3 and ends at vertex 2, the third one.
    for (int step = topStep; step > 0; step >>= 1) {
      const int probe = pos + step;
      if (probe <= vertexCount && tree[static_cast<size_t>(probe)] < rank) {
        pos = probe;
        rank -= tree[static_cast<size_t>(probe)];
      }
    }
    // `pos` is the 0-based vertex number; clear its flag.
    for (int i = pos + 1; i <= vertexCount; i += i & -i) --tree[static_cast<size_t>(i)];
    --poolLength;
    m_RandomIndices.push_back(pos);
    m_MaxRandomIndex = std::max(m_MaxRandomIndex, pos);
  }
}

std::span<const DecorationData> DecorationSpawnerCore::DecorationDatas(int kind) const {
  if (kind < 0 || kind >= static_cast<int>(m_prefab3D_Datas.size())) return {};
  return m_prefab3D_Datas[static_cast<size_t>(kind)].Span();
}

int DecorationSpawnerCore::MaxParticles(int kind) const { return static_cast<int>(DecorationDatas(kind).size()); }

int DecorationSpawnerCore::VisibleCount(int kind) const {
  // Changing the fill draws nothing again: it shows a shorter or longer run of the same
  // decorations. Of 10, a fill of 0.3 shows the first 3.
  return RoundToInt(Clamp01(m_Fill) * static_cast<float>(MaxParticles(kind)));
}

bool DecorationSpawnerCore::PrepareParticleArray(int kind) {
  if (kind < 0) return false;
  const int visible = VisibleCount(kind);
  if (static_cast<int>(m_ParticleArrays.size()) <= kind) m_ParticleArrays.resize(static_cast<size_t>(kind) + 1);
  NativeArray<DecorationParticle>& array = m_ParticleArrays[static_cast<size_t>(kind)];
  if (array.IsCreated() && array.Length() == visible) return false;
  array.Create(visible);
  return true;
}

std::span<DecorationParticle> DecorationSpawnerCore::ParticleArray(int kind) {
  if (kind < 0 || kind >= static_cast<int>(m_ParticleArrays.size())) return {};
  return m_ParticleArrays[static_cast<size_t>(kind)].Span();
}

void DecorationSpawnerCore::UpdateParticlesOf(int kind, std::span<const VertexData> vertices) {
  if (kind < 0 || kind >= KindCount()) return;
  // The job indexes `vertices` without a check, so this one comparison with the largest chosen
  // number covers every particle. On a mismatch the particles keep their contents.
  if (m_MaxRandomIndex >= static_cast<int>(vertices.size())) return;
  std::span<DecorationParticle> particles = ParticleArray(kind);
  std::span<const DecorationData> datas = DecorationDatas(kind);
  // The visible particles are the first ones of the kind's decorations.
  const int length = static_cast<int>(std::min(particles.size(), datas.size()));
  const DecorationInfo& info = m_InternalDecorationInfos[static_cast<size_t>(kind)];
  const UpdateParticles job{
      .particles = particles,
      .vertices = vertices,
      .decorationData = datas,
      .normalOffset = info.normalOffset * m_Scale,
      .pressOffset = info.pressOffset * m_Scale,
      .size = info.scale * m_Scale,
  };
  // Particle i is written by step i alone, so batches can run in parallel without locks.
  m_Jobs.Run(job, length, kJobBatchSize, kMinParallelBatchesHeavy);
}

void DecorationSpawnerCore::ReleaseArrays() {
  m_ParticleArrays.clear();
  m_prefab3D_Datas.clear();
}

}  // namespace Blobmesh
