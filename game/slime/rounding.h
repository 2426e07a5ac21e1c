// Rounding used by the slime and its decorations: to the nearest integer, halves to even,
// independent of the floating-point environment's rounding mode.
#pragma once

#include <cmath>

namespace Blobmesh {

inline double RoundHalfEven(double x) {
  double floor = std::floor(x);
  double diff = x - floor;  // exact for doubles
  if (diff > 0.5) return floor + 1.0;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

}  // namespace Blobmesh
