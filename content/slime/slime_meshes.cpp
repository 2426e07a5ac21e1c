// Decoration shapes made in code: a puffy five-pointed star, a puffy heart and a round bead.
#include <cmath>
#include <numbers>
#include <vector>

#include "content/slime/slime_content.h"

namespace content::slime {

using engine::Vector2;
using engine::Vector3;

namespace {

// A closed outline (counter-clockwise seen from +z, around the origin) blown up into a soft
// pillow: rings of the outline shrink towards the middle as they rise to `height` on the front
// (+z) and sink to -height on the back, so the rim is rounded and the faces bulge. Normals are
// smooth (the area-weighted mean of the faces around each vertex); `rings` sets the roundness.
engine::MeshPtr PuffedOutline(const std::vector<Vector2>& outline, float height, int rings, const char* name) {
  const int k = static_cast<int>(outline.size());
  std::vector<Vector3> positions;
  std::vector<Vector2> uvs;
  // Ring r of side s (+1 front, -1 back); ring 0 (the rim) is shared by both sides.
  auto ringPoint = [&](int r, float side, int i) {
    const float theta = 0.5f * std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
    const float shrink = std::pow(std::cos(theta), 0.7f);
    const Vector2 p = outline[static_cast<size_t>(i)] * shrink;
    return Vector3(p.x, p.y, side * height * std::sin(theta));
  };
  for (int i = 0; i < k; ++i) positions.push_back(ringPoint(0, 1, i));
  for (float side : {1.0f, -1.0f})
    for (int r = 1; r < rings; ++r)
      for (int i = 0; i < k; ++i) positions.push_back(ringPoint(r, side, i));
  const uint32_t frontTip = static_cast<uint32_t>(positions.size());
  positions.emplace_back(0, 0, height);
  const uint32_t backTip = frontTip + 1;
  positions.emplace_back(0, 0, -height);
  for (const Vector3& p : positions) uvs.emplace_back(p.x + 0.5f, p.y + 0.5f);

  auto index = [&](int r, int sideIndex, int i) -> uint32_t {
    i %= k;
    if (r == 0) return static_cast<uint32_t>(i);
    return static_cast<uint32_t>(k + sideIndex * (rings - 1) * k + (r - 1) * k + i);
  };
  std::vector<uint32_t> triangles;
  for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
    const bool front = sideIndex == 0;
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
      // Front faces wind counter-clockwise seen from outside; the back is the mirror image.
      if (front) {
        triangles.insert(triangles.end(), {a, b, c});
      } else {
        triangles.insert(triangles.end(), {a, c, b});
      }
    };
    for (int r = 0; r + 1 < rings; ++r) {
      for (int i = 0; i < k; ++i) {
        const uint32_t a = index(r, sideIndex, i), b = index(r, sideIndex, i + 1);
        const uint32_t c = index(r + 1, sideIndex, i), d = index(r + 1, sideIndex, i + 1);
        tri(a, b, c);
        tri(b, d, c);
      }
    }
    const uint32_t tip = front ? frontTip : backTip;
    for (int i = 0; i < k; ++i) tri(index(rings - 1, sideIndex, i), index(rings - 1, sideIndex, i + 1), tip);
  }

  std::vector<Vector3> normals(positions.size(), Vector3::Zero());
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const Vector3 a = positions[triangles[t]], b = positions[triangles[t + 1]], c = positions[triangles[t + 2]];
    const Vector3 n = Vector3::Cross(b - a, c - a);
    for (size_t j = 0; j < 3; ++j) normals[triangles[t + j]] += n;
  }
  for (Vector3& n : normals) n = n.Normalized();

  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetSimpleGeometry(positions, normals, uvs, triangles);
  return mesh;
}

}  // namespace

engine::MeshPtr StarMesh() {
  std::vector<Vector2> outline;
  constexpr int kPoints = 5;
  for (int i = 0; i < 2 * kPoints; ++i) {
    const float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / kPoints);
    const float radius = i % 2 == 0 ? 0.5f : 0.23f;
    outline.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return PuffedOutline(outline, 0.16f, 5, "Star");
}

engine::MeshPtr HeartMesh() {
  // The classic heart curve, walked counter-clockwise, scaled to about one unit and centred.
  std::vector<Vector2> outline;
  constexpr int kSteps = 64;
  for (int i = 0; i < kSteps; ++i) {
    const float t = -2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
    const float s = std::sin(t);
    const float x = 16.0f * s * s * s;
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    outline.emplace_back(x / 34.0f, (y + 2.5f) / 34.0f);
  }
  return PuffedOutline(outline, 0.2f, 6, "Heart");
}

engine::MeshPtr BeadMesh() {
  engine::MeshPtr mesh = engine::primitives::Sphere(0.5f, 20, 14);
  mesh->SetName("Bead");
  return mesh;
}

}  // namespace content::slime
