// The shops' panels and item entries, built in the house style: a cream rounded panel at the
// bottom of the screen with a coloured name tab and a strip of square entry cards that scrolls
// sideways; each card shows the item's icon and, for items behind a rewarded video, a round ad
// badge in its top-right corner. The panels carry their slide (UIAnimBase: in from below, out
// downwards) and are made active; whoever places them (the play screens) hides them as its scene
// needs. Sizes are canvas units of the 1080 x 1920 reference.
#pragma once

#include "engine/core/template.h"
#include "game/play/shops.h"

namespace content::slime {

// Entry cards, root types UISelectSlime, UISelectSlimeColor and UISelect3D.
const engine::Template& MaterialEntryTemplate();
const engine::Template& ColorEntryTemplate();
const engine::Template& DecorationEntryTemplate();

// Shop panels, root types SlimeMaterialShop, SlimeColorShop and Prefab3DShop, resting with their
// bottom edge kShopBottom above the bottom of their parent rectangle.
const engine::Template& MaterialShopTemplate();
const engine::Template& ColorShopTemplate();
const engine::Template& DecorationShopTemplate();

inline constexpr float kShopBottom = 96.0f;
inline constexpr float kEntrySize = 200.0f;

}  // namespace content::slime
