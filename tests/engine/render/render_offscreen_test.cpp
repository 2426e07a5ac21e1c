// Draws through SDL's offscreen video driver with Mesa's software GL and reads the pixels back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#include "engine/base/log.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/png.h"
#include "engine/render/preview_scene.h"

namespace engine {
namespace {

constexpr int kSize = 64;

class OffscreenRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    GraphicsOptions o;
    o.backend = GraphicsBackend::Offscreen;
    o.width = kSize;
    o.height = kSize;
    auto r = GraphicsDevice::Initialize(o);
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.backend, GraphicsBackend::Offscreen);
    dev_ = GraphicsDevice::Current();
    ASSERT_EQ(dev_->PixelWidth(), kSize);
    view_.SetOrthographic(true);
    view_.SetOrthographicSize(1.0f);  // the view spans -1..1 in x and y
    view_.SetPosition({0, 0, -5});
    view_.SetPixelRect({0, 0, kSize, kSize});
    flat_ = std::make_shared<Material>("Squish/Unlit");
  }
  void TearDown() override { GraphicsDevice::Shutdown(); }

  // The whole target read back through a texture (bottom row first).
  std::unique_ptr<Texture2D> ReadBack(RenderTexturePtr target = nullptr) {
    int w = target ? target->Width() : kSize, h = target ? target->Height() : kSize;
    RenderTexture::SetActive(target);
    auto tex = std::make_unique<Texture2D>(w, h);
    tex->ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
    RenderTexture::SetActive(nullptr);
    return tex;
  }
  static Color32 At(const std::unique_ptr<Texture2D>& t, int x, int y) { return Color32::From(t->GetPixel(x, y)); }

  GraphicsDevice* dev_ = nullptr;
  CameraView view_;
  MaterialPtr flat_;
};

TEST_F(OffscreenRenderTest, MeshLandsOnThePixelsItCovers) {
  // A red quad covering the right half of the upper half of the view (x 0..1, y 0..1).
  auto quad = primitives::Quad(1, 1);
  flat_->SetColor(Color::Red());
  DrawList list;
  // A mesh without vertex colours draws with opaque white ones, so the unlit colour is exact.
  list.DrawMesh(quad.get(), 0, flat_.get(), Matrix4x4::Translate({0.5f, 0.5f, 0}));
  Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
  auto px = ReadBack();
  EXPECT_EQ(At(px, 48, 48), (Color32{255, 0, 0, 255}));
  for (auto [x, y] : {std::pair{16, 48}, std::pair{48, 16}, std::pair{16, 16}})
    EXPECT_EQ(At(px, x, y), (Color32{0, 0, 0, 255})) << x << "," << y;
  // The edges lie on the centre lines.
  EXPECT_EQ(At(px, 32, 32), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(px, 31, 40), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(At(px, 40, 31), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(dev_->DrawCalls().size(), 2u);  // the clear and the mesh
}

TEST_F(OffscreenRenderTest, RenderTextureReadPixelsAndScaledBlit) {
  auto rt = RenderTexture::GetTemporary(32, 16, 24);
  auto quad = primitives::Quad(2, 2);  // fills the view
  auto lit = std::make_shared<Material>("Squish/Lit");
  lit->SetColor(Color::Blue());
  DrawList list;
  // Left half blue, right half left at the clear colour (green).
  list.DrawMesh(quad.get(), 0, lit.get(), Matrix4x4::Translate({-1, 0, 0}));
  CameraView v = view_;
  v.SetPixelRect({0, 0, 32, 16});
  v.SetAspect(1.0f);
  Graphics::Render(v, list, {rt.get(), ClearFlags::SolidColor, Color::Green()});
  auto px = ReadBack(rt);
  EXPECT_GT(At(px, 4, 8).b, 100);
  EXPECT_EQ(At(px, 28, 8), (Color32{0, 255, 0, 255}));

  // Scaled copy (32 x 16 -> 8 x 4) through another target keeps the two halves.
  auto small = RenderTexture::GetTemporary(8, 4, 0);
  Graphics::Blit(rt.get(), small.get());
  auto s = ReadBack(small);
  EXPECT_GT(At(s, 1, 2).b, 100);
  EXPECT_EQ(At(s, 6, 2), (Color32{0, 255, 0, 255}));
  RenderTexture::ReleaseTemporary(small);
  RenderTexture::ReleaseTemporary(rt);
  EXPECT_EQ(RenderTexture::PooledFreeCount(), 2);
  // A released target of the same size is handed out again.
  EXPECT_EQ(RenderTexture::GetTemporary(8, 4, 0), small);
}

TEST_F(OffscreenRenderTest, PerFrameUploadIsSeenByTheNextDraw) {
  // A dynamic 40-byte-vertex sheet moved every frame with the no-validation upload: each frame
  // must show that frame's vertices, never an older buffer.
  auto sheet = primitives::Sheet(1, 1, 1, 1);
  sheet->MarkDynamic();
  ASSERT_EQ(sheet->VertexStride(), 40);
  struct V {
    float p[3], n[3], uv[4];
  };
  std::vector<V> verts(sheet->VertexCount());
  std::memcpy(verts.data(), sheet->VertexData().data(), verts.size() * sizeof(V));
  auto lit = std::make_shared<Material>("Squish/Lit");
  lit->SetColor(Color::White());
  const auto flags = MeshUpdateFlags::DontValidateIndices | MeshUpdateFlags::DontResetBoneBounds |
                     MeshUpdateFlags::DontNotifyMeshUsers | MeshUpdateFlags::DontRecalculateBounds;
  Bounds before = sheet->GetBounds();
  for (int frame = 0; frame < 3; ++frame) {
    float dx = -0.5f + 0.5f * frame;  // the quad's centre: -0.5, 0, 0.5
    std::vector<V> moved = verts;
    for (auto& v : moved) v.p[0] += dx;
    ASSERT_TRUE(sheet->SetVertexBufferData(std::span<const V>(moved), 0, 0, static_cast<int>(moved.size()), 0, flags));
    DrawList list;
    list.DrawMesh(sheet.get(), 0, lit.get(), Matrix4x4::Identity());
    Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
    auto px = ReadBack();
    int cx = static_cast<int>((dx + 1.0f) * 0.5f * kSize);
    EXPECT_GT(At(px, cx, 32).r, 60) << "frame " << frame;
    EXPECT_EQ(At(px, cx + 20 < kSize ? cx + 20 : cx - 20, 32).r, 0) << "frame " << frame;
    dev_->Present();
  }
  EXPECT_EQ(sheet->GetBounds(), before);  // the upload did no bounds work
  EXPECT_EQ(sheet->UploadCount(), 3u);
}

TEST_F(OffscreenRenderTest, JellyIsDarkerWherePressedAndReadsTheGlobalBounds) {
  // Two vertices columns: left half untouched (uv0.z = 0), right half fully pressed (uv0.z = 1).
  auto sheet = primitives::Sheet(2, 1, 2, 2);
  struct V {
    Vector3 p, n;
    Vector4 uv;
  };
  std::vector<V> verts(sheet->VertexCount());
  std::memcpy(verts.data(), sheet->VertexData().data(), verts.size() * sizeof(V));
  for (auto& v : verts) v.uv.z = v.p.x > 0.1f ? 1.0f : 0.0f;
  // Press is per vertex and interpolated; make the middle column belong to the untouched side
  // by drawing the right cell pressed through all its vertices.
  for (auto& v : verts) if (v.p.x > -0.1f && v.p.x < 0.1f) v.uv.z = 0;
  sheet->SetVertexBufferData(std::span<const V>(verts), 0, 0, static_cast<int>(verts.size()));
  Shader::SetGlobalVector("_Slime_Bounds", {-1, -1, 1, 1});
  auto jelly = std::make_shared<Material>("Squish/Jelly");
  DrawList list;
  list.DrawMesh(sheet.get(), 0, jelly.get(), Matrix4x4::Identity());
  Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
  auto px = ReadBack();
  auto lum = [](Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
  Color32 free = At(px, 8, 32), pressed = At(px, 62, 32);
  EXPECT_GT(lum(free), 40) << free;
  EXPECT_LT(lum(pressed), lum(free) * 0.9f) << free << " " << pressed;
  EXPECT_NE(At(px, 8, 32), (Color32{0, 0, 0, 255}));
}

TEST_F(OffscreenRenderTest, InstancedDrawPlacesEveryInstance) {
  auto cube = primitives::Cube(0.25f);
  auto lit = std::make_shared<Material>("Squish/Lit");
  lit->SetEnableInstancing(true);
  lit->SetColor(Color::White());
  std::vector<Matrix4x4> m = {Matrix4x4::Translate({-0.5f, -0.5f, 0}), Matrix4x4::Translate({0.5f, 0.5f, 0})};
  std::vector<Color> c = {Color::Red(), Color::Green()};
  DrawList list;
  list.DrawMeshInstanced(cube.get(), 0, lit.get(), m, c);
  Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
  auto px = ReadBack();
  Color32 a = At(px, 16, 16), b = At(px, 48, 48);
  EXPECT_GT(a.r, 60);
  EXPECT_LT(a.g, 30);
  EXPECT_GT(b.g, 60);
  EXPECT_LT(b.r, 30);
  EXPECT_EQ(At(px, 16, 48), (Color32{0, 0, 0, 255}));
  ASSERT_EQ(dev_->DrawCalls().back().kind, DrawCallRecord::Kind::MeshInstanced);
  EXPECT_EQ(dev_->DrawCalls().back().instanceCount, 2);
}

TEST_F(OffscreenRenderTest, SpritesBatchAndBlendInScreenSpace) {
  Texture2D tex(2, 1);
  tex.SetPixel(0, 0, Color(1, 1, 1, 1));
  tex.SetPixel(1, 0, Color(1, 1, 1, 0));  // transparent
  tex.SetFilterMode(FilterMode::Point);
  tex.Apply();
  auto quad = [](float x0, float y0, float x1, float y1, Color col) {
    return std::array<SpriteVertex, 4>{SpriteVertex{{x0, y0, 0}, col, {0, 0}}, SpriteVertex{{x0, y1, 0}, col, {0, 1}},
                                       SpriteVertex{{x1, y1, 0}, col, {1, 1}}, SpriteVertex{{x1, y0, 0}, col, {1, 0}}};
  };
  auto a = quad(0, 0, 32, 32, Color::White());
  auto b = quad(32, 32, 64, 64, Color(0, 0, 1, 1));
  DrawList list;
  list.DrawQuads(a, &tex, nullptr, true);
  list.DrawQuads(b, &tex, nullptr, true);
  ASSERT_EQ(list.Size(), 1u);  // same texture and material: one batch
  Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color(0, 1, 0, 1)});
  auto px = ReadBack();
  EXPECT_EQ(At(px, 8, 16), (Color32{255, 255, 255, 255}));  // left texel, opaque white
  EXPECT_EQ(At(px, 24, 16), (Color32{0, 255, 0, 255}));  // right texel transparent: background
  EXPECT_EQ(At(px, 40, 48), (Color32{0, 0, 255, 255}));  // tinted by the vertex colour
  EXPECT_EQ(dev_->DrawCalls().back().instanceCount, 2);
}

TEST_F(OffscreenRenderTest, TextGlyphsFromAlphaTexturesTakeTheVertexColour) {
  // A 2 x 1 glyph atlas: a solid glyph texel and an empty one.
  Texture2D atlas(2, 1, TextureFormat::Alpha8);
  atlas.SetPixel(0, 0, Color(0, 0, 0, 1));
  atlas.SetPixel(1, 0, Color(0, 0, 0, 0));
  atlas.SetFilterMode(FilterMode::Point);
  auto text = std::make_shared<Material>("Squish/Text");
  const Color ink(1, 0.5f, 0, 1);
  SpriteVertex q[4] = {{{0, 0, 0}, ink, {0, 0}}, {{0, 64, 0}, ink, {0, 1}}, {{64, 64, 0}, ink, {1, 1}},
                       {{64, 0, 0}, ink, {1, 0}}};
  DrawList list;
  list.DrawQuads(q, &atlas, text.get(), true);
  Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
  auto px = ReadBack();
  EXPECT_EQ(At(px, 16, 32), (Color32{255, 128, 0, 255}));
  EXPECT_EQ(At(px, 48, 32), (Color32{0, 0, 0, 255}));
}

TEST_F(OffscreenRenderTest, TextureFilledByReadPixelsIsSentAgainAfterApply) {
  // The capture flow: a texture already on the GPU is overwritten from a target, applied, and
  // drawn; the draw must show the new pixels, not the copy sent before.
  auto tex = std::make_shared<Texture2D>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, Color::Blue());
  tex->Apply();
  auto drawFullScreen = [&] {
    SpriteVertex q[4] = {{{0, 0, 0}, Color::White(), {0, 0}}, {{0, 64, 0}, Color::White(), {0, 1}},
                         {{64, 64, 0}, Color::White(), {1, 1}}, {{64, 0, 0}, Color::White(), {1, 0}}};
    DrawList list;
    list.DrawQuads(q, tex.get(), nullptr, true);
    Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
    return At(ReadBack(), 32, 32);
  };
  EXPECT_EQ(drawFullScreen(), (Color32{0, 0, 255, 255}));
  auto rt = RenderTexture::GetTemporary(8, 8);
  Graphics::ClearTarget(rt.get(), Color::Red());
  RenderTexture::SetActive(rt);
  tex->ReadPixels({0, 0, 8, 8}, 0, 0);
  RenderTexture::SetActive(nullptr);
  tex->Apply();
  RenderTexture::ReleaseTemporary(rt);
  EXPECT_EQ(drawFullScreen(), (Color32{255, 0, 0, 255}));
}

TEST_F(OffscreenRenderTest, KeptFrameSurvivesPresent) {
  dev_->SetKeepLastFrame(true);
  Graphics::ClearTarget(nullptr, Color(1, 0, 0, 1));
  dev_->Present();
  ASSERT_EQ(dev_->LastFramePixels().size(), static_cast<size_t>(kSize * kSize * 4));
  EXPECT_EQ(dev_->LastFramePixels()[0], 255);
  EXPECT_EQ(dev_->LastFramePixels()[1], 0);
}

// Pixels along a slanted edge that are neither the shape's colour nor the background's: what
// multisampling leaves where an edge crosses a pixel.
int BlendedPixels(const Texture2D& t) {
  int n = 0;
  for (auto c : t.GetPixels32()) n += c.r > 8 && c.r < 247;
  return n;
}

TEST_F(OffscreenRenderTest, SlantedEdgesAreSmoothOnTheScreenAndInMultisampledTargets) {
  ASSERT_GT(dev_->Samples(), 1);
  // A white triangle whose long side runs slantwise across the view.
  auto triangle = std::make_shared<Mesh>("Slant");
  const Vector3 corners[] = {{-0.9f, -0.9f, 0}, {-0.7f, 0.9f, 0}, {0.9f, -0.5f, 0}};
  const Vector3 normals[3] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  const Vector2 uvs[3] = {};
  const uint32_t order[] = {0, 1, 2};
  triangle->SetSimpleGeometry(corners, normals, uvs, order);
  flat_->SetColor(Color::White());
  DrawList list;
  list.DrawMesh(triangle.get(), 0, flat_.get(), Matrix4x4::Identity());

  const struct {
    const char* target;
    int samples;  // 0: the screen
    bool smooth;
  } cases[] = {{"screen", 0, true}, {"4 samples", 4, true}, {"1 sample", 1, false}};
  for (const auto& c : cases) {
    RenderTexturePtr rt = c.samples > 0 ? std::make_shared<RenderTexture>(kSize, kSize, 24, c.samples) : nullptr;
    Graphics::Render(view_, list, {rt.get(), ClearFlags::SolidColor, Color::Black()});
    auto px = ReadBack(rt);
    EXPECT_EQ(At(px, 20, 20), (Color32{255, 255, 255, 255})) << c.target;  // inside
    // The slanted sides cross some 90 pixels; without samples each is all in or all out.
    if (c.smooth) EXPECT_GT(BlendedPixels(*px), 60) << c.target;
    else EXPECT_EQ(BlendedPixels(*px), 0) << c.target;
  }

  // A multisampled target is resolved before it is sampled: a copy of it is as smooth.
  auto smooth = std::make_shared<RenderTexture>(kSize, kSize, 24, 4);
  auto copy = RenderTexture::GetTemporary(kSize, kSize);
  Graphics::Render(view_, list, {smooth.get(), ClearFlags::SolidColor, Color::Black()});
  Graphics::Blit(smooth.get(), copy.get());
  EXPECT_GT(BlendedPixels(*ReadBack(copy)), 60);
  RenderTexture::ReleaseTemporary(copy);
  EXPECT_FALSE(Log::Contains("GL error"));
  EXPECT_FALSE(Log::Contains("incomplete"));
}

TEST_F(OffscreenRenderTest, WithDrawingOffNothingReachesTheScreenAndChangesCatchUpAfterwards) {
  auto quad = primitives::Quad(1, 1);
  auto spare = primitives::Quad(1, 1);
  flat_->SetColor(Color::Red());
  auto draw = [&] {
    DrawList list;
    list.DrawMesh(quad.get(), 0, flat_.get(), Matrix4x4::Identity());
    list.DrawMesh(spare.get(), 0, flat_.get(), Matrix4x4::Translate({5, 5, 0}));
    Graphics::Render(view_, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
    dev_->Present();
  };
  auto keptCentre = [&] {
    const auto& px = dev_->LastFramePixels();
    const size_t at = (static_cast<size_t>(kSize / 2) * kSize + kSize / 2) * 4;
    return Color32{px[at], px[at + 1], px[at + 2], px[at + 3]};
  };
  dev_->SetKeepLastFrame(true);
  draw();
  ASSERT_EQ(keptCentre(), (Color32{255, 0, 0, 255}));

  dev_->SetDrawing(false);
  EXPECT_FALSE(GraphicsDevice::HasGL());
  EXPECT_TRUE(GraphicsDevice::HasContext());
  // Changed and let go of while nothing is drawn.
  flat_->SetColor(Color::Green());
  const Vector3 moved[] = {{-1, -1, 0}, {-1, 0, 0}, {0, 0, 0}, {0, -1, 0}};  // the lower left quarter
  const Vector3 normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  const Vector2 uvs[4] = {};
  const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
  quad->SetSimpleGeometry(moved, normals, uvs, triangles);
  spare.reset();
  spare = primitives::Quad(1, 1);
  draw();
  EXPECT_EQ(dev_->LastFrameDrawCalls().size(), 3u) << "draws are still recorded";
  EXPECT_EQ(keptCentre(), (Color32{255, 0, 0, 255})) << "the kept frame stays the one drawn last";

  dev_->SetDrawing(true);
  draw();
  EXPECT_EQ(keptCentre(), (Color32{0, 0, 0, 255}));
  auto px = ReadBack();
  EXPECT_EQ(At(px, 16, 16), (Color32{0, 255, 0, 255})) << "the mesh changed while off is sent";
  EXPECT_FALSE(Log::Contains("GL error"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(PreviewSceneTest, DrawsJellyDecorationsAndSpriteWithoutGlErrors) {
  Log::SetConsole(false);
  GraphicsOptions o;
  o.backend = GraphicsBackend::Offscreen;
  o.width = 108;
  o.height = 192;
  ASSERT_TRUE(GraphicsDevice::Initialize(o));
  Log::ClearEntries();
  PreviewScene scene(108, 192);
  scene.Animate(0.5f);
  scene.Render();
  const auto& calls = GraphicsDevice::Current()->DrawCalls();
  ASSERT_EQ(calls.size(), 5u);  // clear, jelly, two decoration kinds, the sprite batch
  EXPECT_EQ(calls[1].shader, "Squish/Jelly");
  EXPECT_EQ(calls[2].kind, DrawCallRecord::Kind::MeshInstanced);
  EXPECT_EQ(calls[3].kind, DrawCallRecord::Kind::MeshInstanced);
  EXPECT_EQ(calls[4].kind, DrawCallRecord::Kind::Quads);
  EXPECT_FALSE(Log::Contains("GL error"));
  EXPECT_FALSE(Log::Contains("failed to compile"));
  // The sheet fills the view: no pixel is left at the clear colour.
  Texture2D tex(108, 192);
  tex.ReadPixels({0, 0, 108, 192}, 0, 0);
  Color32 clear = Color32::From(scene.ClearColor());
  int cleared = 0;
  for (auto c : tex.GetPixels32()) cleared += c == clear;
  EXPECT_EQ(cleared, 0);
  GraphicsDevice::Shutdown();
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(GraphicsDeviceTest, ContextFailureIsAClearErrorOrTheNullBackendWhenAskedFor) {
  Log::SetConsole(false);
  Log::ClearEntries();
  GraphicsOptions o;
  // A working device first, so that the failing one below restarts SDL's video on another driver
  // (the leak checker sees what the restart loses).
  o.backend = GraphicsBackend::Offscreen;
  o.width = 8;
  o.height = 8;
  ASSERT_TRUE(GraphicsDevice::Initialize(o));
  ASSERT_TRUE(GraphicsDevice::HasGL());

  o = {};
  o.backend = GraphicsBackend::Window;
  o.videoDriver = "dummy";  // SDL's driver without GL
  auto failed = GraphicsDevice::Initialize(o);
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.error.find("cannot open the window backend"), std::string::npos) << failed.error;
  EXPECT_EQ(GraphicsDevice::Current(), nullptr);
  EXPECT_TRUE(Log::Contains("cannot open the window backend", LogLevel::Error));

  o.fallbackToNull = true;
  auto fallback = GraphicsDevice::Initialize(o);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback.backend, GraphicsBackend::Null);
  EXPECT_FALSE(fallback.error.empty());
  ASSERT_NE(GraphicsDevice::Current(), nullptr);
  EXPECT_FALSE(GraphicsDevice::HasGL());
  EXPECT_EQ(GraphicsDevice::Current()->PixelWidth(), 540);

  // A device of another kind opens after the failure.
  o = {};
  o.backend = GraphicsBackend::Offscreen;
  o.width = 8;
  o.height = 8;
  auto again = GraphicsDevice::Initialize(o);
  EXPECT_TRUE(again) << again.error;
  EXPECT_TRUE(GraphicsDevice::HasGL());
  GraphicsDevice::Shutdown();
  EXPECT_EQ(GraphicsDevice::Current(), nullptr);
}

TEST(GraphicsDeviceTest, GpuObjectsOfAClosedDeviceAreRemadeNotReused) {
  Log::SetConsole(false);
  Log::ClearEntries();
  GraphicsOptions o;
  o.backend = GraphicsBackend::Offscreen;
  o.width = 16;
  o.height = 16;
  auto quad = primitives::Quad(2, 2);
  auto mat = std::make_shared<Material>("Squish/Unlit");
  CameraView view;
  view.SetOrthographic(true);
  view.SetOrthographicSize(1);
  view.SetPosition({0, 0, -1});
  view.SetPixelRect({0, 0, 16, 16});
  for (Color c : {Color::Red(), Color::Green()}) {
    ASSERT_TRUE(GraphicsDevice::Initialize(o));
    mat->SetColor(c);
    DrawList list;
    list.DrawMesh(quad.get(), 0, mat.get(), Matrix4x4::Identity());
    Graphics::Render(view, list, {nullptr, ClearFlags::SolidColor, Color::Black()});
    Texture2D tex(16, 16);
    tex.ReadPixels({0, 0, 16, 16}, 0, 0);
    EXPECT_EQ(Color32::From(tex.GetPixel(8, 8)), Color32::From(c));
    GraphicsDevice::Shutdown();
  }
  EXPECT_FALSE(Log::Contains("GL error"));
}

}  // namespace
}  // namespace engine
