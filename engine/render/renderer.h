// Scene components that draw: the Renderer base (materials, per-renderer copies, a registry the
// render system walks), MeshFilter and MeshRenderer.
//
// Materials: SharedMaterial() is the material as given (shared with every renderer that has it);
// GetMaterial() gives this renderer its own copy on first use (named "<name> (Instance)") and from
// then on draws with that copy, so changes to it touch no other renderer.
//
// Other modules that draw (the UI's canvases) derive from Renderer and fill the draw list in
// Collect(); a renderer is drawn by every camera whose culling mask has its object's layer.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;

class Renderer : public Component {
 public:
  ~Renderer() override;

  const MaterialPtr& SharedMaterial() const;
  void SetSharedMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  // This renderer's own copy of its first material, made on first use (none without a material).
  MaterialPtr GetMaterial();
  void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }

  // Adds this renderer's draws as seen by `camera`.
  virtual void Collect(DrawList& list, const Camera& camera) = 0;

  // Renderers of active objects whose component is enabled, in the order they were enabled.
  static const std::vector<Renderer*>& AllEnabled();

 protected:
  Renderer() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<MaterialPtr> materials_;
  bool ownsFirst_ = false;
};

class MeshFilter final : public Component {
 public:
  const MeshPtr& SharedMesh() const { return mesh_; }
  void SetSharedMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

 private:
  MeshPtr mesh_;
};

// Draws its object's MeshFilter mesh: sub-mesh i with material i (the last material for the rest).
class MeshRenderer final : public Renderer {
 public:
  void Collect(DrawList& list, const Camera& camera) override;
};

}  // namespace engine
