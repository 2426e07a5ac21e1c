// GLSL sources of the built-in shaders and the vertex attribute locations they share with the code
// that feeds them (render module only).
//
// A vertex shader names its inputs' locations (layout(location = A_POSITION) in vec3 a_Position);
// CompileProgram defines those names from the constants below, so the shaders, the meshes' vertex
// layouts and the quad and instance buffers cannot disagree.
#pragma once

#include <string>

#include "engine/render/mesh.h"

namespace engine::detail {

// A mesh attribute sits at the location of its VertexAttribute value.
constexpr int AttributeLocation(VertexAttribute attribute) { return static_cast<int>(attribute); }

inline constexpr int kPositionLocation = AttributeLocation(VertexAttribute::Position);
inline constexpr int kNormalLocation = AttributeLocation(VertexAttribute::Normal);
inline constexpr int kColorLocation = AttributeLocation(VertexAttribute::Color);
inline constexpr int kUV0Location = AttributeLocation(VertexAttribute::TexCoord0);
// Instanced draws: the model matrix as four columns from here, then a colour.
inline constexpr int kInstanceModelLocation = kVertexAttributeCount;
inline constexpr int kInstanceColorLocation = kInstanceModelLocation + 4;

// "#define A_POSITION 0" and the like for every name above, one a line.
std::string AttributeLocationDefines();

extern const char* const kMeshVertexShader;
extern const char* const kJellyFragmentShader;
extern const char* const kLitFragmentShader;
extern const char* const kQuadVertexShader;
extern const char* const kUnlitFragmentShader;
extern const char* const kBlitVertexShader;
extern const char* const kBlitFragmentShader;
}  // namespace engine::detail
