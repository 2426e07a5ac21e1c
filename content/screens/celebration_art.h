// The celebration's pictures, drawn in code: jelly faces (the "emoji") in the game's pastels and
// bold captions with a berry outline.
#pragma once

#include <vector>

#include "engine/render/texture.h"

namespace content::screens {

// Six jelly faces: beaming, heart eyes, star eyes, shiny eyes, winking, amazed.
std::vector<engine::SpritePtr> EmojiSprites();
// "Great!", "So squishy!", "Awesome!", "Yummy!", "Wow!".
std::vector<engine::SpritePtr> CaptionSprites();
// The home screen's mascot: a big beaming jelly face.
engine::SpritePtr MascotSprite();

}  // namespace content::screens
