// Meshes: one interleaved vertex stream described by an explicit layout, a 32-bit index buffer and
// sub-meshes of triangles over it, plus bounds.
//
// The vertex data lives on the CPU side (so bounds, picking and the null backend can read it) and is
// sent to the GPU lazily, at most once per frame, the first time the mesh is drawn after a change.
// That send re-specifies the whole buffer (glBufferData), which orphans the storage the GPU may still
// be reading for an earlier draw: the driver hands out fresh storage and nothing ever stalls or
// writes under a pending draw.
//
// The per-frame path for a deforming mesh is SetVertexBufferData with the Dont* flags: one block copy
// into the vertex store, no index validation, no bounds work. The range check that keeps the copy
// inside the buffer is constant time and always done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ranges>
#include <span>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/gl_fwd.h"

namespace engine {

enum class VertexAttribute : uint8_t {
  Position, Normal, Tangent, Color,
  TexCoord0, TexCoord1, TexCoord2, TexCoord3,
};
inline constexpr int kVertexAttributeCount = 8;

enum class VertexAttributeFormat : uint8_t {
  Float32, Float16, UNorm8, SNorm8, UNorm16, SNorm16, UInt8, SInt8, UInt16, SInt16, UInt32, SInt32,
};
int SizeOf(VertexAttributeFormat format);

struct VertexAttributeDescriptor {
  VertexAttribute attribute = VertexAttribute::Position;
  VertexAttributeFormat format = VertexAttributeFormat::Float32;
  int dimension = 3;  // 1 to 4 components
  int stream = 0;     // only stream 0 is supported
  constexpr bool operator==(const VertexAttributeDescriptor&) const = default;
};

enum class IndexFormat : uint8_t { UInt16, UInt32 };
enum class MeshTopology : uint8_t { Triangles, Lines, Points };

// Bit flags for the buffer and sub-mesh setters.
enum class MeshUpdateFlags : uint32_t {
  Default = 0,
  DontValidateIndices = 1,
  DontResetBoneBounds = 2,
  DontNotifyMeshUsers = 4,
  DontRecalculateBounds = 8,
};
constexpr MeshUpdateFlags operator|(MeshUpdateFlags a, MeshUpdateFlags b) {
  return static_cast<MeshUpdateFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(MeshUpdateFlags set, MeshUpdateFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

struct SubMeshDescriptor {
  int indexStart = 0;
  int indexCount = 0;
  MeshTopology topology = MeshTopology::Triangles;
  int baseVertex = 0;
  // Filled by SetSubMesh unless DontRecalculateBounds is given.
  int firstVertex = 0;
  int vertexCount = 0;
  Bounds bounds;
  SubMeshDescriptor() = default;
  SubMeshDescriptor(int start, int count, MeshTopology t = MeshTopology::Triangles)
      : indexStart(start), indexCount(count), topology(t) {}
};

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // "Changes often": the GPU buffer is allocated as dynamic. Meshes updated every frame set it.
  void MarkDynamic() { dynamic_ = true; }
  bool IsDynamic() const { return dynamic_; }

  // --- vertex stream ---------------------------------------------------------------------------
  // Sizes the vertex buffer for `vertexCount` vertices of `layout` (attributes in order, packed
  // without padding). Returns false (and logs) for an unusable layout: an empty one, a dimension
  // outside 1..4, a stream other than 0 or an attribute given twice.
  bool SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout);
  int VertexCount() const { return vertexCount_; }
  int VertexStride() const { return stride_; }
  const std::vector<VertexAttributeDescriptor>& VertexLayout() const { return layout_; }
  bool HasVertexAttribute(VertexAttribute a) const;
  // Byte offset of the attribute within a vertex, or -1.
  int GetVertexAttributeOffset(VertexAttribute a) const;

  // Copies `count` vertices from `data` (elements of `elementSize` bytes, starting at element
  // `dataStart`) to vertex `meshStart` onwards. The element size must equal the vertex stride.
  // A range outside either side is refused with an error; nothing is copied then.
  // Any contiguous array of vertex structures will do (std::vector, std::span, std::array ...).
  template <std::ranges::contiguous_range R>
  bool SetVertexBufferData(const R& data, int dataStart, int meshStart, int count, int stream = 0,
                           MeshUpdateFlags flags = MeshUpdateFlags::Default) {
    using T = std::ranges::range_value_t<R>;
    return SetVertexBufferDataRaw(std::ranges::data(data), std::ranges::size(data), sizeof(T), dataStart, meshStart,
                                  count, stream, flags);
  }
  bool SetVertexBufferDataRaw(const void* data, size_t elementCount, size_t elementSize, int dataStart,
                              int meshStart, int count, int stream, MeshUpdateFlags flags);
  std::span<const std::byte> VertexData() const { return vertices_; }

  // --- index buffer ----------------------------------------------------------------------------
  void SetIndexBufferParams(int indexCount, IndexFormat format);
  int IndexCount() const { return static_cast<int>(indices_.size()); }
  IndexFormat GetIndexFormat() const { return indexFormat_; }
  // Copies `count` indices; with default flags every index is checked against the vertex count.
  bool SetIndexBufferData(std::span<const uint32_t> data, int dataStart, int meshStart, int count,
                          MeshUpdateFlags flags = MeshUpdateFlags::Default);
  bool SetIndexBufferData(std::span<const int32_t> data, int dataStart, int meshStart, int count,
                          MeshUpdateFlags flags = MeshUpdateFlags::Default);
  std::span<const uint32_t> Indices() const { return indices_; }

  // --- sub-meshes ------------------------------------------------------------------------------
  void SetSubMeshCount(int count);
  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // With default flags the indices are validated and the sub-mesh bounds and vertex range computed.
  bool SetSubMesh(int index, const SubMeshDescriptor& desc, MeshUpdateFlags flags = MeshUpdateFlags::Default);
  const SubMeshDescriptor& GetSubMesh(int index) const;

  // --- bounds ----------------------------------------------------------------------------------
  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }
  // Bounds of every vertex position (the Position attribute, Float32 x 3 or x 2).
  void RecalculateBounds();

  // --- simple geometry (decorations, placeholders, sprites) ------------------------------------
  // Replaces everything with position / normal / uv0 (2D) vertices and one triangle sub-mesh.
  void SetSimpleGeometry(std::span<const Vector3> positions, std::span<const Vector3> normals,
                         std::span<const Vector2> uvs, std::span<const uint32_t> triangles);
  // Reads one Float32 attribute of every vertex (missing components are 0). Empty when absent.
  std::vector<Vector4> GetAttribute(VertexAttribute a) const;
  void Clear();

  // Incremented by every change of the vertex data; lets the GPU side know what to resend.
  uint64_t VertexVersion() const { return vertexVersion_; }
  uint64_t IndexVersion() const { return indexVersion_; }
  uint64_t LayoutVersion() const { return layoutVersion_; }

  // GPU side (render module only). Sends pending changes (at most once per change) and binds the
  // vertex array. Returns false without GL.
  bool BindForDraw();
  // Number of full vertex-buffer sends so far (tests and benchmarks look at it).
  uint64_t UploadCount() const { return uploadCount_; }

 private:
  std::string name_;
  bool dynamic_ = false;
  int vertexCount_ = 0;
  int stride_ = 0;
  std::vector<VertexAttributeDescriptor> layout_;
  std::vector<int> offsets_;
  std::vector<std::byte> vertices_;
  std::vector<uint32_t> indices_;
  IndexFormat indexFormat_ = IndexFormat::UInt32;
  std::vector<SubMeshDescriptor> subMeshes_;
  Bounds bounds_;
  uint64_t vertexVersion_ = 1, indexVersion_ = 1, layoutVersion_ = 1;
  uint64_t uploadCount_ = 0;
  std::unique_ptr<detail::MeshGpu> gpu_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Ready-made shapes (unit sized, centred on the origin), with normals and uv0.
namespace primitives {
MeshPtr Cube(float size = 1.0f);
MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshPtr Quad(float width = 1.0f, float height = 1.0f);  // in the x-y plane, facing -z (the camera)
// A flat grid in the x-y plane of (cellsX + 1) x (cellsY + 1) vertices in the 40-byte layout
// position (3) / normal (3) / uv0 (4), all Float32; uv0.xy = position.xy.
MeshPtr Sheet(int cellsX, int cellsY, float width, float height);
}  // namespace primitives

}  // namespace engine
