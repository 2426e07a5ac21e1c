// Forward declarations of the GPU-side records that engine types keep behind a pointer.
#pragma once

namespace engine::detail {
struct MeshGpu;
struct TextureGpu;
struct RenderTargetGpu;
}  // namespace engine::detail
