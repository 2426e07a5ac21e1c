/*
 * Turns linear progress into an eased fraction with one formula per curve. The two ends are
 * answered before the switch, so the formulas see only t strictly between 0 and 1. Each Out curve
 * is its In curve turned round, 1 - In(1 - t). The InOut curves play In at half size up to t = 0.5
 * and Out after it, with other constants for Elastic and Back.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    // For t = 0.5 the shifted t is -0.125 / d, so the result is 0.015625 + 0.75 = 0.765625.
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InElastic(float t, float period) {
  // A quarter period turns the sine by 90 degrees, so at t = 1 it is -1 and the negated product is
  // exactly 1. In OutElastic the same shift gives -1 + 1 = 0 at t = 0.
  const float s = period / 4.0f;
  const float u = t - 1.0f;
  return -(std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * kPi / period));
}

float OutElastic(float t, float period) {
  const float s = period / 4.0f;
  return std::exp2(-10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

}  // namespace

// The lower test is written as !(t > 0) so that a NaN progress gives 0 as well.
float EvaluateEase(Ease ease, float t, float overshoot) {
  // The ends are exact for every curve; formulas such as OutExpo's would otherwise miss 1 slightly.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = 1.0f - t; return 1.0f - u * u * u; }
    case Ease::InOutCubic: {
      // The factor is (2t)^3 / 2 = 4t^3, which reaches 0.5 at the middle, where the other half
      // starts. Quart and Quint get 8 and 16 in the same way.
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { const float u = 1.0f - t; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { const float u = 1.0f - t; return 1.0f - u * u * u * u * u; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 16.0f * u * u * u * u * u;
    }
    // Near t = 0 this tends to 2^-10, about 0.001, so the exact 0 comes from the test at the top.
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: { const float u = t - 1.0f; return std::sqrt(1.0f - u * u); }
    case Ease::InOutCirc:
      if (t < 0.5f) return (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f;
      return (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic: return InElastic(t, 0.3f);
    case Ease::OutElastic: return OutElastic(t, 0.3f);
    case Ease::InOutElastic:
      // 2t runs the whole In curve in the first half; 2t - 1 does the same for Out in the second.
      if (t < 0.5f) return InElastic(2.0f * t, 0.45f) / 2.0f;
      return (OutElastic(2.0f * t - 1.0f, 0.45f) + 1.0f) / 2.0f;
    // Negative while t < overshoot / (overshoot + 1), about 0.63 by default: t = 0.5 gives 0.25 *
    // (1.35079 - 1.70158), about -0.088.
    case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s = overshoot * 1.525f;
      const float u = 2.0f * t;
      if (u < 1.0f) return u * u * ((s + 1.0f) * u - s) / 2.0f;
      const float v = u - 2.0f;
      return (v * v * ((s + 1.0f) * v + s) + 2.0f) / 2.0f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only for a value outside the enumeration, which then moves linearly.
  return t;
}

std::string_view ToString(Ease ease) {
  // Indexed by the enumerator's number, so the order must match Ease; a curve added there needs
  // its name at the same place here.
  static constexpr std::string_view kNames[] = {
      "Linear",
      "InSine", "OutSine", "InOutSine",
      "InQuad", "OutQuad", "InOutQuad",
      "InCubic", "OutCubic", "InOutCubic",
      "InQuart", "OutQuart", "InOutQuart",
      "InQuint", "OutQuint", "InOutQuint",
      "InExpo", "OutExpo", "InOutExpo",
      "InCirc", "OutCirc", "InOutCirc",
      "InElastic", "OutElastic", "InOutElastic",
      "InBack", "OutBack", "InOutBack",
      "InBounce", "OutBounce", "InOutBounce",
  };
  const auto i = static_cast<size_t>(ease);
  return i < std::size(kNames) ? kNames[i] : std::string_view("Unknown");
}

}  // namespace engine
