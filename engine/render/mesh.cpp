/*
 * Holds vertex, index and sub-mesh data in CPU memory, mirrors it to GL buffers for drawing, and
 * builds simple shapes. Changes to vertices, layout or indices bump version counters; BindForDraw
 * compares them with those kept in MeshGpu and uploads what differs. Call order matters: vertex
 * params and data, index params and data, sub-mesh count, then sub-meshes, because index checks
 * use the vertex count and SetSubMesh reads both buffers. SetSimpleGeometry runs this sequence for
 * Cube, Sphere and Quad, while Sheet runs it itself with a wider layout.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/base/log.h"
#include "engine/render/gl_internal.h"
#include "engine/render/shader_sources.h"

namespace engine {

namespace detail {
// The GL objects of one mesh and the mesh versions last sent to them. The versions start at 0, so
// a fresh MeshGpu takes a full upload of whatever the mesh has changed since its own counters were
// 0.
struct MeshGpu {
  GlName vao, vbo, ibo;
  uint64_t vertexVersion = 0, indexVersion = 0, layoutVersion = 0;
  size_t vboBytes = 0;
  ~MeshGpu() {
    // Each name is tested by itself, so one that is no longer Valid is not passed to GL, where its
    // number could belong to another object.
    if (vao.Valid()) glDeleteVertexArrays(1, &vao.name);
    if (vbo.Valid()) glDeleteBuffers(1, &vbo.name);
    if (ibo.Valid()) glDeleteBuffers(1, &ibo.name);
  }
};
}  // namespace detail

// Bytes of one component, not of the whole attribute: SetVertexBufferParams multiplies by the
// dimension, so Float16 with dimension 4 takes 2 * 4 = 8 bytes.
int SizeOf(VertexAttributeFormat format) {
  switch (format) {
    case VertexAttributeFormat::Float32:
    case VertexAttributeFormat::UInt32:
    case VertexAttributeFormat::SInt32: return 4;
    case VertexAttributeFormat::Float16:
    case VertexAttributeFormat::UNorm16:
    case VertexAttributeFormat::SNorm16:
    case VertexAttributeFormat::UInt16:
    case VertexAttributeFormat::SInt16: return 2;
    case VertexAttributeFormat::UNorm8:
    case VertexAttributeFormat::SNorm8:
    case VertexAttributeFormat::UInt8:
    case VertexAttributeFormat::SInt8: return 1;
  }
  return 4;
}

Mesh::Mesh() = default;
Mesh::Mesh(std::string name) : name_(std::move(name)) {}
Mesh::~Mesh() = default;

// Keeps the GL objects; the three version bumps make the next BindForDraw empty the buffers and
// disable the old attributes. With the stride at 0, SetVertexBufferParams has to come before new
// vertex data.
void Mesh::Clear() {
  vertexCount_ = 0;
  stride_ = 0;
  layout_.clear();
  offsets_.clear();
  vertices_.clear();
  indices_.clear();
  subMeshes_.clear();
  bounds_ = {};
  ++vertexVersion_;
  ++indexVersion_;
  ++layoutVersion_;
}

// Checks everything before changing the mesh, so a refused call leaves the old layout and data in
// place. On success all vertex bytes are zero, while indices, sub-meshes and bounds stay as they
// were.
bool Mesh::SetVertexBufferParams(int vertexCount, std::span<const VertexAttributeDescriptor> layout) {
  if (vertexCount < 0 || layout.empty()) {
    Log::Error("Mesh '" + name_ + "': a vertex buffer needs a layout and a non-negative vertex count");
    return false;
  }
  std::vector<int> offsets;
  int stride = 0;
  bool seen[kVertexAttributeCount] = {};
  for (const auto& d : layout) {
    auto a = static_cast<int>(d.attribute);
    // The range test on a must come before seen[a], which would otherwise read outside the array.
    if (d.dimension < 1 || d.dimension > 4 || d.stream != 0 || a < 0 || a >= kVertexAttributeCount || seen[a]) {
      Log::Error("Mesh '" + name_ + "': unsupported vertex layout (dimension 1 to 4, stream 0, each attribute once)");
      return false;
    }
    seen[a] = true;
    // Attributes are packed in layout order without padding: Float32 with dimensions 3, 3 and 2
    // gives offsets 0, 12 and 24 and a stride of 32.
    offsets.push_back(stride);
    stride += SizeOf(d.format) * d.dimension;
  }
  // Computed in size_t so that the product does not overflow an int. Exactly 2^31 bytes still
  // pass, such as 2^26 vertices of 32 bytes.
  if (static_cast<size_t>(vertexCount) * static_cast<size_t>(stride) > (size_t{1} << 31)) {
    Log::Error("Mesh '" + name_ + "': vertex buffer too large");
    return false;
  }
  layout_.assign(layout.begin(), layout.end());
  offsets_ = std::move(offsets);
  stride_ = stride;
  vertexCount_ = vertexCount;
  vertices_.assign(static_cast<size_t>(vertexCount) * stride, std::byte{0});
  ++vertexVersion_;
  ++layoutVersion_;
  return true;
}

bool Mesh::HasVertexAttribute(VertexAttribute a) const { return GetVertexAttributeOffset(a) >= 0; }

// Returns a byte offset within the vertex. Absence is -1 because 0 is the valid offset of the
// first attribute.
int Mesh::GetVertexAttributeOffset(VertexAttribute a) const {
  for (size_t i = 0; i < layout_.size(); ++i)
    if (layout_[i].attribute == a) return offsets_[i];
  return -1;
}

// Starts and count are in elements, not bytes. With a stride of 32, dataStart 2, meshStart 5 and
// count 3 copy source bytes 64 to 159 over mesh bytes 160 to 255. The element size must equal the
// stride, or the copied vertices would drift out of step with the layout.
bool Mesh::SetVertexBufferDataRaw(const void* data, size_t elementCount, size_t elementSize, int dataStart,
                                  int meshStart, int count, int stream, MeshUpdateFlags flags) {
  // These checks are constant time and guard the copy itself; "don't validate" flags skip only the
  // work that grows with the data (index checks, bounds).
  if (stream != 0 || elementSize != static_cast<size_t>(stride_) || dataStart < 0 || meshStart < 0 || count < 0 ||
      static_cast<size_t>(dataStart) + static_cast<size_t>(count) > elementCount || meshStart + count > vertexCount_ ||
      (count > 0 && data == nullptr)) {
    Log::Error("Mesh '" + name_ + "': SetVertexBufferData out of range or with a wrong element size (" +
               std::to_string(elementSize) + " bytes, stride " + std::to_string(stride_) + ")");
    return false;
  }
  // A count of 0 may come with null data, which must not reach memcpy.
  if (count > 0) {
    std::memcpy(vertices_.data() + static_cast<size_t>(meshStart) * stride_,
                static_cast<const std::byte*>(data) + static_cast<size_t>(dataStart) * elementSize,
                static_cast<size_t>(count) * elementSize);
  }
  ++vertexVersion_;
  (void)flags;  // bounds are only recomputed by RecalculateBounds or SetSubMesh
  return true;
}

// Resets all indices to 0. They are stored as 32 bits whatever the format; here the format only
// sets the largest value that SetIndexBufferData accepts.
void Mesh::SetIndexBufferParams(int indexCount, IndexFormat format) {
  indexFormat_ = format;
  indices_.assign(static_cast<size_t>(std::max(indexCount, 0)), 0u);
  ++indexVersion_;
}

// Indices are compared with the current vertex count, without any sub-mesh baseVertex, so the
// vertex buffer has to be sized first. Checking ends before copying starts, so one bad index
// leaves the buffer unchanged.
bool Mesh::SetIndexBufferData(std::span<const uint32_t> data, int dataStart, int meshStart, int count,
                              MeshUpdateFlags flags) {
  if (dataStart < 0 || meshStart < 0 || count < 0 || static_cast<size_t>(dataStart) + count > data.size() ||
      static_cast<size_t>(meshStart) + count > indices_.size()) {
    Log::Error("Mesh '" + name_ + "': SetIndexBufferData out of range");
    return false;
  }
  if (!HasFlag(flags, MeshUpdateFlags::DontValidateIndices)) {
    // UInt16 admits 65535 and refuses 65536 even if the mesh has that many vertices. For UInt32
    // the limit cannot be exceeded, so the vertex count alone decides.
    uint32_t limit = indexFormat_ == IndexFormat::UInt16 ? 65535u : std::numeric_limits<uint32_t>::max();
    for (int i = 0; i < count; ++i) {
      uint32_t v = data[dataStart + i];
      if (v >= static_cast<uint32_t>(vertexCount_) || v > limit) {
        Log::Error("Mesh '" + name_ + "': index " + std::to_string(v) + " is out of bounds (" +
                   std::to_string(vertexCount_) + " vertices)");
        return false;
      }
    }
  }
  if (count > 0) std::memcpy(indices_.data() + meshStart, data.data() + dataStart, count * sizeof(uint32_t));
  ++indexVersion_;
  return true;
}

// The sign check runs whatever the flags say, since -1 read as unsigned would become 4294967295.
// The loop merely stops at the end of the data; range errors are reported by the unsigned
// overload.
bool Mesh::SetIndexBufferData(std::span<const int32_t> data, int dataStart, int meshStart, int count,
                              MeshUpdateFlags flags) {
  for (int i = 0; i < count && dataStart + i < static_cast<int>(data.size()); ++i) {
    if (dataStart >= 0 && data[dataStart + i] < 0) {
      Log::Error("Mesh '" + name_ + "': negative index");
      return false;
    }
  }
  // The signed and unsigned forms of a type may alias each other, so the data can be viewed in
  // place without a copy.
  return SetIndexBufferData(std::span<const uint32_t>(reinterpret_cast<const uint32_t*>(data.data()), data.size()),
                            dataStart, meshStart, count, flags);
}

// Keeps the sub-meshes below the new count and adds default ones above the old. The mesh bounds
// are not updated here.
void Mesh::SetSubMeshCount(int count) { subMeshes_.resize(static_cast<size_t>(std::max(count, 0))); }

// Walks the sub-mesh's indices to check them and to derive its vertex range and bounds, then
// refreshes the mesh bounds. With both flags set the walk is skipped and the descriptor's own
// range and bounds are kept. A false return leaves the stored sub-mesh and the mesh bounds as they
// were.
bool Mesh::SetSubMesh(int index, const SubMeshDescriptor& desc, MeshUpdateFlags flags) {
  if (index < 0 || index >= static_cast<int>(subMeshes_.size())) {
    Log::Error("Mesh '" + name_ + "': sub-mesh " + std::to_string(index) + " does not exist");
    return false;
  }
  if (desc.indexStart < 0 || desc.indexCount < 0 ||
      static_cast<size_t>(desc.indexStart) + desc.indexCount > indices_.size()) {
    Log::Error("Mesh '" + name_ + "': sub-mesh index range outside the index buffer");
    return false;
  }
  SubMeshDescriptor d = desc;
  bool validate = !HasFlag(flags, MeshUpdateFlags::DontValidateIndices);
  bool bounds = !HasFlag(flags, MeshUpdateFlags::DontRecalculateBounds);
  if (validate || bounds) {
    int posOffset = GetVertexAttributeOffset(VertexAttribute::Position);
    uint32_t lo = std::numeric_limits<uint32_t>::max(), hi = 0;
    Vector3 bmin{}, bmax{};
    bool any = false;
    for (int i = 0; i < d.indexCount; ++i) {
      // Summed in 64 bits so it cannot wrap: index 2 with baseVertex 10 is vertex 12, and with
      // baseVertex -5 it is -3, which is out of range.
      int64_t v = static_cast<int64_t>(indices_[d.indexStart + i]) + d.baseVertex;
      if (v < 0 || v >= vertexCount_) {
        if (validate) {
          Log::Error("Mesh '" + name_ + "': sub-mesh refers to vertex " + std::to_string(v) + " of " +
                     std::to_string(vertexCount_));
          return false;
        }
        // Reached only with DontValidateIndices: a vertex outside the buffer is left out of the
        // range and bounds instead of being read.
        continue;
      }
      lo = std::min(lo, static_cast<uint32_t>(v));
      hi = std::max(hi, static_cast<uint32_t>(v));
      if (bounds && posOffset >= 0) {
        Vector3 p{};
        std::memcpy(&p, vertices_.data() + static_cast<size_t>(v) * stride_ + posOffset, sizeof(float) * 3);
        // The first point seeds both corners; starting from zero would pull the origin into the
        // box.
        bmin = any ? Vector3::Min(bmin, p) : p;
        bmax = any ? Vector3::Max(bmax, p) : p;
        any = true;
      }
    }
    if (bounds) {
      // lo starts at the maximum and hi at 0, so hi < lo means that no vertex was used. Vertices
      // between 4 and 9 give firstVertex 4 and vertexCount 6, counting unused ones in between.
      d.firstVertex = hi >= lo ? static_cast<int>(lo) : 0;
      d.vertexCount = hi >= lo ? static_cast<int>(hi - lo + 1) : 0;
      // Bounds takes a centre and a size: corners (0, 0, 0) and (2, 4, 0) give centre (1, 2, 0)
      // and size (2, 4, 0).
      d.bounds = any ? Bounds((bmin + bmax) * 0.5f, bmax - bmin) : Bounds{};
    }
  }
  subMeshes_[index] = d;
  if (bounds) {
    // The mesh bounds cover every sub-mesh.
    bool first = true;
    // Joins the bounds already stored for the other sub-meshes, so their indices are not walked
    // again. Empty sub-meshes are passed over, as their box would add a place where nothing is
    // drawn.
    for (const auto& s : subMeshes_) {
      if (s.indexCount == 0) continue;
      if (first) {
        bounds_ = s.bounds;
        first = false;
      } else {
        bounds_.Encapsulate(s.bounds.min());
        bounds_.Encapsulate(s.bounds.max());
      }
    }
  }
  return true;
}

// An index out of range gives a shared empty descriptor. Otherwise the reference points into
// subMeshes_, so don't hold it across SetSubMeshCount or Clear.
const SubMeshDescriptor& Mesh::GetSubMesh(int index) const {
  static const SubMeshDescriptor empty;
  return index >= 0 && index < static_cast<int>(subMeshes_.size()) ? subMeshes_[index] : empty;
}

// Covers every vertex in the buffer, whether an index uses it or not, whereas SetSubMesh covers
// those its indices reach. Sub-mesh bounds are left alone.
void Mesh::RecalculateBounds() {
  int off = GetVertexAttributeOffset(VertexAttribute::Position);
  if (off < 0 || vertexCount_ == 0) {
    bounds_ = {};
    return;
  }
  int dim = 3;
  for (size_t i = 0; i < layout_.size(); ++i)
    if (layout_[i].attribute == VertexAttribute::Position) dim = layout_[i].dimension;
  Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  // The box starts inside out, so the first vertex replaces both corners.
  Vector3 hi = -lo;
  for (int v = 0; v < vertexCount_; ++v) {
    float f[3] = {0, 0, 0};
    // A position of dimension 2 leaves z at 0, and a fourth component is ignored.
    std::memcpy(f, vertices_.data() + static_cast<size_t>(v) * stride_ + off, sizeof(float) * std::min(dim, 3));
    Vector3 p{f[0], f[1], f[2]};
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  bounds_ = Bounds((lo + hi) * 0.5f, hi - lo);
}

// Replaces the mesh contents with a single sub-mesh. The positions set the vertex count: missing
// normals become (0, 0, -1), missing uvs become zero, and surplus entries of either are ignored.
void Mesh::SetSimpleGeometry(std::span<const Vector3> positions, std::span<const Vector3> normals,
                             std::span<const Vector2> uvs, std::span<const uint32_t> triangles) {
  static const VertexAttributeDescriptor layout[] = {
      {VertexAttribute::Position, VertexAttributeFormat::Float32, 3},
      {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3},
      {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 2},
  };
  // Must match the layout above in order and size: 12 + 12 + 8 = 32 bytes, the stride that the
  // element size is checked against.
  struct V {
    Vector3 p, n;
    Vector2 uv;
  };
  std::vector<V> verts(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    verts[i].p = positions[i];
    verts[i].n = i < normals.size() ? normals[i] : Vector3{0, 0, -1};
    verts[i].uv = i < uvs.size() ? uvs[i] : Vector2{};
  }
  int n = static_cast<int>(verts.size());
  SetVertexBufferParams(n, layout);
  SetVertexBufferData(std::span<const V>(verts), 0, 0, n);
  SetIndexBufferParams(static_cast<int>(triangles.size()), IndexFormat::UInt32);
  SetIndexBufferData(triangles, 0, 0, static_cast<int>(triangles.size()));
  SetSubMeshCount(1);
  SetSubMesh(0, SubMeshDescriptor(0, static_cast<int>(triangles.size())));
  // Replaces the mesh bounds that SetSubMesh derived, so vertices that no triangle uses count as
  // well.
  RecalculateBounds();
}

// Components the attribute lacks come back as 0. The result is empty when the attribute is absent,
// is not Float32, or the mesh has no vertices.
std::vector<Vector4> Mesh::GetAttribute(VertexAttribute a) const {
  std::vector<Vector4> out;
  for (size_t i = 0; i < layout_.size(); ++i) {
    if (layout_[i].attribute != a) continue;
    if (layout_[i].format != VertexAttributeFormat::Float32) return out;
    int dim = layout_[i].dimension;
    out.resize(vertexCount_);
    for (int v = 0; v < vertexCount_; ++v) {
      float f[4] = {0, 0, 0, 0};
      std::memcpy(f, vertices_.data() + static_cast<size_t>(v) * stride_ + offsets_[i], sizeof(float) * dim);
      out[v] = {f[0], f[1], f[2], f[3]};
    }
  }
  return out;
}

namespace {
// Normalised and plain integer formats of the same width and sign share a GL type; Normalized()
// tells them apart.
GLenum GlType(VertexAttributeFormat f) {
  switch (f) {
    case VertexAttributeFormat::Float32: return GL_FLOAT;
    case VertexAttributeFormat::Float16: return GL_HALF_FLOAT;
    case VertexAttributeFormat::UNorm8:
    case VertexAttributeFormat::UInt8: return GL_UNSIGNED_BYTE;
    case VertexAttributeFormat::SNorm8:
    case VertexAttributeFormat::SInt8: return GL_BYTE;
    case VertexAttributeFormat::UNorm16:
    case VertexAttributeFormat::UInt16: return GL_UNSIGNED_SHORT;
    case VertexAttributeFormat::SNorm16:
    case VertexAttributeFormat::SInt16: return GL_SHORT;
    case VertexAttributeFormat::UInt32: return GL_UNSIGNED_INT;
    case VertexAttributeFormat::SInt32: return GL_INT;
  }
  return GL_FLOAT;
}
// glVertexAttribPointer turns integers into floats either way: UNorm8 255 reaches the shader as
// 1.0, UInt8 255 as 255.0.
bool Normalized(VertexAttributeFormat f) {
  return f == VertexAttributeFormat::UNorm8 || f == VertexAttributeFormat::SNorm8 ||
         f == VertexAttributeFormat::UNorm16 || f == VertexAttributeFormat::SNorm16;
}
}  // namespace

bool Mesh::BindForDraw() {
  if (!GraphicsDevice::HasGL()) return false;
  // When the names are no longer Valid, the new MeshGpu starts from version 0, which leads to the
  // data being uploaded again from the CPU copy.
  if (!gpu_ || !gpu_->vao.Valid()) {
    gpu_ = std::make_unique<detail::MeshGpu>();
    uint32_t gen = GraphicsDevice::Generation();
    glGenVertexArrays(1, &gpu_->vao.name);
    glGenBuffers(1, &gpu_->vbo.name);
    glGenBuffers(1, &gpu_->ibo.name);
    gpu_->vao.generation = gpu_->vbo.generation = gpu_->ibo.generation = gen;
  }
  auto& g = *gpu_;
  // The vertex array records the attribute pointers and the index buffer binding, so it has to be
  // bound before either is set.
  glBindVertexArray(g.vao.name);
  // Needed even when no vertices are uploaded, because glVertexAttribPointer below takes the
  // buffer bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo.name);
  if (g.vertexVersion != vertexVersion_) {
    // Defining the whole buffer anew orphans the old storage instead of writing into it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size()), vertices_.empty() ? nullptr : vertices_.data(),
                 dynamic_ ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    g.vboBytes = vertices_.size();
    g.vertexVersion = vertexVersion_;
    // Counts vertex uploads only; index uploads leave it alone.
    ++uploadCount_;
  }
  if (g.layoutVersion != layoutVersion_) {
    // An array left enabled from an earlier layout would go on reading at its old offset, so all
    // are switched off before the current ones are enabled.
    for (int a = 0; a < kVertexAttributeCount; ++a) glDisableVertexAttribArray(a);
    for (size_t i = 0; i < layout_.size(); ++i) {
      const auto& d = layout_[i];
      const auto loc = static_cast<GLuint>(detail::AttributeLocation(d.attribute));
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, d.dimension, GlType(d.format), Normalized(d.format) ? GL_TRUE : GL_FALSE, stride_,
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets_[i])));
    }
    g.layoutVersion = layoutVersion_;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.name);
  // The buffer holds 32 bit indices, so a draw must use GL_UNSIGNED_INT even when the mesh's
  // format is UInt16.
  if (g.indexVersion != indexVersion_) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                 indices_.empty() ? nullptr : indices_.data(), GL_STATIC_DRAW);
    g.indexVersion = indexVersion_;
  }
  return true;
}

namespace primitives {

// Uses 24 vertices, four per face, because a corner shared by three faces would need three
// different normals.
MeshPtr Cube(float size) {
  auto mesh = std::make_shared<Mesh>("Cube");
  float h = size * 0.5f;
  std::vector<Vector3> p, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  // Each face: normal, and two axes spanning it, chosen so the triangles wind clockwise seen from
  // outside (the front face in this left-handed setup).
  const Vector3 faces[6][3] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const auto& f : faces) {
    uint32_t base = static_cast<uint32_t>(p.size());
    // c is the face centre, u and v are half edges. For size 2 the first face has c = (0, 0, -1),
    // u = (1, 0, 0) and v = (0, 1, 0), so its first corner is (-1, -1, -1).
    Vector3 c = f[0] * h, u = f[1] * h, v = f[2] * h;
    p.push_back(c - u - v);
    p.push_back(c - u + v);
    p.push_back(c + u + v);
    p.push_back(c + u - v);
    for (int i = 0; i < 4; ++i) n.push_back(f[0]);
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Two triangles sharing the diagonal from corner 0 to corner 2. The second face has base 4 and
    // gets 4, 5, 6 and 4, 6, 7.
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->SetSimpleGeometry(p, n, uv, t);
  return mesh;
}

// Builds a grid of (rings + 1) * (segments + 1) vertices: 8 segments and 4 rings give 45 vertices
// and 8 * 4 * 6 = 192 indices. Smaller counts are raised to 3 segments and 2 rings, the least that
// encloses a volume.
MeshPtr Sphere(float radius, int segments, int rings) {
  auto mesh = std::make_shared<Mesh>("Sphere");
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Vector3> p, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  for (int r = 0; r <= rings; ++r) {
    float phi = std::numbers::pi_v<float> * static_cast<float>(r) / rings;  // from the bottom pole
    // The last column repeats the positions of the first but has u = 1. If they shared vertices,
    // the texture would run backwards across the last cell.
    for (int s = 0; s <= segments; ++s) {
      float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
      // A unit direction from the centre, so it serves as the normal as it is and as the position
      // once scaled.
      Vector3 d{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
      p.push_back(d * radius);
      n.push_back(d);
      uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // a lies on this ring and b straight above it on the next. The end rings shrink to a point
      // at the poles, so one triangle of each cell there has no area.
      uint32_t a = r * row + s, b = a + row;
      t.insert(t.end(), {a, b + 1, a + 1, a, b, b + 1});
    }
  mesh->SetSimpleGeometry(p, n, uv, t);
  return mesh;
}

// Lies in the z = 0 plane, centred on the origin and facing -z, with the corner order and winding
// of a Cube face.
MeshPtr Quad(float width, float height) {
  auto mesh = std::make_shared<Mesh>("Quad");
  float w = width * 0.5f, h = height * 0.5f;
  std::vector<Vector3> p{{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
  std::vector<Vector3> n(4, Vector3{0, 0, -1});
  std::vector<Vector2> uv{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  std::vector<uint32_t> t{0, 1, 2, 0, 2, 3};
  mesh->SetSimpleGeometry(p, n, uv, t);
  return mesh;
}

// A flat grid in the z = 0 plane, facing -z. Its texture coordinate has four components: x and y
// hold the vertex's position in mesh units, not 0 to 1, and z and w start at 0. SetSimpleGeometry
// carries two, hence the separate layout.
MeshPtr Sheet(int cellsX, int cellsY, float width, float height) {
  auto mesh = std::make_shared<Mesh>("Sheet");
  cellsX = std::max(cellsX, 1);
  cellsY = std::max(cellsY, 1);
  static const VertexAttributeDescriptor layout[] = {
      {VertexAttribute::Position, VertexAttributeFormat::Float32, 3},
      {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3},
      {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 4},
  };
  // Must match the layout above: 12 + 12 + 16 = 40 bytes per vertex.
  struct V {
    Vector3 p, n;
    Vector4 uv;
  };
  std::vector<V> verts;
  verts.reserve(static_cast<size_t>(cellsX + 1) * (cellsY + 1));
  for (int j = 0; j <= cellsY; ++j)
    for (int i = 0; i <= cellsX; ++i) {
      // Subtracting 0.5 centres the sheet: with cellsX 2 and width 4, x runs -2, 0, 2. The counts
      // were raised to at least 1, so neither division is by zero.
      Vector3 p{width * (static_cast<float>(i) / cellsX - 0.5f), height * (static_cast<float>(j) / cellsY - 0.5f), 0};
      verts.push_back({p, {0, 0, -1}, {p.x, p.y, 0, 0}});
    }
  std::vector<uint32_t> t;
  uint32_t row = static_cast<uint32_t>(cellsX + 1);
  for (int j = 0; j < cellsY; ++j)
    for (int i = 0; i < cellsX; ++i) {
      // v is the cell's lower left corner and v + row the one above it. With cellsX 2, row is 3
      // and the first cell gets 0, 3, 4 and 0, 4, 1.
      uint32_t v = j * row + i;
      t.insert(t.end(), {v, v + row, v + row + 1, v, v + row + 1, v + 1});
    }
  int n = static_cast<int>(verts.size());
  mesh->SetVertexBufferParams(n, layout);
  mesh->SetVertexBufferData(std::span<const V>(verts), 0, 0, n);
  mesh->SetIndexBufferParams(static_cast<int>(t.size()), IndexFormat::UInt32);
  mesh->SetIndexBufferData(std::span<const uint32_t>(t), 0, 0, static_cast<int>(t.size()));
  mesh->SetSubMeshCount(1);
  mesh->SetSubMesh(0, SubMeshDescriptor(0, static_cast<int>(t.size())));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace primitives

}  // namespace engine
