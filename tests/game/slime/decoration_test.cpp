#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "game/slime/decoration_core.h"
#include "game/slime/decoration_jobs.h"
#include "game/slime/slime_core.h"
#include "tests/game/slime/slime_test_support.h"

namespace Blobmesh {
namespace {

using engine::Quaternion;
using engine::Vector3;

DecorationInfo Kind(float fill, float normalOffset = 0.2f, float pressOffset = 0.1f, float scale = 0.5f) {
  DecorationInfo info;
  info.fill = fill;
  info.normalOffset = normalOffset;
  info.pressOffset = pressOffset;
  info.scale = scale;
  info.minRotation = {0, 0, -180};
  info.maxRotation = {0, 0, 180};
  return info;
}

std::vector<int> Counts(const DecorationSpawnerCore& spawner) {
  std::vector<int> counts;
  for (int k = 0; k < spawner.KindCount(); ++k) counts.push_back(spawner.MaxParticles(k));
  return counts;
}

class DecorationTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Random::InitState(1234); }
  DecorationSpawnerCore spawner;
};

TEST_F(DecorationTest, HalfFillOnTheDefaultSheetChooses1172DistinctVertices) {
  spawner.SetDecorationInfos({Kind(0.5f)});
  ASSERT_TRUE(spawner.RebuildIfNeeded(false, 2345));
  const std::vector<int>& chosen = spawner.RandomIndices();
  ASSERT_EQ(chosen.size(), 1172u);  // 1172.5 rounds to even
  EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), 1172u);
  EXPECT_LT(*std::max_element(chosen.begin(), chosen.end()), 2345);
  EXPECT_EQ(Counts(spawner), std::vector<int>{1172});
  EXPECT_EQ(spawner.VisibleCount(0), 1172);
  spawner.SetFill(0.25f);
  EXPECT_EQ(spawner.VisibleCount(0), 293);
  // Each decoration sits on the chosen vertex of its place, with a rotation inside the bounds.
  auto datas = spawner.DecorationDatas(0);
  for (size_t i = 0; i < datas.size(); ++i) {
    ASSERT_EQ(datas[i].vertexIndex, chosen[i]);
    ASSERT_EQ(datas[i].rotation.x, 0.0f);
    ASSERT_GE(datas[i].rotation.z, -180.0f);
    ASSERT_LE(datas[i].rotation.z, 180.0f);
  }
}

// Vertex count, kind fills, and the decorations each kind gets.
struct ShareCase {
  int vertices;
  std::vector<float> fills;
  std::vector<int> counts;
};

TEST_F(DecorationTest, ChosenVerticesAreSharedByFill) {
  const ShareCase cases[] = {
      {1000, {1.0f, 0.5f}, {667, 333}},        // the largest fill sets the total
      {1000, {0.5f, 1.0f}, {333, 667}},
      {3, {1.0f, 1.0f}, {2, 1}},               // 1.5 and 1.5 round to 2: the second gets what is left
      {2, {1.0f, 1.0f, 1.0f}, {1, 1, 0}},      // down to none
      {1, {1.0f, 1.0f}, {0, 0}},               // 0.5 rounds to 0 for both
      {1000, {0.0f, 0.0f}, {0, 0}},            // no fill: nothing at all
      {1000, {-0.5f, 0.3f}, {0, 300}},         // negative fills count as 0
      {1000, {2.0f}, {1000}},                  // fills above 1 count as 1
      {0, {1.0f}, {0}},
  };
  for (const ShareCase& c : cases) {
    DecorationSpawnerCore s;
    std::vector<DecorationInfo> kinds;
    for (float f : c.fills) kinds.push_back(Kind(f));
    s.SetDecorationInfos(kinds);
    ASSERT_TRUE(s.RebuildIfNeeded(false, c.vertices));
    EXPECT_EQ(Counts(s), c.counts) << c.vertices;
    // The kinds take the chosen vertices in order, each vertex once.
    int next = 0;
    for (int k = 0; k < s.KindCount(); ++k)
      for (const DecorationData& d : s.DecorationDatas(k)) ASSERT_EQ(d.vertexIndex, s.RandomIndices()[next++]);
  }
}

TEST_F(DecorationTest, FillShowsItsShareOfThePlacedDecorations) {
  spawner.SetDecorationInfos({Kind(1.0f)});
  ASSERT_TRUE(spawner.RebuildIfNeeded(false, 1000));
  const struct {
    float fill;
    int visible;
  } cases[] = {{0.08f, 80}, {1.0f, 1000}, {0.0f, 0}, {0.0005f, 0}, {0.0015f, 2}, {1.5f, 1000}, {-1.0f, 0}};
  for (const auto& c : cases) {
    spawner.SetFill(c.fill);
    EXPECT_EQ(spawner.VisibleCount(0), c.visible) << c.fill;
    // A changed count makes the particle array again; an unchanged one leaves it.
    spawner.PrepareParticleArray(0);
    EXPECT_EQ(static_cast<int>(spawner.ParticleArray(0).size()), c.visible);
    EXPECT_FALSE(spawner.PrepareParticleArray(0));
    // Fill never rebuilds.
    EXPECT_FALSE(spawner.RebuildIfNeeded(false, 1000));
  }
}

TEST_F(DecorationTest, RebuildsOnlyWhenKindsOrTheCountChange) {
  spawner.SetDecorationInfos({Kind(0.5f)});
  // Before the slime has vertices: the kinds are taken, no decoration yet.
  EXPECT_TRUE(spawner.RebuildIfNeeded(false, 0));
  EXPECT_TRUE(spawner.RandomIndices().empty());
  EXPECT_FALSE(spawner.RebuildIfNeeded(false, 0));
  // The first frame with vertices.
  EXPECT_TRUE(spawner.RebuildIfNeeded(false, 2345));
  EXPECT_FALSE(spawner.RebuildIfNeeded(false, 2345));
  EXPECT_TRUE(spawner.RebuildIfNeeded(true, 2345));
  EXPECT_TRUE(spawner.RebuildIfNeeded(false, 2000));

  // A rotation bound moved by less than 1e-5 is the same kind; more is a new kind.
  spawner.DecorationInfos()[0].maxRotation.z += 5e-6f;
  EXPECT_FALSE(spawner.RebuildIfNeeded(false, 2000));
  spawner.DecorationInfos()[0].maxRotation.z += 1e-3f;
  EXPECT_TRUE(spawner.RebuildIfNeeded(false, 2000));
  spawner.DecorationInfos()[0].normalOffset = 0.25f;
  EXPECT_TRUE(spawner.RebuildIfNeeded(false, 2000));
  spawner.DecorationInfos().push_back(Kind(0.1f));
  EXPECT_TRUE(spawner.RebuildIfNeeded(false, 2000));
  EXPECT_EQ(Counts(spawner), (std::vector<int>{833, 167}));
  spawner.SetScale(3.0f);
  EXPECT_FALSE(spawner.RebuildIfNeeded(false, 2000));
}

TEST_F(DecorationTest, AGrownSlimeWithTheSameTotalKeepsItsDecorations) {
  spawner.SetDecorationInfos({Kind(0.001f)});
  ASSERT_TRUE(spawner.RebuildIfNeeded(false, 2345));  // 2.345 decorations: 2
  const std::vector<int> chosen = spawner.RandomIndices();
  EXPECT_FALSE(spawner.RebuildIfNeeded(false, 2400));  // 2.4: still 2, and all still fit
  EXPECT_EQ(spawner.RandomIndices(), chosen);
}

TEST(DecorationInfoTest, EqualityToleratesOnlyTinyRotationChanges) {
  DecorationInfo a = Kind(0.5f);
  DecorationInfo b = a;
  b.minRotation.x += 5e-6f;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.ExactlyEquals(b));
  b.minRotation.x += 1e-4f;
  EXPECT_TRUE(a != b);
  DecorationInfo c = a;
  c.fill = 0.5000001f;
  EXPECT_TRUE(a != c);
  EXPECT_EQ(a.Hash(), DecorationInfo(a).Hash());
}

TEST_F(DecorationTest, ChoosesAgainWhenTheSlimeShrinksUnderTheChosenVertices) {
  // Fill 0.5: 5 vertices give 2 decorations (2.5 to even), and so do 4. Find a draw that uses
  // vertex 4, which a 4-vertex slime no longer has.
  spawner.SetDecorationInfos({Kind(0.5f)});
  bool found = false;
  for (int attempt = 0; attempt < 100 && !found; ++attempt) {
    spawner.RebuildIfNeeded(true, 5);
    const auto& chosen = spawner.RandomIndices();
    found = std::find(chosen.begin(), chosen.end(), 4) != chosen.end();
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(spawner.PrepareParticleArray(0));
  // The slime shrank but the spawner has not checked yet: the job must not read past the array.
  std::vector<VertexData> four(4);
  spawner.UpdateParticlesOf(0, four);
  EXPECT_TRUE(spawner.RebuildIfNeeded(false, 4));
  ASSERT_EQ(spawner.RandomIndices().size(), 2u);
  for (int v : spawner.RandomIndices()) EXPECT_LT(v, 4);
}

TEST_F(DecorationTest, ChoiceMatchesDrawingFromAnOrderedPool) {
  // The reference: a pool of vertex numbers in order, entry r taken out each time.
  spawner.SetDecorationInfos({Kind(0.7f)});
  engine::Random::InitState(77);
  ASSERT_TRUE(spawner.RebuildIfNeeded(false, 500));
  engine::Random::InitState(77);
  std::vector<int> pool(500);
  for (int i = 0; i < 500; ++i) pool[i] = i;
  std::vector<int> expected;
  for (int k = 0; k < 350; ++k) {
    const int r = engine::Random::Range(0, static_cast<int>(pool.size()));
    expected.push_back(pool[r]);
    pool.erase(pool.begin() + r);
  }
  EXPECT_EQ(spawner.RandomIndices(), expected);
}

// A flat sheet's vertex, facing the camera: normal (0, 0, -1).
class DecorationPlacementTest : public DecorationTest {
 protected:
  void SetUp() override {
    DecorationTest::SetUp();
    vertices.resize(4);
    for (int i = 0; i < 4; ++i) {
      vertices[i].position = {static_cast<float>(i), 1.0f, 0.25f};
      vertices[i].normal = {0, 0, -1};
    }
    vertices[1].uv0.z = 1.0f;  // fully pressed
    vertices[2].uv0.z = 0.5f;
    vertices[3].normal = {};
    spawner.SetDecorationInfos({Kind(1.0f, 0.2f, 0.1f, 0.5f)});
    spawner.SetScale(2.0f);
    ASSERT_TRUE(spawner.RebuildIfNeeded(false, 4));
    ASSERT_TRUE(spawner.PrepareParticleArray(0));
    for (DecorationParticle& p : spawner.ParticleArray(0)) p.rotation3D = {1, 2, 3};
    spawner.UpdateParticlesOf(0, vertices);
  }
  const DecorationParticle& On(int vertex) {
    auto datas = spawner.DecorationDatas(0);
    for (size_t i = 0; i < datas.size(); ++i)
      if (datas[i].vertexIndex == vertex) return spawner.ParticleArray(0)[i];
    throw std::runtime_error("vertex not decorated");
  }
  std::vector<VertexData> vertices;
};

TEST_F(DecorationPlacementTest, SitsOutAlongTheNormalAndSinksWhenPressed) {
  // Offsets scale with the spawner's scale: 0.2 × 2 out, 0.1 × 2 back in when fully pressed.
  EXPECT_NEAR(On(0).position.z, 0.25f - 0.4f, 1e-6f);
  EXPECT_NEAR(On(1).position.z, 0.25f - 0.4f + 0.2f, 1e-6f);
  EXPECT_NEAR(On(2).position.z, 0.25f - 0.4f + 0.1f, 1e-6f);
  EXPECT_EQ(On(1).position.x, 1.0f);
  EXPECT_EQ(On(1).position.y, 1.0f);
  for (const DecorationParticle& p : spawner.ParticleArray(0)) EXPECT_EQ(p.startSize, 1.0f);
}

TEST_F(DecorationPlacementTest, FacesAlongTheNormalWithItsOwnTwist) {
  auto datas = spawner.DecorationDatas(0);
  for (size_t i = 0; i < datas.size(); ++i) {
    const DecorationParticle& p = spawner.ParticleArray(0)[i];
    if (datas[i].vertexIndex == 3) {
      // A zero normal leaves the rotation as it was.
      EXPECT_EQ(p.rotation3D, Vector3(1, 2, 3));
      continue;
    }
    const Quaternion q = Quaternion::Euler(p.rotation3D);
    const Vector3 forward = q * Vector3::Forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-5f);
    // The z twist turns the decoration about the normal: its right axis is the look rotation's
    // right axis turned by the drawn angle.
    const float twist = datas[i].rotation.z * engine::kDeg2Rad;
    const Vector3 right = q * Vector3::Right();
    // The look rotation onto (0, 0, -1) is half a turn about y: right becomes (-1, 0, 0).
    EXPECT_NEAR(right.x, -std::cos(twist), 1e-4f);
    EXPECT_NEAR(right.y, std::sin(twist), 1e-4f);
  }
}

TEST(DecorationRotation, LookRotationSafeGivesNoRotationWhenDegenerate) {
  const Vector3 degenerate[] = {{0, 0, 0}, {0, 1, 0}, {0, -3, 0}};
  for (Vector3 f : degenerate) EXPECT_EQ(LookRotationSafe(f, Vector3::Up()), Quaternion::Identity()) << f;
  EXPECT_EQ(LookRotationSafe({0, 0, 1}, {0, 0, 0}), Quaternion::Identity());
  const Vector3 f = Vector3(0.3f, -0.5f, 0.8f).Normalized();
  const Vector3 turned = LookRotationSafe(f, Vector3::Up()) * Vector3::Forward();
  EXPECT_NEAR((turned - f).Magnitude(), 0.0f, 1e-5f);
}

TEST(DecorationRotation, EulerAnglesRebuildTheSameRotation) {
  const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30},   {-45, 170, -100}, {89.5f, 10, 20},
                           {-89.5f, 5, 5}, {90, 30, 40},  {-90, 30, 40},    {0, 180, 0}};
  for (Vector3 e : cases) {
    const Quaternion q = Quaternion::Euler(e);
    const Vector3 angles = EulerDegreesFromQuaternion(q);
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(angles)), 0.05f) << e << " -> " << angles;
    for (float a : {angles.x, angles.y, angles.z}) {
      EXPECT_GE(a, -180.0f);
      EXPECT_LE(a, 180.0f);
    }
  }
  // Away from gimbal lock the angles come back as given.
  const Vector3 back = EulerDegreesFromQuaternion(Quaternion::Euler(10, 20, 30));
  EXPECT_NEAR(back.x, 10, 1e-3f);
  EXPECT_NEAR(back.y, 20, 1e-3f);
  EXPECT_NEAR(back.z, 30, 1e-3f);
  // At gimbal lock the y angle is 0 and the pitch is ±90.
  const Vector3 locked = EulerDegreesFromQuaternion(Quaternion::Euler(90, 30, 40));
  EXPECT_NEAR(locked.x, 90, 1e-2f);
  EXPECT_EQ(locked.y, 0.0f);
  // Half a turn about y.
  const Vector3 half = EulerDegreesFromQuaternion(Quaternion(0, 1, 0, 0));
  EXPECT_EQ(half.x, 0.0f);
  EXPECT_NEAR(half.y, 180.0f, 1e-3f);
  EXPECT_EQ(half.z, 0.0f);
}

}  // namespace
}  // namespace Blobmesh
