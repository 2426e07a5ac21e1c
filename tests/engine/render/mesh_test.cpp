// Meshes and textures on the CPU side (no GL needed).
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Three packed float blocks, 12 + 12 + 16 = 40 bytes. The struct has to match kSlimeLayout byte
// for byte, because whole elements are handed to the mesh as raw vertex data; the assert catches
// padding or a changed field.
struct SlimeVertex {
  Vector3 position, normal;
  Vector4 uv0;
};
static_assert(sizeof(SlimeVertex) == 40);

// The order here decides the byte offsets: 3 floats put Normal at 12, 3 more put TexCoord0 at 24.
// Reordering means reordering SlimeVertex too.
const VertexAttributeDescriptor kSlimeLayout[] = {
    {VertexAttribute::Position, VertexAttributeFormat::Float32, 3},
    {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3},
    {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 4},
};

// Gives each test its own mesh of four SlimeVertex elements, with no indices or submeshes yet. The
// log is shared between tests, so SetUp empties it before any test searches it.
class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    mesh_.SetName("Blobmesh Mesh");
    ASSERT_TRUE(mesh_.SetVertexBufferParams(4, kSlimeLayout));
    // The corners do not share one z: vertex 2 is at 1 and vertex 3 at -1. The bounds of triangle
    // 0, 1, 2 therefore differ from those of the whole quad, which the submesh test relies on.
    verts_ = {{{0, 0, 0}, {0, 0, -1}, {0, 0, 0, 0}},
              {{0, 2, 0}, {0, 0, -1}, {0, 2, 0, 0}},
              {{3, 2, 1}, {0, 0, -1}, {3, 2, 1, 0}},
              {{3, 0, -1}, {0, 0, -1}, {3, 0, 0, 0}}};
    ASSERT_TRUE(mesh_.SetVertexBufferData(verts_, 0, 0, 4));  // a vector goes straight in
  }
  Mesh mesh_;
  std::vector<SlimeVertex> verts_;
};

TEST_F(MeshTest, LayoutIsPackedInDeclarationOrder) {
  EXPECT_EQ(mesh_.VertexStride(), 40);
  EXPECT_EQ(mesh_.GetVertexAttributeOffset(VertexAttribute::Position), 0);
  EXPECT_EQ(mesh_.GetVertexAttributeOffset(VertexAttribute::Normal), 12);
  EXPECT_EQ(mesh_.GetVertexAttributeOffset(VertexAttribute::TexCoord0), 24);
  // An attribute missing from the layout gives -1, since 0 is a real offset.
  EXPECT_EQ(mesh_.GetVertexAttributeOffset(VertexAttribute::Color), -1);
  auto uv = mesh_.GetAttribute(VertexAttribute::TexCoord0);
  ASSERT_EQ(uv.size(), 4u);
  EXPECT_EQ(uv[2], (Vector4{3, 2, 1, 0}));

  struct Bad {
    const char* name;
    std::vector<VertexAttributeDescriptor> layout;
  };
  // Each entry breaks one rule. In the last one both descriptors are fine by themselves and only
  // the repetition is wrong.
  const Bad bad[] = {
      {"empty", {}},
      {"dimension 5", {{VertexAttribute::Position, VertexAttributeFormat::Float32, 5}}},
      {"stream 1", {{VertexAttribute::Position, VertexAttributeFormat::Float32, 3, 1}}},
      {"attribute twice",
       {{VertexAttribute::Position, VertexAttributeFormat::Float32, 3},
        {VertexAttribute::Position, VertexAttributeFormat::Float32, 2}}},
  };
  // The mesh still holds the 40-byte layout from SetUp, so an unchanged stride shows that a
  // refusal happens before anything is replaced.
  for (const auto& b : bad) {
    EXPECT_FALSE(mesh_.SetVertexBufferParams(4, b.layout)) << b.name;
    EXPECT_EQ(mesh_.VertexStride(), 40) << b.name << ": a refused layout changes nothing";
  }
}

TEST_F(MeshTest, VertexCopiesOutsideEitherBufferAreRefusedEvenWithoutValidation) {
  // Every case runs with the default flags and with these four. The flags drop index, bounds and
  // notification work, but the range, element size and stream checks must give the same answer
  // either way.
  const auto skip = MeshUpdateFlags::DontValidateIndices | MeshUpdateFlags::DontResetBoneBounds |
                    MeshUpdateFlags::DontNotifyMeshUsers | MeshUpdateFlags::DontRecalculateBounds;
  // One element more than the mesh has vertices, so the source is long enough and the mesh end
  // alone is exceeded.
  std::vector<SlimeVertex> five(5);
  std::vector<Vector3> wrongSize(4);
  struct Case {
    const char* name;
    bool ok;
    // A plain function pointer is enough because the lambdas capture nothing. The calls need
    // wrapping since the element type differs between cases.
    bool (*call)(Mesh&, std::vector<SlimeVertex>&, std::vector<SlimeVertex>&, std::vector<Vector3>&, MeshUpdateFlags);
  };
  const Case cases[] = {
      {"whole array", true, [](Mesh& m, auto& v, auto&, auto&, MeshUpdateFlags f) {
         return m.SetVertexBufferData(std::span<const SlimeVertex>(v), 0, 0, 4, 0, f); }},
      {"tail", true, [](Mesh& m, auto& v, auto&, auto&, MeshUpdateFlags f) {
         // After the data come source start, mesh start, count and stream: this writes source
         // elements 2 and 3 over vertices 2 and 3.
         return m.SetVertexBufferData(std::span<const SlimeVertex>(v), 2, 2, 2, 0, f); }},
      {"past the mesh end", false, [](Mesh& m, auto&, auto& longer, auto&, MeshUpdateFlags f) {
         return m.SetVertexBufferData(std::span<const SlimeVertex>(longer), 0, 0, 5, 0, f); }},
      {"past the source end", false, [](Mesh& m, auto& v, auto&, auto&, MeshUpdateFlags f) {
         // Elements 3 and 4 are asked of a source of four, while vertices 0 and 1 do exist in the
         // mesh.
         return m.SetVertexBufferData(std::span<const SlimeVertex>(v), 3, 0, 2, 0, f); }},
      {"negative start", false, [](Mesh& m, auto& v, auto&, auto&, MeshUpdateFlags f) {
         return m.SetVertexBufferData(std::span<const SlimeVertex>(v), 0, -1, 1, 0, f); }},
      {"element of another size", false, [](Mesh& m, auto&, auto&, auto& w, MeshUpdateFlags f) {
         // A Vector3 is 12 bytes against a stride of 40; the element count of 4 would fit.
         return m.SetVertexBufferData(std::span<const Vector3>(w), 0, 0, 4, 0, f); }},
      {"stream 1", false, [](Mesh& m, auto& v, auto&, auto&, MeshUpdateFlags f) {
         return m.SetVertexBufferData(std::span<const SlimeVertex>(v), 0, 0, 4, 1, f); }},
  };
  for (const auto& c : cases) {
    for (auto flags : {MeshUpdateFlags::Default, skip}) {
      // Without this, an error left by the previous refusal would satisfy the log check of the
      // next one.
      Log::ClearEntries();
      EXPECT_EQ(c.call(mesh_, verts_, five, wrongSize, flags), c.ok) << c.name;
      EXPECT_EQ(Log::Contains("SetVertexBufferData", LogLevel::Error), !c.ok) << c.name;
    }
  }
  // 4 vertices of 40 bytes: no call, accepted or refused, resized the buffer.
  EXPECT_EQ(mesh_.VertexData().size(), 160u);
}

TEST_F(MeshTest, IndicesAndSubMeshesAreValidatedUnlessToldNotTo) {
  const uint32_t tris[] = {0, 1, 2, 0, 2, 3};
  mesh_.SetIndexBufferParams(6, IndexFormat::UInt32);
  ASSERT_TRUE(mesh_.SetIndexBufferData(std::span<const uint32_t>(tris), 0, 0, 6));
  // Vertices run 0 to 3, so 4 is the first index out of range. It comes last, after two valid
  // ones, so a copy that checked as it went would already have started writing.
  const uint32_t bad[] = {0, 1, 4};
  EXPECT_FALSE(mesh_.SetIndexBufferData(std::span<const uint32_t>(bad), 0, 0, 3));
  EXPECT_TRUE(Log::Contains("out of bounds", LogLevel::Error));
  EXPECT_EQ(mesh_.Indices()[2], 2u);  // the refused call wrote nothing
  const int32_t negative[] = {0, -1, 2};
  EXPECT_FALSE(mesh_.SetIndexBufferData(std::span<const int32_t>(negative), 0, 0, 3));
  // Indices 4 to 9 would be written into a buffer of 6.
  EXPECT_FALSE(mesh_.SetIndexBufferData(std::span<const uint32_t>(tris), 0, 4, 6));  // past the end

  mesh_.SetSubMeshCount(1);
  EXPECT_FALSE(mesh_.SetSubMesh(1, SubMeshDescriptor(0, 6)));
  // Start 3 plus count 6 reaches 9, past the 6 indices.
  EXPECT_FALSE(mesh_.SetSubMesh(0, SubMeshDescriptor(3, 6)));
  // The first triangle only: bounds and vertex range of vertices 0, 1, 2.
  ASSERT_TRUE(mesh_.SetSubMesh(0, SubMeshDescriptor(0, 3)));
  // The descriptor gave only an index range. The vertex range is worked out from the indices in
  // it: lowest 0, highest 2, hence 3 vertices.
  EXPECT_EQ(mesh_.GetSubMesh(0).firstVertex, 0);
  EXPECT_EQ(mesh_.GetSubMesh(0).vertexCount, 3);
  EXPECT_EQ(mesh_.GetSubMesh(0).bounds.min(), (Vector3{0, 0, 0}));
  EXPECT_EQ(mesh_.GetSubMesh(0).bounds.max(), (Vector3{3, 2, 1}));
  // The mesh bounds follow the submesh without a call to RecalculateBounds.
  EXPECT_EQ(mesh_.GetBounds().max(), (Vector3{3, 2, 1}));

  // The whole buffer without bounds work keeps the old bounds.
  ASSERT_TRUE(mesh_.SetSubMesh(0, SubMeshDescriptor(0, 6), MeshUpdateFlags::DontRecalculateBounds));
  EXPECT_EQ(mesh_.GetSubMesh(0).indexCount, 6);
  // Vertex 3, at z = -1, is now in the submesh, so a minimum z of 0 proves the bounds are the old
  // ones.
  EXPECT_EQ(mesh_.GetBounds().min(), (Vector3{0, 0, 0}));
  mesh_.RecalculateBounds();
  EXPECT_EQ(mesh_.GetBounds().min(), (Vector3{0, 0, -1}));
  // Midway between (0, 0, -1) and (3, 2, 1).
  EXPECT_EQ(mesh_.GetBounds().center, (Vector3{1.5f, 1, 0}));
}

TEST_F(MeshTest, FrameUploadLeavesBoundsAndCountsVersions) {
  mesh_.RecalculateBounds();
  Bounds before = mesh_.GetBounds();
  uint64_t version = mesh_.VertexVersion();
  auto moved = verts_;
  // Shifting z moves the true bounds, so the comparison below would fail if the upload
  // recalculated them.
  for (auto& v : moved) v.position.z += 5;
  const auto skip = MeshUpdateFlags::DontValidateIndices | MeshUpdateFlags::DontRecalculateBounds;
  ASSERT_TRUE(mesh_.SetVertexBufferData(std::span<const SlimeVertex>(moved), 0, 0, 4, 0, skip));
  EXPECT_EQ(mesh_.GetBounds(), before);
  EXPECT_GT(mesh_.VertexVersion(), version);
  // Vertex 3 went from z = -1 to 4, so the new data did arrive although the bounds are stale.
  EXPECT_EQ(mesh_.GetAttribute(VertexAttribute::Position)[3].z, 4.0f);
  // Without a GL device nothing is sent.
  EXPECT_FALSE(mesh_.BindForDraw());
  EXPECT_EQ(mesh_.UploadCount(), 0u);
}

TEST(NullBackendTest, RenderTexturesClearBlitAndReadBackOnTheCpu) {
  Log::SetConsole(false);
  GraphicsOptions o;
  o.backend = GraphicsBackend::Null;
  ASSERT_TRUE(GraphicsDevice::Initialize(o));
  // A 4 x 2 texture, left half red, right half blue, scaled down to 2 x 1 through a target: the
  // scaled copy the native-ad images use.
  Texture2D src(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, x < 2 ? Color::Red() : Color::Blue());
  auto rt = RenderTexture::GetTemporary(2, 1);
  // Each target pixel covers a 2 x 2 block of a single colour, so the expected values are exact
  // whether the scaling averages or picks a texel.
  Graphics::Blit(&src, rt.get());
  RenderTexture::SetActive(rt);
  // Has to follow the blit, which still needs the 4 x 2 pixels. The texture is then reused to
  // receive the 2 x 1 result from the active target.
  src.Reinitialize(2, 1);
  src.ReadPixels({0, 0, 2, 1}, 0, 0);
  RenderTexture::SetActive(nullptr);
  RenderTexture::ReleaseTemporary(rt);
  EXPECT_EQ(Color32::From(src.GetPixel(0, 0)), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(Color32::From(src.GetPixel(1, 0)), (Color32{0, 0, 255, 255}));

  // Reading a rectangle partly outside the target copies only what exists.
  auto target = std::make_shared<RenderTexture>(3, 3);
  Graphics::ClearTarget(target.get(), Color::Green());
  Texture2D dst(4, 4);
  RenderTexture::SetActive(target);
  // Source pixels 1 and 2 exist on each axis, and they land at 0 and 1 in dst. Pixel (2, 2) of dst
  // would need (3, 3) of the target, so it keeps its initial zero.
  dst.ReadPixels({1, 1, 5, 5}, 0, 0);
  RenderTexture::SetActive(nullptr);
  EXPECT_EQ(Color32::From(dst.GetPixel(1, 1)), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(Color32::From(dst.GetPixel(2, 2)), (Color32{0, 0, 0, 0}));  // outside the 3 x 3 target
  EXPECT_EQ(Color32::From(dst.GetPixel(3, 0)), (Color32{0, 0, 0, 0}));
  // A destination offset past the texture copies nothing and does not write outside it.
  RenderTexture::SetActive(target);
  dst.ReadPixels({0, 0, 3, 3}, 10, 10);
  RenderTexture::SetActive(nullptr);
  // The device is global, so it is closed here rather than left for the next test.
  GraphicsDevice::Shutdown();
}

TEST(NullBackendTest, TemporaryTargetsAreReusedBySizeOnly) {
  auto a = RenderTexture::GetTemporary(32, 32);
  auto b = RenderTexture::GetTemporary(32, 32);
  EXPECT_NE(a, b);  // both in use
  RenderTexture::ReleaseTemporary(a);
  // Target a is free at this point, but its width differs, so it must not be handed out; the next
  // line gets it for the matching size.
  EXPECT_EQ(RenderTexture::GetTemporary(64, 32) == a, false);
  EXPECT_EQ(RenderTexture::GetTemporary(32, 32), a);
  RenderTexture::ReleaseTemporary(nullptr);  // harmless
}

}  // namespace
}  // namespace engine
