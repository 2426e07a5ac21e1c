// The slime sheet's vertex record (also its vertex buffer format) and its pointer record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/math/math.h"
#include "engine/render/mesh.h"

namespace Blobmesh {

// One vertex of the sheet, laid out without padding: position, normal, uv0. uv0.xy is the rest
// position over the scaling, uv0.z how far the vertex is pressed in (0 to 1), uv0.w is 0.
struct VertexData {
  engine::Vector3 position;
  engine::Vector3 normal;
  engine::Vector4 uv0;
};
static_assert(sizeof(VertexData) == 40);
static_assert(offsetof(VertexData, position) == 0);
static_assert(offsetof(VertexData, normal) == 12);
static_assert(offsetof(VertexData, uv0) == 24);
static_assert(std::is_standard_layout_v<VertexData> && std::is_trivially_copyable_v<VertexData>);

// One pointer (finger) that is down on the sheet, in the slime's local x-y coordinates.
struct PointerData {
  int32_t pointerId = 0;
  engine::Vector2 position;          // latest point
  engine::Vector2 previousPosition;  // point the next per-frame movement is measured against
  engine::Vector2 delta;             // movement over the last frame; 0 for a new pointer
};

// The vertex buffer format, in attribute order, all in stream 0.
inline constexpr engine::VertexAttributeDescriptor kSlimeVertexLayout[3] = {
    {engine::VertexAttribute::Position, engine::VertexAttributeFormat::Float32, 3, 0},
    {engine::VertexAttribute::Normal, engine::VertexAttributeFormat::Float32, 3, 0},
    {engine::VertexAttribute::TexCoord0, engine::VertexAttributeFormat::Float32, 4, 0},
};

}  // namespace Blobmesh
