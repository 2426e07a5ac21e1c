/*
 * Exercises delayed calls and shakes of a TweenManager by feeding Update hand-made time steps, the
 * scaled delta first and the unscaled one second. The call tests count how often a callback ran in
 * a fixture counter. The shake tests go through Run, which plays one complete shake and returns
 * its offsets from the start value for the tests to compare. Steps of 0.25 s are exact in binary
 * floating point, so their sums meet delays and leg ends without drift.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

struct CallTest : ::testing::Test {
  TweenManager tweens;
  int calls = 0;
};

TEST_F(CallTest, DelayedCallRunsOnceAfterItsDelay) {
  Tween t = tweens.DelayedCall(1.0f, [&] { ++calls; });
  // Three steps make 0.75 s, short of the delay; the fourth reaches exactly 1 s and must fire in
  // that same pass.
  for (int i = 0; i < 3; ++i) tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(calls, 0);
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(calls, 1);
  for (int i = 0; i < 8; ++i) tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(CallTest, UnscaledDelayedCallRunsWhileTimeStandsStill) {
  tweens.DelayedCall(0.5f, [&] { ++calls; }).SetUpdate(true);
  tweens.DelayedCall(0.5f, [&] { calls += 10; });
  // One second passes unscaled and none scaled. The second call adds 10, so a wrong total shows
  // which one ran: 11 means both, 10 the scaled one alone.
  for (int i = 0; i < 4; ++i) tweens.Update(0.0f, 0.25f);
  EXPECT_EQ(calls, 1);
}

TEST_F(CallTest, DelayedCallKilledByIdNeverRuns) {
  tweens.DelayedCall(0.5f, [&] { ++calls; }).SetId("clear flag");
  tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(tweens.KillId("clear flag"), 1);
  for (int i = 0; i < 4; ++i) tweens.Update(0.25f, 0.25f);
  EXPECT_EQ(calls, 0);
}

// Shake of a scale of (1, 2, 3): 1.25 s at vibrato 3 is four swing points and five legs of 0.25 s,
// so stepping by 0.25 lands on each point.
class ShakeTest : public ::testing::Test {
 protected:
  // Uses a new manager with its own seed and puts scale back to base, so two runs with equal
  // arguments can be compared exactly. The first four offsets are swings, the fifth is the return
  // to the start.
  std::vector<Vector3> Run(uint64_t seed, Vector3 strength, float randomness, bool fadeOut) {
    TweenManager tweens;
    tweens.SetRandomSeed(seed);
    scale = base;
    tweens.Shake([this] { return scale; }, [this](Vector3 v) { scale = v; }, 1.25f, strength, 3, randomness, fadeOut);
    std::vector<Vector3> offsets;
    for (int i = 0; i < 5; ++i) {
      tweens.Update(0.25f, 0.25f);
      offsets.push_back(scale - base);
    }
    EXPECT_EQ(tweens.ActiveCount(), 0);
    return offsets;
  }
  static float Length(Vector3 v) { return std::sqrt(Vector3::Dot(v, v)); }

  const Vector3 base{1, 2, 3};
  Vector3 scale{};
};

TEST_F(ShakeTest, RepeatsForASeedAndEndsExactlyOnTheStartValue) {
  const auto a = Run(42, Vector3{0.2f, 0.2f, 0.2f}, 90.0f, false);
  EXPECT_EQ(a, Run(42, Vector3{0.2f, 0.2f, 0.2f}, 90.0f, false));
  EXPECT_NE(a, Run(43, Vector3{0.2f, 0.2f, 0.2f}, 90.0f, false));
  EXPECT_EQ(scale, base);  // the last step is the start value itself, not start + a tiny offset
}

TEST_F(ShakeTest, SwingsStayWithinTheStrengthOfEachAxis) {
  const Vector3 strength{0.5f, 0.0f, 0.1f};
  for (uint64_t seed = 1; seed < 20; ++seed) {
    for (Vector3 o : Run(seed, strength, 180.0f, false)) {
      EXPECT_LE(std::fabs(o.x), 0.5f + 1e-6f);
      // Exact, unlike the other axes: with strength 0 nothing may be added to y, whatever the
      // seed.
      EXPECT_EQ(o.y, 0.0f);
      EXPECT_LE(std::fabs(o.z), 0.1f + 1e-6f);
    }
  }
}

TEST_F(ShakeTest, NoRandomnessSwingsBackAndForthOnOneLine) {
  const auto o = Run(7, Vector3{0.2f, 0.2f, 0.2f}, 0.0f, false);
  // 0.2 on three axes gives a swing 0.2 long, not the 0.35 of a vector (0.2, 0.2, 0.2).
  EXPECT_NEAR(Length(o[0]), 0.2f, 1e-5f);
  // Stops before o[4], which is the return to the start and mirrors nothing.
  for (int i = 1; i < 4; ++i) {
    EXPECT_NEAR(o[i].x, -o[i - 1].x, 1e-6f);
    EXPECT_NEAR(o[i].y, -o[i - 1].y, 1e-6f);
    EXPECT_NEAR(o[i].z, -o[i - 1].z, 1e-6f);
  }
}

TEST_F(ShakeTest, FadeOutShrinksEverySwing) {
  const auto faded = Run(9, Vector3{0.4f, 0.4f, 0.4f}, 90.0f, true);
  // The fade is linear over the four swings: 0.4 times 4/4, 3/4, 2/4 and 1/4.
  EXPECT_NEAR(Length(faded[0]), 0.4f, 1e-5f);
  EXPECT_NEAR(Length(faded[1]), 0.3f, 1e-5f);
  EXPECT_NEAR(Length(faded[2]), 0.2f, 1e-5f);
  EXPECT_NEAR(Length(faded[3]), 0.1f, 1e-5f);
  const auto even = Run(9, Vector3{0.4f, 0.4f, 0.4f}, 90.0f, false);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Length(even[i]), 0.4f, 1e-5f);
}

}  // namespace
}  // namespace engine
