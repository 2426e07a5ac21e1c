// GLSL sources of the built-in shaders (render module only).
#pragma once

namespace engine::detail {
extern const char* const kMeshVertexShader;
extern const char* const kJellyFragmentShader;
extern const char* const kLitFragmentShader;
extern const char* const kQuadVertexShader;
extern const char* const kUnlitFragmentShader;
extern const char* const kBlitVertexShader;
extern const char* const kBlitFragmentShader;
}  // namespace engine::detail
