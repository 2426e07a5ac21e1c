// Named easing curves: map a tween's linear progress t in [0, 1] to the fraction of the way from the
// start value to the end value.
//
// The default ease of a value tween is OutQuad (`kDefaultEase`): quick out of the start, soft into
// the end, which suits most interface motion. Sequences play their timeline linearly unless an ease
// is set on them.
//
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1; Elastic and Back overshoot in between.
// Back's overshoot is 1.70158 by default (about 10 % past the end); InOutBack scales it by 1.525 as
// usual. Elastic uses a period of 0.3 (0.45 for InOut) and an amplitude of 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction at progress t (clamped to [0, 1]). `overshoot` is used by the Back eases only.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

// "OutBack" and so on; "Unknown" for a value outside the enumeration.
std::string_view ToString(Ease ease);

}  // namespace engine
