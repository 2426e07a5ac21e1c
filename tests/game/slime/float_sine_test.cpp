// The polynomial sine of the drag curve must round to exactly the float that the library's double
// sin rounds to, for every argument, on one lane, on four and on eight.
// SineRoundedToFloat is instantiated for Lanes8 here (see lanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/slime/float_sine.h"
#include "game/slime/lanes.h"

namespace Blobmesh {
namespace {

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Reference(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

#if defined(__SSE2__)
void Sine4(const float* in, float* out) { Lanes4::Store(out, SineRoundedToFloat<Lanes4>(Lanes4::Load(in))); }
void Sine8(const float* in, float* out) {
  OnLanes8([in, out](auto lanes) {
    using L = decltype(lanes);
    L::Store(out, SineRoundedToFloat<L>(L::Load(in)));
  });
}
#endif

// Checks `xs` one by one, in groups of four and (where the processor has AVX2) of eight; returns
// the number of mismatches.
int Mismatches(const std::vector<float>& xs) {
  int bad = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    if (Bits(SineRoundedToFloat(xs[i])) != Bits(Reference(xs[i]))) {
      if (++bad < 5) ADD_FAILURE() << std::hexfloat << xs[i];
    }
  }
#if defined(__SSE2__)
  for (size_t i = 0; i + 4 <= xs.size(); i += 4) {
    float out[4];
    Sine4(&xs[i], out);
    for (int l = 0; l < 4; ++l) {
      if (Bits(out[l]) != Bits(Reference(xs[i + l]))) {
        if (++bad < 5) ADD_FAILURE() << "four lanes: " << std::hexfloat << xs[i + l];
      }
    }
  }
  if (ProcessorHasAvx2()) {
    for (size_t i = 0; i + 8 <= xs.size(); i += 8) {
      float out[8];
      Sine8(&xs[i], out);
      for (int l = 0; l < 8; ++l) {
        if (Bits(out[l]) != Bits(Reference(xs[i + l]))) {
          if (++bad < 5) ADD_FAILURE() << "eight lanes: " << std::hexfloat << xs[i + l];
        }
      }
    }
  }
#endif
  return bad;
}

// Every 997th float between 2^-102 and 2.1 (beyond the fast path's range at both ends), both signs,
// and every 97th from 2^-11 on, where the drag curve's angles lie.
TEST(FloatSine, MatchesTheLibrarySineRoundedToFloat) {
  std::vector<float> xs;
  for (uint32_t u = Bits(0x1p-102f); u < Bits(2.1f); u += u < Bits(0x1p-11f) ? 997 : 97) {
    const float x = std::bit_cast<float>(u);
    xs.push_back(x);
    xs.push_back(-x);
  }
  EXPECT_EQ(Mismatches(xs), 0);
}

// Arguments at the ends and where the polynomial lands next to a point halfway between two floats
// (so the library's sin decides), mixed with ordinary ones in the same group of four.
TEST(FloatSine, EdgesAndNearTiesTakeTheLibraryPath) {
  const std::vector<float> xs = {
      0.0f, -0.0f, 1e-30f, -1e-8f, 0x1p-10f, -0x1p-10f, 0x1.fffffep-11f, 1.5707964f,
      -1.5707964f, 2.0f, -2.5f, 100.0f, -0x1.ad543cp-7f, -0x1.0ca1d4p-5f, -0x1.9eab2ep-4f, -0x1.47c316p-2f,
      0.5f, -0x1.0ca1d4p-5f, -0.75f, -0x1.47c316p-2f, -0.3f, -0x1.9eab2ep-4f, -1.0f, -0.0f,
  };
  for (float x : {-0x1.ad543cp-7f, -0x1.0ca1d4p-5f, -0x1.9eab2ep-4f, -0x1.47c316p-2f}) {
    EXPECT_TRUE(float_sine::NearFloatMidpoint(float_sine::Polynomial(static_cast<double>(x)))) << x;
  }
  EXPECT_EQ(Mismatches(xs), 0);
}

}  // namespace
}  // namespace Blobmesh
