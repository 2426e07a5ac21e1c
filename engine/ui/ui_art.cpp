/*
 * Draws the toolkit's shapes pixel by pixel from distance functions and wraps each texture in a
 * sprite. Fixed shapes live in function-local statics, built on first use and shared afterwards,
 * while gradients and icon sprites are made anew per call. Icons take a detour through the icon
 * font: the enum value becomes UTF-8 text, then a code point, then a trimmed glyph bitmap centred
 * in a square. Loading from the assets ends in the same placeholder that icons fall back to, so
 * callers get a sprite either way.
 */
#include "engine/ui/ui_art.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Eases from 0 at `a` to 1 at `b` and stays flat outside; the two must differ, as their difference
// is the divisor. Smoothstep(-6, 12, 3) has t = 0.5 and returns 0.5.
float Smoothstep(float a, float b, float x) {
  float t = Clamp01((x - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// Signed distance to a rounded box centred at `c` with half size `h` and corner radius `r`.
float RoundedBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
  // q is measured from the inner box left after removing the radius. For half size 50 and radius
  // 36, the centre has q = -14 on both axes and gives -14 - 36 = -50 (inside), while the square
  // corner has q = 36 on both and gives 50.9 - 36 = 14.9 (outside).
  float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// `top` over `bottom`, straight alpha.
Rgba Over(Rgba top, Rgba bottom) {
  float a = top.a + bottom.a * (1 - top.a);
  // Nothing covers the pixel, and mix would divide by zero.
  if (a <= 0) return {};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// A texture whose pixel (x, y) (y up, pixel centres at +0.5) is `shade(x, y)`.
template <class F>
std::shared_ptr<Texture2D> Paint(int w, int h, const std::string& name, F&& shade) {
  auto tex = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32);
  tex->SetName(name);
  std::vector<Color32> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba c = shade(x + 0.5f, y + 0.5f);
      // Row 0 is the bottom row, matching the y-up coordinates given to `shade`, so no flip is
      // needed.
      px[static_cast<size_t>(y) * w + x] = Color32::From({c.r, c.g, c.b, c.a});
    }
  }
  tex->SetPixels32(px);
  tex->Apply(false);
  return tex;
}

SpritePtr Whole(const std::shared_ptr<Texture2D>& tex, const std::string& name) {
  auto s = Sprite::Create(tex, {0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())},
                          {0.5f, 0.5f}, 100.0f);
  s->SetName(name);
  return s;
}

// The sprite paths already reported missing.
struct MissingSpritePaths {
  std::set<std::string, std::less<>> paths;
};

// Only the tint matters here: the shapes that use it replace the alpha with their own falloff.
constexpr Rgba kShadow{0.36f, 0.24f, 0.46f, 1};

// A rounded body with a shadow in a margin around it; the slice border covers margin and corner.
SlicedSprite RoundedWithShadow(const std::string& name, float radius, float margin, float shadowDrop,
                               float shadowBlur, float shadowAlpha, bool candy) {
  // For the panel (radius 36, margin 28) the size is 132, the centre 66 and the half size 38, so
  // the body spans 28 to 104. The border of 65 per side leaves 2 pixels in the middle to stretch.
  int size = static_cast<int>(2 * (margin + radius) + 4);
  float c = size * 0.5f, half = c - margin;
  auto tex = Paint(size, size, name, [&](float x, float y) {
    float body = RoundedBox(x, y, c, c, half, half, radius);
    // y points up, so sampling `shadowDrop` higher shifts the shadow down.
    float shadow = RoundedBox(x, y + shadowDrop, c, c, half, half, radius);
    Rgba s = kShadow;
    // Full strength until half the blur inside the shadow's edge, fading to nothing one blur width
    // outside it.
    s.a = shadowAlpha * (1 - Smoothstep(-shadowBlur * 0.5f, shadowBlur, shadow));
    float tone = 1.0f;
    if (candy) {
      // A darker lip along the bottom edge, the rest lighter towards the top.
      float fromBottom = y - (c - half);
      // The button's body is 76 pixels high: the lowest 12 get 0.80, then the tone climbs from
      // 0.95 to 1.0, passing 0.975 at 44 pixels up.
      tone = fromBottom < 12 ? 0.80f : 0.95f + 0.05f * Clamp01((fromBottom - 12) / (2 * half - 12));
    }
    // Turns distance into coverage with a one-pixel soft edge: -0.5 gives 1, 0 gives 0.5, and 0.5
    // gives 0.
    Rgba b{tone, tone, tone, Clamp01(0.5f - body)};
    return Over(b, s);
  });
  float border = margin + radius + 1;
  return {Whole(tex, name), {border, border, border, border}};
}

}  // namespace

float UiArt::PanelMargin() { return 28.0f; }
float UiArt::ButtonMargin() { return 14.0f; }

const SlicedSprite& UiArt::Panel() {
  // The baked margin comes from PanelMargin(), so what callers read there matches the texture.
  static SlicedSprite art = RoundedWithShadow("ui_panel", kPanelRadius, PanelMargin(), 8, 22, 0.26f, false);
  return art;
}

const SlicedSprite& UiArt::Button() {
  static SlicedSprite art = RoundedWithShadow("ui_button", kPanelRadius, ButtonMargin(), 5, 10, 0.30f, true);
  return art;
}

const SlicedSprite& UiArt::Pill() {
  static SlicedSprite art = [] {
    const float r = 32;
    // 68 x 66 pixels: the body's half height equals the radius, which makes the ends fully round,
    // with 1 pixel free around it for the soft edge. Borders of 33 leave two columns to stretch
    // and no rows.
    int w = static_cast<int>(2 * r + 4), h = static_cast<int>(2 * r + 2);
    auto tex = Paint(w, h, "ui_pill", [&](float x, float y) {
      float d = RoundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 1, r, r);
      return Rgba{1, 1, 1, Clamp01(0.5f - d)};
    });
    return SlicedSprite{Whole(tex, "ui_pill"), {r + 1, r + 1, r + 1, r + 1}};
  }();
  return art;
}

const SpritePtr& UiArt::Circle() {
  static SpritePtr s = [] {
    const int n = 128;
    auto tex = Paint(n, n, "ui_circle", [&](float x, float y) {
      float d = std::hypot(x - n * 0.5f, y - n * 0.5f) - (n * 0.5f - 1);
      return Rgba{1, 1, 1, Clamp01(0.5f - d)};
    });
    return Whole(tex, "ui_circle");
  }();
  return s;
}

const SpritePtr& UiArt::Knob() {
  static SpritePtr s = [] {
    const int n = 128;
    const float r = 50;
    auto tex = Paint(n, n, "ui_knob", [&](float x, float y) {
      // The knob sits 4 pixels above the middle and its shadow 4 below, which balances the pair in
      // the texture.
      float cx = n * 0.5f, cy = n * 0.5f + 4;
      float d = std::hypot(x - cx, y - cy) - r;
      float ds = std::hypot(x - cx, y - cy + 8) - r;
      Rgba shadow = kShadow;
      shadow.a = 0.32f * (1 - Smoothstep(-6, 12, ds));
      // The outermost 7 pixels of the disc are greyer and form the ring.
      float ring = d > -7 ? 0.88f : 1.0f;
      return Over(Rgba{ring, ring, ring, Clamp01(0.5f - d)}, shadow);
    });
    return Whole(tex, "ui_knob");
  }();
  return s;
}

SpritePtr UiArt::Gradient(Color top, Color bottom) {
  auto tex = Paint(2, 256, "ui_gradient", [&](float, float y) {
    // y runs from 0.5 to 255.5 upwards, so row 0 is almost exactly `bottom` and the last row
    // almost `top`.
    Color c = Color::Lerp(bottom, top, y / 256.0f);
    return Rgba{c.r, c.g, c.b, c.a};
  });
  return Whole(tex, "ui_gradient");
}

std::string UiArt::IconText(UiIcon icon) {
  // Indexed by the enum's value: the order must match UiIcon, and a new icon needs its code at the
  // same position.
  static const char32_t kCodes[] = {0xf013, 0xf030, 0xf021, 0xf2dc, 0xf001, 0xf028, 0xf026,
                                    0xf015, 0xf04b, 0xf005, 0xf00d, 0xf00c, 0xf004, 0xf023};
  char32_t c = kCodes[static_cast<size_t>(icon)];
  std::string out;
  // Three-byte UTF-8, which fits because the codes lie between U+0800 and U+FFFF. 0xf013 becomes
  // EF 80 93.
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

SpritePtr UiArt::IconSprite(UiIcon icon, int pixels) {
  pixels = std::clamp(pixels, 8, 1024);
  auto font = Font::Icons();  // also starts SDL_ttf
  // The font is opened at three quarters of the square, 96 for 128 pixels, to leave room around
  // the glyph.
  TTF_Font* f = font ? TTF_OpenFont(font->Path().c_str(), pixels * 3 / 4) : nullptr;
  if (f == nullptr) return Placeholder();
  std::u32string code = DecodeUtf8(IconText(icon));
  const GlyphBitmap glyph = RasterizeGlyph(f, code[0]);
  TTF_CloseFont(f);
  if (glyph.width == 0) return Placeholder();
  auto tex = std::make_shared<Texture2D>(pixels, pixels, TextureFormat::RGBA32);
  tex->SetName("ui_icon");
  // Uncovered pixels are white with zero alpha, so filtering at the glyph's edge does not pull in
  // a dark fringe.
  std::vector<Color32> px(static_cast<size_t>(pixels) * pixels, Color32{255, 255, 255, 0});
  // Centre the covered pixels in a square.
  const int w = glyph.width, h = glyph.height;
  // A 90 x 80 glyph in a 128 square starts at (19, 24). A glyph larger than the square gives
  // negative offsets, and the bounds test below crops it.
  const int ox = (pixels - w) / 2, oy = (pixels - h) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The bitmap is top row first and the texture bottom row first, hence the flip.
      int tx = ox + x, ty = pixels - 1 - (oy + y);
      if (tx < 0 || ty < 0 || tx >= pixels || ty >= pixels) continue;
      px[static_cast<size_t>(ty) * pixels + tx].a = glyph.At(x, y);
    }
  }
  tex->SetPixels32(px);
  tex->Apply(false);
  return Whole(tex, "ui_icon");
}

const SpritePtr& UiArt::Placeholder() {
  static SpritePtr s = [] {
    auto tex = Paint(64, 64, "ui_placeholder", [](float x, float y) {
      bool odd = (static_cast<int>(x) / 8 + static_cast<int>(y) / 8) % 2 != 0;
      return odd ? Rgba{1, 0, 1, 1} : Rgba{1, 1, 1, 1};
    });
    // Point filtering keeps the 8-pixel checks hard-edged when scaled.
    tex->SetFilterMode(FilterMode::Point);
    return Whole(tex, "ui_placeholder");
  }();
  return s;
}

SpritePtr UiArt::LoadSprite(std::string_view path) {
  // A registered Sprite loader has the sole say: if it returns null, the PNG lookup is not tried
  // and the placeholder follows.
  if (Resources::HasLoader<Sprite>()) {
    if (auto s = Resources::Load<Sprite>(path)) return s;
  } else if (auto file = Resources::Find(path, {".png"})) {
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tex = std::make_shared<Texture2D>(2, 2);
    if (tex->LoadImage(bytes)) return Whole(tex, std::string(path));
  }
  // One warning per path and engine; without an engine every miss is reported.
  auto* warned = Engine::CurrentLocal<MissingSpritePaths>();
  if (warned == nullptr || warned->paths.insert(std::string(path)).second) {
    Log::Warning("UI: sprite \"" + std::string(path) + "\" could not be loaded; showing a placeholder");
  }
  return Placeholder();
}

void UiArt::Apply(Image* image, const SlicedSprite& art) {
  if (image == nullptr) return;
  image->SetSprite(art.sprite);
  image->SetType(ImageType::Sliced);
  image->SetSliceBorder(art.border);
}

}  // namespace engine
