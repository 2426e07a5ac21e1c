// Particle systems whose particles are drawn as instanced meshes.
//
// A ParticleSystem keeps its particles in its simulation space:
//  - Local: the system's own transform;
//  - World: world space;
//  - Custom: the transform given by SetCustomSimulationSpace (another object's); when that object
//    is gone, world space.
// A particle's position is in that space; its 3D rotation (Euler degrees, the engine's z-x-y order)
// is relative to the renderer's alignment space (Local: the system's rotation; World: none); its
// size is in world units and scales the mesh uniformly.
//
// Only what is emitted exists: Emit(n) adds up to the maximum count, Clear() removes all, and
// GetParticles / SetParticles copy them out and in. While playing, particles move by their
// velocity and age by scaled time; those with a finite lifetime die at its end.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace engine {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  Vector3 rotation3D;  // degrees
  float startSize = 1.0f;
  Color startColor = Color::White();
  float startLifetime = std::numeric_limits<float>::infinity();
  float remainingLifetime = std::numeric_limits<float>::infinity();
  uint32_t randomSeed = 0;
};

enum class ParticleSystemSimulationSpace : uint8_t { Local, World, Custom };
enum class ParticleSystemRenderSpace : uint8_t { View, World, Local };  // the renderer's alignment
enum class ParticleSystemRenderMode : uint8_t { Mesh };

class ParticleSystemRenderer;

class ParticleSystem final : public Component {
 public:
  // Main settings.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  bool Loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  float StartSpeed() const { return startSpeed_; }
  void SetStartSpeed(float s) { startSpeed_ = s; }
  float StartSize() const { return startSize_; }
  void SetStartSize(float s) { startSize_ = s; }
  float StartLifetime() const { return startLifetime_; }  // infinity: particles never die
  void SetStartLifetime(float s) { startLifetime_ = s; }
  bool StartRotation3D() const { return startRotation3D_; }
  void SetStartRotation3D(bool on) { startRotation3D_ = on; }
  Vector3 StartRotation() const { return startRotation_; }  // degrees; only z is used without 3D rotation
  void SetStartRotation(Vector3 degrees) { startRotation_ = degrees; }
  Color StartColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  int MaxParticles() const { return maxParticles_; }
  // Lowering it drops the newest particles beyond the new maximum.
  void SetMaxParticles(int n);
  ParticleSystemSimulationSpace SimulationSpace() const { return space_; }
  void SetSimulationSpace(ParticleSystemSimulationSpace s) { space_ = s; }
  Transform* CustomSimulationSpace() const { return customSpace_.Get(); }
  void SetCustomSimulationSpace(Transform* t) { customSpace_ = t; }

  void Play() { playing_ = true; }
  // Stops the simulation; the particles stay (and are drawn) until cleared.
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  void Clear() { particles_.clear(); }
  // Adds `count` particles at the system's origin (in the simulation space), up to the maximum.
  void Emit(int count);
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Copies up to out.size() particles; returns how many.
  int GetParticles(std::span<Particle> out) const;
  // Replaces the particles with the first `size` of `in` (all when size < 0), capped at the maximum.
  void SetParticles(std::span<const Particle> in, int size = -1);
  std::span<const Particle> Particles() const { return particles_; }

  // Simulation space to world.
  Matrix4x4 SimulationToWorld() const;
  // Advances the simulation (the Update hook calls it while playing).
  void Simulate(float dt);

  ParticleSystemRenderer* GetRenderer();

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool playOnAwake_ = true;
  bool loop_ = true;
  float startSpeed_ = 5.0f;
  float startSize_ = 1.0f;
  float startLifetime_ = 5.0f;
  bool startRotation3D_ = false;
  Vector3 startRotation_;
  Color startColor_ = Color::White();
  int maxParticles_ = 1000;
  ParticleSystemSimulationSpace space_ = ParticleSystemSimulationSpace::Local;
  Ref<Transform> customSpace_;
  bool playing_ = false;
  uint32_t seed_ = 1;
  std::vector<Particle> particles_;
};

// Draws its object's ParticleSystem, one instance of Mesh() per particle with the shared material.
class ParticleSystemRenderer final : public Renderer {
 public:
  ParticleSystemRenderMode RenderMode() const { return ParticleSystemRenderMode::Mesh; }
  void SetRenderMode(ParticleSystemRenderMode) {}
  const MeshPtr& GetMesh() const { return mesh_; }
  void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  // Instanced draws when the material's shader supports them (one draw per particle otherwise).
  bool EnableGPUInstancing() const { return instancing_; }
  void SetEnableGPUInstancing(bool on) { instancing_ = on; }
  ParticleSystemRenderSpace Alignment() const { return alignment_; }
  void SetAlignment(ParticleSystemRenderSpace a) { alignment_ = a; }
  bool MotionVectors() const { return motionVectors_; }  // kept for completeness; nothing uses it
  void SetMotionVectors(bool on) { motionVectors_ = on; }

  // World matrix of every particle, as drawn.
  std::vector<Matrix4x4> ParticleMatrices() const;
  void Collect(DrawList& list, const Camera& camera) override;

 private:
  MeshPtr mesh_;
  bool instancing_ = true;
  ParticleSystemRenderSpace alignment_ = ParticleSystemRenderSpace::Local;
  bool motionVectors_ = true;
  std::vector<Matrix4x4> matrices_;
  std::vector<Color> colors_;
};

}  // namespace engine
