// The slime's authored content: the jelly material, the decoration meshes and materials, the slime
// template, three decoration templates and the "SlimePlay" scene that shows a decorated slime
// filling the main camera's view (the program's default scene until the game's own scenes exist).
#pragma once

#include "engine/core/core.h"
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

// Decoration shapes, about one unit across, centred on the origin, their face towards +z (the
// particle's forward axis, which the spawner turns onto the vertex normal).
engine::MeshPtr StarMesh();
engine::MeshPtr HeartMesh();
engine::MeshPtr BeadMesh();

// The slime: mesh filter, mesh renderer with the jelly, box collider, `Slime` with its defaults
// and a looping drag sound as its continuous sound. Automatic rebuilding is off until whoever
// spawns it has given it a camera.
const engine::Template& SlimeTemplate();
// Decoration templates: one `DecorationSpawner` each, with one or two kinds.
const engine::Template& StarDecorationTemplate();
const engine::Template& HeartDecorationTemplate();
const engine::Template& BeadDecorationTemplate();

// The key light and ambient light of the play view.
void SetUpPlayLighting();

// "SlimePlay": the main camera (orthographic, size 5) looking along +z at the slime, which fills
// the view, a touch sound, and the star decoration riding on it.
void RegisterSlimePlayScene();

}  // namespace content::slime
