// The slime's authored content: the jelly material, the slime template, the play view's lighting
// and the "SlimePlay" scene: the catalogue keeper and a play session whose slime fills the main
// camera's view (the program's default scene until the game's own scenes exist). The catalogues
// and the decorations are in catalogue_content.h.
#pragma once

#include "engine/core/core.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/slime/decoration_spawner.h"
#include "game/play/shops.h"
#include "game/slime/slime.h"

namespace content::slime {

inline constexpr const char* kSlimePlayScene = "SlimePlay";
// Sound resources of the slime (paths under assets/, without extension).
inline constexpr const char* kTouchSoundPath = "audio/SlimeTouch";
inline constexpr const char* kDragSoundPath = "audio/SlimeDrag";

// The glossy pink jelly ("Squish/Jelly").
engine::MaterialPtr JellyMaterial();

// The slime: mesh filter, mesh renderer with the jelly, box collider, `Slime` with its defaults
// and a looping drag sound as its continuous sound. Automatic rebuilding is off until whoever
// spawns it has given it a camera.
const engine::Template& SlimeTemplate();

// The key light and ambient light of the play view.
void SetUpPlayLighting();

// "SlimePlay": the main camera (orthographic, size 5) looking along +z, the catalogue keeper, the
// play session with its holders, templates and touch sound, and the material and decoration shops
// one above the other.
void RegisterSlimePlayScene();

// "SlimePlay"'s shops: the material shop rests this far above its usual place (a bottom banner's
// room), the decoration shop kShopStackStep above that.
inline constexpr float kBannerRoom = 120.0f;
inline constexpr float kShopStackStep = 360.0f;

// On its canvas's object: on its first frame makes the ads facade when none exists yet, makes the
// material shop and, above it, the decoration shop, fills them and slides them in, and shows the
// first decoration once the slime is there (what a play screen and its first material step do).
class ShopStrip : public engine::Component {
 protected:
  void Start() override;

 private:
  engine::Routine ShowFirstDecoration();
};

}  // namespace content::slime
