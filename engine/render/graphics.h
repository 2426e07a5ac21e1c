// Drawing: a draw list of meshes, instanced meshes and textured quads, rendered for one camera view
// into the screen or a render texture; blits (scaled copies through a render target); the scene's
// light.
//
// Order within one Render call: opaque items (render queue below 2500) in submission order with
// depth testing, then transparent items sorted by render queue (stable), then screen-space quads
// (pixel coordinates of the target, bottom-left origin) in submission order without depth.
//
// A draw list holds plain pointers: the meshes, materials and textures must live until the
// Render call that draws them returns.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/camera_view.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

struct SpriteVertex {
  Vector3 position;
  Color color = Color::White();
  Vector2 uv;
};

enum class ClearFlags : uint8_t { Nothing, Depth, SolidColor };

class DrawList {
 public:
  void DrawMesh(Mesh* mesh, int subMesh, Material* material, const Matrix4x4& model);
  // One draw of `matrices.size()` copies of the mesh (instanced when the material allows it,
  // otherwise one draw each); `colors` is optional, one per instance.
  void DrawMeshInstanced(Mesh* mesh, int subMesh, Material* material, std::span<const Matrix4x4> matrices,
                         std::span<const Color> colors = {});
  // Quads, four vertices each (bottom-left, top-left, top-right, bottom-right), drawn with
  // `material` (nullptr: the built-in sprite material) and `texture` as its _MainTex (nullptr:
  // the material's own). Consecutive calls with the same texture and material are batched.
  void DrawQuads(std::span<const SpriteVertex> vertices, Texture* texture, Material* material = nullptr,
                 bool screenSpace = false);
  void Clear();
  bool Empty() const { return items_.empty(); }
  size_t Size() const { return items_.size(); }

  struct Item {
    enum class Kind : uint8_t { Mesh, Instanced, Quads };
    Kind kind = Kind::Mesh;
    Mesh* mesh = nullptr;
    int subMesh = 0;
    Material* material = nullptr;
    Texture* texture = nullptr;
    Matrix4x4 model;
    size_t first = 0, count = 0;  // into matrices_/colors_ or quadVertices_
    bool hasColors = false;
    bool screenSpace = false;
    int queue = 2000;
  };
  const std::vector<Item>& Items() const { return items_; }
  const std::vector<Matrix4x4>& Matrices() const { return matrices_; }
  const std::vector<Color>& Colors() const { return colors_; }
  const std::vector<SpriteVertex>& QuadVertices() const { return quadVertices_; }

 private:
  std::vector<Item> items_;
  std::vector<Matrix4x4> matrices_;
  std::vector<Color> colors_;
  std::vector<SpriteVertex> quadVertices_;
};

struct RenderTargetInfo {
  RenderTexture* target = nullptr;  // nullptr: the active render target (or the screen)
  ClearFlags clear = ClearFlags::SolidColor;
  Color clearColor{0.19f, 0.3f, 0.47f, 1};
};

class Graphics {
 public:
  // Draws `list` as seen by `view`. The view's pixel rectangle is used as the viewport; a zero
  // rectangle means the whole target.
  static void Render(const CameraView& view, const DrawList& list, const RenderTargetInfo& target = {});
  // Clears the whole target.
  static void ClearTarget(RenderTexture* target, Color color, bool depth = true);
  // Copies `source` into `dest` (nullptr: the screen), scaled with the source's filter.
  static void Blit(Texture* source, RenderTexture* dest);

  // The scene's single directional light: `direction` points from the scene towards the light.
  static void SetMainLight(Vector3 direction, Color color);
  static void SetAmbient(Color ambient);
  static Vector3 LightDirection();
  static Color LightColor();
  static Color Ambient();
};

}  // namespace engine
