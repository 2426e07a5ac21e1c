/*
 * Moves particles in a simulation space of their own and turns them into world matrices for mesh
 * drawing. Emit appends to the one particle list, Update passes the frame's time to Simulate,
 * which moves, ages and removes, and Collect reads the list back through ParticleMatrices.
 * Positions reach world space only when the matrices are built, so moving the transform behind a
 * Local or Custom space carries the living particles along.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace engine {

void ParticleSystem::SetMaxParticles(int n) {
  // A negative maximum counts as 0, which empties the list here and leaves Emit no room.
  maxParticles_ = std::max(n, 0);
  if (static_cast<int>(particles_.size()) > maxParticles_) particles_.resize(maxParticles_);
}

void ParticleSystem::Awake() {
  GetRenderer();
  if (playOnAwake_) playing_ = true;
}

// Looks for an existing renderer first and adds one only when there is none; the result is null
// when there is no game object to add it to.
ParticleSystemRenderer* ParticleSystem::GetRenderer() {
  auto* r = GetComponent<ParticleSystemRenderer>();
  if (!r && GetGameObject()) r = GetGameObject()->AddComponent<ParticleSystemRenderer>();
  return r;
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
  switch (space_) {
    case ParticleSystemSimulationSpace::Local: return GetTransform()->LocalToWorldMatrix();
    case ParticleSystemSimulationSpace::World: return Matrix4x4::Identity();
    case ParticleSystemSimulationSpace::Custom:
      if (Transform* t = customSpace_.Get()) return t->LocalToWorldMatrix();
      return Matrix4x4::Identity();
  }
  return Matrix4x4::Identity();
}

void ParticleSystem::Emit(int count) {
  int room = maxParticles_ - static_cast<int>(particles_.size());
  // With a maximum of 1000 and 990 alive, Emit(50) adds 10; a full list leaves room 0 and nothing
  // happens.
  count = std::min(count, room);
  if (count <= 0) return;
  // New particles start at the system's origin, expressed in the simulation space.
  Vector3 origin = SimulationToWorld().Inverse().MultiplyPoint3x4(GetTransform()->Position());
  // Normalizing after the inverse takes the space's scale out of the direction, so startSpeed_
  // counts simulation-space units: in a space scaled by 2, speed 5 covers 10 world units a second.
  Vector3 forward = SimulationToWorld().Inverse().MultiplyVector(GetTransform()->Forward()).Normalized();
  Vector3 rotation = startRotation3D_ ? startRotation_ : Vector3{0, 0, startRotation_.z};
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    p.velocity = forward * startSpeed_;
    p.rotation3D = rotation;
    p.startSize = startSize_;
    p.startColor = startColor_;
    p.startLifetime = p.remainingLifetime = startLifetime_;
    // Unsigned arithmetic wraps modulo 2^32, and seed_ carries on between calls, so the same run
    // of emissions gives the same seeds.
    seed_ = seed_ * 1664525u + 1013904223u;
    p.randomSeed = seed_;
    particles_.push_back(p);
  }
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in, int size) {
  size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(size));
  n = std::min(n, static_cast<size_t>(maxParticles_));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.position += p.velocity * dt;
    p.remainingLifetime -= dt;
  }
  // An infinite lifetime minus dt stays infinite, so such particles never match. remove_if keeps
  // the survivors in order, which SetMaxParticles needs to drop the newest from the tail.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   particles_.end());
}

void ParticleSystem::Update() {
  if (playing_) Simulate(Time::DeltaTime());
}

std::vector<Matrix4x4> ParticleSystemRenderer::ParticleMatrices() const {
  std::vector<Matrix4x4> out;
  auto* ps = GetComponent<ParticleSystem>();
  if (!ps) return out;
  Matrix4x4 toWorld = ps->SimulationToWorld();
  Quaternion align =
      alignment_ == ParticleSystemRenderSpace::Local ? GetTransform()->Rotation() : Quaternion::Identity();
  out.reserve(ps->Particles().size());
  for (const auto& p : ps->Particles()) {
    Vector3 pos = toWorld.MultiplyPoint3x4(p.position);
    // Only the position goes through the simulation space; that space's own rotation and scale
    // neither turn nor resize the mesh.
    Quaternion rot = align * Quaternion::Euler(p.rotation3D);
    out.push_back(Matrix4x4::TRS(pos, rot, Vector3::One() * p.startSize));
  }
  return out;
}

void ParticleSystemRenderer::Collect(DrawList& list, const Camera&) {
  auto* ps = GetComponent<ParticleSystem>();
  if (!ps || !mesh_ || !SharedMaterial() || ps->ParticleCount() == 0) return;
  matrices_ = ParticleMatrices();
  colors_.clear();
  // Filled in the same order as matrices_, so one index names the same particle in both.
  for (const auto& p : ps->Particles()) colors_.push_back(p.startColor);
  Material* m = SharedMaterial().get();
  // The material decides whether instancing is used; a renderer with instancing off draws one by one.
  if (!instancing_) {
    for (const auto& mat : matrices_) list.DrawMesh(mesh_.get(), 0, m, mat);
    return;
  }
  list.DrawMeshInstanced(mesh_.get(), 0, m, matrices_, colors_);
}

}  // namespace engine
