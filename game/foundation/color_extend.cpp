/*
 * Reads and writes colours on graphics, materials and mesh renderers, and turns colours into
 * rich-text tags. The alpha setters read the current colour first, to keep r, g and b. The
 * overloads that take a bare Color touch no object and return a changed copy.
 */
#include "game/foundation/color_extend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/graphic.h"

engine::Color ColorExtend::GetColor(const engine::Graphic* obj) { return obj->Color(); }
engine::Color ColorExtend::GetColor(const engine::Material* obj) { return obj->GetColor(); }

engine::Color ColorExtend::SetColor(engine::Graphic* obj, engine::Color color) {
  obj->SetColor(color);
  return color;
}

engine::Color ColorExtend::SetColor(engine::Material* obj, engine::Color color) {
  obj->SetColor(color);
  return color;
}

engine::Color ColorExtend::SetColor(engine::MeshRenderer* obj, engine::Color color) {
  if (const engine::MaterialPtr& shared = obj->SharedMaterial()) shared->SetColor(color);
  return color;
}

engine::Color ColorExtend::SetAlpha(engine::Graphic* obj, float alpha) {
  engine::Color c = obj->Color();
  c.a = alpha;
  obj->SetColor(c);
  return c;
}

engine::Color ColorExtend::SetAlpha(engine::Material* obj, float alpha) {
  engine::Color c = obj->GetColor();
  c.a = alpha;
  obj->SetColor(c);
  return c;
}

engine::Color ColorExtend::SetAlpha(engine::MeshRenderer* obj, float alpha) {
  engine::MaterialPtr own = obj->GetMaterial();
  // With no material to change, the caller gets Clear, not a colour with the alpha it asked for.
  if (!own) return engine::Color::Clear();
  return SetAlpha(own.get(), alpha);
}

engine::Color ColorExtend::DOColor(engine::MeshRenderer* obj, const Gradient& gradient, float duration, float from,
                                   float to) {
  // Evaluated before the material check, so the caller gets gradient(from) even when there is
  // nothing to tween.
  const engine::Color first = gradient.Evaluate(from);
  engine::MaterialPtr own = obj->GetMaterial();
  if (!own) return first;
  own->SetColor(first);
  // The material copy is shared with the renderer; the tween keeps it alive and dies with the renderer.
  engine::Tween tween = engine::Tweens::FromTo<float>(from, to, duration, [own, gradient](float v) {
    own->SetColor(gradient.Evaluate(v));
  });
  engine::SetTargetObject(tween, obj);
  return first;
}

// The argument type picks the scale: SetAlpha(c, 1) lands here and gives 1 / 255, while
// SetAlpha(c, 1.0f) gives full opacity. Values above 255 are not capped.
engine::Color ColorExtend::SetAlpha(engine::Color color, int alpha) {
  color.a = alpha < 0 ? 1.0f : static_cast<float>(alpha) / 255.0f;
  return color;
}

engine::Color ColorExtend::SetAlpha(engine::Color color, float alpha) {
  color.a = alpha >= 0.0f ? alpha : 1.0f;
  return color;
}

std::string ColorExtend::ConverterColor(engine::Color color, int alpha) {
  try {
    const float channels[4] = {color.r, color.g, color.b, static_cast<float>(alpha) / 255.0f};
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    for (float v : channels) {
      // NaN would pass through clamp and has no meaningful rounding, so it is stopped first; the
      // throw ends in the catch below.
      if (std::isnan(v)) throw std::invalid_argument("a colour channel is not a number");
      // A channel of 0.5 gives 127.5, rounded to 128 = 0x80 and written as the digits 8 and 0.
      const long n = std::lround(std::clamp(v * 255.0f, 0.0f, 255.0f));
      out.push_back(kDigits[(n >> 4) & 0xF]);
      out.push_back(kDigits[n & 0xF]);
    }
    return out;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("RGBConverter: ") + e.what() + "\n  at ColorExtend::ConverterColor");
    return "#BE0A00";
  }
}

// The alpha is fixed at 255, so color.a has no effect on the tag.
std::string ColorExtend::ConvertStringColor(const std::string& str, engine::Color color) {
  return "<color=#" + ConverterColor(color, 255) + ">" + str + "</color>";
}
