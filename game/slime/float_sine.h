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

// Doubles, for the polynomial below; lane types (lanes.h) offer the same three operations on
// lanes of doubles.
struct ScalarDoubles {
  using D = double;
  static double SetD(double v) { return v; }
  static double AddD(double a, double b) { return a + b; }
  static double MulD(double a, double b) { return a * b; }
};

// x times the polynomial in u = x^2, evaluated in Estrin's order (pairs, then pairs of pairs) so
// that the chain of dependent steps is four deep instead of ten; on doubles or lanes of doubles.
template <class Ops>
typename Ops::D EvaluatePolynomial(typename Ops::D x) {
  using D = typename Ops::D;
  const auto c = [](int k) { return Ops::SetD(kCoefficients[k]); };
  const auto pair = [](D a, D b, D t) { return Ops::AddD(a, Ops::MulD(b, t)); };  // a + b × t
  const D u = Ops::MulD(x, x);
  const D u2 = Ops::MulD(u, u);
  const D u4 = Ops::MulD(u2, u2);
  const D u8 = Ops::MulD(u4, u4);
  const D b0 = pair(pair(c(0), c(1), u), pair(c(2), c(3), u), u2);
  const D b1 = pair(pair(c(4), c(5), u), pair(c(6), c(7), u), u2);
  const D b2 = pair(pair(c(8), c(9), u), c(10), u2);
  return Ops::MulD(x, pair(pair(b0, b1, u4), b2, u8));
}

inline double Polynomial(double x) { return EvaluatePolynomial<ScalarDoubles>(x); }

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

// The same on lanes (lanes.h): the polynomial on each lane's argument widened to double, and the
// library's sin for the lanes that need it.
template <class L>
typename L::F SineRoundedToFloat(typename L::F x) {
  using namespace float_sine;
  using D = typename L::D;
  const D low = EvaluatePolynomial<L>(L::WidenLow(x));
  const D high = EvaluatePolynomial<L>(L::WidenHigh(x));
  typename L::F result = L::Narrow(low, high);

  // Lanes that must take the library's sin: out of range, or near a float midpoint.
  constexpr int kHalf = L::kWidth / 2;
  const typename L::F magnitude = L::Abs(x);
  const typename L::F inRange = L::And(L::Ge(magnitude, L::Set(static_cast<float>(kSmallest))),
                                       L::Le(magnitude, L::Set(static_cast<float>(kLargest))));
  const int slow = (~L::Bits(inRange) & ((1 << L::kWidth) - 1)) |
                   L::LowBitsBetween(low, kLowBitsMask, kMidpoint - kTieMargin - 1, kMidpoint + kTieMargin + 1) |
                   (L::LowBitsBetween(high, kLowBitsMask, kMidpoint - kTieMargin - 1, kMidpoint + kTieMargin + 1)
                    << kHalf);
  if (slow != 0) {
    float in[L::kWidth];
    float out[L::kWidth];
    L::Store(in, x);
    L::Store(out, result);
    for (int l = 0; l < L::kWidth; ++l) {
      if ((slow >> l) & 1) out[l] = static_cast<float>(std::sin(static_cast<double>(in[l])));
    }
    result = L::Load(out);
  }
  return result;
}

}  // namespace Blobmesh
