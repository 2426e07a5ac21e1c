/*
 * Keeps one particle system per decoration kind in step with the slime. Update first lets the core
 * rebuild, then moves this object onto the slime, and finally passes each kind's particles through
 * the placement job and back into its system. The list of systems and the core's internal kinds
 * share one index, so both must be renewed together.
 */
#include "game/slime/decoration_spawner.h"

#include <limits>

namespace Blobmesh {

void DecorationSpawner::RebuildIfNeeded(bool force) {
  Slime* slime = m_Slime.Get();
  if (slime == nullptr) return;
  // The core renews its internal kinds and counts here, and MakeParticleSystems reads both, so
  // this call has to come first. When nothing changed, the existing systems stay.
  if (!DecorationSpawnerCore::RebuildIfNeeded(force, slime->VertexCount())) return;
  DestroyParticleSystems();
  MakeParticleSystems();
}

void DecorationSpawner::DestroyParticleSystems() {
  for (const engine::Ref<engine::ParticleSystem>& system : m_ParticleSystems)
    if (system) engine::Destroy(system->GetGameObject());
  m_ParticleSystems.clear();
}

void DecorationSpawner::MakeParticleSystems() {
  engine::Transform* slimeSpace = m_Slime ? m_Slime->GetTransform() : nullptr;
  const std::vector<DecorationInfo>& infos = InternalDecorationInfos();
  m_ParticleSystems.reserve(infos.size());
  for (size_t kind = 0; kind < infos.size(); ++kind) {
    const DecorationInfo& info = infos[kind];
    engine::GameObject* go = engine::GameObject::Create(kParticleSystemName, GetTransform());
    engine::Transform* t = go->GetTransform();
    t->SetLocalPosition(engine::Vector3::Zero());
    t->SetLocalRotation(engine::Quaternion::Identity());
    t->SetLocalScale(engine::Vector3::One());

    auto* system = go->AddComponent<engine::ParticleSystem>();
    system->Stop();
    system->SetPlayOnAwake(false);
    system->SetLoop(false);
    system->SetStartSpeed(0.0f);
    system->SetStartSize(info.scale);
    // Particles must not expire: they are emitted once and then only moved, until the visible
    // count changes or the systems are made again.
    system->SetStartLifetime(std::numeric_limits<float>::infinity());
    system->SetSimulationSpace(engine::ParticleSystemSimulationSpace::Custom);
    // The job writes positions taken straight from the slime's vertices, so the slime's transform
    // has to be the simulation space.
    system->SetCustomSimulationSpace(slimeSpace);
    system->SetStartRotation3D(true);
    system->SetStartRotation(engine::Vector3::Zero());

    engine::ParticleSystemRenderer* renderer = system->GetRenderer();
    renderer->SetRenderMode(engine::ParticleSystemRenderMode::Mesh);
    renderer->SetMesh(info.mesh);
    renderer->SetSharedMaterial(info.material);
    renderer->SetEnableGPUInstancing(true);
    renderer->SetAlignment(engine::ParticleSystemRenderSpace::Local);
    renderer->SetMotionVectors(false);

    const int count = MaxParticles(static_cast<int>(kind));
    // Room for every decoration of the kind, so a later rise in fill needs no new system.
    system->SetMaxParticles(count);
    system->Emit(count);
    m_ParticleSystems.emplace_back(system);
  }
}

void DecorationSpawner::Update() {
  Slime* slime = m_Slime.Get();
  if (slime == nullptr) return;
  RebuildIfNeeded(false);
  engine::Transform* slimeTransform = slime->GetTransform();
  GetTransform()->SetPositionAndRotation(slimeTransform->Position(), slimeTransform->Rotation());
  if (KindCount() == 0) return;

  const std::vector<DecorationInfo>& infos = InternalDecorationInfos();
  for (size_t i = 0; i < m_ParticleSystems.size() && i < infos.size(); ++i) {
    engine::ParticleSystem* system = m_ParticleSystems[i].Get();
    if (system == nullptr) continue;
    const int kind = static_cast<int>(i);
    engine::ParticleSystemRenderer* renderer = system->GetRenderer();
    // Set every frame from the internal kinds, so a material or mesh put directly on a renderer is
    // overwritten.
    renderer->SetSharedMaterial(infos[i].material);
    renderer->SetMesh(infos[i].mesh);
    if (PrepareParticleArray(kind)) {
      system->Clear();
      system->Emit(VisibleCount(kind));
    }
    std::span<DecorationParticle> particles = ParticleArray(kind);
    // Reading the particles first fills in the fields the job does not write; SetParticles then
    // hands back complete records with new position, rotation and size.
    system->GetParticles(particles);
    UpdateParticlesOf(kind, slime->Vertices());
    system->SetParticles(particles);
  }
}

void DecorationSpawner::OnDestroy() { DecorationSpawnerCore::ReleaseArrays(); }

}  // namespace Blobmesh
