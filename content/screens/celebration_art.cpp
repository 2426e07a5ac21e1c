/*
 * Paints jelly faces pixel by pixel from signed distance functions, and has caption sprites made
 * from text. For each pixel, the shape functions give a distance in units of a 256 square,
 * negative inside; Paint turns it into coverage and blends the colour over what is already there.
 * Later fills therefore hide earlier ones, and the order of the calls is the stacking order.
 * Nothing is cached here: each call draws its sprites anew, so callers should keep the result.
 */
#include "content/screens/celebration_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/screens/screen_kit.h"
#include "engine/ui/text_sprite.h"
#include "engine/ui/ui_art.h"

namespace content::screens {

namespace {

using engine::Color;

constexpr float kPi = 3.14159265f;

// Coverage of a shape from its signed distance (negative inside), a pixel of soft edge.
float Cover(float distance, float soft = 1.0f) { return std::clamp(0.5f - distance / soft, 0.0f, 1.0f); }

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// An ellipse's approximate signed distance (exact enough for soft edges on round shapes).
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  // k is 1 on the rim, and the result is scaled by the shorter radius, so distances along the
  // longer axis come out short: with radii 20 and 12, a point 40 along x gives 12 where the true
  // distance is 20.
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  const float k = std::hypot(dx, dy);
  return (k - 1.0f) * std::min(rx, ry);
}

// A thick arc of radius `r` round (cx, cy) between the angles a0 and a1 (radians, y up).
float Arc(float x, float y, float cx, float cy, float r, float a0, float a1, float thickness) {
  float a = std::atan2(y - cy, x - cx);
  // atan2 gives -pi to pi, so angles below a0 are moved up a turn to let an arc run past pi. For
  // an arc from 1.2 pi to 1.8 pi, straight down (-0.5 pi) becomes 1.5 pi and falls inside.
  if (a < a0) a += 2 * kPi;
  if (a >= a0 && a <= a1) return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2;
  const float ex0 = cx + r * std::cos(a0), ey0 = cy + r * std::sin(a0);
  const float ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
  // Outside the angle range the distance is to the nearer end point, which gives the stroke round
  // caps.
  return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - thickness / 2;
}

// A heart of half-width `s` centred at (cx, cy), point down.
float Heart(float x, float y, float cx, float cy, float s) {
  // Folding x about the centre draws both halves with one lobe. Dividing by `s` works in heart
  // units; the return multiplies it back.
  const float px = std::fabs(x - cx) / s, py = (y - cy) / s + 0.15f;
  const float lobe = std::hypot(px - 0.45f, py - 0.25f) - 0.5f;
  const float point = (px * 0.85f - py * 0.55f + 0.05f) - 0.55f + std::max(0.0f, -py - 0.95f);
  const float body = std::max(point, py - 0.5f);
  // The min joins the round lobe with the wedge below it, whose sides close at py of about -0.91.
  return std::min(lobe, std::max(body, -py - 1.05f)) * s;
}

// A five-pointed star of outer radius `r`.
float Star(float x, float y, float cx, float cy, float r) {
  const float a = std::atan2(y - cy, x - cx) + kPi / 2;
  const float sector = 2 * kPi / 5;
  // Folds the angle into one sector, with t = 0 at a tip and ±36 degrees at a notch. fabs comes
  // first because fmod keeps the sign of its operand.
  const float t = std::fmod(std::fabs(a) + sector / 2, sector) - sector / 2;
  const float inner = 0.45f;
  // The cosine is 1 at a tip and 0 at a notch, so for r = 27 the edge runs from 27 down to 12.15;
  // the sixth power narrows the tips.
  const float edge = r * (inner + (1 - inner) * std::pow(std::cos(t * 2.5f), 6.0f));
  return std::hypot(x - cx, y - cy) - edge;
}

// The colour built up for one pixel, starting fully transparent. Distances are divided by `k` to
// become pixels, so `soft` is a width in pixels and edges stay equally crisp at each texture size.
struct Paint {
  float k = 1.0f;  // layout units (a 256 square) per pixel
  Color c{0, 0, 0, 0};
  // `top` over what is painted, where a shape of signed distance `d` (layout units) covers.
  void Fill(Color top, float d, float soft = 1.0f) { Over(top, Cover(d / k, soft)); }
  void Over(Color top, float coverage) {
    const float a = top.a * coverage;
    const float out = a + c.a * (1 - a);
    // Nothing painted yet and nothing added: leaving here avoids dividing by zero in `mix`.
    if (out <= 0) return;
    // Colours are stored unmultiplied, so each side is weighted by its alpha and divided by the
    // total. Over an empty pixel this gives exactly the top colour, so soft outer edges don't pick
    // up the initial black.
    auto mix = [&](float t, float b) { return (t * a + b * c.a * (1 - a)) / out; };
    c = Color(mix(top.r, c.r), mix(top.g, c.g), mix(top.b, c.b), out);
  }
};

enum class Eyes { Closed, Hearts, Stars, Shiny, Wink, Round };
enum class Mouth { Open, Smile, Tongue, O };

struct Face {
  Color body;
  Eyes eyes;
  Mouth mouth;
};

const Color kInk{0.30f, 0.18f, 0.30f, 1};
const Color kBlush{1.0f, 0.45f, 0.6f, 0.55f};
const Color kTongue{1.0f, 0.42f, 0.52f, 1};
const Color kHeart{0.98f, 0.22f, 0.42f, 1};
const Color kStar{1.0f, 0.8f, 0.2f, 1};

// Adds one eye's share to a single pixel, centred at (ex, ey). `left` matters only to Wink, which
// closes that eye and leaves the other open.
void DrawEye(Paint& p, float x, float y, float ex, float ey, Eyes eyes, bool left) {
  switch (eyes) {
    case Eyes::Closed:
      p.Fill(kInk, Arc(x, y, ex, ey - 8, 20, 0.15f * kPi, 0.85f * kPi, 9));
      break;
    case Eyes::Hearts:
      p.Fill(kHeart, Heart(x, y, ex, ey, 26));
      p.Fill(Color(1, 1, 1, 0.8f), Circle(x, y, ex - 9, ey + 8, 5));
      break;
    case Eyes::Stars:
      p.Fill(kStar, Star(x, y, ex, ey, 27));
      // The absolute distance turns the filled star into an outline: a band of 1.5 units on each
      // side of its edge.
      p.Fill(Shade(kStar, -0.35f), std::fabs(Star(x, y, ex, ey, 27)) - 1.5f);
      break;
    case Eyes::Shiny:
      p.Fill(kInk, Ellipse(x, y, ex, ey, 17, 22));
      p.Fill(Color(1, 1, 1, 1), Circle(x, y, ex - 6, ey + 8, 7));
      p.Fill(Color(1, 1, 1, 0.9f), Circle(x, y, ex + 6, ey - 8, 3.5f));
      break;
    case Eyes::Wink:
      if (left) {
        p.Fill(kInk, Arc(x, y, ex, ey - 8, 20, 0.15f * kPi, 0.85f * kPi, 9));
      } else {
        p.Fill(kInk, Ellipse(x, y, ex, ey, 14, 18));
        p.Fill(Color(1, 1, 1, 1), Circle(x, y, ex - 5, ey + 6, 5));
      }
      break;
    case Eyes::Round:
      p.Fill(Color(1, 1, 1, 1), Circle(x, y, ex, ey, 22));
      p.Fill(kInk, Circle(x, y, ex, ey - 2, 13));
      p.Fill(Color(1, 1, 1, 1), Circle(x, y, ex - 4, ey + 4, 4.5f));
      break;
  }
}

void DrawMouth(Paint& p, float x, float y, float mx, float my, Mouth mouth) {
  switch (mouth) {
    case Mouth::Open: {
      // max keeps only what lies inside both shapes; y - my is negative below the centre, so the
      // lower half of the ellipse remains.
      const float open = std::max(Ellipse(x, y, mx, my, 34, 30), y - my);
      p.Fill(Shade(kInk, 0.1f), open);
      // Cutting the tongue with `open` keeps it from spilling out of the mouth.
      p.Fill(kTongue, std::max(Ellipse(x, y, mx, my - 24, 20, 12), open));
      break;
    }
    case Mouth::Smile:
      p.Fill(kInk, Arc(x, y, mx, my + 14, 24, 1.2f * kPi, 1.8f * kPi, 8));
      break;
    case Mouth::Tongue:
      p.Fill(kTongue, std::max(Ellipse(x, y, mx + 6, my - 6, 13, 20), my - 4 - y));
      p.Fill(kInk, Arc(x, y, mx, my + 14, 24, 1.2f * kPi, 1.8f * kPi, 8));
      break;
    case Mouth::O:
      p.Fill(Shade(kInk, 0.1f), Ellipse(x, y, mx, my - 4, 16, 20));
      break;
  }
}

// A jelly face on a `size` square: a soft rounded drop with a gloss, cheeks, eyes and a mouth.
engine::SpritePtr DrawFace(const Face& face, int size, const std::string& name) {
  auto texture = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGBA32);
  texture->SetName(name);
  std::vector<engine::Color32> pixels(static_cast<size_t>(size) * size);
  const float k = 256.0f / static_cast<float>(size);  // shapes are laid out on a 256 square
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float x = (px + 0.5f) * k, y = (py + 0.5f) * k;
      Paint p;
      p.k = k;
      // The drop: a round top on a wider, flatter base, and its shadow under it.
      const float body = std::min(Ellipse(x, y, 128, 122, 108, 100), Ellipse(x, y, 128, 84, 116, 58));
      // Painted before the body, which then covers its upper part and leaves only the rim below
      // showing.
      p.Fill(Color(0.3f, 0.15f, 0.35f, 0.18f), Ellipse(x, y, 128, 24, 96, 14), 6.0f);
      // Runs from 0 at y = 40 and below to 1 at y = 220 and above; y = 130 gives an even mix of
      // the deep and the plain colour.
      const float shade = std::clamp((y - 40.0f) / 180.0f, 0.0f, 1.0f);
      // Deeper and a little more saturated towards the base.
      const Color deep(face.body.r * 0.95f, face.body.g * 0.80f, face.body.b * 0.90f, 1);
      const Color body1(deep.r + (face.body.r - deep.r) * shade, deep.g + (face.body.g - deep.g) * shade,
                        deep.b + (face.body.b - deep.b) * shade, 1);
      p.Fill(body1, body);
      // The 1.2 is multiplied by k here and divided out in Fill, so the outline reaches 1.2 pixels
      // to each side whatever the texture size.
      p.Fill(Shade(face.body, -0.3f), std::fabs(body) - 1.2f * k);
      // Gloss.
      p.Fill(Color(1, 1, 1, 0.75f), Ellipse(x, y, 84, 178, 30, 16), 3.0f);
      p.Fill(Color(1, 1, 1, 0.7f), Circle(x, y, 124, 190, 7), 2.0f);
      // Cheeks, eyes, mouth.
      p.Fill(kBlush, Ellipse(x, y, 64, 102, 20, 12), 4.0f);
      p.Fill(kBlush, Ellipse(x, y, 192, 102, 20, 12), 4.0f);
      // The eyes mirror each other about x = 128, the middle of the square, as the cheeks do; move
      // them in pairs.
      DrawEye(p, x, y, 90, 132, face.eyes, true);
      DrawEye(p, x, y, 166, 132, face.eyes, false);
      DrawMouth(p, x, y, 128, 96, face.mouth);
      pixels[static_cast<size_t>(py) * size + px] = engine::Color32::From(p.c);
    }
  }
  texture->SetPixels32(pixels);
  texture->Apply(false);
  return engine::Sprite::Create(texture, {0, 0, static_cast<float>(size), static_cast<float>(size)}, {0.5f, 0.5f});
}

}  // namespace

std::vector<engine::SpritePtr> EmojiSprites() {
  using engine::UiPalette;
  const Face faces[] = {
      {UiPalette::Pink, Eyes::Closed, Mouth::Open},  {UiPalette::Lavender, Eyes::Hearts, Mouth::Smile},
      {UiPalette::Mint, Eyes::Stars, Mouth::Open},   {UiPalette::Sky, Eyes::Shiny, Mouth::Smile},
      {UiPalette::Peach, Eyes::Wink, Mouth::Tongue}, {UiPalette::Lemon, Eyes::Round, Mouth::O},
  };
  std::vector<engine::SpritePtr> sprites;
  for (const Face& face : faces) sprites.push_back(DrawFace(face, 256, "emoji"));
  return sprites;
}

std::vector<engine::SpritePtr> CaptionSprites() {
  const char* captions[] = {"Great!", "So squishy!", "Awesome!", "Yummy!", "Wow!"};
  const Color outlines[] = {engine::UiPalette::Berry, engine::UiPalette::Rose, Color(0.25f, 0.62f, 0.85f, 1),
                            Color(0.95f, 0.55f, 0.2f, 1), Color(0.2f, 0.7f, 0.55f, 1)};
  std::vector<engine::SpritePtr> sprites;
  // Captions and outlines are paired by index and the loop counts captions, so a new caption needs
  // its own outline colour too.
  for (size_t i = 0; i < std::size(captions); ++i) {
    engine::TextSpriteStyle style;
    style.outline = outlines[i];
    style.outlinePixels = 9;
    sprites.push_back(engine::TextSprite(BoldFont(), captions[i], 110, style));
  }
  return sprites;
}

// The layout is the same 256 square as the emoji, with k = 0.5, so the face keeps its shape and
// only gains detail.
engine::SpritePtr MascotSprite() { return DrawFace({engine::UiPalette::Pink, Eyes::Shiny, Mouth::Open}, 512, "mascot"); }

}  // namespace content::screens
