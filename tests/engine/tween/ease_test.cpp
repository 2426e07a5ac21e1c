/*
 * Pins the easing curves down from several sides: exact end points, hand-computed samples, the
 * symmetry of the in-out forms, the depth of the back overshoot, and the names. The checks that
 * must hold for the whole enum walk it through `AllEases`, so an added ease is picked up there
 * without an edit. The sample table and the in-out list are written out by hand and need their own
 * entries for a new ease.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine {
namespace {

// Builds the list by casting 0 to kEaseCount - 1, which relies on the enumerators being contiguous
// from zero. A gap or an explicit value in the enum would make this yield values that have no
// name.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int i = 0; i < kEaseCount; ++i) all.push_back(static_cast<Ease>(i));
  return all;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
  for (Ease e : AllEases()) {
    SCOPED_TRACE(std::string(ToString(e)));
    // Compared exactly, because a tween has to land on its end value. Some raw formulas miss it:
    // 2^(10t - 10), the usual InExpo, gives 1/1024 at t = 0 and not 0.
    EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
    // Outside the range the ends hold too (a tween never asks, but a caller might).
    EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f);
  }
}

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Values worked out by hand from the closed forms (not from this implementation).
TEST(EaseTest, NamedEasesAtQuarterPoints) {
  // Examples of the working: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InBounce mirrors
  // OutBounce, so at 0.25 it is 1 - OutBounce(0.75) = 1 - 0.97265625 = 0.02734375. InOutBounce at
  // 0.25 is half of InBounce(0.5), 0.234375 / 2 = 0.1171875.
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},          {Ease::Linear, 0.75f, 0.75f},
      {Ease::InSine, 0.25f, 0.0761205f},     {Ease::OutSine, 0.25f, 0.3826834f},
      {Ease::InOutSine, 0.25f, 0.1464466f},  {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::OutQuad, 0.5f, 0.75f},          {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},      {Ease::InCubic, 0.25f, 0.015625f},
      {Ease::OutCubic, 0.25f, 0.578125f},    {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},    {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},       {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},       {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},  {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::InExpo, 0.25f, 0.0055243f},     {Ease::OutExpo, 0.25f, 0.8232233f},
      {Ease::InOutExpo, 0.25f, 0.015625f},   {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InCirc, 0.5f, 0.1339746f},      {Ease::OutCirc, 0.25f, 0.6614378f},
      {Ease::InOutCirc, 0.25f, 0.0669873f},  {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::InElastic, 0.25f, -0.0055243f}, {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutElastic, 0.25f, 0.9116117f}, {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},     {Ease::InBack, 0.25f, -0.0641366f},
      {Ease::OutBack, 0.5f, 1.0876975f},     {Ease::OutBack, 0.75f, 1.0641366f},
      {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 0.25f, 0.47265625f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.75f, 0.97265625f}, {Ease::InBounce, 0.25f, 0.02734375f},
      {Ease::InBounce, 0.5f, 0.234375f},     {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InOutBounce, 0.75f, 0.8828125f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.ease)) + " at " + std::to_string(c.t));
    // The tolerance leaves room for the table's seven decimals and for float rounding.
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 2e-6f);
  }
}

TEST(EaseTest, InOutEasesAreSymmetric) {
  const Ease inOut[] = {Ease::InOutSine, Ease::InOutQuad,    Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                        Ease::InOutExpo, Ease::InOutCirc,    Ease::InOutBack,  Ease::InOutBounce,
                        Ease::InOutElastic};
  for (Ease e : inOut) {
    SCOPED_TRACE(std::string(ToString(e)));
    // Point symmetry about (0.5, 0.5) means f(t) + f(1 - t) = 1; InOutQuad at 0.25 gives 0.125 +
    // 0.875. The tolerance is wider than in the table test because two evaluations and the
    // rounding of 1 - t add up.
    for (float t : {0.1f, 0.25f, 0.4f}) EXPECT_NEAR(EvaluateEase(e, t) + EvaluateEase(e, 1.0f - t), 1.0f, 1e-5f);
  }
}

TEST(EaseTest, BackOvershootsByAboutTenPercentAndFollowsItsParameter) {
  float lowest = 1.0f;
  float highest = 0.0f;
  // Samples 1001 points, both ends included. The InBack dip lies near t = 0.42 and the OutBack
  // peak near 0.58, and the curve is flat there, so a step of 0.001 comes well within 1e-4 of the
  // true extremes.
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    lowest = std::min(lowest, EvaluateEase(Ease::InBack, t));
    highest = std::max(highest, EvaluateEase(Ease::OutBack, t));
  }
  // The classic overshoot 1.70158 is the one that dips to -0.1 and peaks at 1.1.
  EXPECT_NEAR(lowest, -0.1f, 1e-4f);
  EXPECT_NEAR(highest, 1.1f, 1e-4f);
  // No overshoot at all gives a plain cubic.
  EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
}

TEST(EaseTest, NamesAreDistinctAndDefaultIsOutQuad) {
  std::set<std::string> names;
  // The set drops duplicates, so its size reaches kEaseCount only if no two eases share a name.
  // Two eases that both fell back to "Unknown" would be caught as well.
  for (Ease e : AllEases()) names.insert(std::string(ToString(e)));
  EXPECT_EQ(names.size(), static_cast<size_t>(kEaseCount));
  EXPECT_EQ(ToString(kDefaultEase), "OutQuad");
  // 200 has to stay outside the named range for this to test the fallback.
  EXPECT_EQ(ToString(static_cast<Ease>(200)), "Unknown");
}

}  // namespace
}  // namespace engine
