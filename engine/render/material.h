// Shaders and materials.
//
// Shaders are the engine's own GLSL programs, found by name:
//   "Squish/Jelly"  the slime: lit, glossy, darker and more saturated where pressed (uv0.z), shaded
//                   across the visible rectangle given by the global vector "_Slime_Bounds", its
//                   highlights rolled off by a soft shoulder. Its variant weights (_Grain, _Sparkle,
//                   _Iridescence, _Clarity, _Metallic, _Stars, _Emission, 0 by default) turn the
//                   one jelly into clay, glitter, pearl, glass, metal, galaxy or neon.
//   "Squish/Lit"    lit, glossy meshes (decorations); instancing capable.
//   "Squish/Unlit"  textured, coloured sprites and UI quads (alpha blended).
//   "Squish/Text"   text glyphs from alpha textures (alpha blended).
// A material names a shader and holds named properties ("_Color", "_MainTex", "_Glossiness" ...);
// a property the material does not set takes the shader's default. Global shader values
// (Shader::SetGlobalVector) reach every shader that declares a uniform of that name.
//
// Materials are shared by pointer; a renderer that needs its own values makes a copy
// (std::make_shared<Material>(*shared)), which copies the shader and every property.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class BlendMode : uint8_t { Opaque, Alpha };

struct ShaderProperty {
  enum class Type : uint8_t { Float, Vector, Color, Texture };
  std::string name;
  Type type = Type::Float;
  Vector4 defaultValue;  // floats in x; colours as (r, g, b, a)
};

class Shader {
 public:
  // One of the built-in shaders, or nullptr for an unknown name (logged as a warning).
  static std::shared_ptr<Shader> Find(std::string_view name);

  const std::string& Name() const { return name_; }
  BlendMode Blend() const { return blend_; }
  bool DepthWrite() const { return depthWrite_; }
  bool SupportsInstancing() const { return instancing_; }
  int RenderQueue() const { return renderQueue_; }  // 2000 opaque, 3000 transparent
  const std::vector<ShaderProperty>& Properties() const { return properties_; }
  const ShaderProperty* FindProperty(std::string_view name) const;

  // Global values, seen by every shader with a uniform of the same name. Main thread only.
  static void SetGlobalVector(const std::string& name, Vector4 value);
  static Vector4 GetGlobalVector(const std::string& name);  // (0, 0, 0, 0) when never set
  static void SetGlobalFloat(const std::string& name, float value) { SetGlobalVector(name, {value, 0, 0, 0}); }
  static float GetGlobalFloat(const std::string& name) { return GetGlobalVector(name).x; }
  static void SetGlobalColor(const std::string& name, Color c) { SetGlobalVector(name, {c.r, c.g, c.b, c.a}); }
  static const std::map<std::string, Vector4, std::less<>>& Globals();

  // Render module: makes the program current (compiling it on first use). False without GL or when
  // it failed to compile.
  bool Use();
  int UniformLocation(const std::string& name);

  struct Definition;
  explicit Shader(const Definition& def);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

 private:
  std::string name_;
  const char* vertexSource_ = nullptr;
  const char* fragmentSource_ = nullptr;
  BlendMode blend_ = BlendMode::Opaque;
  bool depthWrite_ = true;
  bool instancing_ = false;
  int renderQueue_ = 2000;
  std::vector<ShaderProperty> properties_;
  uint32_t program_ = 0;
  uint32_t programGeneration_ = 0;
  bool failed_ = false;
  std::map<std::string, int, std::less<>> locations_;
};

using ShaderPtr = std::shared_ptr<Shader>;

class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader);
  explicit Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) {}
  // A copy: same shader, same property values, its own from then on.
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

  bool EnableInstancing() const { return enableInstancing_; }
  void SetEnableInstancing(bool on) { enableInstancing_ = on; }
  // -1 means the shader's queue.
  int RenderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // Named properties. A get of a property neither set nor declared by the shader gives zero
  // (white for colours, none for textures).
  void SetFloat(const std::string& name, float v) { values_[name] = Vector4{v, 0, 0, 0}; }
  void SetVector(const std::string& name, Vector4 v) { values_[name] = v; }
  void SetColor(const std::string& name, Color c) { values_[name] = Vector4{c.r, c.g, c.b, c.a}; }
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { textures_[name] = std::move(t); }
  float GetFloat(const std::string& name) const { return GetVector(name).x; }
  Vector4 GetVector(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  // Set on the material or declared by its shader.
  bool HasProperty(const std::string& name) const;

  // The usual shortcuts: "_Color" and "_MainTex".
  Color GetColor() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  // Render module: makes the shader current and sets every property and global. False without GL.
  bool Apply();

 private:
  std::string name_;
  std::shared_ptr<Shader> shader_;
  bool enableInstancing_ = false;
  int renderQueue_ = -1;
  std::map<std::string, Vector4, std::less<>> values_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
