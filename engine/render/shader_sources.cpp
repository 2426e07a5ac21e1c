#include "engine/render/shader_sources.h"

#include <utility>

namespace engine::detail {

std::string AttributeLocationDefines() {
  const std::pair<const char*, int> names[] = {
      {"A_POSITION", kPositionLocation}, {"A_NORMAL", kNormalLocation},         {"A_COLOR", kColorLocation},
      {"A_UV0", kUV0Location},           {"I_MODEL", kInstanceModelLocation}, {"I_COLOR", kInstanceColorLocation},
  };
  std::string defines;
  for (const auto& [name, location] : names) defines += "#define " + std::string(name) + " " + std::to_string(location) + "\n";
  return defines;
}

const char* const kMeshVertexShader = R"(#version 330 core
layout(location = A_POSITION) in vec3 a_Position;
layout(location = A_NORMAL) in vec3 a_Normal;
layout(location = A_UV0) in vec4 a_UV0;
layout(location = I_MODEL) in mat4 i_Model;
layout(location = I_COLOR) in vec4 i_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform int u_Instanced;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec4 v_UV0;
out vec4 v_Color;
void main() {
  mat4 model = u_Instanced != 0 ? i_Model : u_Model;
  vec4 wp = model * vec4(a_Position, 1.0);
  v_WorldPos = wp.xyz;
  vec3 n = transpose(inverse(mat3(model))) * a_Normal;
  float l = length(n);
  v_Normal = l > 1e-6 ? n / l : vec3(0.0, 0.0, -1.0);
  v_UV0 = a_UV0;
  v_Color = u_Instanced != 0 ? i_Color : vec4(1.0);
  gl_Position = u_ViewProj * wp;
}
)";

// The slime. A sheet of coloured jelly: soft wrapped key light, a tight hot highlight with a broad
// sheen around it, a glossy studio-light reflection across the visible area that the dents bend,
// a fresnel rim and light scattered inside the jelly. Pressed spots (uv0.z) turn deeper and richer.
const char* const kJellyFragmentShader = R"(#version 330 core
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_UV0;
in vec4 v_Color;
uniform vec4 _Color;
uniform vec4 _RimColor;
uniform vec4 _SubsurfaceColor;
uniform vec4 _ReflectionColor;
uniform float _Glossiness;
uniform float _RimPower;
uniform float _PressDarken;
uniform float _PressSaturate;
uniform float _Reflection;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Slime_Bounds;
uniform vec3 u_CameraPos;
uniform vec3 u_CameraForward;
uniform int u_Ortho;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
out vec4 o_Color;

vec3 Saturate(vec3 c, float amount) {
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  return clamp(mix(vec3(l), c, amount), 0.0, 1.0);
}

// A soft rounded-rectangle "window" light seen in the surface, in 0..1 view coordinates.
float SoftBox(vec2 p, vec2 centre, vec2 halfSize, float softness) {
  vec2 d = abs(p - centre) - halfSize;
  float dist = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
  return 1.0 - smoothstep(-softness, softness, dist);
}

void main() {
  vec3 N = normalize(v_Normal);
  vec3 V = u_Ortho != 0 ? -normalize(u_CameraForward) : normalize(u_CameraPos - v_WorldPos);
  if (dot(N, V) < 0.0) N = -N;
  float press = smoothstep(0.0, 1.0, clamp(v_UV0.z, 0.0, 1.0));

  vec2 span = max(_Slime_Bounds.zw - _Slime_Bounds.xy, vec2(1e-4));
  vec2 q = (v_UV0.xy - _Slime_Bounds.xy) / span;

  vec3 base = _Color.rgb * texture(_MainTex, v_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw).rgb;
  // Pressing deepens the colour: a power curve darkens the weaker channels most, so the hue holds
  // and the saturation grows, then a little overall darkening.
  vec3 albedo = pow(max(base, vec3(1e-4)), vec3(1.0 + 1.6 * _PressSaturate * press)) * (1.0 - _PressDarken * press);
  albedo *= mix(0.86, 1.06, clamp(q.y, 0.0, 1.0));

  vec3 L = normalize(u_LightDir);
  float ndl = dot(N, L);
  float wrap = clamp((ndl + 0.8) / 1.8, 0.0, 1.0);
  vec3 diffuse = albedo * (u_Ambient + u_LightColor * wrap * (0.4 + 0.6 * wrap));

  // Light scattered inside the jelly: it fills the side turned from the light and the bottom of
  // the dents with the jelly's own richer colour instead of letting them go grey.
  vec3 rich = Saturate(base, 1.35);
  float scatter = (1.0 - wrap) * 0.42 + press * 0.18;
  vec3 subsurface = _SubsurfaceColor.rgb * rich * scatter;

  vec3 H = normalize(L + V);
  float ndh = max(dot(N, H), 0.0);
  float shininess = mix(24.0, 420.0, clamp(_Glossiness, 0.0, 1.0));
  float spec = pow(ndh, shininess) * 1.4 + pow(ndh, shininess * 0.08) * 0.12;

  // The studio light reflected in the surface; the normal's tilt shifts it so dents bend it.
  vec2 r = q + N.xy * vec2(0.55, 0.45);
  vec2 e = (r - vec2(0.3, 0.8)) / vec2(0.2, 0.12);
  float window = exp(-dot(e, e) * 1.6);
  vec2 e2 = (r - vec2(0.78, 0.18)) / vec2(0.12, 0.2);
  float bounce = exp(-dot(e2, e2) * 2.0) * 0.25;
  float reflection = (window + bounce) * _Reflection * (1.0 - 0.6 * press);

  // A soft rim of lighter jelly where the surface turns away from the eye.
  float fresnel = pow(1.0 - clamp(dot(N, V), 0.0, 1.0), _RimPower);
  vec3 rim = mix(rich * 1.25, _RimColor.rgb, 0.5) * fresnel * 0.6;

  vec3 colour = diffuse + subsurface + (spec + reflection) * u_LightColor * _ReflectionColor.rgb + rim;
  o_Color = vec4(colour, _Color.a);
}
)";

const char* const kLitFragmentShader = R"(#version 330 core
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_UV0;
in vec4 v_Color;
uniform vec4 _Color;
uniform vec4 _RimColor;
uniform float _Glossiness;
uniform float _RimPower;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec3 u_CameraPos;
uniform vec3 u_CameraForward;
uniform int u_Ortho;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
out vec4 o_Color;
void main() {
  vec3 N = normalize(v_Normal);
  vec3 V = u_Ortho != 0 ? -normalize(u_CameraForward) : normalize(u_CameraPos - v_WorldPos);
  vec4 tex = texture(_MainTex, v_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw);
  vec3 albedo = _Color.rgb * tex.rgb * v_Color.rgb;
  vec3 L = normalize(u_LightDir);
  float ndl = dot(N, L);
  float wrap = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
  vec3 H = normalize(L + V);
  float shininess = mix(8.0, 256.0, clamp(_Glossiness, 0.0, 1.0));
  float spec = pow(max(dot(N, H), 0.0), shininess) * (0.2 + 0.8 * _Glossiness);
  float fresnel = pow(1.0 - clamp(dot(N, V), 0.0, 1.0), _RimPower);
  vec3 colour = albedo * (u_Ambient + u_LightColor * wrap) + spec * u_LightColor + _RimColor.rgb * fresnel;
  o_Color = vec4(colour, _Color.a * tex.a * v_Color.a);
}
)";

// Sprites, UI and text: position, colour and uv per vertex.
const char* const kQuadVertexShader = R"(#version 330 core
layout(location = A_POSITION) in vec3 a_Position;
layout(location = A_COLOR) in vec4 a_Color;
layout(location = A_UV0) in vec4 a_UV0;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV0.xy;
  v_Color = a_Color;
  gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0);
}
)";

const char* const kUnlitFragmentShader = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
  o_Color = texture(_MainTex, v_UV) * v_Color * _Color;
}
)";

// A full-target triangle made from the vertex id; no vertex buffer needed.
const char* const kBlitVertexShader = R"(#version 330 core
out vec2 v_UV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_UV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kBlitFragmentShader = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
  o_Color = texture(_MainTex, v_UV);
}
)";

}  // namespace engine::detail
