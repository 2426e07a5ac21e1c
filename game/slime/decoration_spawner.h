// The `DecorationSpawner` component: small 3D decorations that sit on random vertices of a slime
// and ride its dents. DecorationSpawnerCore chooses the vertices, shares them among the kinds and
// runs the placement job; this component keeps one particle system per kind (children of its own
// object, simulated in the slime's space, each particle drawn as an instanced mesh) and feeds the
// job's results into them every frame. Main thread only; the job is waited for within Update().
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/render/particle_system.h"
#include "game/slime/decoration_core.h"
#include "game/slime/slime.h"

namespace Blobmesh {

class DecorationSpawner : public engine::Component, public DecorationSpawnerCore {
 public:
  static constexpr const char* kParticleSystemName = "Particle System";

  Slime* GetSlime() const { return m_Slime.Get(); }
  void SetSlime(Slime* slime) { m_Slime = slime; }

  // Makes the particles again when the kinds or the decoration count changed (or a chosen vertex
  // no longer exists on the slime), or when forced. Does nothing while no slime is set.
  void RebuildIfNeeded(bool force);

  // The particle systems, one per kind, in kind order.
  const std::vector<engine::Ref<engine::ParticleSystem>>& ParticleSystems() const { return m_ParticleSystems; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  using DecorationSpawnerCore::ReleaseArrays;

  void MakeParticleSystems();
  void DestroyParticleSystems();

  engine::Ref<Slime> m_Slime;
  std::vector<engine::Ref<engine::ParticleSystem>> m_ParticleSystems;
};

}  // namespace Blobmesh
