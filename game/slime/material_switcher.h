// Puts one of a list of materials on a renderer and steps through the list. Nothing in the game
// calls it; a scene can bind its operations to controls.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Blobmesh {

class MaterialSwitcher : public engine::Component {
 public:
  engine::Renderer* GetRenderer() const { return m_Renderer.Get(); }
  const std::vector<engine::MaterialPtr>& Materials() const { return m_Materials; }
  void SetMaterials(std::vector<engine::MaterialPtr> materials) { m_Materials = std::move(materials); }
  int MaterialIndex() const { return m_MaterialIndex; }
  void SetMaterialIndex(int index) { m_MaterialIndex = index; }

  // The renderer's shared material becomes the entry at the current index, when there is one.
  void InitMaterialSlime();
  // Moves to the next material (back to the first past the last) and puts it on the renderer.
  // With no materials nothing changes.
  void NextMaterial();
  void OnSetM_Renderer(engine::Renderer* renderer) { m_Renderer = renderer; }

 private:
  engine::Ref<engine::Renderer> m_Renderer;
  std::vector<engine::MaterialPtr> m_Materials;
  int m_MaterialIndex = 0;
};

}  // namespace Blobmesh
