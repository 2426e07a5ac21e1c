/*
 * Checks the seeded random generator and the GUID maker. Random keeps one state for the whole
 * program, so nearly every test seeds it first, which also makes its draws repeat from run to run.
 * The tests look at bounds, spread, repeatability and use from several threads, then at the form
 * and uniqueness of GUIDs.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/uuid.h"

namespace engine {
namespace {

// Mixes the integer, float and unit draws in a fixed order, so comparing two results covers all
// three kinds. Each call reseeds, so earlier draws have no influence.
std::vector<float> Draw(uint32_t seed) {
  Random::InitState(seed);
  std::vector<float> values;
  for (int i = 0; i < 32; ++i) {
    values.push_back(static_cast<float>(Random::Range(0, 1000)));
    values.push_back(Random::Range(-5.0f, 5.0f));
    values.push_back(Random::Value());
  }
  return values;
}

TEST(RandomTest, SameSeedRepeatsTheSequenceAndAnotherSeedDoesNot) {
  const std::vector<float> first = Draw(1234);
  EXPECT_EQ(first, Draw(1234));
  EXPECT_NE(first, Draw(1235));
}

struct IntCase {
  int min;
  int maxExclusive;
  int expectLo;  // every result lies in [expectLo, expectHi]
  int expectHi;
};

// The upper bound is excluded unless the range is empty or reversed, in which case min comes back.
// From INT_MIN to INT_MAX the span is 4294967295, too large for an int.
TEST(RandomTest, IntegerRangeStaysInsideItsBounds) {
  const IntCase cases[] = {
      {0, 1, 0, 0},                          // a single value
      {5, 5, 5, 5},                          // empty range gives min
      {3, 1, 3, 3},                          // reversed range gives min
      {-2, 2, -2, 1},                        // across zero, max excluded
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},  // the widest span does not overflow
      {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
  };
  Random::InitState(7);
  for (const IntCase& c : cases) {
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.maxExclusive);
      ASSERT_GE(v, c.expectLo) << c.min << ".." << c.maxExclusive;
      ASSERT_LE(v, c.expectHi) << c.min << ".." << c.maxExclusive;
    }
  }
}

TEST(RandomTest, IntegerRangeReachesEveryValueEvenly) {
  Random::InitState(99);
  std::array<int, 4> counts{};
  constexpr int kDraws = 40000;
  // Subtracting 10 maps 10 to 13 onto slots 0 to 3; at() throws on a stray value instead of
  // writing outside the array.
  for (int i = 0; i < kDraws; ++i) ++counts.at(static_cast<size_t>(Random::Range(10, 14) - 10));
  // Each value is expected 10000 times, give or take 1000.
  for (int count : counts) EXPECT_NEAR(count, kDraws / 4, kDraws / 40);
}

struct FloatCase {
  float min;
  float max;
};

TEST(RandomTest, FloatRangeIncludesBothEndsAndNothingOutside) {
  const FloatCase cases[] = {
      {1.0f, 1.0f}, {0.0f, 1.0f}, {2.0f, 1.0f}, {-3.5f, -3.25f}, {-FLT_MAX, FLT_MAX}, {0.0f, FLT_MIN},
  };
  Random::InitState(3);
  for (const FloatCase& c : cases) {
    // Reversed bounds are valid for floats and cover the same interval, so {2, 1} must give values
    // from 1 to 2.
    const float lo = std::min(c.min, c.max);
    const float hi = std::max(c.min, c.max);
    for (int i = 0; i < 2000; ++i) {
      const float v = Random::Range(c.min, c.max);
      // The span from -FLT_MAX to FLT_MAX overflows a float, so computing max - min directly would
      // give infinity.
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, lo) << c.min << ".." << c.max;
      ASSERT_LE(v, hi) << c.min << ".." << c.max;
    }
  }
  EXPECT_EQ(Random::Range(2.0f, NAN), 2.0f) << "a NaN bound gives min, not NaN";
}

TEST(RandomTest, ValueCoversTheUnitInterval) {
  Random::InitState(5);
  // Both start at the opposite end, so the draws have to pull them apart.
  float lo = 1.0f;
  float hi = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

TEST(RandomTest, DrawsFromManyThreadsAtOnce) {
  Random::InitState(11);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, and the main thread reads them after the joins, so no
  // lock is needed.
  std::array<bool, 4> ok{};
  for (size_t t = 0; t < ok.size(); ++t) {
    threads.emplace_back([&ok, t] {
      bool good = true;
      for (int i = 0; i < 5000; ++i) {
        const int v = Random::Range(0, 10);
        const float f = Random::Value();
        good = good && v >= 0 && v < 10 && f >= 0.0f && f <= 1.0f;
      }
      ok[t] = good;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (bool good : ok) EXPECT_TRUE(good);
}

TEST(GuidTest, IsLowerCaseVersion4TextAndUnique) {
  // The fixed 4 is the UUID version, and 8, 9, a or b in the fourth group marks the standard
  // variant.
  const std::regex format("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = NewGuid();
    ASSERT_TRUE(std::regex_match(id, format)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(GuidTest, SeedingTheGameRandomDoesNotRepeatGuids) {
  Random::InitState(1);
  const std::string a = NewGuid();
  Random::InitState(1);
  // The seed is the same before both calls, so GUIDs drawn from the game's generator would come
  // out equal here.
  EXPECT_NE(a, NewGuid());
}

}  // namespace
}  // namespace engine
