/*
 * Keeps colour keys and alpha keys as two separately sorted tracks; SetKeys establishes the time
 * order that Sample's search relies on, and Evaluate joins one sample from each track.
 */
#include "game/foundation/gradient.h"

#include <algorithm>

namespace {

float Mix(float a, float b, float f) { return a + (b - a) * f; }
engine::Color Mix(engine::Color a, engine::Color b, float f) {
  return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}

// The keyed value at `t`: linear between the two keys around it, the end keys' values outside.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value none, Get get) {
  if (keys.empty()) return none;
  if (!(t > keys.front().time)) return get(keys.front());  // also a NaN time
  if (t >= keys.back().time) return get(keys.back());
  size_t i = 1;
  while (i + 1 < keys.size() && t > keys[i].time) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  // With keys at 0.2 and 0.6, time 0.3 gives 0.1 / 0.4 = 0.25, a quarter of the way from a to b.
  return Mix(get(a), get(b), span > 0.0f ? (t - a.time) / span : 1.0f);
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
  // Stable, so two keys at the same time keep the caller's order and form a hard step: the first
  // ends the blend before it, the second starts the blend after it.
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

engine::Color Gradient::Evaluate(float time) const {
  engine::Color c = Sample(colorKeys_, time, engine::Color::White(), [](const GradientColorKey& k) { return k.color; });
  // The alpha blended from the colour keys is discarded here; opacity comes from the alpha track
  // alone.
  c.a = Sample(alphaKeys_, time, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return c;
}
