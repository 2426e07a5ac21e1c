// A small placeholder scene that shows the backend at work without any game code: a sheet of
// jelly with two dents (the slime's shader and vertex format), lit decorations riding on it
// (instanced), and a sprite in the corner. The app can draw it when it has nothing else to show;
// tests and tools render it off screen.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/camera_view.h"
#include "engine/render/graphics.h"

namespace engine {

class PreviewScene {
 public:
  // Builds the meshes, materials and the sprite texture for a view of `pixelWidth` x `pixelHeight`.
  PreviewScene(int pixelWidth, int pixelHeight);

  // Moves the dents with time (seconds), so a running preview is alive.
  void Animate(float seconds);
  // Fills `list` with the scene's draws; the list refers to meshes and materials owned here.
  void Fill(DrawList& list);
  const CameraView& View() const { return view_; }
  CameraView& View() { return view_; }
  Color ClearColor() const { return {0.93f, 0.9f, 0.96f, 1}; }
  // Draws one frame into the active target (or `target`).
  void Render(RenderTexture* target = nullptr);

  const std::shared_ptr<Mesh>& Sheet() const { return sheet_; }
  const std::shared_ptr<Material>& JellyMaterial() const { return jelly_; }

 private:
  void Deform();

  CameraView view_;
  std::shared_ptr<Mesh> sheet_;
  std::shared_ptr<Mesh> decoration_;
  std::shared_ptr<Mesh> bead_;
  std::shared_ptr<Material> jelly_;
  std::shared_ptr<Material> decorationMaterial_;
  std::shared_ptr<Material> beadMaterial_;
  std::shared_ptr<Texture2D> spriteTexture_;
  struct Vertex {
    Vector3 position, normal;
    Vector4 uv0;
  };
  std::vector<Vertex> rest_, vertices_;
  std::vector<uint32_t> triangles_;
  int cellsX_ = 0, cellsY_ = 0;
  float time_ = 0;
  DrawList scratch_;
};

}  // namespace engine
