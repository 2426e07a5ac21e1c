// The parallel jobs must give exactly what the single-threaded run gives. Each element is computed
// from the same inputs by the same instructions, with no sum or other reduction across elements,
// so the results are compared bitwise (memcmp), not within a tolerance.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/slime/decoration_jobs.h"
#include "game/slime/lattice_jobs.h"
#include "game/slime/slime_core.h"
#include "game/slime/slime_jobs.h"
#include "tests/game/slime/slime_test_support.h"

namespace Blobmesh {
namespace {

using engine::Vector2;
using engine::Vector3;

template <class A, class B>
bool BitwiseEqual(const A& a, const B& b) {
  const auto x = std::as_bytes(std::span(a));
  const auto y = std::as_bytes(std::span(b));
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size()) == 0;
}

// Random fingers going down, dragging, resting and lifting over a sheet of about 24,000 vertices
// (well above the size below which the jobs run on the calling thread).
void Drive(SlimeCore& slime, uint32_t seed, int frames) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> px(-13.0f, 13.0f);
  std::uniform_real_distribution<float> step(-0.4f, 0.4f);
  std::uniform_real_distribution<float> dt(0.0f, 0.12f);
  std::vector<Vector2> fingers(4);
  std::vector<bool> down(4, false);
  for (int frame = 0; frame < frames; ++frame) {
    for (int f = 0; f < 4; ++f) {
      const int roll = static_cast<int>(rng() % 10);
      if (!down[f] && roll < 3) {
        fingers[f] = {px(rng), px(rng)};
        slime.OnPointerDown(f, fingers[f]);
        down[f] = true;
      } else if (down[f] && roll == 0) {
        slime.OnPointerUp(f);
        down[f] = false;
      } else if (down[f] && roll < 7) {
        fingers[f] += Vector2(step(rng), step(rng));
        slime.OnDrag(f, fingers[f]);
      }
    }
    if (frame == frames / 2) slime.ToggleRegenerateOverTime();
    slime.Step(dt(rng), {26.0f, 26.0f});
  }
}

TEST(SlimeParallelJobs, MatchTheSingleThreadedRunBitwise) {
  engine::Log::SetConsole(false);
  for (uint32_t seed : {1u, 7u, 2024u}) {
    SlimeCore parallel;
    SlimeCore single;
    single.SetJobMode(JobMode::SingleThreaded);
    for (SlimeCore* s : {&parallel, &single}) {
      s->Enable();
      ASSERT_EQ(s->RebuildMesh(true, {26.0f, 26.0f}), SlimeCore::RebuildOutcome::Rebuilt);
    }
    ASSERT_GT(parallel.VertexCount(), 20000);
    Drive(parallel, seed, 90);
    Drive(single, seed, 90);
    EXPECT_TRUE(BitwiseEqual(parallel.Vertices(), single.Vertices())) << seed;
    EXPECT_TRUE(BitwiseEqual(parallel.TargetPositions(), single.TargetPositions())) << seed;
    EXPECT_TRUE(BitwiseEqual(parallel.Elasticities(), single.Elasticities())) << seed;
    EXPECT_TRUE(BitwiseEqual(parallel.TriangleNormals(), single.TriangleNormals())) << seed;
    // The run did deform the sheet.
    float deepest = 0;
    for (const VertexData& v : single.Vertices()) deepest = std::max(deepest, v.position.z);
    EXPECT_GT(deepest, 0.1f) << seed;
  }
}

// The faster jobs on a rebuilt lattice (four vertices, cells or triangles at a time, the input and
// process jobs in one pass, the sine through a polynomial) must give exactly what the plain
// per-element jobs give. Sheets of several shapes: tiny ones with no inner vertex or a single one,
// rows not a multiple of four long, and one big enough to run on the worker threads; fingers that
// rest on vertices (distance 0), sit on the drag radius, drag fast and slow, with regeneration on
// and off, and writes into the arrays between frames.
struct LatticeCase {
  Vector2 view;
  uint32_t seed;
};

class SlimeLatticeJobs : public ::testing::TestWithParam<LatticeCase> {};

void Compare(const LatticeCase& c, bool wideLanes);

TEST_P(SlimeLatticeJobs, MatchThePlainJobsBitwise) {
  engine::Log::SetConsole(false);
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "AVX2 where available" : "SSE2");
    Compare(GetParam(), wide);
  }
}

void Compare(const LatticeCase& c, bool wideLanes) {
  SlimeCore fast;
  fast.SetWideLanes(wideLanes);
  SlimeCore plain;
  plain.SetLatticeJobs(false);
  plain.SetJobMode(JobMode::SingleThreaded);
  for (SlimeCore* s : {&fast, &plain}) {
    s->Enable();
    ASSERT_EQ(s->RebuildMesh(true, c.view), SlimeCore::RebuildOutcome::Rebuilt);
  }
  std::mt19937 rng(c.seed);
  const float halfW = c.view.x / 2 + 0.5f;
  const float halfH = c.view.y / 2 + 0.5f;
  std::uniform_real_distribution<float> px(-halfW, halfW);
  std::uniform_real_distribution<float> py(-halfH, halfH);
  std::uniform_real_distribution<float> step(-0.6f, 0.6f);
  std::uniform_real_distribution<float> dt(0.0f, 0.15f);
  std::vector<Vector2> fingers(5);
  std::vector<bool> down(5, false);
  const auto rest = plain.OriginalPositions();
  for (int frame = 0; frame < 120; ++frame) {
    for (int f = 0; f < 5; ++f) {
      const int roll = static_cast<int>(rng() % 12);
      if (!down[f] && roll < 3) {
        fingers[f] = {px(rng), py(rng)};
        if (roll == 0) {
          // Exactly on a vertex's rest point, or exactly the drag radius to the right of one.
          const Vector3 r = rest[rng() % rest.size()];
          fingers[f] = rng() % 2 ? Vector2(r.x, r.y) : Vector2(r.x + 2.46f, r.y);
        }
        for (SlimeCore* s : {&fast, &plain}) s->OnPointerDown(f, fingers[f]);
        down[f] = true;
      } else if (down[f] && roll == 0) {
        for (SlimeCore* s : {&fast, &plain}) s->OnPointerUp(f);
        down[f] = false;
      } else if (down[f] && roll < 8) {
        fingers[f] += Vector2(step(rng), step(rng)) * (roll == 1 ? 4.0f : 1.0f);
        for (SlimeCore* s : {&fast, &plain}) s->OnDrag(f, fingers[f]);
      }
    }
    if (frame == 60 || frame == 90) {
      for (SlimeCore* s : {&fast, &plain}) s->ToggleRegenerateOverTime();
    }
    if (frame % 17 == 5) {
      // Other code may write into the mutable arrays between frames; the next step must not keep
      // anything computed from the values overwritten.
      const size_t v = rng() % rest.size();
      for (SlimeCore* s : {&fast, &plain}) {
        s->Vertices()[v].normal = Vector3(1, 2, 3);
        s->Vertices()[v].position.z += 0.25f;
        s->TargetPositions()[v].x -= 0.125f;
        s->Elasticities()[v] = 0.5f;
      }
    }
    const float step_dt = dt(rng);
    for (SlimeCore* s : {&fast, &plain}) s->Step(step_dt, c.view);
    ASSERT_TRUE(BitwiseEqual(fast.Vertices(), plain.Vertices())) << frame;
    ASSERT_TRUE(BitwiseEqual(fast.TargetPositions(), plain.TargetPositions())) << frame;
    ASSERT_TRUE(BitwiseEqual(fast.Elasticities(), plain.Elasticities())) << frame;
    ASSERT_TRUE(BitwiseEqual(fast.TriangleNormals(), plain.TriangleNormals())) << frame;
  }
  // The run did deform the sheet and tilt its normals.
  float deepest = 0;
  int tilted = 0;
  for (const VertexData& v : plain.Vertices()) {
    deepest = std::max(deepest, v.position.z);
    tilted += v.normal.z > -0.999f ? 1 : 0;
  }
  if (plain.XSize() > 1 && plain.YSize() > 1) {
    EXPECT_GT(deepest, 0.1f);
    EXPECT_GT(tilted, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SlimeLatticeJobs,
    ::testing::Values(LatticeCase{{5.625f, 10.0f}, 1},   // the default sheet: 34 × 66 cells
                      LatticeCase{{5.625f, 10.0f}, 2},
                      LatticeCase{{-0.61f, -0.64f}, 3},  // 1 × 1 cells: rim only
                      LatticeCase{{-0.42f, -0.44f}, 4},  // 2 × 2 cells: one inner vertex
                      LatticeCase{{0.3f, 0.1f}, 5},      // rows shorter than a group of four
                      LatticeCase{{1.0f, 2.0f}, 6},
                      LatticeCase{{3.17f, 1.3f}, 7},
                      LatticeCase{{-0.8f, 3.0f}, 8},     // no cells across: no triangles
                      LatticeCase{{26.0f, 26.0f}, 9}));  // about 24,000 vertices, on the workers

// The normal jobs compute blocks of four elements at a time; they must give what one element at a
// time gives, also for degenerate triangles and zero sums, and for ranges that do not divide by 4.
TEST(SlimeNormalJobs, RangesMatchSingleElementsBitwise) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<VertexData> vertices(700);
  for (VertexData& v : vertices) v.position = {u(rng), u(rng), u(rng) * 0.01f};
  vertices[1].position = vertices[0].position;  // a triangle with two equal corners
  vertices[2].position = {1e-22f, 0, 0};         // a cross product too small to normalise
  std::vector<int> triangles(3 * 1000);
  for (int& t : triangles) t = static_cast<int>(rng() % vertices.size());
  triangles[0] = 0, triangles[1] = 1, triangles[2] = 5;
  triangles[3] = 3, triangles[4] = 3, triangles[5] = 3;
  triangles[6] = 4, triangles[7] = 2, triangles[8] = 4;
  // A zero normal past the end, and one more element the vertex job may read as padding.
  std::vector<Vector3> byElement(1002), byRange(1002);
  const TriangleNormalsJob one{byElement, triangles, vertices};
  const TriangleNormalsJob many{byRange, triangles, vertices};
  for (int k = 0; k < 1000; ++k) one.Execute(k);
  many.ExecuteRange(0, 3);
  many.ExecuteRange(3, 1000);
  EXPECT_TRUE(BitwiseEqual(byElement, byRange));
  EXPECT_EQ(byElement[1], Vector3(0, 0, 0));

  std::vector<int> slots(6 * vertices.size());
  for (int& s : slots) s = static_cast<int>(rng() % 1001);
  for (int s = 0; s < 6; ++s) slots[6 * 10 + s] = 1000;  // all slots empty: normal (0, 0, 0)
  std::vector<VertexData> a = vertices, b = vertices;
  const VertexNormalsJob oneV{a, byElement, slots};
  const VertexNormalsJob manyV{b, byElement, slots};
  for (int i = 0; i < static_cast<int>(a.size()); ++i) oneV.Execute(i);
  manyV.ExecuteRange(0, 5);
  manyV.ExecuteRange(5, static_cast<int>(b.size()));
  EXPECT_TRUE(BitwiseEqual(a, b));
  EXPECT_EQ(a[10].normal, Vector3(0, 0, 0));
}

// Each normal is its vector divided by the vector's length, component by component: the face
// normal c / |c| of the cross product c, and the vertex normal the sum of its slots divided by the
// sum's length. Multiplying by the reciprocal of the length instead differs in the last place for
// many of these vectors, and the check counts that it does.
TEST(SlimeNormalJobs, DivideEachComponentByTheLength) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<VertexData> vertices(300);
  for (VertexData& v : vertices) v.position = {u(rng), u(rng), u(rng)};
  constexpr int kTriangles = 200;
  std::vector<int> triangles(3 * kTriangles);
  for (int& t : triangles) t = static_cast<int>(rng() % vertices.size());
  std::vector<Vector3> byElement(kTriangles + 2), byRange(kTriangles + 2);
  const TriangleNormalsJob one{byElement, triangles, vertices};
  const TriangleNormalsJob many{byRange, triangles, vertices};
  for (int k = 0; k < kTriangles; ++k) one.Execute(k);
  many.ExecuteRange(0, kTriangles);

  int reciprocalDiffers = 0;
  const auto divided = [&reciprocalDiffers](Vector3 c) {
    const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    const Vector3 quotient(c.x / length, c.y / length, c.z / length);
    const float inverse = 1.0f / length;
    if (!(Vector3(c.x * inverse, c.y * inverse, c.z * inverse) == quotient)) ++reciprocalDiffers;
    return quotient;
  };
  for (int k = 0; k < kTriangles; ++k) {
    const Vector3 a = vertices[triangles[3 * k]].position;
    const Vector3 b = vertices[triangles[3 * k + 1]].position;
    const Vector3 c = vertices[triangles[3 * k + 2]].position;
    const Vector3 ab = b - a, ac = c - a;
    const Vector3 cross(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
    if (!(engine::Vector3::Dot(cross, cross) > kMinNormalFloat)) continue;
    const Vector3 expected = divided(cross);
    ASSERT_TRUE(BitwiseEqual(std::span(&expected, 1), std::span(&byElement[k], 1))) << k;
    ASSERT_TRUE(BitwiseEqual(std::span(&expected, 1), std::span(&byRange[k], 1))) << k;
  }
  EXPECT_GT(reciprocalDiffers, 10);

  reciprocalDiffers = 0;
  std::vector<int> slots(6 * vertices.size());
  for (int& slot : slots) slot = static_cast<int>(rng() % kTriangles);
  std::vector<VertexData> a = vertices, b = vertices;
  const VertexNormalsJob oneV{a, byElement, slots};
  const VertexNormalsJob manyV{b, byElement, slots};
  for (int i = 0; i < static_cast<int>(a.size()); ++i) oneV.Execute(i);
  manyV.ExecuteRange(0, static_cast<int>(b.size()));
  for (size_t i = 0; i < a.size(); ++i) {
    Vector3 sum;
    for (int s = 0; s < 6; ++s) sum = sum + byElement[static_cast<size_t>(slots[6 * i + s])];
    if (!(engine::Vector3::Dot(sum, sum) > kMinNormalFloat)) continue;
    const Vector3 expected = divided(sum);
    ASSERT_TRUE(BitwiseEqual(std::span(&expected, 1), std::span(&a[i].normal, 1))) << i;
    ASSERT_TRUE(BitwiseEqual(std::span(&expected, 1), std::span(&b[i].normal, 1))) << i;
  }
  EXPECT_GT(reciprocalDiffers, 10);
}

TEST(DecorationParallelJob, MatchesTheSingleThreadedRunBitwise) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<VertexData> vertices(9000);
  for (VertexData& v : vertices) {
    v.position = {u(rng) * 5, u(rng) * 5, u(rng)};
    v.normal = Vector3(u(rng), u(rng), u(rng)).Normalized();
    v.uv0.z = (u(rng) + 1) / 2;
  }
  vertices[3].normal = {};            // zero normal: rotation kept
  vertices[4].normal = {0, 1, 0};     // parallel to the up hint
  std::vector<DecorationData> datas(8000);
  for (DecorationData& d : datas) {
    d.vertexIndex = static_cast<int>(rng() % vertices.size());
    d.rotation = {u(rng) * 180, u(rng) * 180, u(rng) * 180};
  }
  datas[0].vertexIndex = 3;
  datas[1].vertexIndex = 4;
  std::vector<DecorationParticle> a(datas.size());
  std::vector<DecorationParticle> b(datas.size());
  for (auto* out : {&a, &b}) {
    const UpdateParticles job{.particles = *out, .vertices = vertices, .decorationData = datas,
                              .normalOffset = 0.2f, .pressOffset = 0.1f, .size = 0.3f};
    JobRunner runner;
    runner.SetMode(out == &a ? JobMode::Parallel : JobMode::SingleThreaded);
    runner.Run(job, static_cast<int>(out->size()), kJobBatchSize, kMinParallelBatchesHeavy);
  }
  EXPECT_TRUE(BitwiseEqual(a, b));
}

}  // namespace
}  // namespace Blobmesh
