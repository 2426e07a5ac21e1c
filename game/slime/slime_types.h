// The slime sheet's vertex record (also its vertex buffer format) and its pointer record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/math/math.h"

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
enum class VertexAttribute : uint8_t { Position, Normal, TexCoord0 };
struct VertexAttributeDescriptor {
  VertexAttribute attribute;
  int dimension;  // number of 32-bit floats
  int stream;
};
inline constexpr VertexAttributeDescriptor kSlimeVertexLayout[3] = {
    {VertexAttribute::Position, 3, 0},
    {VertexAttribute::Normal, 3, 0},
    {VertexAttribute::TexCoord0, 4, 0},
};

}  // namespace Blobmesh
