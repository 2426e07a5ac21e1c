/*
 * Records draws in a DrawList and later plays them back through OpenGL, or only logs them when the
 * device has no GL. Graphics::Render resolves the target, sorts the items, records each one on the
 * device, then clears and issues the GL calls through DrawMeshItem and DrawQuadItem. Both draw
 * helpers apply the material first, then set blend state and the common uniforms. Buffers and
 * vertex arrays used by all draws live in one shared record that is rebuilt for a new device
 * generation. Light and ambient values are globals read at draw time.
 */
#include "engine/render/graphics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/base/log.h"
#include "engine/render/gl_internal.h"
#include "engine/render/shader_sources.h"

namespace engine {

namespace detail {
// Declared here for DrawQuadItem, which falls back to it when an item's texture does not bind.
std::shared_ptr<Texture2D> DefaultWhiteTexture();
}

namespace {

// Normalised here and in SetMainLight, so shaders receive a unit vector.
Vector3 g_lightDirection = Vector3{-0.35f, 0.55f, -0.75f}.Normalized();
Color g_lightColor{1.0f, 0.97f, 0.93f, 1};
Color g_ambient{0.36f, 0.35f, 0.37f, 1};

// Shared GL objects for instance data, quads and blits; re-made when the device changes.
struct SharedGl {
  detail::GlName instanceVbo, quadVao, quadVbo, quadIbo, emptyVao;
  // Number of quads the index buffer currently covers, not the number drawn last.
  size_t quadCapacity = 0;
  int glErrorsReported = 0;  // on this device; the first ten are logged
};
SharedGl& Shared() {
  static SharedGl s;
  return s;
}

void ReleaseShared() {
  auto& s = Shared();
  GLuint buffers[] = {s.instanceVbo.name, s.quadVbo.name, s.quadIbo.name};
  GLuint arrays[] = {s.quadVao.name, s.emptyVao.name};
  // The names are generated together with one generation, so checking one buffer and one array
  // answers for the rest.
  if (s.instanceVbo.Valid()) glDeleteBuffers(3, buffers);
  if (s.quadVao.Valid()) glDeleteVertexArrays(2, arrays);
  // Forgetting the names also resets the quad capacity and the error count, both of which belong
  // to the closed device.
  s = {};
}

// Makes the shared objects on first use and again after a device change. It must run with a GL
// context, and it leaves vertex array 0 bound.
void EnsureShared() {
  auto& s = Shared();
  if (s.instanceVbo.Valid()) return;
  // Names of an earlier generation are dropped without deletion. The capacity returns to 0, which
  // makes the next quad draw fill the new index buffer.
  s = {};
  uint32_t gen = GraphicsDevice::Generation();
  glGenBuffers(1, &s.instanceVbo.name);
  glGenBuffers(1, &s.quadVbo.name);
  glGenBuffers(1, &s.quadIbo.name);
  glGenVertexArrays(1, &s.quadVao.name);
  glGenVertexArrays(1, &s.emptyVao.name);
  s.instanceVbo.generation = s.quadVbo.generation = s.quadIbo.generation = s.quadVao.generation =
      s.emptyVao.generation = gen;
  glBindVertexArray(s.quadVao.name);
  // glVertexAttribPointer stores the buffer bound at that moment in the vertex array, so the quad
  // buffer has to be bound before the attributes are described.
  glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo.name);
  GLsizei stride = sizeof(SpriteVertex);
  glEnableVertexAttribArray(detail::kPositionLocation);
  glVertexAttribPointer(detail::kPositionLocation, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(detail::kColorLocation);
  glVertexAttribPointer(detail::kColorLocation, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glEnableVertexAttribArray(detail::kUV0Location);
  glVertexAttribPointer(detail::kUV0Location, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glBindVertexArray(0);
  // Lets the names be deleted while the context that owns them still exists.
  detail::AddShutdownHook(ReleaseShared);
}

Material* SpriteMaterial() {
  // Created on the first call and kept until the process ends; it serves quad items without a
  // material.
  static std::shared_ptr<Material> m = std::make_shared<Material>(Shader::Find("Squish/Unlit"));
  return m.get();
}

GLenum GlTopology(MeshTopology t) {
  switch (t) {
    case MeshTopology::Triangles: return GL_TRIANGLES;
    case MeshTopology::Lines: return GL_LINES;
    case MeshTopology::Points: return GL_POINTS;
  }
  return GL_TRIANGLES;
}

// Like its siblings below, writes to the program in use, so the shader must be current. A negative
// location means the shader has no such uniform, and the value is skipped.
void SetMatrix(Shader* s, const char* name, const Matrix4x4& m) {
  int loc = s->UniformLocation(name);
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data());
}
void SetInt(Shader* s, const char* name, int v) {
  int loc = s->UniformLocation(name);
  if (loc >= 0) glUniform1i(loc, v);
}
void SetVec3(Shader* s, const char* name, Vector3 v) {
  int loc = s->UniformLocation(name);
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}

void ApplyBlend(const Material& m, bool screenSpace) {
  bool alpha = m.GetShader() && m.GetShader()->Blend() == BlendMode::Alpha;
  if (alpha) {
    glEnable(GL_BLEND);
    // Colour mixes by source alpha, while the alpha channel accumulates coverage: 0.5 drawn over
    // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. A single blend function would scale the source alpha by
    // itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  // Screen items neither test nor write depth, so they cover the world in list order and leave its
  // depth values alone.
  bool depthWrite = m.GetShader() && m.GetShader()->DepthWrite() && !screenSpace;
  glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
  if (screenSpace) glDisable(GL_DEPTH_TEST);
  else glEnable(GL_DEPTH_TEST);
}

// Finds the texture unit of _MainTex by counting texture properties in declaration order. With a
// colour, another texture and then _MainTex declared, the answer is 1; without _MainTex it is -1.
int MainTexUnit(const Shader& shader) {
  int unit = 0;
  for (const auto& p : shader.Properties()) {
    if (p.type != ShaderProperty::Type::Texture) continue;
    if (p.name == "_MainTex") return unit;
    ++unit;
  }
  return -1;
}

// Per-call values shared by all items of one Render. The view is borrowed and must outlive the
// loop over the items.
struct Frame {
  const CameraView* view;
  Matrix4x4 viewProj;
  Matrix4x4 screenProj;
  bool toTexture;
};

void SetCommonUniforms(Shader* s, const Frame& f, bool screenSpace) {
  // Screen items replace only the projection; the camera and light uniforms are the same for both
  // kinds.
  SetMatrix(s, "u_ViewProj", screenSpace ? f.screenProj : f.viewProj);
  SetVec3(s, "u_CameraPos", f.view->Position());
  SetVec3(s, "u_CameraForward", f.view->Forward());
  SetInt(s, "u_Ortho", f.view->Orthographic() ? 1 : 0);
  SetVec3(s, "u_LightDir", g_lightDirection);
  SetVec3(s, "u_LightColor", {g_lightColor.r, g_lightColor.g, g_lightColor.b});
  SetVec3(s, "u_Ambient", {g_ambient.r, g_ambient.g, g_ambient.b});
}

// Logs one item on the device. It needs no GL, so the null backend reports the same items as a
// real one.
void RecordItem(const DrawList::Item& item, bool toTexture) {
  auto* dev = GraphicsDevice::Current();
  if (!dev) return;
  DrawCallRecord r;
  r.toRenderTexture = toTexture;
  // Uses the same fallback material as DrawQuadItem, so the logged shader name matches the one
  // drawn.
  Material* m = item.material ? item.material : SpriteMaterial();
  r.shader = m->GetShader() ? m->GetShader()->Name() : "";
  switch (item.kind) {
    case DrawList::Item::Kind::Mesh:
      r.kind = DrawCallRecord::Kind::Mesh;
      break;
    case DrawList::Item::Kind::Instanced:
      r.kind = DrawCallRecord::Kind::MeshInstanced;
      r.instanceCount = static_cast<int>(item.count);
      break;
    case DrawList::Item::Kind::Quads:
      r.kind = DrawCallRecord::Kind::Quads;
      r.instanceCount = static_cast<int>(item.count / 4);
      // Six indices for every four vertices: 8 vertices are logged as 2 quads and 12 indices.
      r.indexCount = static_cast<int>(item.count / 4 * 6);
      break;
  }
  if (item.mesh) {
    r.mesh = item.mesh->Name();
    r.subMesh = item.subMesh;
    r.indexCount = item.mesh->GetSubMesh(item.subMesh).indexCount;
  }
  dev->Record(std::move(r));
}

void DrawMeshItem(const DrawList& list, const DrawList::Item& item, const Frame& f) {
  Mesh* mesh = item.mesh;
  Material* mat = item.material;
  // An item with a missing mesh or material, or a submesh index outside the mesh, is skipped and
  // the rest of the list still draws.
  if (!mesh || !mat || item.subMesh < 0 || item.subMesh >= mesh->SubMeshCount()) return;
  const SubMeshDescriptor& sm = mesh->GetSubMesh(item.subMesh);
  // The material is applied before any uniform is set, because uniform writes go to the current
  // program.
  if (sm.indexCount == 0 || !mat->Apply()) return;
  Shader* s = mat->GetShader().get();
  ApplyBlend(*mat, false);
  SetCommonUniforms(s, f, false);
  if (!mesh->BindForDraw()) return;
  // A mesh without vertex colours reads the attribute's current value: make that opaque white.
  if (!mesh->HasVertexAttribute(VertexAttribute::Color)) glVertexAttrib4f(3, 1, 1, 1, 1);
  GLenum mode = GlTopology(sm.topology);
  // GL takes a byte offset into the bound index buffer, passed as a pointer: indexStart 6 becomes
  // 24.
  auto* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(sm.indexStart) * sizeof(uint32_t));
  if (item.kind == DrawList::Item::Kind::Mesh) {
    SetInt(s, "u_Instanced", 0);
    SetMatrix(s, "u_Model", item.model);
    glDrawElementsBaseVertex(mode, sm.indexCount, GL_UNSIGNED_INT, const_cast<void*>(offset), sm.baseVertex);
    return;
  }
  // Item.first is an index into the list's shared matrix array, valid until the list is cleared.
  const Matrix4x4* matrices = list.Matrices().data() + item.first;
  // Both the material and its shader must allow instancing; otherwise each matrix gets its own
  // draw call.
  bool instanced = mat->EnableInstancing() && s->SupportsInstancing();
  if (!instanced) {
    SetInt(s, "u_Instanced", 0);
    for (size_t i = 0; i < item.count; ++i) {
      SetMatrix(s, "u_Model", matrices[i]);
      glDrawElementsBaseVertex(mode, sm.indexCount, GL_UNSIGNED_INT, const_cast<void*>(offset), sm.baseVertex);
    }
    return;
  }
  auto& sh = Shared();
  // Per-instance records: the matrix, then a colour. Re-specified for every draw (orphaning).
  struct Instance {
    Matrix4x4 m;
    Color c;
  };
  // Kept between calls so that its storage can be reused.
  static std::vector<Instance> scratch;
  scratch.resize(item.count);
  const Color* colors = item.hasColors ? list.Colors().data() + item.first : nullptr;
  // Matrix and colour are interleaved so that one buffer and one stride serve both.
  for (size_t i = 0; i < item.count; ++i) scratch[i] = {matrices[i], colors ? colors[i] : Color::White()};
  glBindBuffer(GL_ARRAY_BUFFER, sh.instanceVbo.name);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(Instance)), scratch.data(),
               GL_STREAM_DRAW);
  for (int c = 0; c < 4; ++c) {
    // A matrix attribute fills four consecutive locations, one per column, and column c starts 16
    // * c bytes into the record.
    const int column = detail::kInstanceModelLocation + c;
    glEnableVertexAttribArray(column);
    glVertexAttribPointer(column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(sizeof(float) * 4 * c));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(column, 1);
  }
  glEnableVertexAttribArray(detail::kInstanceColorLocation);
  glVertexAttribPointer(detail::kInstanceColorLocation, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(offsetof(Instance, c)));
  glVertexAttribDivisor(detail::kInstanceColorLocation, 1);
  SetInt(s, "u_Instanced", 1);
  glDrawElementsInstancedBaseVertex(mode, sm.indexCount, GL_UNSIGNED_INT, const_cast<void*>(offset),
                                    static_cast<GLsizei>(item.count), sm.baseVertex);
  // These settings are stored in the mesh's vertex array. Left enabled, they would make its later
  // plain draws read the instance buffer. The loop relies on the colour location following the
  // four matrix columns.
  for (int a = detail::kInstanceModelLocation; a <= detail::kInstanceColorLocation; ++a) {
    glVertexAttribDivisor(a, 0);
    glDisableVertexAttribArray(a);
  }
}

void DrawQuadItem(const DrawList& list, const DrawList::Item& item, const Frame& f) {
  Material* mat = item.material ? item.material : SpriteMaterial();
  // Fewer than four vertices make no quad.
  if (item.count < 4 || !mat->Apply()) return;
  Shader* s = mat->GetShader().get();
  if (item.texture) {
    // The item's texture replaces the material's own, so it is bound after Apply. A shader without
    // _MainTex ignores it.
    int unit = MainTexUnit(*s);
    if (unit >= 0) {
      if (!item.texture->Bind(unit)) detail::DefaultWhiteTexture()->Bind(unit);
    }
  }
  ApplyBlend(*mat, item.screenSpace);
  SetCommonUniforms(s, f, item.screenSpace);
  // Quad vertices are already in world or screen coordinates, so the model matrix adds nothing.
  SetMatrix(s, "u_Model", Matrix4x4::Identity());
  SetInt(s, "u_Instanced", 0);
  EnsureShared();
  auto& sh = Shared();
  size_t quads = item.count / 4;
  glBindVertexArray(sh.quadVao.name);
  glBindBuffer(GL_ARRAY_BUFFER, sh.quadVbo.name);
  // Only this item's range is uploaded, starting at its first vertex, so the indices can begin at
  // 0 for every item.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(SpriteVertex)),
               list.QuadVertices().data() + item.first, GL_STREAM_DRAW);
  // The index buffer binding belongs to the vertex array, which is why the array is bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sh.quadIbo.name);
  // The index pattern is the same for any quads, so the buffer is refilled only to grow: 10 quads
  // make room for 256, and a later 300 make room for 300.
  if (quads > sh.quadCapacity) {
    size_t cap = std::max<size_t>(quads, 256);
    std::vector<uint32_t> idx(cap * 6);
    for (size_t q = 0; q < cap; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = idx.data() + q * 6;
      // Two triangles share the diagonal from corner 0 to corner 2; quad 1 gets 4, 5, 6 and 4, 6,
      // 7.
      o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    sh.quadCapacity = cap;
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
}

// Empties GL's error queue, so errors left by earlier calls are also reported under this name.
void CheckGlErrors(const char* where) {
  int& reported = Shared().glErrorsReported;
  GLenum e;
  while ((e = glGetError()) != GL_NO_ERROR) {
    // Past the limit errors are still fetched but no longer logged, which keeps a fault repeated
    // every frame from flooding the log.
    if (reported < 10) {
      ++reported;
      Log::Error(std::string("Graphics: GL error ") + std::to_string(e) + " in " + where);
    }
  }
}

// Target size and GL binding of a render target (nullptr: the active one, or the screen).
RenderTexture* ResolveTarget(RenderTexture* target, int& w, int& h) {
  RenderTexture* rt = target ? target : RenderTexture::Active().get();
  // The size is filled in even without GL; only the binding depends on it.
  TargetPixelSize(rt, w, h);
  if (GraphicsDevice::HasGL()) {
    if (rt) rt->BindAsTarget();
    else detail::BindScreenTarget();
  }
  return rt;
}

// Rebinds the active target after a draw that may have gone to another one, so following GL work
// lands where callers expect.
void RestoreActiveBinding() {
  if (!GraphicsDevice::HasGL()) return;
  if (auto active = RenderTexture::Active()) active->BindAsTarget();
  else detail::BindScreenTarget();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void DrawList::DrawMesh(Mesh* mesh, int subMesh, Material* material, const Matrix4x4& model) {
  // The item keeps plain pointers, so mesh and material must stay alive until the list has been
  // rendered or cleared. The matrix is copied.
  if (!mesh || !material) return;
  Item it;
  it.kind = Item::Kind::Mesh;
  it.mesh = mesh;
  it.subMesh = subMesh;
  it.material = material;
  it.model = model;
  // The queue is read now; changing it on the material later does not move this item.
  it.queue = material->RenderQueue();
  items_.push_back(it);
}

void DrawList::DrawMeshInstanced(Mesh* mesh, int subMesh, Material* material, std::span<const Matrix4x4> matrices,
                                 std::span<const Color> colors) {
  if (!mesh || !material || matrices.empty()) return;
  Item it;
  it.kind = Item::Kind::Instanced;
  it.mesh = mesh;
  it.subMesh = subMesh;
  it.material = material;
  it.first = matrices_.size();
  it.count = matrices.size();
  // Colours count only if there is one for every matrix: 10 matrices with 4 colours are all stored
  // as white.
  it.hasColors = colors.size() >= matrices.size();
  it.queue = material->RenderQueue();
  matrices_.insert(matrices_.end(), matrices.begin(), matrices.end());
  // Colours are kept in step with the matrices so that one index finds both.
  if (it.hasColors) colors_.insert(colors_.end(), colors.begin(), colors.begin() + matrices.size());
  else colors_.resize(matrices_.size(), Color::White());
  items_.push_back(it);
}

void DrawList::DrawQuads(std::span<const SpriteVertex> vertices, Texture* texture, Material* material,
                         bool screenSpace) {
  // Drops an incomplete last quad: 10 vertices become 8.
  size_t n = vertices.size() / 4 * 4;
  if (n == 0) return;
  if (!items_.empty()) {
    Item& last = items_.back();
    // Joins quads to the previous item when nothing that affects drawing differs, which turns a
    // run of sprites into one draw call. Only the last item is considered, so the submission order
    // is kept.
    if (last.kind == Item::Kind::Quads && last.texture == texture && last.material == material &&
        last.screenSpace == screenSpace && last.first + last.count == quadVertices_.size()) {
      quadVertices_.insert(quadVertices_.end(), vertices.begin(), vertices.begin() + n);
      last.count += n;
      return;
    }
  }
  Item it;
  it.kind = Item::Kind::Quads;
  it.texture = texture;
  it.material = material;
  it.screenSpace = screenSpace;
  it.first = quadVertices_.size();
  it.count = n;
  // Without a material the quads get 3000, which Render places among the transparent items.
  it.queue = material ? material->RenderQueue() : 3000;
  quadVertices_.insert(quadVertices_.end(), vertices.begin(), vertices.begin() + n);
  items_.push_back(it);
}

// Items index into the other arrays, so all four are emptied together.
void DrawList::Clear() {
  items_.clear();
  matrices_.clear();
  colors_.clear();
  quadVertices_.clear();
}

// ---------------------------------------------------------------------------------------------
void Graphics::Render(const CameraView& view, const DrawList& list, const RenderTargetInfo& info) {
  auto* dev = GraphicsDevice::Current();
  if (!dev) return;
  int w = 0, h = 0;
  RenderTexture* rt = ResolveTarget(info.target, w, h);
  Rect vp = view.PixelRect();
  // A view without a usable pixel rectangle draws over the whole target.
  if (vp.width <= 0 || vp.height <= 0) vp = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  bool toTexture = rt != nullptr;

  // Item order: opaque world items as given, transparent world items by queue, then screen items.
  std::vector<size_t> order(list.Items().size());
  // Indices are sorted rather than items, because the list is const and may be rendered again.
  std::iota(order.begin(), order.end(), size_t{0});
  auto rank = [&](size_t i) {
    const auto& it = list.Items()[i];
    // Queue 2000 gives 0, queue 3000 gives 1, and any screen item gives 2 whatever its queue.
    return it.screenSpace ? 2 : (it.queue < 2500 ? 0 : 1);
  };
  // Stability matters: items that compare equal, including all opaque and all screen items, keep
  // the order in which they were added.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (ra == 1) return list.Items()[a].queue < list.Items()[b].queue;
    return false;
  });

  // The clear is logged ahead of the items, as it is executed, and before the GL check so that the
  // null backend logs it too.
  if (info.clear != ClearFlags::Nothing) {
    DrawCallRecord r;
    r.kind = DrawCallRecord::Kind::Clear;
    r.toRenderTexture = toTexture;
    dev->Record(r);
  }
  for (size_t i : order) RecordItem(list.Items()[i], toTexture);

  if (!GraphicsDevice::HasGL()) {
    // Null backend: a clear of a render texture still fills its CPU buffer.
    if (rt && info.clear == ClearFlags::SolidColor) {
      auto& px = rt->CpuPixels();
      std::fill(px.begin(), px.end(), Color32::From(info.clearColor));
    }
    return;
  }

  EnsureShared();  // before any mesh binds its vertex array: making these binds another one
  glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
             static_cast<GLsizei>(vp.height));
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  if (info.clear != ClearFlags::Nothing) {
    // glClear ignores the viewport but obeys the scissor box, so a camera covering half the target
    // clears only that half.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
              static_cast<GLsizei>(vp.height));
    // Depth clears obey the depth mask, which an earlier draw may have turned off.
    glDepthMask(GL_TRUE);
    GLbitfield bits = GL_DEPTH_BUFFER_BIT;
    if (info.clear == ClearFlags::SolidColor) {
      glClearColor(info.clearColor.r, info.clearColor.g, info.clearColor.b, info.clearColor.a);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
  }

  // The screen projection takes target pixels, not pixels relative to the viewport: with a
  // viewport from x = 100 to 300, a vertex at x = 200 lands in the middle.
  Frame f{&view, view.ViewProjectionMatrix(),
          Matrix4x4::Ortho(vp.x, vp.x + vp.width, vp.y, vp.y + vp.height, -1.0f, 1.0f), toTexture};
  for (size_t i : order) {
    const auto& item = list.Items()[i];
    if (item.kind == DrawList::Item::Kind::Quads) DrawQuadItem(list, item, f);
    else DrawMeshItem(list, item, f);
  }
  // Unbinds the last item's vertex array so that later buffer bindings cannot alter it, then
  // undoes the depth mask and blending set by the items.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  RestoreActiveBinding();
  CheckGlErrors("Render");
}

// Clears the whole target without a scissor box; a null target means the active render texture or
// else the screen.
void Graphics::ClearTarget(RenderTexture* target, Color color, bool depth) {
  int w = 0, h = 0;
  RenderTexture* rt = ResolveTarget(target, w, h);
  if (!GraphicsDevice::HasGL()) {
    if (rt) {
      auto& px = rt->CpuPixels();
      std::fill(px.begin(), px.end(), Color32::From(color));
    }
    return;
  }
  glViewport(0, 0, w, h);
  glDepthMask(GL_TRUE);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
  RestoreActiveBinding();
}

// Copies the source over all of dest, scaling as needed. A null dest means the screen here, even
// while a render texture is active.
void Graphics::Blit(Texture* source, RenderTexture* dest) {
  if (!source) return;
  if (auto* dev = GraphicsDevice::Current()) {
    DrawCallRecord r;
    r.kind = DrawCallRecord::Kind::Blit;
    r.toRenderTexture = dest != nullptr;
    dev->Record(r);
  }
  if (!GraphicsDevice::HasGL()) {
    if (!dest) return;
    // CPU bilinear scaling, so that scaled copies work on the null backend too.
    auto* src2d = dynamic_cast<Texture2D*>(source);
    auto* srcRt = dynamic_cast<RenderTexture*>(source);
    int sw = source->Width(), shh = source->Height();
    auto fetch = [&](int x, int y) -> Color {
      // Clamping repeats the edge texels when the filter reaches outside the source.
      x = std::clamp(x, 0, sw - 1);
      y = std::clamp(y, 0, shh - 1);
      if (src2d) return src2d->GetPixel(x, y);
      if (srcRt) return srcRt->CpuPixels()[static_cast<size_t>(y) * sw + x].ToColor();
      return {};
    };
    bool point = source->GetFilterMode() == FilterMode::Point;
    auto& out = dest->CpuPixels();
    int dw = dest->Width(), dh = dest->Height();
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        // Maps pixel centres to source texels. Scaling 4 texels to 2 pixels gives u = 0.5 and 2.5,
        // midway between texels 0 and 1 and between 2 and 3.
        float u = (x + 0.5f) / dw * sw - 0.5f, v = (y + 0.5f) / dh * shh - 0.5f;
        Color c;
        if (point) {
          // Adding 0.5 before floor picks the nearest texel, so u = 0.5 selects texel 1.
          c = fetch(static_cast<int>(std::floor(u + 0.5f)), static_cast<int>(std::floor(v + 0.5f)));
        } else {
          // Floor rather than truncation keeps the fraction in 0..1 when u is negative at the left
          // edge: -0.25 gives texel -1 and fraction 0.75.
          int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
          float fx = u - x0, fy = v - y0;
          // Blends along x in two neighbouring rows, then between the rows.
          Color a = Color::Lerp(fetch(x0, y0), fetch(x0 + 1, y0), fx);
          Color b = Color::Lerp(fetch(x0, y0 + 1), fetch(x0 + 1, y0 + 1), fx);
          c = Color::Lerp(a, b, fy);
        }
        out[static_cast<size_t>(y) * dw + x] = Color32::From(c);
      }
    return;
  }
  int w = 0, h = 0;
  if (dest) {
    dest->BindAsTarget();
    w = dest->Width();
    h = dest->Height();
  } else {
    detail::BindScreenTarget();
    auto* dev = GraphicsDevice::Current();
    w = dev->PixelWidth();
    h = dev->PixelHeight();
  }
  // Looked up on the first GL blit and reused by all later ones.
  static std::shared_ptr<Shader> blit = Shader::Find("Hidden/Blit");
  if (!blit || !blit->Use()) return;
  EnsureShared();
  glViewport(0, 0, w, h);
  // Depth test, blending and culling are switched off so that the copy replaces every pixel
  // whatever an earlier draw left set.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (!source->Bind(0)) return;
  SetInt(blit.get(), "_MainTex", 0);
  // The three vertices read no attributes, but a core-profile context still requires a bound
  // vertex array.
  glBindVertexArray(Shared().emptyVao.name);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  RestoreActiveBinding();
  CheckGlErrors("Blit");
}

// Takes effect with the next item drawn, since the uniforms are read from these globals each time.
void Graphics::SetMainLight(Vector3 direction, Color color) {
  g_lightDirection = direction.Normalized();
  g_lightColor = color;
}
void Graphics::SetAmbient(Color ambient) { g_ambient = ambient; }
Vector3 Graphics::LightDirection() { return g_lightDirection; }
Color Graphics::LightColor() { return g_lightColor; }
Color Graphics::Ambient() { return g_ambient; }

}  // namespace engine
