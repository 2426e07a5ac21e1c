/*
 * Bakes text into a picture on the CPU. SDL_ttf renders the string once plain and, when an outline
 * is wanted, once more with the outline; both coverage maps share one box size, so a single index
 * addresses the same pixel in each. The pixels are then composed from back to front as shadow,
 * outline and fill, flipped to bottom-first rows and wrapped in a sprite. A failure on the way
 * there logs an error and returns the placeholder.
 */
#include "engine/ui/text_sprite.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/ui_art.h"

namespace engine {

namespace {

// Coverage (0..1) of the rendered text, top row first, placed at (`ox`, `oy`) in a `width` x
// `height` box. False when SDL_ttf cannot render it.
bool Coverage(TTF_Font* font, const std::string& text, int ox, int oy, int width, int height,
              std::vector<float>& alpha) {
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) return false;
  // RGBA32 fixes the byte order whatever the machine's endianness, so alpha is byte 3 of each
  // pixel, as the read below expects.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (surface == nullptr) return false;
  alpha.assign(static_cast<size_t>(width) * height, 0.0f);
  for (int y = 0; y < surface->h; ++y) {
    const int ty = y + oy;
    if (ty < 0 || ty >= height) continue;
    // Rows are stepped by pitch because a surface row may be padded beyond width * 4 bytes.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      const int tx = x + ox;
      if (tx < 0 || tx >= width) continue;
      alpha[static_cast<size_t>(ty) * width + tx] = row[x * 4 + 3] / 255.0f;
    }
  }
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace

SpritePtr TextSprite(const FontPtr& font, std::string_view text, int pixelSize, const TextSpriteStyle& style) {
  if (!font || (!TTF_WasInit() && TTF_Init() != 0)) {
    Log::Error("UI: no font to draw \"" + std::string(text) + "\" into a picture");
    return UiArt::Placeholder();
  }
  // This handle is separate from the font's cached faces, so the outline set on it below cannot
  // leak into label glyphs.
  TTF_Font* ttf = TTF_OpenFont(font->Path().c_str(), std::clamp(pixelSize, 4, 512));
  if (ttf == nullptr) {
    Log::Error("UI: the font " + font->Path() + " cannot draw \"" + std::string(text) + "\"");
    return UiArt::Placeholder();
  }
  const int ring = std::max(0, style.outlinePixels);
  const std::string line(text);
  int textW = 0, textH = 0;
  // Measured before the outline is set, so this is the plain text's size.
  TTF_SizeUTF8(ttf, line.c_str(), &textW, &textH);
  // The outlined text is `ring` pixels larger on every side; the shadow hangs `ring` below it.
  const int width = textW + 2 * ring + 4;
  // With ring 10, text of 100 x 40 gets a 124 x 74 box: the outlined text fills rows 2 to 61, its
  // shadow ends at row 71, and 2 rows stay free.
  const int height = textH + 3 * ring + 4;
  std::vector<float> fill, outline;
  // The outlined rendering grows by `ring` on each side, so the plain text starts `ring` further
  // in to sit centred inside it.
  bool drawn = Coverage(ttf, line, ring + 2, ring + 2, width, height, fill);
  if (drawn && ring > 0) {
    TTF_SetFontOutline(ttf, ring);
    drawn = Coverage(ttf, line, 2, 2, width, height, outline);
  } else {
    // Without a ring the fill doubles as the outline, which the loop below reads in any case.
    outline = fill;
  }
  TTF_CloseFont(ttf);
  if (!drawn) {
    Log::Error("UI: \"" + line + "\" could not be drawn into a picture");
    return UiArt::Placeholder();
  }

  auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32);
  texture->SetName("text_sprite");
  std::vector<Color32> pixels(static_cast<size_t>(width) * height);
  // Straight-alpha "over": the combined alpha comes back through `a`, the colour itself has alpha
  // 1. Half over half gives 0.5 + 0.5 * 0.5 = 0.75.
  auto over = [](Color top, float topA, Color bottom, float bottomA, float& a) {
    a = topA + bottomA * (1 - topA);
    if (a <= 0) return Color(0, 0, 0, 0);
    auto mix = [&](float t, float b) { return (t * topA + b * bottomA * (1 - topA)) / a; };
    return Color(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 1);
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      // Reading the outline `ring` rows higher moves its copy down by that much.
      const int shadowY = y - ring;
      const float shadow =
          shadowY >= 0 ? outline[static_cast<size_t>(shadowY) * width + x] * style.shadowAlpha : 0.0f;
      float a = 0;
      Color c = over(style.outline, outline[i] * style.outline.a, Color(0, 0, 0, 1), shadow, a);
      float a2 = 0;
      c = over(style.fill, fill[i] * style.fill.a, c, a, a2);
      c.a = a2;
      // Texture rows go bottom first; the coverage is top first.
      pixels[static_cast<size_t>(height - 1 - y) * width + x] = Color32::From(c);
    }
  }
  texture->SetPixels32(pixels);
  texture->Apply(false);
  return Sprite::Create(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
}

}  // namespace engine
