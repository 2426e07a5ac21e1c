// The UI's generated art, drawn in code the first time it is asked for: rounded panels (radius 36)
// with a light baked shadow, candy buttons with a darker lip, pill bars, round swatches and knobs,
// vertical gradients, icons from the icon font, and a checkered placeholder for missing sprites.
// Every shape is white (grey in its shading) so an Image's colour tints it; UiPalette holds the
// candy pastels the screens use.
//
// Sliced sprites come with their borders (SlicedSprite); UiArt::Apply puts one on an Image.
#pragma once

#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

struct UiPalette {
  static constexpr Color Pink{1.0f, 0.71f, 0.82f, 1};
  static constexpr Color Rose{0.98f, 0.45f, 0.62f, 1};
  static constexpr Color Mint{0.66f, 0.93f, 0.82f, 1};
  static constexpr Color Lavender{0.78f, 0.72f, 1.0f, 1};
  static constexpr Color Peach{1.0f, 0.80f, 0.66f, 1};
  static constexpr Color Sky{0.64f, 0.84f, 1.0f, 1};
  static constexpr Color Lemon{1.0f, 0.95f, 0.62f, 1};
  static constexpr Color Cream{1.0f, 0.98f, 0.95f, 1};
  static constexpr Color Berry{0.62f, 0.36f, 0.86f, 1};
  static constexpr Color Gold{1.0f, 0.76f, 0.28f, 1};
  static constexpr Color Ink{0.33f, 0.25f, 0.42f, 1};  // text on light panels
  static constexpr Color BackgroundTop{1.0f, 0.87f, 0.93f, 1};
  static constexpr Color BackgroundBottom{0.80f, 0.88f, 1.0f, 1};
};

enum class UiIcon : uint8_t { Cog, Camera, Refresh, Snowflake, Music, Volume, VolumeOff, Home, Play, Star, Close, Check, Heart, Lock };

struct SlicedSprite {
  SpritePtr sprite;
  Vector4 border;  // left, bottom, right, top in sprite pixels
};

class UiArt {
 public:
  static constexpr int kPanelRadius = 36;

  // Rounded panel of radius 36 with a soft shadow below it. The shadow lies in a margin of
  // PanelMargin() pixels around the body, inside the image's rectangle.
  static const SlicedSprite& Panel();
  static float PanelMargin();
  // A candy button: rounded body, lighter top, darker lip at the bottom, small shadow.
  static const SlicedSprite& Button();
  static float ButtonMargin();
  // A pill (fully rounded ends) for bars, slider tracks and fills.
  static const SlicedSprite& Pill();
  // A filled circle (swatches), and a knob with a shadow and a ring (slider handles).
  static const SpritePtr& Circle();
  static const SpritePtr& Knob();
  // A vertical gradient from `top` to `bottom` (a new sprite each call).
  static SpritePtr Gradient(Color top, Color bottom);
  // The glyph of an icon as UTF-8 for a label in the icon font, and as a white sprite.
  static std::string IconText(UiIcon icon);
  static SpritePtr IconSprite(UiIcon icon, int pixels = 128);
  // Checkered magenta and white: what a missing sprite shows.
  static const SpritePtr& Placeholder();
  // A sprite from the assets by path (Resources::Load<Sprite>); when it cannot be loaded, the
  // placeholder and one logged warning per path.
  static SpritePtr LoadSprite(std::string_view path);

  // Shows `art` on `image` as a sliced sprite.
  static void Apply(Image* image, const SlicedSprite& art);
};

}  // namespace engine
