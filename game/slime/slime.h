// The `Slime` component: the jelly sheet that fills its camera's view, dents under fingers, follows
// drags and drifts back to rest. The numeric work (lattice, arrays, pointer records, the four jobs)
// is SlimeCore's; this component adds what belongs to the scene:
//  - its companions: a mesh filter showing the sheet's mesh, a mesh renderer and a box collider that
//    receives the pointer events (added when missing);
//  - the view size from its camera (orthographic or perspective at the slime's depth);
//  - after every rebuild: the global shader vector "_Slime_Bounds", the collider's size and a full
//    mesh upload; every frame: one block copy of the vertex array into the mesh;
//  - the pointer handlers (down, up, drag), which turn screen points into slime points;
//  - the touch and continuous sounds as engine audio sources.
// Main thread only; the jobs run on worker threads inside Update() and are waited for there.
#pragma once

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/input/colliders.h"
#include "engine/input/pointer_events.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/slime/slime_core.h"

namespace Blobmesh {

class Slime : public engine::Component,
              public SlimeCore,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IDragHandler {
 public:
  static constexpr const char* kMeshName = "Blobmesh Mesh";
  static constexpr const char* kBoundsName = "_Slime_Bounds";

  Slime();
  ~Slime() override;

  // ---- Parameters besides SlimeCore's ----
  engine::Camera* Camera() const { return m_Camera.Get(); }
  void SetCamera(engine::Camera* camera) { m_Camera = camera; }
  engine::AudioSource* SFXOnTouchDown() const { return m_SFXOnTouchDown.Get(); }
  void SetSFXOnTouchDown(engine::AudioSource* source) { m_SFXOnTouchDown = source; }
  engine::AudioSource* SFXContinuous() const { return m_SFXContinuous.Get(); }
  void SetSFXContinuous(engine::AudioSource* source) { m_SFXContinuous = source; }

  // Rebuilds the sheet from the camera's view and the parameters. Not forced, it does nothing
  // unless a cell count or the scaling changed since the last rebuild. Without a camera it logs an
  // error and changes nothing.
  void RebuildMesh(bool force);

  // The view (width, height) at the slime's depth; (0, 0) without a camera.
  engine::Vector2 ViewSize() const;
  // A screen point (pixels, bottom-left origin) in the slime's local x-y coordinates.
  engine::Vector2 ScreenToSlimePoint(engine::Vector2 screenPoint) const;

  const engine::MeshPtr& Mesh() const { return m_Mesh; }

  // ---- Pointer handlers (the engine calls them for pointers that hit the collider) ----
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  // SlimeCore's own lifecycle and step are driven by the hooks above only.
  using SlimeCore::Disable;
  using SlimeCore::Enable;
  using SlimeCore::SetContinuousSound;
  using SlimeCore::SetTouchSound;
  using SlimeCore::Step;

  // An engine audio source seen as a SlimeSound; a source that died counts as not set.
  class SourceSound final : public SlimeSound {
   public:
    explicit SourceSound(const engine::Ref<engine::AudioSource>& source) : source_(source) {}
    void Play() override { source_->Play(); }
    void Stop() override { source_->Stop(); }
    void Pause() override { source_->Pause(); }
    void UnPause() override { source_->UnPause(); }
    bool IsPlaying() const override { return source_->IsPlaying(); }
    float Volume() const override { return source_->Volume(); }
    void SetVolume(float volume) override { source_->SetVolume(volume); }
    void SetLoop(bool loop) override { source_->SetLoop(loop); }

   private:
    const engine::Ref<engine::AudioSource>& source_;
  };

  // Points the core at the sound sources that are set and alive now.
  void SyncSounds();
  // After a rebuild: the shader bounds, the collider size and the whole mesh.
  void ApplyRebuild();
  // Every frame: the vertex array into the mesh in one block.
  void UploadVertices();

  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<engine::AudioSource> m_SFXOnTouchDown;
  engine::Ref<engine::AudioSource> m_SFXContinuous;
  SourceSound m_TouchSound{m_SFXOnTouchDown};
  SourceSound m_ContinuousSound{m_SFXContinuous};

  engine::MeshPtr m_Mesh;
  engine::Ref<engine::MeshFilter> m_Filter;
  engine::Ref<engine::BoxCollider> m_Collider;
  bool m_CameraMissingLogged = false;
};

}  // namespace Blobmesh
