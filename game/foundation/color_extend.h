// Colour helpers for interface graphics, materials and mesh renderers, a gradient colour tween,
// and the rich-text colour tag of a colour. Colours are four floats in 0 to 1.
//
// On a mesh renderer, SetColor changes the shared material (every renderer that shares it), while
// SetAlpha and DOColor first give the renderer its own material copy and change only that.
// The tweens run on scaled time. Main thread only.
#pragma once

#include <string>

#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/foundation/gradient.h"

namespace engine {
class Graphic;
class Material;
class MeshRenderer;
}  // namespace engine

class ColorExtend {
 public:
  ColorExtend() = delete;

  static engine::Color GetColor(const engine::Graphic* obj);
  static engine::Color GetColor(const engine::Material* obj);

  // Each returns `color`.
  static engine::Color SetColor(engine::Graphic* obj, engine::Color color);
  static engine::Color SetColor(engine::Material* obj, engine::Color color);
  static engine::Color SetColor(engine::MeshRenderer* obj, engine::Color color);

  // r, g and b kept, a = alpha; each returns the new colour.
  static engine::Color SetAlpha(engine::Graphic* obj, float alpha);
  static engine::Color SetAlpha(engine::Material* obj, float alpha);
  static engine::Color SetAlpha(engine::MeshRenderer* obj, float alpha);

  // The renderer's own material copy goes to gradient(from) at once, then follows gradient(v) as v
  // tweens from `from` to `to` over `duration` (the default ease). Returns gradient(from).
  static engine::Color DOColor(engine::MeshRenderer* obj, const Gradient& gradient, float duration, float from,
                               float to);

  // a = alpha / 255, or 1 when alpha is negative.
  static engine::Color SetAlpha(engine::Color color, int alpha);
  // a = alpha, or 1 when alpha is negative.
  static engine::Color SetAlpha(engine::Color color, float alpha);

  // "RRGGBBAA" (upper-case, no "#") of (r, g, b, alpha / 255): each channel × 255, rounded and
  // clamped to 0..255. A channel that is not a number cannot be written: an error line starting
  // "RGBConverter: " and the text "#BE0A00".
  static std::string ConverterColor(engine::Color color, int alpha);
  // "<color=#" + ConverterColor(color, 255) + ">" + str + "</color>".
  static std::string ConvertStringColor(const std::string& str, engine::Color color);
};
