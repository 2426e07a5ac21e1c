#include "engine/base/random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>

namespace engine {
namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937_64 engine{std::random_device{}()};
};

Generator& Global() {
  static Generator generator;
  return generator;
}

uint64_t Next() {
  Generator& g = Global();
  std::lock_guard lock(g.mutex);
  return g.engine();
}

// Uniform in [0, span) for span >= 1, by rejection so that no value is favoured.
uint64_t Below(uint64_t span) {
  const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
  for (;;) {
    const uint64_t x = Next();
    if (x < limit) return x % span;
  }
}

}  // namespace

void Random::InitState(uint32_t seed) {
  Generator& g = Global();
  std::lock_guard lock(g.mutex);
  g.engine.seed(seed);
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The span of two ints always fits in 64 bits, also for INT_MIN .. INT_MAX.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly, and every step is representable.
  constexpr uint32_t kMax = (1u << 24) - 1;
  return static_cast<float>(Next() >> 40) / static_cast<float>(kMax);
}

float Random::Range(float min, float maxInclusive) {
  if (std::isnan(min) || std::isnan(maxInclusive)) return min;
  const double t = Value();
  // A blend of the two ends in double: no overflow even for the widest float ranges.
  const double v = static_cast<double>(min) * (1.0 - t) + static_cast<double>(maxInclusive) * t;
  const double lo = std::min<double>(min, maxInclusive);
  const double hi = std::max<double>(min, maxInclusive);
  return static_cast<float>(std::clamp(v, lo, hi));
}

}  // namespace engine
