// The sine of a float, taken in double precision and rounded to float:
// exactly static_cast<float>(std::sin(static_cast<double>(x))), at a fraction of its cost.
//
// Why the result is the same bit for bit: the odd Taylor polynomial of degree 21 below differs from
// the true sine by less than 2^-48 relative for |x| <= 2 (the truncation error is below 2^-51, the
// rounding of its evaluation a few units in the last place), and the library's sin is within
// one unit in the last place. Both double values therefore lie within 2^-47 of each other, and they
// round to the same float unless a float rounding boundary (a midpoint between two floats) lies
// between them. Whenever the polynomial's value is within kTieMargin units in the last place
// (2^-40 relative) of such a midpoint, the library's sin is called instead; otherwise no midpoint
// can lie in between. Arguments of magnitude below 2^-100 or above 2 also go to the library (below,
// the result could fall outside the normal floats, where the midpoint test above does not hold).
// About one call in 30,000 of the drag curve takes the slow path. (An exhaustive run over every
// float of magnitude 2^-102 to 2.1, both signs, on one, four and eight lanes, finds no mismatch.)
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace Blobmesh {

namespace float_sine {

// (-1)^k / (2k + 1)!, k = 0 .. 10.
inline constexpr double kCoefficients[11] = {
    1.0,
    -1.0 / 6.0,
    1.0 / 120.0,
    -1.0 / 5040.0,
    1.0 / 362880.0,
    -1.0 / 39916800.0,
    1.0 / 6227020800.0,
    -1.0 / 1307674368000.0,
    1.0 / 355687428096000.0,
    -1.0 / 121645100408832000.0,
    1.0 / 51090942171709440000.0,
};

// Arguments outside [kSmallest, kLargest] in magnitude take the library's sin.
inline constexpr double kSmallest = 0x1p-100;
inline constexpr double kLargest = 2.0;

// A double rounds to float by its low 29 mantissa bits; 0x10000000 there is a midpoint.
inline constexpr uint32_t kLowBitsMask = 0x1FFFFFFF;
inline constexpr uint32_t kMidpoint = 0x10000000;
inline constexpr uint32_t kTieMargin = 1u << 13;

// x times the polynomial in u = x^2, evaluated in Estrin's order (pairs, then pairs of pairs) so
// that the chain of dependent steps is four deep instead of ten.
inline double Polynomial(double x) {
  const double* c = kCoefficients;
  const double u = x * x;
  const double u2 = u * u;
  const double u4 = u2 * u2;
  const double u8 = u4 * u4;
  const double b0 = (c[0] + c[1] * u) + (c[2] + c[3] * u) * u2;
  const double b1 = (c[4] + c[5] * u) + (c[6] + c[7] * u) * u2;
  const double b2 = (c[8] + c[9] * u) + c[10] * u2;
  return x * ((b0 + b1 * u4) + b2 * u8);
}

// True when `s` is within kTieMargin units in the last place of a point halfway between floats.
inline bool NearFloatMidpoint(double s) {
  const uint32_t low = static_cast<uint32_t>(std::bit_cast<uint64_t>(s)) & kLowBitsMask;
  return low - (kMidpoint - kTieMargin) <= 2 * kTieMargin;
}

}  // namespace float_sine

// static_cast<float>(std::sin(static_cast<double>(x))), bit for bit.
inline float SineRoundedToFloat(float x) {
  const double d = static_cast<double>(x);
  const double magnitude = std::fabs(d);
  if (!(magnitude >= float_sine::kSmallest && magnitude <= float_sine::kLargest)) {
    return static_cast<float>(std::sin(d));
  }
  const double s = float_sine::Polynomial(d);
  if (float_sine::NearFloatMidpoint(s)) return static_cast<float>(std::sin(d));
  return static_cast<float>(s);
}

#if defined(__SSE2__)
namespace float_sine {

// Polynomial on two lanes, with the same operations in the same order.
[[gnu::always_inline]] inline __m128d Polynomial2(__m128d x) {
  const auto c = [](int k) { return _mm_set1_pd(kCoefficients[k]); };
  const auto pair = [](__m128d a, __m128d b, __m128d t) { return _mm_add_pd(a, _mm_mul_pd(b, t)); };
  const __m128d u = _mm_mul_pd(x, x);
  const __m128d u2 = _mm_mul_pd(u, u);
  const __m128d u4 = _mm_mul_pd(u2, u2);
  const __m128d u8 = _mm_mul_pd(u4, u4);
  const __m128d b0 = pair(pair(c(0), c(1), u), pair(c(2), c(3), u), u2);
  const __m128d b1 = pair(pair(c(4), c(5), u), pair(c(6), c(7), u), u2);
  const __m128d b2 = pair(pair(c(8), c(9), u), c(10), u2);
  return _mm_mul_pd(x, pair(pair(b0, b1, u4), b2, u8));
}

}  // namespace float_sine

// SineRoundedToFloat on four lanes.
[[gnu::always_inline]] inline __m128 SineRoundedToFloat4(__m128 x) {
  using namespace float_sine;
  const __m128d lo = _mm_cvtps_pd(x);
  const __m128d hi = _mm_cvtps_pd(_mm_movehl_ps(x, x));
  const __m128d slo = Polynomial2(lo);
  const __m128d shi = Polynomial2(hi);
  __m128 result = _mm_movelh_ps(_mm_cvtpd_ps(slo), _mm_cvtpd_ps(shi));

  // Lanes that must take the library's sin: out of range, or near a float midpoint.
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
  const __m128 inRange = _mm_and_ps(_mm_cmpge_ps(magnitude, _mm_set1_ps(static_cast<float>(kSmallest))),
                                    _mm_cmple_ps(magnitude, _mm_set1_ps(static_cast<float>(kLargest))));
  const __m128i mask = _mm_set1_epi64x(kLowBitsMask);
  const __m128i below = _mm_set1_epi64x(kMidpoint - kTieMargin - 1);
  const __m128i above = _mm_set1_epi64x(kMidpoint + kTieMargin + 1);
  const __m128i blo = _mm_and_si128(_mm_castpd_si128(slo), mask);
  const __m128i bhi = _mm_and_si128(_mm_castpd_si128(shi), mask);
  // The masked bits fit in the low 32-bit half of each 64-bit lane; the high halves are 0 and
  // compare false. Only the low halves' results are kept.
  const __m128i nlo = _mm_and_si128(_mm_cmpgt_epi32(blo, below), _mm_cmplt_epi32(blo, above));
  const __m128i nhi = _mm_and_si128(_mm_cmpgt_epi32(bhi, below), _mm_cmplt_epi32(bhi, above));
  // Lanes 0 and 2 of each hold the verdicts of its two doubles.
  const __m128 near = _mm_shuffle_ps(_mm_castsi128_ps(nlo), _mm_castsi128_ps(nhi), _MM_SHUFFLE(2, 0, 2, 0));
  const int slow = _mm_movemask_ps(_mm_or_ps(near, _mm_andnot_ps(inRange, _mm_castsi128_ps(_mm_set1_epi32(-1)))));
  if (slow != 0) {
    alignas(16) float in[4];
    alignas(16) float out[4];
    _mm_store_ps(in, x);
    _mm_store_ps(out, result);
    for (int l = 0; l < 4; ++l) {
      if ((slow >> l) & 1) out[l] = static_cast<float>(std::sin(static_cast<double>(in[l])));
    }
    result = _mm_load_ps(out);
  }
  return result;
}

// The same on eight lanes, in functions compiled for AVX2 (without FMA, so every operation rounds
// as in the forms above); callers must check that the processor has AVX2.
#define SLIME_SINE_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace float_sine {

SLIME_SINE_AVX2 __m256d Pair4(__m256d a, __m256d b, __m256d t) { return _mm256_add_pd(a, _mm256_mul_pd(b, t)); }
SLIME_SINE_AVX2 __m256d Coefficient4(int k) { return _mm256_set1_pd(kCoefficients[k]); }

// float_sine::Polynomial on four lanes.
SLIME_SINE_AVX2 __m256d SinePolynomial4(__m256d x) {
  const __m256d u = _mm256_mul_pd(x, x);
  const __m256d u2 = _mm256_mul_pd(u, u);
  const __m256d u4 = _mm256_mul_pd(u2, u2);
  const __m256d u8 = _mm256_mul_pd(u4, u4);
  const __m256d b0 = Pair4(Pair4(Coefficient4(0), Coefficient4(1), u), Pair4(Coefficient4(2), Coefficient4(3), u), u2);
  const __m256d b1 = Pair4(Pair4(Coefficient4(4), Coefficient4(5), u), Pair4(Coefficient4(6), Coefficient4(7), u), u2);
  const __m256d b2 = Pair4(Pair4(Coefficient4(8), Coefficient4(9), u), Coefficient4(10), u2);
  return _mm256_mul_pd(x, Pair4(Pair4(b0, b1, u4), b2, u8));
}

// Bit j set when double lane j of `s` is near a float midpoint (float_sine::NearFloatMidpoint).
SLIME_SINE_AVX2 int NearMidpoints4(__m256d s) {
  const __m256i low = _mm256_and_si256(_mm256_castpd_si256(s), _mm256_set1_epi64x(kLowBitsMask));
  const __m256i near = _mm256_and_si256(_mm256_cmpgt_epi32(low, _mm256_set1_epi64x(kMidpoint - kTieMargin - 1)),
                                        _mm256_cmpgt_epi32(_mm256_set1_epi64x(kMidpoint + kTieMargin + 1), low));
  const int bytes = _mm256_movemask_epi8(near);  // byte 8j of a near lane j is set
  return (bytes & 1) | ((bytes >> 7) & 2) | ((bytes >> 14) & 4) | ((bytes >> 21) & 8);
}

}  // namespace float_sine

// SineRoundedToFloat on eight lanes, for callers compiled for AVX2.
SLIME_SINE_AVX2 __m256 SineRoundedToFloat8(__m256 x) {
  using namespace float_sine;
  const __m256d slo = SinePolynomial4(_mm256_cvtps_pd(_mm256_castps256_ps128(x)));
  const __m256d shi = SinePolynomial4(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)));
  __m256 result = _mm256_set_m128(_mm256_cvtpd_ps(shi), _mm256_cvtpd_ps(slo));
  const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
  const __m256 inRange =
      _mm256_and_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(static_cast<float>(kSmallest)), _CMP_GE_OQ),
                    _mm256_cmp_ps(magnitude, _mm256_set1_ps(static_cast<float>(kLargest)), _CMP_LE_OQ));
  const int slow = (~_mm256_movemask_ps(inRange) & 0xFF) | NearMidpoints4(slo) | (NearMidpoints4(shi) << 4);
  if (slow != 0) {
    alignas(32) float in[8];
    alignas(32) float out[8];
    _mm256_store_ps(in, x);
    _mm256_store_ps(out, result);
    for (int l = 0; l < 8; ++l) {
      if ((slow >> l) & 1) out[l] = static_cast<float>(std::sin(static_cast<double>(in[l])));
    }
    result = _mm256_load_ps(out);
  }
  return result;
}

#endif

}  // namespace Blobmesh
