/*
 * Both operations select a material through one stored index and put it on the renderer, if one is
 * set.
 */
#include "game/slime/material_switcher.h"

namespace Blobmesh {

void MaterialSwitcher::InitMaterialSlime() {
  const int count = static_cast<int>(m_Materials.size());
  // The index setter stores any value, so the range is tested here; an empty list also returns.
  if (m_MaterialIndex < 0 || m_MaterialIndex >= count) return;
  if (engine::Renderer* renderer = m_Renderer.Get()) {
    renderer->SetSharedMaterial(m_Materials[static_cast<size_t>(m_MaterialIndex)]);
  }
}

void MaterialSwitcher::NextMaterial() {
  const int count = static_cast<int>(m_Materials.size());
  if (count == 0) return;
  // An index moved out of range from outside starts the list again.
  m_MaterialIndex = (m_MaterialIndex >= 0 && m_MaterialIndex + 1 < count) ? m_MaterialIndex + 1 : 0;
  // The index has already moved, so a step counts even without a renderer.
  if (engine::Renderer* renderer = m_Renderer.Get()) {
    renderer->SetSharedMaterial(m_Materials[static_cast<size_t>(m_MaterialIndex)]);
  }
}

}  // namespace Blobmesh
