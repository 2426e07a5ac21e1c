// The engine's random numbers: one seedable generator shared by the whole program.
//
// Thread safety: there is a single generator behind a lock, so every thread draws from the same
// sequence. After InitState(seed) the sequence of values drawn is the same on every run; when
// several threads draw at once, which thread gets which value depends on their order.
// Until InitState is called the generator is seeded from the system's entropy source.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  // Restarts the generator at a known state.
  static void InitState(uint32_t seed);

  // A uniform integer in [min, maxExclusive). When maxExclusive <= min the result is min.
  static int Range(int min, int maxExclusive);

  // A uniform float between min and maxInclusive, both ends included. The bounds may be given in
  // either order; a NaN bound gives min.
  static float Range(float min, float maxInclusive);

  // A uniform float in [0, 1], both ends included (24-bit resolution).
  static float Value();
};

}  // namespace engine
