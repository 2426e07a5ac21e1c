/*
 * Keeps the process-wide list of enabled renderers, manages each renderer's shared or private
 * materials, and turns a mesh into draws. Enabling adds a raw pointer to the list; disabling or
 * destruction takes it out. Collect pairs the object's MeshFilter mesh with the renderer's
 * materials and its world matrix.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> list;
  return list;
}
}  // namespace

Renderer::~Renderer() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Renderer*>& Renderer::AllEnabled() { return Registry(); }

void Renderer::OnEnable() {
  auto& r = Registry();
  // Without this search a second enable would list the renderer twice.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Renderer::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const MaterialPtr& Renderer::SharedMaterial() const {
  static const MaterialPtr none;
  return materials_.empty() ? none : materials_.front();
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (materials_.empty()) materials_.push_back(std::move(material));
  else materials_.front() = std::move(material);
  // The new material is shared again, so the next GetMaterial makes a fresh copy.
  ownsFirst_ = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  ownsFirst_ = false;
}

MaterialPtr Renderer::GetMaterial() {
  if (materials_.empty() || !materials_.front()) return nullptr;
  if (!ownsFirst_) {
    auto copy = std::make_shared<Material>(*materials_.front());
    copy->SetName(materials_.front()->Name() + " (Instance)");
    materials_.front() = std::move(copy);
    ownsFirst_ = true;
  }
  return materials_.front();
}

void MeshRenderer::Collect(DrawList& list, const Camera&) {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->SharedMesh() || SharedMaterials().empty()) return;
  Mesh* mesh = filter->SharedMesh().get();
  const Matrix4x4& model = GetTransform()->LocalToWorldMatrix();
  int subMeshes = std::max(mesh->SubMeshCount(), 1);
  const auto& mats = SharedMaterials();
  for (int i = 0; i < subMeshes; ++i) {
    // With 2 materials and 4 sub-meshes, sub-meshes 0 to 3 take materials 0, 1, 1 and 1.
    Material* m = mats[std::min<size_t>(static_cast<size_t>(i), mats.size() - 1)].get();
    if (m) list.DrawMesh(mesh, i, m, model);
  }
}

}  // namespace engine
