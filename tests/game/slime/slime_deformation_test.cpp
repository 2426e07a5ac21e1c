#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/slime/slime_core.h"
#include "game/slime/slime_jobs.h"
#include "tests/game/slime/slime_test_support.h"

namespace Blobmesh {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::FakeSound;
using testing::kDefaultView;

// The default sheet, with a finger put exactly on an inner vertex.
class SlimeDeformationTest : public testing::QuietLog {
 protected:
  void SetUp() override {
    QuietLog::SetUp();
    slime.Enable();
    ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
    center = 33 * 35 + 17;  // an inner vertex near the middle
  }
  Vector2 RestXY(int v) const { return Vector2(slime.OriginalPositions()[v]); }
  // The inner vertex nearest to `distance` from the centre vertex, and its real distance.
  int VertexAtDistance(float distance, float& actual) const {
    int best = -1;
    float bestGap = 1e9f;
    for (int v = 0; v < slime.VertexCount(); ++v) {
      if (slime.Locks()[v] == 0.0f) continue;
      float d = Vector2::Distance(RestXY(v), RestXY(center));
      if (std::fabs(d - distance) < bestGap) bestGap = std::fabs(d - distance), best = v, actual = d;
    }
    return best;
  }
  SlimeCore slime;
  int center = 0;
};

TEST_F(SlimeDeformationTest, RestingFingerDentsAtOnceThenSinksTowardsFullDepth) {
  slime.SetRegenerateOverTime(false);  // isolate the sinking from the drift back
  slime.OnPointerDown(0, RestXY(center));
  slime.Step(0.0f, kDefaultView);
  const float inner = 0.66f / 0.99f * 1.9f;
  EXPECT_NEAR(slime.TargetPositions()[center].z, inner, 1e-5f);
  EXPECT_NEAR(inner, 1.2667f, 1e-4f);

  // Then each frame closes 3 × dt of the remaining gap to 1.9.
  const float dt = 1.0f / 60.0f;
  float gap = 1.9f - slime.TargetPositions()[center].z;
  for (int frame = 0; frame < 30; ++frame) {
    slime.Step(dt, kDefaultView);
    const float newGap = 1.9f - slime.TargetPositions()[center].z;
    ASSERT_NEAR(newGap, gap * (1.0f - 3.0f * dt), 1e-5f) << frame;
    gap = newGap;
  }
  // The finger does not move: nothing is dragged sideways.
  EXPECT_EQ(Vector2(slime.TargetPositions()[center]), RestXY(center));
}

TEST_F(SlimeDeformationTest, PressProfileByDistance) {
  float between = 0;
  float outside = 0;
  const int ring = VertexAtDistance(0.8f, between);
  const int far = VertexAtDistance(1.1f, outside);
  ASSERT_GT(between, 0.66f);
  ASSERT_LT(between, 0.99f);
  ASSERT_GT(outside, 0.99f);
  slime.SetRegenerateOverTime(false);
  slime.OnPointerDown(0, RestXY(center));
  slime.Step(0.0f, kDefaultView);
  // Between the radii nothing happens at once ...
  EXPECT_EQ(slime.TargetPositions()[ring].z, 0.0f);
  const float dt = 0.1f;
  slime.Step(dt, kDefaultView);
  // ... then it sinks by 3 × dt of its outer-profile depth.
  const float t = between / 0.99f;
  const float outer = (1.0f - t * t * t * (t * (6 * t - 15) + 10)) * 1.9f;
  EXPECT_NEAR(slime.TargetPositions()[ring].z, outer * 3.0f * dt, 1e-5f);
  EXPECT_EQ(slime.TargetPositions()[far].z, 0.0f);
}

TEST_F(SlimeDeformationTest, PressAmountInUvIsClampedToOne) {
  slime.SetPressForce(1000.0f);  // overshoots the full depth
  slime.SetUpdateSpeed(60.0f);
  slime.OnPointerDown(0, RestXY(center));
  for (int frame = 0; frame < 5; ++frame) slime.Step(1.0f / 60.0f, kDefaultView);
  EXPECT_GE(slime.Vertices()[center].position.z, 1.9f);
  EXPECT_EQ(slime.Vertices()[center].uv0.z, 1.0f);
  EXPECT_EQ(slime.Vertices()[0].uv0.z, 0.0f);  // a far corner stays untouched
}

// Two fingers over one vertex act in the order they went down: the second measures its distance
// from where the first one's drag left the vertex, and presses with the elasticity the first left.
// Finger A rests on the vertex's rest point after a move of (0.3, 0.4); finger B lies at (1.1, 0.4)
// from it after a move of (-0.2, 0). Worked by hand with the defaults, dt = 0.1, regeneration off:
// A first: A drags the vertex by its full move to (0.3, 0.4), spending 0.5 / 1.89 of the
// elasticity, and dents it to 1.2667, then sinks it 0.3 of the way on to 1.9 (1.4567); B, now 0.8
// away, drags it by (-0.2, 0) x 0.7354 x EaseOut10(0.8 / 2.46), and its outer profile there is far
// shallower than the dent. B first: B, 1.17 away, is beyond the press radius and drags the vertex a
// little; A then finds it just off its centre.
TEST_F(SlimeDeformationTest, TwoFingersActInTheOrderTheyWentDown) {
  struct Finger {
    int id;
    Vector2 end, move;
  };
  const Finger a{1, {0, 0}, {0.3f, 0.4f}};
  const Finger b{2, {1.1f, 0.4f}, {-0.2f, 0}};
  struct OrderCase {
    Finger first, second;
    Vector3 target;  // relative to the rest point
    float elasticity;
  };
  const OrderCase cases[] = {
      {a, b, {0.2248223f, 0.4f, 1.4566667f}, 0.6956732f},
      {b, a, {0.2139260f, 0.3706416f, 1.4482972f}, 0.7209750f},
  };
  slime.SetRegenerateOverTime(false);
  for (const OrderCase& c : cases) {
    ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
    const Vector2 rest = RestXY(center);
    for (const Finger& f : {c.first, c.second}) {
      slime.OnPointerDown(f.id, rest + f.end - f.move);
      slime.OnDrag(f.id, rest + f.end);
    }
    slime.Step(0.1f, kDefaultView);
    const Vector3 moved = slime.TargetPositions()[center] - Vector3(rest);
    EXPECT_NEAR(moved.x, c.target.x, 1e-5f) << c.first.id;
    EXPECT_NEAR(moved.y, c.target.y, 1e-5f) << c.first.id;
    EXPECT_NEAR(moved.z, c.target.z, 1e-5f) << c.first.id;
    EXPECT_NEAR(slime.Elasticities()[center], c.elasticity, 1e-5f) << c.first.id;
    slime.OnPointerUp(a.id);
    slime.OnPointerUp(b.id);
  }
}

// At Scaling 2 the press radii, the press depth, the drag radius and the drag elasticity distance
// double; the press force and the drag force do not. One sheet, a finger resting on an inner vertex
// near the middle, then a finger dragging it by (0.1, 0); each row is one quantity and its value.
TEST_F(SlimeDeformationTest, ScalingScalesDistancesAndTheDepthButNotTheForces) {
  slime.SetScaling(2.0f);
  slime.SetRegenerateOverTime(false);
  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  const auto innerVertexNear = [this](Vector2 point, float distance, float& actual) {
    int best = -1;
    float gap = 1e9f;
    for (int v = 0; v < slime.VertexCount(); ++v) {
      const float d = Vector2::Distance(RestXY(v), point);
      if (slime.Locks()[v] != 0.0f && std::fabs(d - distance) < gap) gap = std::fabs(d - distance), best = v, actual = d;
    }
    return best;
  };
  float unused = 0;
  const int middle = innerVertexNear({0, 0}, 0.0f, unused);
  const Vector2 finger = RestXY(middle);
  float ringDistance = 0;
  float farDistance = 0;
  const int ring = innerVertexNear(finger, 1.6f, ringDistance);    // between 2 x 0.66 and 2 x 0.99
  const int far = innerVertexNear(finger, 3.5f, farDistance);      // beyond 2.46, within 2 x 2.46
  ASSERT_GT(ringDistance, 2 * 0.66f);
  ASSERT_LT(ringDistance, 2 * 0.99f);
  ASSERT_GT(farDistance, 2.46f + 0.2f);
  ASSERT_LT(farDistance, 2 * 2.46f - 0.2f);

  slime.OnPointerDown(0, finger);
  slime.Step(0.0f, kDefaultView);
  const float dentAtOnce = slime.TargetPositions()[middle].z;
  const float ringAtOnce = slime.TargetPositions()[ring].z;
  slime.Step(0.1f, kDefaultView);
  const float dentAfter = slime.TargetPositions()[middle].z;
  const float ringAfter = slime.TargetPositions()[ring].z;
  slime.OnPointerUp(0);

  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  const Vector2 move(0.1f, 0);
  slime.OnPointerDown(0, finger - move);
  slime.OnDrag(0, finger);
  slime.Step(0.0f, kDefaultView);
  const float dragged = slime.TargetPositions()[middle].x - finger.x;
  const float farDragged = slime.TargetPositions()[far].x - RestXY(far).x;

  const float t = ringDistance / (2 * 0.99f);
  const float ringProfile = (1 - t * t * t * (t * (6 * t - 15) + 10)) * 2 * 1.9f;
  struct Row {
    const char* what;
    float measured;
    float expected;
  };
  const Row rows[] = {
      {"dent at once: 0.66 / 0.99 of twice the depth", dentAtOnce, 0.66f / 0.99f * 3.8f},
      {"no dent at once between the doubled radii", ringAtOnce, 0.0f},
      {"sinking by press force x dt of the gap", dentAfter, dentAtOnce + (3.8f - dentAtOnce) * 3 * 0.1f},
      {"the ring sinks towards the doubled profile", ringAfter, ringProfile * 3 * 0.1f},
      {"drag by the move x drag force", dragged, 0.1f},
      {"elasticity spent over twice the distance", slime.Elasticities()[middle], 1.0f - 0.1f / (2 * 1.89f)},
      {"drag reaches twice the radius", farDragged, 0.1f * InputModifyMeshDataJob::EaseOut10(farDistance / (2 * 2.46f))},
  };
  for (const Row& row : rows) EXPECT_NEAR(row.measured, row.expected, 1e-5f) << row.what;
  EXPECT_GT(farDragged, 0.01f);
}

// Positions follow their targets by the fraction dt x UpdateSpeed of the gap each frame, unclamped:
// above 1 a vertex overshoots, at 2 it swings between the two sides for ever, above 2 the swing
// grows.
TEST_F(SlimeDeformationTest, PositionsOvershootWhenDtTimesUpdateSpeedExceedsOne) {
  struct OvershootCase {
    float factor;     // dt x UpdateSpeed
    float first, second;  // position.z after one and two frames, towards a target at 1
  };
  const OvershootCase cases[] = {
      {0.5f, 0.5f, 0.75f}, {1.0f, 1.0f, 1.0f}, {1.5f, 1.5f, 0.75f}, {2.0f, 2.0f, 0.0f}, {2.5f, 2.5f, -1.25f},
  };
  slime.SetRegenerateOverTime(false);  // the target stays where it is put
  for (const OvershootCase& c : cases) {
    ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
    slime.TargetPositions()[center].z = 1.0f;
    const float dt = c.factor / slime.UpdateSpeed();
    slime.Step(dt, kDefaultView);
    EXPECT_NEAR(slime.Vertices()[center].position.z, c.first, 1e-6f) << c.factor;
    slime.Step(dt, kDefaultView);
    EXPECT_NEAR(slime.Vertices()[center].position.z, c.second, 1e-6f) << c.factor;
    EXPECT_EQ(slime.TargetPositions()[center].z, 1.0f) << c.factor;
  }
}

TEST(SlimeCurves, EndPointsAreExact) {
  EXPECT_EQ(InputModifyMeshDataJob::EaseOut10(0.0f), 1.0f);
  EXPECT_EQ(InputModifyMeshDataJob::EaseOut10(1.0f), 0.0f);
  EXPECT_EQ(InputModifyMeshDataJob::SmootherStep10(0.0f), 1.0f);
  EXPECT_EQ(InputModifyMeshDataJob::SmootherStep10(1.0f), 0.0f);
  EXPECT_NEAR(InputModifyMeshDataJob::SmootherStep10(0.5f), 0.5f, 1e-7f);
}

// One free vertex at the origin and one moving finger, run through the input job directly.
struct DragCase {
  Vector2 finger;
  Vector2 expectedMove;
  float expectedElasticity;
};

TEST(SlimeInputJob, DragFollowsTheCurveAndSpendsElasticity) {
  const float e0 = 0.5f;
  const Vector2 delta(0.3f, -0.4f);  // length 0.5
  const DragCase cases[] = {
      // Under the finger: delta × elasticity × drag force; elasticity drops by |move| / 1.89.
      {{0, 0}, delta * e0 * 2.0f, e0 - 0.5f * e0 * 2.0f / 1.89f},
      // Exactly at the drag radius: the curve is 0.
      {{2.46f, 0}, {0, 0}, e0},
      // Beyond it: not dragged.
      {{2.47f, 0}, {0, 0}, e0},
  };
  for (const DragCase& c : cases) {
    Vector3 target{};
    float elasticity = e0;
    const PointerData pointer{1, c.finger, c.finger - delta, delta};
    const Vector3 rest{};
    const float lock = 1.0f;
    const InputModifyMeshDataJob job{
        .targetPositions = {&target, 1},
        .elasticities = {&elasticity, 1},
        .inputDataList = {&pointer, 1},
        .originalPositions = {&rest, 1},
        .locks = {&lock, 1},
        .deltaTime = 0.0f,
        .pressForce = 3.0f,
        .pressDepth = 1.9f,
        .pressRadiusMin = 0.66f,
        .pressRadiusMax = 0.99f,
        .dragForce = 2.0f,
        .dragRadius = 2.46f,
        .dragElasticityDistance = 1.89f,
    };
    job.Execute(0);
    EXPECT_NEAR(target.x, c.expectedMove.x, 1e-6f) << c.finger;
    EXPECT_NEAR(target.y, c.expectedMove.y, 1e-6f) << c.finger;
    EXPECT_NEAR(elasticity, c.expectedElasticity, 1e-6f) << c.finger;
  }
}

TEST(SlimeInputJob, ZeroRadiiAndDepthNeverProduceNaN) {
  Vector3 target{};
  float elasticity = 1.0f;
  const PointerData pointer{1, {0, 0}, {-0.1f, 0}, {0.1f, 0}};
  const Vector3 rest{};
  const float lock = 1.0f;
  const InputModifyMeshDataJob job{
      .targetPositions = {&target, 1},
      .elasticities = {&elasticity, 1},
      .inputDataList = {&pointer, 1},
      .originalPositions = {&rest, 1},
      .locks = {&lock, 1},
      .deltaTime = 0.1f,
      .pressForce = 3.0f,
      .pressDepth = 1.0f,
      .dragForce = 1.0f,
      .dragElasticityDistance = 1.0f,
  };
  job.Execute(0);
  EXPECT_FALSE(std::isnan(target.x) || std::isnan(target.y) || std::isnan(target.z));
  VertexData vertex{};
  const ProcessMeshDataJob process{
      .vertices = {&vertex, 1},
      .targetPositions = {&target, 1},
      .elasticities = {&elasticity, 1},
      .originalPositions = {&rest, 1},
      .deltaTime = 0.1f,
      .regenSpeed = 0.3f,
      .updateSpeed = 10.0f,
      .pressDepth = 0.0f,
  };
  process.Execute(0);
  EXPECT_FALSE(std::isnan(vertex.uv0.z));
}

TEST_F(SlimeDeformationTest, RimVerticesNeverMove) {
  // Press and drag across the bottom-left corner for a while.
  slime.OnPointerDown(0, RestXY(0));
  for (int frame = 0; frame < 30; ++frame) {
    slime.OnDrag(0, RestXY(0) + Vector2(0.05f * frame, 0.03f * frame));
    slime.Step(1.0f / 30.0f, kDefaultView);
  }
  int moved = 0;
  for (int v = 0; v < slime.VertexCount(); ++v) {
    const Vector3 rest = slime.OriginalPositions()[v];
    if (slime.Locks()[v] == 0.0f) {
      ASSERT_EQ(slime.Vertices()[v].position, rest) << v;
      ASSERT_EQ(slime.TargetPositions()[v], rest) << v;
    } else if (slime.Vertices()[v].position != rest) {
      ++moved;
    }
  }
  EXPECT_GT(moved, 10);  // the inner vertices near the corner did move
}

TEST_F(SlimeDeformationTest, RegenerationKeepsAbout74PercentAfterOneSecond) {
  slime.TargetPositions()[center] += Vector3(0.2f, -0.1f, 1.0f);
  for (int frame = 0; frame < 60; ++frame) slime.Step(1.0f / 60.0f, kDefaultView);
  const Vector3 offset = slime.TargetPositions()[center] - slime.OriginalPositions()[center];
  const float kept = std::pow(0.995f, 60.0f);
  EXPECT_NEAR(kept, 0.74f, 0.001f);
  EXPECT_NEAR(offset.z, kept, 1e-4f);
  EXPECT_NEAR(offset.x, 0.2f * kept, 1e-4f);
  EXPECT_NEAR(offset.y, -0.1f * kept, 1e-4f);
}

TEST_F(SlimeDeformationTest, FreezingKeepsShapeAndSpentElasticityUntilToggledBack) {
  slime.TargetPositions()[center].z = 1.0f;
  slime.Elasticities()[center] = 0.2f;
  slime.ToggleRegenerateOverTime();
  EXPECT_FALSE(slime.RegenerateOverTime());
  for (int frame = 0; frame < 120; ++frame) slime.Step(1.0f / 60.0f, kDefaultView);
  EXPECT_EQ(slime.TargetPositions()[center].z, 1.0f);
  EXPECT_EQ(slime.Elasticities()[center], 0.2f);
  // The vertex still settles onto its target.
  EXPECT_NEAR(slime.Vertices()[center].position.z, 1.0f, 1e-5f);

  slime.ToggleRegenerateOverTime();
  EXPECT_TRUE(slime.RegenerateOverTime());
  slime.Step(0.1f, kDefaultView);
  EXPECT_NEAR(slime.TargetPositions()[center].z, 1.0f - 0.03f, 1e-6f);
  EXPECT_NEAR(slime.Elasticities()[center], 0.23f, 1e-6f);
}

TEST_F(SlimeDeformationTest, DeltaIsTheLastDragOfTheFrame) {
  slime.OnPointerDown(4, {0, 0});
  slime.UpdatePointerDeltas();
  EXPECT_EQ(slime.Pointers()[0].delta, Vector2(0, 0));
  slime.OnDrag(4, {1, 0});
  slime.OnDrag(4, {1.5f, 0.5f});
  slime.UpdatePointerDeltas();
  EXPECT_EQ(slime.Pointers()[0].delta, Vector2(0.5f, 0.5f));
  slime.UpdatePointerDeltas();  // no drag since: still
  EXPECT_EQ(slime.Pointers()[0].delta, Vector2(0, 0));
}

TEST_F(SlimeDeformationTest, PointerRecordsAndTheTouchSound) {
  FakeSound touch;
  slime.SetTouchSound(&touch);
  slime.OnPointerDown(1, {0, 0});
  slime.OnPointerDown(2, {1, 1});
  EXPECT_EQ(touch.plays, 2);
  // The same id again without a pointer up: replaced in place, no sound.
  slime.OnPointerDown(1, {2, 2});
  ASSERT_EQ(slime.Pointers().size(), 2u);
  EXPECT_EQ(slime.Pointers()[0].pointerId, 1);
  EXPECT_EQ(slime.Pointers()[0].position, Vector2(2, 2));
  EXPECT_EQ(touch.plays, 2);
  // Unknown ids: a drag is ignored, a pointer up removes nothing but still stops the sound.
  slime.OnDrag(9, {5, 5});
  slime.OnPointerUp(9);
  EXPECT_EQ(slime.Pointers().size(), 2u);
  EXPECT_EQ(touch.stops, 1);
  // Lifting one of two fingers stops the touch sound; the other stays down.
  touch.Play();
  slime.OnPointerUp(1);
  EXPECT_FALSE(touch.playing);
  ASSERT_EQ(slime.Pointers().size(), 1u);
  EXPECT_EQ(slime.Pointers()[0].pointerId, 2);
}

TEST_F(SlimeDeformationTest, ContinuousSoundIsPreparedPausedAtZero) {
  FakeSound loop;
  slime.SetContinuousSound(&loop);
  slime.PrepareContinuousSound();
  EXPECT_TRUE(loop.loop);
  EXPECT_EQ(loop.volume, 0.0f);
  EXPECT_EQ(loop.plays, 1);
  EXPECT_TRUE(loop.paused);
}

struct VolumeCase {
  float dt;
  float minSeconds, maxSeconds;  // time to reach 0.999 while dragging
};

TEST_F(SlimeDeformationTest, ContinuousVolumeFollowsTheDrag) {
  const VolumeCase cases[] = {{1.0f / 30.0f, 0.55f, 0.65f}, {1.0f / 60.0f, 0.58f, 0.68f}, {0.1f, 0.1f, 0.1f},
                              {0.25f, 0.25f, 0.25f}};
  for (const VolumeCase& c : cases) {
    FakeSound loop;
    slime.Disable();
    slime.Enable();
    ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
    slime.SetContinuousSound(&loop);
    slime.PrepareContinuousSound();
    slime.OnPointerDown(0, {0, 0});
    float seconds = 0;
    int frames = 0;
    while (loop.volume < 0.999f && frames < 1000) {
      slime.OnDrag(0, {0.01f * static_cast<float>(frames + 1), 0});
      slime.Step(c.dt, kDefaultView);
      seconds += c.dt;
      ++frames;
      ASSERT_TRUE(loop.playing);
    }
    EXPECT_GE(seconds, c.minSeconds - 1e-4f) << c.dt;
    EXPECT_LE(seconds, c.maxSeconds + 1e-4f) << c.dt;
    // The finger rests: the volume falls the same way, and the loop pauses only at exactly 0.
    const float before = loop.volume;
    slime.Step(c.dt, kDefaultView);
    slime.Step(c.dt, kDefaultView);
    const float k = std::min(1.0f, c.dt * 10.0f);
    EXPECT_NEAR(loop.volume, before * (1 - k) * (1 - k), 1e-6f);
    EXPECT_EQ(loop.playing, loop.volume > 0.0f) << c.dt;
    slime.OnPointerUp(0);
    slime.Step(0.1f, kDefaultView);
    EXPECT_EQ(loop.volume, 0.0f);
    EXPECT_FALSE(loop.playing);
    EXPECT_TRUE(loop.paused);
  }
  slime.SetContinuousSound(nullptr);
}

TEST_F(SlimeDeformationTest, AutomaticRebuildRunsInTheStep) {
  slime.SetAutoGenerateMesh(true);
  slime.TargetPositions()[center].z = 0.5f;
  EXPECT_EQ(slime.Step(0.0f, kDefaultView), SlimeCore::RebuildOutcome::Unchanged);
  EXPECT_EQ(slime.TargetPositions()[center].z, 0.5f);
  slime.SetScaling(1.5f);
  EXPECT_EQ(slime.Step(0.0f, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  EXPECT_EQ(slime.PreviousScaling(), 1.5f);
}

}  // namespace
}  // namespace Blobmesh
