/*
 * Supplies the GLSL text for drawing meshes, flat quads and full-target copies, plus the
 * preprocessor lines that fix the vertex attribute locations. The mesh vertex shader feeds the
 * jelly and lit fragment shaders, the quad one feeds the unlit shader, and the blit pair stands by
 * itself. What a fragment shader takes in must match its vertex shader's outputs by name and type,
 * so a change to one side means a change to its partners. The mesh and quad vertex shaders do not
 * compile without the location defines.
 */
#include "engine/render/shader_sources.h"

#include <utility>

namespace engine::detail {

// Writes the location constants out as preprocessor text, so the layout qualifiers take their
// numbers from the same constants that C++ code can use. The mesh and quad vertex shaders each use
// only some of the names; an unused macro has no effect, so one block can serve both. GLSL lets
// nothing but comments and white space come before #version, so this text has to go in after that
// line and before the first layout qualifier, not at the front of a source.
std::string AttributeLocationDefines() {
  // Each name must match the macro in the layout qualifiers exactly; a missing or misspelt entry
  // leaves a qualifier with an undefined name, and the shader fails to compile. I_MODEL gives only
  // the first location of a mat4, which takes four in a row, one per column. If it were 5, the
  // matrix would fill 5, 6, 7 and 8, and no other input of the mesh shader could use those. The
  // order of the entries is free, since no macro refers to another.
  const std::pair<const char*, int> names[] = {
      {"A_POSITION", kPositionLocation}, {"A_NORMAL", kNormalLocation},         {"A_COLOR", kColorLocation},
      {"A_UV0", kUV0Location},           {"I_MODEL", kInstanceModelLocation}, {"I_COLOR", kInstanceColorLocation},
  };
  std::string defines;
  // A_NORMAL with location 1, for example, would add the line "#define A_NORMAL 1". The line break
  // is required: without it the next #define would run on as part of this macro's replacement
  // text. Wrapping the name in std::string makes the first plus a string join, as two plain
  // character pointers cannot be added.
  for (const auto& [name, location] : names) defines += "#define " + std::string(name) + " " + std::to_string(location) + "\n";
  // The last entry ends its line too, so shader code can follow directly.
  return defines;
}

// Takes the model matrix and tint from the instance attributes when u_Instanced is nonzero, else
// from u_Model and plain white, which leaves the lit shader's colour unchanged. Normals go through
// the inverse transpose so that they stay perpendicular under uneven scaling: with x scaled by 2,
// the normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing. This needs a model matrix that can
// be inverted. A normal too short to normalize becomes (0, 0, -1) instead of being divided by
// nearly zero. All four uv0 components pass through, because the jelly shader reads z as well as
// xy.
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

// The slime: a sheet of coloured jelly lit by a soft key light, light scattered inside it, a
// studio softbox and a bounce card reflected in its surface (bent by the dents), a fresnel rim,
// and a tone curve with a soft shoulder so that nothing but the reflections approaches white.
// Pressed spots (uv0.z) turn deeper and richer. The highlights are reflections of area lights,
// never of a point light, so a dent's steep centre or a shallow recovering dent never focuses
// them into a pinpoint.
//
// Variants of the one jelly, each a weight from 0 (off) to 1, mixed in after the base jelly:
//   _Grain        matte clay: fine grain in the colour, diffuse only
//   _Sparkle      glitter: flakes that glint when the surface turns them to the softbox
//   _Iridescence  pearl: a thin-film colour play that follows the surface's tilt
//   _Clarity      clear glass: the table under the sheet shows through, bent by the dents
//   _Metallic     metal: the studio reflected in the jelly's colour
//   _Stars        galaxy: dark jelly with nebulae and stars riding the surface
//   _Emission     neon: the jelly glows, brightest where it turns and at the edges of the view
// uv0.xy are rest positions (over the scaling), so every pattern rides the surface as it moves.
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
uniform float _Grain;
uniform float _Sparkle;
uniform vec4 _SparkleColor;
uniform float _Iridescence;
uniform float _Clarity;
uniform float _Metallic;
uniform float _Stars;
uniform float _Emission;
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

float Hash12(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

vec3 Hash32(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
  p3 += dot(p3, p3.yxz + 33.33);
  return fract((p3.xxy + p3.yzz) * p3.zyx);
}

float ValueNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash12(i), Hash12(i + vec2(1, 0)), u.x), mix(Hash12(i + vec2(0, 1)), Hash12(i + vec2(1, 1)), u.x), u.y);
}

float Fbm(vec2 p) {
  float sum = 0.0;
  float amplitude = 0.5;
  for (int i = 0; i < 4; ++i) {
    sum += amplitude * ValueNoise(p);
    p = p * 2.03 + vec2(1.7, 9.2);
    amplitude *= 0.5;
  }
  return sum;
}

// Identity up to the knee, then a soft shoulder that approaches 1 without reaching it, with the
// same slope at the knee: the body colour stays as authored and only highlights roll off.
vec3 ToneCurve(vec3 c) {
  const float knee = 0.75;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

// The studio seen in the surface at a reflected view position r (0..1 over the view): a softbox
// up on the left, a bounce card low on the right.
float Softbox(vec2 r) {
  vec2 e = (r - vec2(0.3, 0.8)) / vec2(0.22, 0.13);
  return exp(-dot(e, e) * 1.4);
}
float Bounce(vec2 r) {
  vec2 e = (r - vec2(0.85, 0.12)) / vec2(0.3, 0.22);
  return exp(-dot(e, e) * 2.0) * 0.22;
}
// Light and dark bands of the studio for a mirror-like surface.
float Studio(vec2 r) {
  float sky = smoothstep(0.15, 0.95, r.y);
  float bands = 0.5 + 0.5 * sin(r.y * 9.0 + r.x * 2.0);
  return 0.12 + 0.55 * sky + 0.18 * bands + 1.1 * Softbox(r) + 2.0 * Bounce(r);
}

// The table under a clear sheet: a soft lilac grid with round dots, in rest units.
vec3 Table(vec2 p) {
  vec2 cell = fract(p * 0.9) - 0.5;
  float dots = 1.0 - smoothstep(0.16, 0.2, length(cell));
  vec2 line = abs(fract(p * 0.45) - 0.5);
  float grid = 1.0 - smoothstep(0.0, 0.025, min(line.x, line.y));
  return mix(vec3(0.97, 0.95, 1.0), vec3(0.78, 0.74, 0.95), max(dots * 0.8, grid * 0.6));
}

void main() {
  vec3 N = normalize(v_Normal);
  vec3 V = u_Ortho != 0 ? -normalize(u_CameraForward) : normalize(u_CameraPos - v_WorldPos);
  if (dot(N, V) < 0.0) N = -N;
  float press = smoothstep(0.0, 1.0, clamp(v_UV0.z, 0.0, 1.0));
  vec2 uv = v_UV0.xy;
  // How far the surface turns from the flat sheet: 0 flat, about 0.5 on a dent's steep wall.
  float tilt = clamp(length(N.xy), 0.0, 1.0);

  vec2 span = max(_Slime_Bounds.zw - _Slime_Bounds.xy, vec2(1e-4));
  vec2 q = (uv - _Slime_Bounds.xy) / span;
  // Where the eye's ray lands in the studio after bouncing off the surface.
  vec2 r = q + N.xy * vec2(0.55, 0.45);

  vec3 base = _Color.rgb * texture(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw).rgb;
  if (_Grain > 0.0) {
    float grain = ValueNoise(uv * 38.0) * 0.6 + ValueNoise(uv * 9.0) * 0.4 - 0.5;
    base *= 1.0 + _Grain * grain * 0.16;
  }
  if (_Stars > 0.0) {
    // Deep space tinted by the jelly's colour, with brighter clouds of it.
    float cloud = Fbm(uv * 0.55 + vec2(3.1, 1.7));
    float wisps = Fbm(uv * 1.4 - vec2(cloud * 2.0));
    vec3 space = mix(vec3(0.03, 0.02, 0.08), Saturate(_Color.rgb, 1.3) * 0.55, smoothstep(0.35, 0.85, cloud) * 0.8);
    space += vec3(0.35, 0.2, 0.55) * smoothstep(0.5, 0.9, wisps) * 0.35;
    base = mix(base, space, _Stars);
  }
  // Pressing deepens the colour: a power curve darkens the weaker channels most, so the hue holds
  // and the saturation grows, then a little overall darkening.
  vec3 albedo = pow(max(base, vec3(1e-4)), vec3(1.0 + 1.6 * _PressSaturate * press)) * (1.0 - _PressDarken * press);
  albedo *= mix(0.84, 1.05, clamp(q.y, 0.0, 1.0));

  vec3 L = normalize(u_LightDir);
  float ndl = dot(N, L);
  float wrap = clamp((ndl + 0.8) / 1.8, 0.0, 1.0);
  vec3 diffuse = albedo * (u_Ambient + u_LightColor * wrap * (0.38 + 0.55 * wrap));

  // Light scattered inside the jelly: it fills the side turned from the light and the bottom of
  // the dents with the jelly's own richer colour instead of letting them go grey.
  vec3 rich = Saturate(base, 1.35);
  float scatter = (1.0 - wrap) * 0.42 + press * 0.16;
  vec3 subsurface = _SubsurfaceColor.rgb * rich * scatter;

  // A broad sheen around the key light's reflection, never tighter than the softbox.
  vec3 H = normalize(L + V);
  float ndh = max(dot(N, H), 0.0);
  float gloss = clamp(_Glossiness, 0.0, 1.0);
  float sheen = pow(ndh, mix(4.0, 32.0, gloss)) * 0.16 * gloss * (1.0 - 0.6 * press);
  // Steep walls see the softbox from far across the view; they mirror it more faintly, so a
  // stretched dent shows a soft band rather than a white smear.
  float reflection = (Softbox(r) + Bounce(r)) * _Reflection * (1.0 - 0.5 * press) * (1.0 - 0.5 * smoothstep(0.2, 0.6, tilt));
  vec3 glossy = (sheen + reflection) * u_LightColor * _ReflectionColor.rgb;

  // A soft rim of lighter jelly where the surface turns away from the eye.
  float fresnel = pow(1.0 - clamp(dot(N, V), 0.0, 1.0), _RimPower);
  vec3 rim = mix(rich * 1.25, _RimColor.rgb, 0.5) * fresnel * 0.6;

  vec3 colour = diffuse + subsurface + rim;

  if (_Iridescence > 0.0) {
    // Thin-film colours: the phase follows the tilt and the view position, so dents ripple.
    // A pearl's play is soft: a slow phase, pale colours, strongest where the surface turns.
    float phase = dot(N.xy, vec2(0.5, 0.4)) + q.y * 0.55 + q.x * 0.25 + fresnel * 0.5;
    vec3 film = 0.5 + 0.5 * cos(6.2831853 * (phase + vec3(0.0, 0.33, 0.67)));
    vec3 pearl = mix(vec3(1.0), film, 0.2 + 0.14 * clamp(tilt * 2.0, 0.0, 1.0));
    colour = mix(colour, colour * pearl * 1.04 + pearl * 0.05, _Iridescence);
    glossy *= mix(vec3(1.0), pearl * 1.15, _Iridescence);
  }
  if (_Clarity > 0.0) {
    // The table seen through the jelly, shifted by the surface's tilt and tinted by its colour.
    vec2 bent = uv + N.xy * (0.9 + 0.6 * press);
    vec3 through = Table(bent) * mix(vec3(1.0), albedo * 1.1, 0.55) * (0.85 + 0.15 * wrap);
    float edge = 0.35 + 0.65 * smoothstep(0.05, 0.5, tilt);
    vec3 glassRim = mix(rich, _RimColor.rgb, 0.6) * (fresnel * 1.4 + edge * 0.25);
    colour = mix(colour, through + glassRim * 0.45, _Clarity);
  }
  if (_Metallic > 0.0) {
    // A mirror of the studio in the jelly's colour, the light parts a little whiter.
    vec3 metal = albedo * Studio(r) * 0.8 + vec3(0.08) * Softbox(r);
    colour = mix(colour, metal + rim * 0.3, _Metallic);
    glossy *= 1.0 - 0.6 * _Metallic;
  }
  if (_Sparkle > 0.0) {
    // Flakes on a fine grid, each tilted its own way: a flake glints when its tilt mirrors the key
    // light or the softbox to the eye, so the glints wander as the surface bends. The flakes are
    // gold, pink, aqua or white, and faintly visible when they do not glint.
    vec2 cellPos = uv * 8.0;
    vec2 cell = floor(cellPos);
    vec3 h = Hash32(cell);
    vec2 centre = cell + 0.25 + 0.5 * h.xy;
    float flake = 1.0 - smoothstep(0.18, 0.34, length(cellPos - centre));
    vec2 flakeTilt = (h.yz - 0.5) * 1.1;
    vec3 Nf = normalize(vec3(N.xy + flakeTilt, N.z));
    float glint = pow(max(dot(Nf, H), 0.0), 80.0) + Softbox(q + (N.xy + flakeTilt) * vec2(0.55, 0.45)) * 0.6;
    float hue = fract(h.x * 7.3 + h.y * 3.1);
    vec3 flakeColour = hue < 0.3 ? _SparkleColor.rgb : hue < 0.55 ? vec3(1.0, 0.6, 0.85) : hue < 0.8 ? vec3(0.6, 0.95, 1.0) : vec3(1.0);
    float sparkle = flake * clamp(glint, 0.0, 1.0) * step(0.2, h.z);
    colour = mix(colour, colour * 0.85 + flakeColour * 0.18, flake * 0.5 * _Sparkle);
    colour += flakeColour * sparkle * 0.9 * _Sparkle;
  }
  if (_Stars > 0.0) {
    // Stars: at most one per cell, a few brighter ones with a soft halo.
    vec2 cellPos = uv * 6.0;
    vec2 cell = floor(cellPos);
    vec3 h = Hash32(cell + 17.0);
    vec2 centre = cell + 0.15 + 0.7 * h.xy;
    float d = length(cellPos - centre);
    float bright = step(0.45, h.z) * (0.35 + 0.65 * h.z);
    float star = (1.0 - smoothstep(0.0, 0.09, d)) * bright + exp(-d * d * 90.0) * bright * 0.25 * step(0.85, h.z);
    colour += vec3(0.95, 0.92, 1.0) * star * (1.0 - 0.5 * press) * _Stars;
  }
  if (_Emission > 0.0) {
    // Neon: the body glows with the jelly's colour; turned surfaces and the edges of the view
    // glow brightest, like a tube's rim.
    // A dent lights up as a ring along its wall (press about one half), its deep middle dimmer.
    vec2 border = min(q, 1.0 - q);
    float edgeGlow = exp(-min(border.x * span.x, border.y * span.y) * 3.0);
    float ring = clamp(press * (1.0 - press) * 4.0, 0.0, 1.0);
    float glow = 0.3 + 1.5 * ring + 0.5 * press + 0.9 * edgeGlow + 0.4 * fresnel;
    vec3 neon = albedo * 0.22 + rich * glow * 0.5;
    colour = mix(colour, neon, _Emission);
    glossy *= 1.0 - 0.5 * _Emission;
  }

  colour += glossy;
  o_Color = vec4(ToneCurve(max(colour, vec3(0.0))), _Color.a);
}
)";

// Lights decorations with wrapped diffuse, a highlight and a rim. The wrap carries light past the
// edge of shadow: a surface side-on to the light (ndl = 0) still gets 0.3 / 1.3, about 0.23, and
// light ends at ndl = -0.3. _Glossiness from 0 to 1 raises the highlight's exponent from 8 to 256
// and its strength from 0.2 to 1. _RimPower must be above 0, since a surface seen head-on raises 0
// to that power. The shoulder leaves values up to 0.7 alone and turns 1.0 into about 0.89. An
// orthographic view uses one eye direction for every pixel.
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
  // The jelly's soft shoulder, so bright decorations keep their colour instead of clipping.
  vec3 over = max(colour - 0.7, 0.0);
  colour = min(colour, vec3(0.7)) + 0.3 * (1.0 - exp(-over / 0.3));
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

// Multiplies texel, vertex colour and _Color channel by channel, with no lighting or tone curve,
// so with white for both colours the texture shows as it is. Alpha follows the same rule: 0.5 in
// the texel and 0.5 in the vertex give 0.25 under an opaque _Color. The colour channels are not
// scaled by that alpha, which matters when choosing a blend mode. The uv is used directly, without
// the _MainTex_ST scale and offset that the mesh shaders apply. Nothing is discarded, so a fully
// transparent texel still produces a fragment.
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

// Copies the texture to the target unchanged, alpha included. The coordinates come from the blit
// vertex shader, which expects a draw of three vertices with ids 0, 1 and 2: they get uv (0, 0),
// (2, 0) and (0, 2), and clip positions (-1, -1), (3, -1) and (-1, 3). The triangle reaches past
// the target on two sides, and the part left after clipping covers it exactly with uv from 0 to 1.
// Both uv (0, 0) and clip (-1, -1) are the lower left corner, so the picture is not flipped.
const char* const kBlitFragmentShader = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
  o_Color = texture(_MainTex, v_UV);
}
)";

}  // namespace engine::detail
