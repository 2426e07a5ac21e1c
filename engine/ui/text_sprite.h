// A line of text baked into a sprite, for pictures that carry words (a caption that scales and
// spins like any image). The text is drawn with `font` at `pixelSize`, filled with `fill`, ringed
// by an `outlinePixels` wide `outline` and given a soft drop shadow below it.
// Main thread only.
#pragma once

#include <string_view>

#include "engine/ui/text.h"

namespace engine {

struct TextSpriteStyle {
  Color fill = Color::White();
  Color outline{0.62f, 0.36f, 0.86f, 1};
  int outlinePixels = 10;
  float shadowAlpha = 0.25f;  // a copy of the outline, offset down by the outline width
};

// The sprite (pivot at its centre), or the placeholder (and a logged error) when the font cannot
// draw the text.
SpritePtr TextSprite(const FontPtr& font, std::string_view text, int pixelSize, const TextSpriteStyle& style = {});

}  // namespace engine
