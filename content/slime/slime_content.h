// The slime's authored content: the jelly material, the slime template, the play view's lighting
// and the "SlimePlay" scene: the catalogue keeper and a play session whose slime, with its first
// decoration, fills the main camera's view, and nothing over it (no screens, shops or ads). The
// catalogues and the decorations are in catalogue_content.h.
#pragma once

#include "engine/core/core.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/slime/decoration_spawner.h"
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
// play session with its holders, templates and touch sound, showing the first decoration.
void RegisterSlimePlayScene();

// On the play session's object: once the session has spawned its slime, shows the first
// decoration on it (what the play screens' first decoration choice does in the game).
class FirstDecoration : public engine::Component {
 protected:
  void Start() override;

 private:
  engine::Routine ShowOnceSpawned();
};

}  // namespace content::slime
