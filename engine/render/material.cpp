/*
 * Keeps the table of built-in shaders, compiles them on demand and sends material values to the GL
 * program. Shader::Find makes one shared Shader per name from the table without touching GL; the
 * program is built when Shader::Use first needs it, and again when the graphics generation
 * changes. Material::Apply calls Use, then takes each declared property from the material or from
 * the shader's default, and writes the globals last. The shader registry, the globals and the
 * white fallback texture are function-local statics shared by all callers, with no locking.
 */
#include "engine/render/material.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/gl_internal.h"
#include "engine/render/shader_sources.h"

namespace engine {

// One row of the built-in table. Rows are filled by position, so reordering fields means
// reordering every row in Definitions(). Shader keeps the two source pointers without copying the
// text, so the sources must outlive it.
struct Shader::Definition {
  std::string name;
  const char* vertex;
  const char* fragment;
  BlendMode blend;
  bool depthWrite;
  bool instancing;
  int renderQueue;
  std::vector<ShaderProperty> properties;
};

namespace {

using Type = ShaderProperty::Type;

// Built on the first call and constant afterwards. The order of a shader's texture properties
// matters: Material::Apply hands out texture units in that order.
const std::vector<Shader::Definition>& Definitions() {
  static const std::vector<Shader::Definition> defs = {
      {"Squish/Jelly", detail::kMeshVertexShader, detail::kJellyFragmentShader, BlendMode::Opaque, true, false, 2000,
       {{"_Color", Type::Color, {0.45f, 0.82f, 0.62f, 1}},
        {"_RimColor", Type::Color, {1.0f, 0.97f, 0.95f, 1}},
        {"_SubsurfaceColor", Type::Color, {1.0f, 0.95f, 0.9f, 1}},
        {"_ReflectionColor", Type::Color, {1, 1, 1, 1}},
        {"_Glossiness", Type::Float, {0.85f, 0, 0, 0}},
        {"_RimPower", Type::Float, {3.0f, 0, 0, 0}},
        {"_PressDarken", Type::Float, {0.22f, 0, 0, 0}},
        {"_PressSaturate", Type::Float, {0.7f, 0, 0, 0}},
        {"_Reflection", Type::Float, {0.35f, 0, 0, 0}},
        {"_Grain", Type::Float, {0, 0, 0, 0}},
        {"_Sparkle", Type::Float, {0, 0, 0, 0}},
        {"_SparkleColor", Type::Color, {1, 1, 1, 1}},
        {"_Iridescence", Type::Float, {0, 0, 0, 0}},
        {"_Clarity", Type::Float, {0, 0, 0, 0}},
        {"_Metallic", Type::Float, {0, 0, 0, 0}},
        {"_Stars", Type::Float, {0, 0, 0, 0}},
        {"_Emission", Type::Float, {0, 0, 0, 0}},
        {"_MainTex", Type::Texture, {}},
        {"_MainTex_ST", Type::Vector, {1, 1, 0, 0}}}},
      {"Squish/Lit", detail::kMeshVertexShader, detail::kLitFragmentShader, BlendMode::Opaque, true, true, 2000,
       {{"_Color", Type::Color, {1, 1, 1, 1}},
        {"_RimColor", Type::Color, {0.2f, 0.2f, 0.25f, 1}},
        {"_Glossiness", Type::Float, {0.6f, 0, 0, 0}},
        {"_RimPower", Type::Float, {3.0f, 0, 0, 0}},
        {"_MainTex", Type::Texture, {}},
        {"_MainTex_ST", Type::Vector, {1, 1, 0, 0}}}},
      {"Squish/Unlit", detail::kQuadVertexShader, detail::kUnlitFragmentShader, BlendMode::Alpha, false, false, 3000,
       {{"_Color", Type::Color, {1, 1, 1, 1}}, {"_MainTex", Type::Texture, {}}}},
      {"Squish/Text", detail::kQuadVertexShader, detail::kUnlitFragmentShader, BlendMode::Alpha, false, false, 3000,
       {{"_Color", Type::Color, {1, 1, 1, 1}}, {"_MainTex", Type::Texture, {}}}},
      {"Hidden/Blit", detail::kBlitVertexShader, detail::kBlitFragmentShader, BlendMode::Opaque, false, false, 0,
       {{"_MainTex", Type::Texture, {}}}},
  };
  return defs;
}

// Owns a reference to each shader found so far, so repeated Find calls share one compiled program.
// std::less<> lets Find search with a string_view without building a std::string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry;
  return registry;
}

std::map<std::string, Vector4, std::less<>>& GlobalValues() {
  static std::map<std::string, Vector4, std::less<>> globals;
  return globals;
}

// Made on first use. Material::Apply binds it where a texture property has no texture or its
// texture fails to bind, so the sampler never reads what an earlier draw left on that unit.
std::shared_ptr<Texture2D>& WhiteTexture() {
  static std::shared_ptr<Texture2D> white;
  if (!white) {
    white = std::make_shared<Texture2D>(1, 1, TextureFormat::RGBA32);
    white->SetName("White");
    white->SetPixel(0, 0, Color::White());
  }
  return white;
}

}  // namespace

namespace detail {
// Returns the linked program, or 0 after logging the reason. Nothing stays allocated on failure:
// each exit deletes the shaders or program made so far.
GLuint CompileProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  const std::string defines = AttributeLocationDefines();
  auto compile = [&](GLenum type, const char* src) -> GLuint {
    // The attribute location names go right after the #version line (which must come first); a
    // #line keeps the compiler's line numbers those of the source.
    const std::string_view source(src);
    const size_t newline = source.find('\n');
    const bool versioned = source.rfind("#version", 0) == 0 && newline != std::string_view::npos;
    // For a source starting "#version 300 es\n" the newline is at 15 and split is 16, so head
    // holds that whole line and the rest follows the inserted text. Without a version line split
    // is 0 and head is empty.
    const size_t split = versioned ? newline + 1 : 0;
    const std::string head(source.substr(0, split));
    const std::string inserted = defines + (versioned ? "#line 2\n" : "#line 1\n");
    const char* parts[] = {head.c_str(), inserted.c_str(), src + split};
    GLuint s = glCreateShader(type);
    // A null length array makes GL read each part up to its terminating zero, which is why head is
    // a separate string and not a view into the source.
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      Log::Error("Shader '" + name + "': " + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " stage failed to compile: " + log);
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
  // Compiled even if the vertex stage failed, so one run logs the errors of both stages.
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them and frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    Log::Error("Shader '" + name + "': link failed: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

std::shared_ptr<Texture2D> DefaultWhiteTexture() { return WhiteTexture(); }
}  // namespace detail

// ---------------------------------------------------------------------------------------------
Shader::Shader(const Definition& def)
    : name_(def.name),
      vertexSource_(def.vertex),
      fragmentSource_(def.fragment),
      blend_(def.blend),
      depthWrite_(def.depthWrite),
      instancing_(def.instancing),
      renderQueue_(def.renderQueue),
      properties_(def.properties) {}

Shader::~Shader() {
  // A program from an earlier generation is not deleted, because its number may since have been
  // given to another object.
  if (program_ && programGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::HasContext())
    glDeleteProgram(program_);
}

// Unknown names are not remembered, so each such call searches the table and warns again.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& reg = Registry();
  if (auto it = reg.find(name); it != reg.end()) return it->second;
  for (const auto& def : Definitions()) {
    if (def.name == name) {
      auto s = std::make_shared<Shader>(def);
      reg.emplace(def.name, s);
      return s;
    }
  }
  Log::Warning("Shader '" + std::string(name) + "' not found");
  return nullptr;
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
  for (const auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

void Shader::SetGlobalVector(const std::string& name, Vector4 value) { GlobalValues()[name] = value; }

// Uses find and not operator[], so reading a name that was never set does not add it to the
// globals sent by Apply.
Vector4 Shader::GetGlobalVector(const std::string& name) {
  auto& g = GlobalValues();
  auto it = g.find(name);
  return it == g.end() ? Vector4{} : it->second;
}

const std::map<std::string, Vector4, std::less<>>& Shader::Globals() { return GlobalValues(); }

bool Shader::Use() {
  if (!GraphicsDevice::HasGL()) return false;
  // The old program belongs to an earlier generation, so it is forgotten without glDeleteProgram.
  // Uniform locations go with it, and a failed shader gets another try.
  if (programGeneration_ != GraphicsDevice::Generation()) {
    program_ = 0;
    failed_ = false;
    locations_.clear();
  }
  if (!program_ && !failed_) {
    program_ = detail::CompileProgram(name_, vertexSource_, fragmentSource_);
    programGeneration_ = GraphicsDevice::Generation();
    // Remembering the failure keeps a broken shader from being compiled and logged again at each
    // draw.
    failed_ = program_ == 0;
  }
  if (!program_) return false;
  glUseProgram(program_);
  return true;
}

// Call after a successful Use(). Misses are cached too, so a -1 looked up while there is no
// program stays until the cache is cleared.
int Shader::UniformLocation(const std::string& name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  int loc = program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
  locations_.emplace(name, loc);
  return loc;
}

// ---------------------------------------------------------------------------------------------
Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  // Shader::Find gives null for an unknown name; the material then stays unnamed and Apply returns
  // false.
  if (shader_) name_ = shader_->Name();
}

int Material::RenderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->RenderQueue() : 2000;
}

Vector4 Material::GetVector(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end()) return it->second;
  if (shader_)
    if (const auto* p = shader_->FindProperty(name)) return p->defaultValue;
  return {};
}

// Repeats the lookup instead of calling GetVector, because an unknown colour must end as white and
// not as zero.
Color Material::GetColor(const std::string& name) const {
  if (auto it = values_.find(name); it != values_.end()) return {it->second.x, it->second.y, it->second.z, it->second.w};
  if (shader_)
    if (const auto* p = shader_->FindProperty(name))
      return {p->defaultValue.x, p->defaultValue.y, p->defaultValue.z, p->defaultValue.w};
  return Color::White();
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& name) const {
  return values_.count(name) || textures_.count(name) || (shader_ && shader_->FindProperty(name));
}

// Sends every declared property each time, defaults included. Uniform values live in the program,
// which materials of one shader share, so a skipped default would leave the previous material's
// value in place.
bool Material::Apply() {
  if (!shader_ || !shader_->Use()) return false;
  int unit = 0;
  for (const auto& p : shader_->Properties()) {
    int loc = shader_->UniformLocation(p.name);
    // The linked program has no active uniform of this name. Skipping here also means an unused
    // texture takes up no unit.
    if (loc < 0) continue;
    if (p.type == ShaderProperty::Type::Texture) {
      auto tex = GetTexture(p.name);
      if (!tex || !tex->Bind(unit)) WhiteTexture()->Bind(unit);
      glUniform1i(loc, unit);
      ++unit;
    } else {
      Vector4 v = GetVector(p.name);
      if (p.type == ShaderProperty::Type::Float) glUniform1f(loc, v.x);
      else glUniform4f(loc, v.x, v.y, v.z, v.w);
    }
  }
  // Values the material sets beyond the shader's declared ones, then the globals.
  for (const auto& [name, v] : values_) {
    // Already sent above with the call that fits its type; glUniform4f on a float uniform would be
    // a GL error.
    if (shader_->FindProperty(name)) continue;
    int loc = shader_->UniformLocation(name);
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
  }
  // Written last, so a global vector replaces a material value of the same name.
  for (const auto& [name, v] : Shader::Globals()) {
    int loc = shader_->UniformLocation(name);
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
  }
  return true;
}

}  // namespace engine
