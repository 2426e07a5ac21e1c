// The take-care mode's two touch tools, driven by the mouse over their colliders: pressed,
// dragged (every frame while held) and released.
//
// SponeDrag, on the sponge: while dragged the sponge (its parent, the play session's sponge
// holder) follows the pointer at a fixed depth and washes the dirt off over `duration` seconds;
// a new press starts the wash again from the dirt level of that moment.
//
// SlimeDrag, on the slime in every mode: holding it stops the happiness decay and the idle clock
// and raises the happiness to 1 over 48 s of physics time (12 / 0.25); releasing it starts the
// idle clock again.
#pragma once

#include "engine/core/core.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

class GameSlimeManager;

class SponeDrag : public engine::Component, public engine::IMouseEventHandler {
 public:
  engine::Vector3 offset{};  // sponge position minus pointer position
  float zCoord = 0.0f;       // the sponge's screen depth
  engine::Ref<engine::ParticleSystem> _sponeParticle;  // scene data
  float duration = 8.0f;     // seconds of dragging to wash fully clean
  float value = 5.0f;        // the dirt level last written
  bool isDragging = false;
  float startValue = 0.0f;   // not read
  float timer = 0.0f;        // seconds of washing
  engine::Ref<::GameSlimeManager> GameSlimeManager;

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  // The pointer's screen position at depth zCoord, as a world point of the main camera.
  engine::Vector3 GetMouseAsWorldPoint() const;
};

class SlimeDrag : public engine::Component, public engine::IMouseEventHandler {
 public:
  engine::Ref<engine::Camera> cam;  // the main camera; not used
  bool isDragging = false;
  engine::Ref<::GameSlimeManager> GameSlimeManager;
  float duration = 8.0f;     // not read
  float value = 5.0f;        // the happiness level last written
  float startValue = 0.0f;   // not read
  float timer = 0.0f;

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  void Hold();
};
