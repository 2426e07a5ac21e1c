// Decoration shapes made in code, and the small pictures some of them wear.
#include "content/slime/decoration_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace content::slime {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;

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

namespace {

// Triangles with one normal each (hard edges), for cut shapes.
engine::MeshPtr Faceted(const std::vector<Vector3>& corners, const char* name) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> triangles;
  for (size_t t = 0; t + 2 < corners.size(); t += 3) {
    const Vector3 n = Vector3::Cross(corners[t + 1] - corners[t], corners[t + 2] - corners[t]).Normalized();
    for (size_t j = 0; j < 3; ++j) {
      triangles.push_back(static_cast<uint32_t>(positions.size()));
      positions.push_back(corners[t + j]);
      normals.push_back(n);
      uvs.emplace_back(corners[t + j].x + 0.5f, corners[t + j].y + 0.5f);
    }
  }
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetSimpleGeometry(positions, normals, uvs, triangles);
  return mesh;
}

struct SurfacePoint {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

// A closed surface over a grid of (u, v) in 0..1: `segments` steps of u around, `rings` of v from
// one pole to the other; `point(u, v)` places each vertex.
template <class Point>
engine::MeshPtr GridSurface(const char* name, int segments, int rings, Point point) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> triangles;
  for (int r = 0; r <= rings; ++r) {
    for (int s = 0; s <= segments; ++s) {
      const SurfacePoint p = point(static_cast<float>(s) / static_cast<float>(segments),
                                   static_cast<float>(r) / static_cast<float>(rings));
      positions.push_back(p.position);
      normals.push_back(p.normal);
      uvs.push_back(p.uv);
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = r * row + s, b = a + row;
      triangles.insert(triangles.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetSimpleGeometry(positions, normals, uvs, triangles);
  return mesh;
}

// Moves an outline so that its centroid lies at the origin.
void Centre(std::vector<Vector2>& outline) {
  Vector2 sum{0, 0};
  for (const Vector2& p : outline) sum = sum + p;
  const Vector2 mid = sum * (1.0f / static_cast<float>(outline.size()));
  for (Vector2& p : outline) p = p - mid;
}

// A small square picture drawn by `shade(u, v)` (both 0..1 from the bottom-left).
template <class Shade>
std::shared_ptr<engine::Texture2D> Picture(const char* name, int size, Shade shade) {
  auto texture = std::make_shared<engine::Texture2D>(size, size);
  texture->SetName(name);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      texture->SetPixel(x, y, shade(u, v));
    }
  }
  texture->Apply();
  return texture;
}

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Color Mix(Color a, Color b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

}  // namespace

engine::MeshPtr SprinkleMesh() {
  // A long, thin rounded rod lying along x: an ellipsoid with its own normals.
  const Vector3 radii{0.5f, 0.15f, 0.15f};
  return GridSurface("Sprinkle", 16, 10, [radii](float u, float v) {
    const float phi = kPi * v, theta = 2.0f * kPi * u;
    const Vector3 d{-std::cos(phi), std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta)};
    return SurfacePoint{Vector3(d.x * radii.x, d.y * radii.y, d.z * radii.z),
                        Vector3(d.x / radii.x, d.y / radii.y, d.z / radii.z).Normalized(), Vector2(u, v)};
  });
}

engine::MeshPtr FlowerMesh() {
  // Five round petals around the middle.
  std::vector<Vector2> outline;
  constexpr int kSteps = 90;
  for (int i = 0; i < kSteps; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kSteps + 0.5f * kPi;
    const float petal = std::pow(std::abs(std::cos(2.5f * (a - 0.5f * kPi))), 0.6f);
    const float r = 0.5f * (0.5f + 0.5f * petal);
    outline.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return PuffedOutline(outline, 0.1f, 5, "Flower");
}

engine::MeshPtr GemMesh() {
  // A round brilliant seen from above: an octagonal table, the crown down to the girdle, and the
  // pavilion down to a point at the back.
  constexpr int kSides = 8;
  const float table = 0.28f, girdle = 0.5f, crown = 0.16f, pavilion = -0.36f;
  std::vector<Vector3> corners;
  auto at = [&](float radius, float z, int i) {
    const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / kSides;
    return Vector3(radius * std::cos(a), radius * std::sin(a), z);
  };
  for (int i = 0; i < kSides; ++i) {
    const Vector3 t0 = at(table, crown, i), t1 = at(table, crown, i + 1);
    const Vector3 g0 = at(girdle, 0, i), g1 = at(girdle, 0, i + 1);
    corners.insert(corners.end(), {Vector3(0, 0, crown), t0, t1});   // table
    corners.insert(corners.end(), {t0, g0, g1, t0, g1, t1});          // crown
    corners.insert(corners.end(), {g1, g0, Vector3(0, 0, pavilion)});  // pavilion
  }
  return Faceted(corners, "Gem");
}

engine::MeshPtr ShellMesh() {
  // A scallop: a fan with a wavy rim over a short hinge with two ears, walked counter-clockwise
  // from the right ear up the right side, over the top and down to the left ear.
  std::vector<Vector2> outline = {{0.24f, -0.46f}, {0.2f, -0.3f}};
  const Vector2 hinge{0, -0.42f};
  constexpr int kSteps = 70;
  const float spread = 1.15f;  // half the fan's angle, radians
  for (int i = 0; i <= kSteps; ++i) {
    const float a = spread - 2.0f * spread * static_cast<float>(i) / kSteps;
    const float r = 0.78f + 0.035f * std::abs(std::sin(4.5f * (a + spread)));
    outline.emplace_back(hinge.x + r * std::sin(a), hinge.y + r * std::cos(a));
  }
  outline.insert(outline.end(), {{-0.2f, -0.3f}, {-0.24f, -0.46f}});
  Centre(outline);
  for (Vector2& p : outline) p = p * 0.82f;
  return PuffedOutline(outline, 0.12f, 5, "Shell");
}

engine::MeshPtr FruitSliceMesh() {
  std::vector<Vector2> outline;
  constexpr int kSteps = 48;
  for (int i = 0; i < kSteps; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kSteps;
    outline.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a));
  }
  return PuffedOutline(outline, 0.06f, 3, "Fruit Slice");
}

engine::MeshPtr DirtSpeckMesh(int variant) {
  // An irregular flat blob; the variant picks the wobble.
  std::vector<Vector2> outline;
  constexpr int kSteps = 20;
  const float phase = 1.3f * static_cast<float>(variant);
  for (int i = 0; i < kSteps; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / kSteps;
    const float r = 0.5f * (0.78f + 0.14f * std::sin(3.0f * a + phase) + 0.08f * std::sin(5.0f * a + 2.0f * phase));
    outline.emplace_back(r * std::cos(a), r * 0.8f * std::sin(a));
  }
  return PuffedOutline(outline, 0.05f, 3, "Dirt Speck");
}

engine::MeshPtr SpongeMesh() {
  // A block with softly rounded edges: a superellipsoid.
  const Vector3 half{0.8f, 0.5f, 0.32f};
  constexpr float kRoundness = 5.0f;  // higher: squarer
  auto signedPow = [](float x, float e) { return std::copysign(std::pow(std::abs(x), e), x); };
  return GridSurface("Sponge", 28, 18, [half, signedPow](float u, float v) {
    const float e = 2.0f / kRoundness;
    const float phi = -0.5f * kPi + kPi * v, theta = -kPi + 2.0f * kPi * u;
    const float cp = std::cos(phi), sp = std::sin(phi), ct = std::cos(theta), st = std::sin(theta);
    const Vector3 p{half.x * signedPow(cp, e) * signedPow(ct, e), half.y * signedPow(cp, e) * signedPow(st, e),
                    half.z * signedPow(sp, e)};
    // The gradient of the superellipsoid's implicit form.
    auto grad = [&](float q, float h) { return signedPow(q / h, kRoundness - 1.0f) / h; };
    return SurfacePoint{p, Vector3(grad(p.x, half.x), grad(p.y, half.y), grad(p.z, half.z)).Normalized(),
                        Vector2(p.x / (2 * half.x) + 0.5f, p.y / (2 * half.y) + 0.5f)};
  });
}

engine::TexturePtr FlowerPicture(Color petal, Color heart) {
  // Petals lighter at their tips, a round heart with a few darker dots.
  return Picture("Flower", 128, [petal, heart](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
    const Color tip = Mix(petal, Color::White(), 0.45f);
    Color c = Mix(petal, tip, SmoothStep(0.3f, 1.0f, d));
    const float dots = 0.5f + 0.5f * std::sin(dx * 90.0f) * std::sin(dy * 90.0f);
    const Color centre = Mix(heart, Color(heart.r * 0.7f, heart.g * 0.55f, heart.b * 0.4f), dots * 0.5f);
    return Mix(c, centre, 1.0f - SmoothStep(0.2f, 0.26f, d));
  });
}

engine::TexturePtr ShellPicture(Color shell) {
  // Ridges fanning out from the hinge, a paler rim.
  return Picture("Shell", 128, [shell](float u, float v) {
    const float a = std::atan2(u - 0.5f, v + 0.02f);
    const float ridge = 0.5f + 0.5f * std::cos(a * 44.0f);
    const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v + 0.02f) * (v + 0.02f));
    Color c = Mix(shell, Color(shell.r * 0.78f, shell.g * 0.68f, shell.b * 0.66f), ridge * 0.55f);
    return Mix(c, Color::White(), SmoothStep(0.78f, 0.95f, d) * 0.5f);
  });
}

engine::TexturePtr FruitSlicePicture(Color rind, Color flesh) {
  // A citrus wheel: rind, white pith, ten juicy segments with pale walls, a pale middle.
  return Picture("Fruit Slice", 128, [rind, flesh](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
    const Color pith(0.98f, 0.96f, 0.86f, 1);
    if (d > 0.9f) return rind;
    if (d > 0.82f) return pith;
    const float a = std::atan2(dy, dx);
    const float segment = std::abs(std::sin(a * 5.0f));
    const float wall = 1.0f - SmoothStep(0.03f, 0.09f, segment * d);
    const Color juicy = Mix(flesh, Mix(flesh, Color::White(), 0.35f), 0.5f + 0.5f * std::sin(d * 40.0f + a * 7.0f));
    Color c = Mix(juicy, pith, wall);
    return Mix(c, pith, 1.0f - SmoothStep(0.08f, 0.14f, d));
  });
}

engine::TexturePtr SpongePicture() {
  // Yellow foam with round pores of several sizes.
  return Picture("Sponge", 128, [](float u, float v) {
    float pore = 0.0f;
    for (int layer = 0; layer < 3; ++layer) {
      const float scale = 9.0f + 7.0f * static_cast<float>(layer);
      const float cx = std::floor(u * scale), cy = std::floor(v * scale);
      const float h = std::fmod(std::sin(cx * 12.9898f + cy * 78.233f + static_cast<float>(layer) * 3.1f) * 43758.5453f, 1.0f);
      const float ox = 0.3f + 0.4f * std::abs(h), oy = 0.3f + 0.4f * std::abs(std::fmod(h * 7.13f, 1.0f));
      const float d = std::hypot(u * scale - cx - ox, v * scale - cy - oy);
      pore = std::max(pore, 1.0f - SmoothStep(0.12f, 0.24f, d));
    }
    return Mix(Color(1.0f, 0.86f, 0.3f, 1), Color(0.86f, 0.62f, 0.12f, 1), pore * 0.7f);
  });
}

}  // namespace content::slime
