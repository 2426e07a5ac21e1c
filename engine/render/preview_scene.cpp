/*
 * Builds a small demo scene of a dented sheet, scattered decorations and a badge, and draws it
 * into a render target. The constructor makes the meshes, materials and texture once; Animate then
 * sets the time and has Deform reshape the sheet, and Render collects the draws through Fill.
 * rest_ keeps the flat sheet while vertices_ holds the current shape, which both the mesh upload
 * and the decorations read. Nothing depends on the previous frame, so any time can be shown in any
 * order.
 */
#include "engine/render/preview_scene.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPressDepth = 1.9f;
constexpr float kPressRadius = 0.99f;

// Falls from 1 at t = 0 to 0 at t = 1 with a flat slope at both ends, so a dent has no crease at
// its centre or rim. At t = 0.5 it gives 1 - 0.125 * 4 = 0.5.
float Smoother(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1.0f - t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

// A tiny deterministic generator, so the preview looks the same on every run.
uint32_t Hash(uint32_t x) {
  // Each step can be undone, so different inputs give different results; 0 stays 0. The products
  // wrap modulo 2^32.
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
}  // namespace

PreviewScene::PreviewScene(int pixelWidth, int pixelHeight) {
  view_.SetOrthographic(true);
  view_.SetOrthographicSize(5.0f);
  view_.SetPosition({0, 0, -10});
  view_.SetPixelRect({0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)});

  float h = 2.0f * view_.OrthographicSize(), w = h * view_.Aspect();
  float border = 0.4f;
  // The sheet reaches 0.4 past the view on each side, in cells of about 0.12. At aspect 1 it is
  // 10.8 wide, which gives 90 cells and 91 vertices per row.
  cellsX_ = std::max(2, static_cast<int>(std::lround((w + 2 * border) / 0.12f)));
  cellsY_ = std::max(2, static_cast<int>(std::lround((h + 2 * border) / 0.12f)));
  float sw = w + 2 * border, sh = h + 2 * border;
  for (int j = 0; j <= cellsY_; ++j)
    for (int i = 0; i <= cellsX_; ++i) {
      Vector3 p{sw * (static_cast<float>(i) / cellsX_ - 0.5f), sh * (static_cast<float>(j) / cellsY_ - 0.5f), 0};
      // uv0.xy holds the flat position and uv0.z the pressed amount, here 0.
      rest_.push_back({p, {0, 0, -1}, {p.x, p.y, 0, 0}});
    }
  uint32_t row = static_cast<uint32_t>(cellsX_ + 1);
  for (int j = 0; j < cellsY_; ++j)
    for (int i = 0; i < cellsX_; ++i) {
      // Lower left corner of the cell. With 91 vertices per row, cell (0, 1) has v = 91 and gets
      // the triangles 91, 182, 183 and 91, 183, 92.
      uint32_t v = j * row + i;
      // Clockwise seen from the camera (-z side), so face normals point at it.
      triangles_.insert(triangles_.end(), {v, v + row, v + row + 1, v, v + row + 1, v + 1});
    }
  vertices_ = rest_;

  // Must match Vertex byte for byte: 3 + 3 + 4 floats make a stride of 40, and SetVertexBufferData
  // refuses elements of any other size.
  static const VertexAttributeDescriptor layout[] = {
      {VertexAttribute::Position, VertexAttributeFormat::Float32, 3},
      {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3},
      {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 4},
  };
  sheet_ = std::make_shared<Mesh>("Preview Jelly");
  sheet_->MarkDynamic();
  int n = static_cast<int>(vertices_.size());
  // The buffers are sized before they are filled, and the sub-mesh comes last because its default
  // flags check the indices and compute its vertex range.
  sheet_->SetVertexBufferParams(n, layout);
  sheet_->SetVertexBufferData(std::span<const Vertex>(vertices_), 0, 0, n);
  sheet_->SetIndexBufferParams(static_cast<int>(triangles_.size()), IndexFormat::UInt32);
  sheet_->SetIndexBufferData(std::span<const uint32_t>(triangles_), 0, 0, static_cast<int>(triangles_.size()));
  sheet_->SetSubMeshCount(1);
  sheet_->SetSubMesh(0, SubMeshDescriptor(0, static_cast<int>(triangles_.size())));
  // Deform moves vertices along z only, so the x-y extent measured here holds for every later
  // frame.
  sheet_->RecalculateBounds();
  // The visible rectangle as min x, min y, max x, max y, without the border: (-5, -5, 5, 5) at
  // aspect 1.
  Shader::SetGlobalVector("_Slime_Bounds", {-w / 2, -h / 2, w / 2, h / 2});

  jelly_ = std::make_shared<Material>("Squish/Jelly");
  jelly_->SetColor(Color(0.98f, 0.55f, 0.72f, 1));
  decoration_ = primitives::Cube(1.0f);
  bead_ = primitives::Sphere(0.5f, 20, 14);
  decorationMaterial_ = std::make_shared<Material>("Squish/Lit");
  decorationMaterial_->SetEnableInstancing(true);
  decorationMaterial_->SetColor(Color(1.0f, 0.86f, 0.35f, 1));
  decorationMaterial_->SetFloat("_Glossiness", 0.8f);
  beadMaterial_ = std::make_shared<Material>("Squish/Lit");
  beadMaterial_->SetEnableInstancing(true);
  beadMaterial_->SetColor(Color::White());
  beadMaterial_->SetFloat("_Glossiness", 0.95f);

  // The sprite: a round badge with a soft edge.
  spriteTexture_ = std::make_shared<Texture2D>(64, 64);
  spriteTexture_->SetName("Preview Badge");
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Pixel centres mapped to -1..1 across the badge, so r is 1 at the middle of each edge and
      // above 1 in the corners.
      float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
      float r = std::sqrt(dx * dx + dy * dy);
      // Alpha fades over the last 0.05 of the radius, about 1.6 pixels: r = 0.97 gives 0.6, and r
      // of 1 or more gives 0.
      float a = std::clamp((1.0f - r) * 20.0f, 0.0f, 1.0f);
      float ring = r > 0.78f ? 1.0f : 0.0f;
      Color c = ring > 0 ? Color(1, 1, 1, a) : Color(0.42f + 0.3f * dy, 0.35f, 0.85f, a);
      spriteTexture_->SetPixel(x, y, c);
    }
  spriteTexture_->Apply();
  // Gives the sheet its dents and normals, so Render works even if Animate is never called again.
  Animate(0.0f);
}

void PreviewScene::Animate(float seconds) {
  time_ = seconds;
  Deform();
}

void PreviewScene::Deform() {
  // Two fingers: one resting low on the left, one wandering on the right.
  const Vector2 dents[] = {{-0.9f, -1.6f}, {1.0f + 0.4f * std::sin(time_ * 1.3f), 1.2f + 0.3f * std::cos(time_)}};
  // Starts from rest_ each time, so dents follow the fingers and never add up over frames.
  for (size_t v = 0; v < rest_.size(); ++v) {
    Vector3 p = rest_[v].position;
    float depth = 0;
    for (Vector2 d : dents) {
      float dist = Vector2::Distance({p.x, p.y}, d);
      // The deeper dent wins where two overlap, instead of their sum. A dent reaches 0.99 * 1.6 =
      // 1.584 units and is 1.52 deep at its centre, so uv0.z peaks at 0.8.
      depth = std::max(depth, Smoother(dist / (kPressRadius * 1.6f)) * kPressDepth * 0.8f);
    }
    vertices_[v].position = {p.x, p.y, depth};
    vertices_[v].uv0 = {p.x, p.y, std::clamp(depth / kPressDepth, 0.0f, 1.0f), 0};
    // Cleared because the triangle loop below adds to it.
    vertices_[v].normal = {};
  }
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    Vector3 a = vertices_[triangles_[t]].position, b = vertices_[triangles_[t + 1]].position,
            c = vertices_[triangles_[t + 2]].position;
    // Unit length makes each triangle count equally in its vertices' normals, whatever its area.
    // The clockwise winding makes a flat sheet give -z, towards the camera.
    Vector3 fn = Vector3::Cross(b - a, c - a).Normalized();
    for (int k = 0; k < 3; ++k) vertices_[triangles_[t + k]].normal += fn;
  }
  for (auto& v : vertices_) v.normal = v.normal.Normalized();
  // Indices and vertex count have not changed since the constructor, so checking them again each
  // frame would gain nothing.
  const auto flags = MeshUpdateFlags::DontValidateIndices | MeshUpdateFlags::DontResetBoneBounds |
                     MeshUpdateFlags::DontNotifyMeshUsers | MeshUpdateFlags::DontRecalculateBounds;
  sheet_->SetVertexBufferData(std::span<const Vertex>(vertices_), 0, 0, static_cast<int>(vertices_.size()), 0, flags);
}

void PreviewScene::Fill(DrawList& list) {
  list.DrawMesh(sheet_.get(), 0, jelly_.get(), Matrix4x4::Identity());
  // Decorations on scattered vertices, turned to face out along the normal, sinking where pressed.
  std::vector<Matrix4x4> cubes, beads;
  std::vector<Color> beadColors;
  const Color palette[] = {{1, 1, 1, 1}, {0.55f, 0.85f, 1, 1}, {1, 0.95f, 0.5f, 1}, {0.7f, 1, 0.75f, 1}};
  // The hash depends on k alone, so a decoration keeps its vertex from frame to frame and rides
  // the sheet. Of the 70, k = 0, 3, ... 69 give 24 cubes and the other 46 are beads.
  for (uint32_t k = 0; k < 70; ++k) {
    uint32_t v = Hash(k * 7919u + 17u) % static_cast<uint32_t>(vertices_.size());
    const Vertex& vx = vertices_[v];
    // A zero normal has no direction to look along, so the flat sheet's normal stands in.
    Vector3 n = vx.normal.SqrMagnitude() > 0 ? vx.normal : Vector3{0, 0, -1};
    // The normal points at the camera (-z): look rotations turn +z onto it.
    Quaternion look = Quaternion::LookRotation(n, {0, 1, 0});
    float twist = static_cast<float>(Hash(k + 99u) % 360u);
    Quaternion rot = look * Quaternion::Euler(static_cast<float>(Hash(k + 5u) % 40u), 0, twist);
    // Lifted 0.06 off the surface, then sunk by up to 0.8 * 0.25 = 0.2, so at the deepest point
    // the centre lies 0.14 below it.
    Vector3 pos = vx.position + n * 0.06f - n * vx.uv0.z * 0.25f;
    if (k % 3 == 0) {
      cubes.push_back(Matrix4x4::TRS(pos, rot, Vector3{0.16f, 0.16f, 0.05f}));
    } else {
      beads.push_back(Matrix4x4::TRS(pos, rot, Vector3::One() * 0.13f));
      // Pushed together with its matrix, so both lists stay the same length and in step.
      beadColors.push_back(palette[k % 4]);
    }
  }
  list.DrawMeshInstanced(decoration_.get(), 0, decorationMaterial_.get(), cubes);
  list.DrawMeshInstanced(bead_.get(), 0, beadMaterial_.get(), beads, beadColors);
  // The sprite, in screen pixels near the top-left corner.
  float s = std::min(view_.PixelWidth(), view_.PixelHeight()) * 0.14f;
  // y grows upwards here. In a 640 x 360 view s is 50.4, so the badge spans x 15.12 to 65.52 and y
  // 294.48 to 344.88.
  float x0 = s * 0.3f, y1 = view_.PixelHeight() - s * 0.3f, x1 = x0 + s, y0 = y1 - s;
  SpriteVertex q[4] = {{{x0, y0, 0}, Color::White(), {0, 0}}, {{x0, y1, 0}, Color::White(), {0, 1}},
                       {{x1, y1, 0}, Color::White(), {1, 1}}, {{x1, y0, 0}, Color::White(), {1, 0}}};
  list.DrawQuads(q, spriteTexture_.get(), nullptr, true);
}

void PreviewScene::Render(RenderTexture* target) {
  // scratch_ is reused between frames; without the clear, each Render would draw the earlier
  // frames' items again.
  scratch_.Clear();
  Fill(scratch_);
  Graphics::Render(view_, scratch_, {target, ClearFlags::SolidColor, ClearColor()});
}

}  // namespace engine
