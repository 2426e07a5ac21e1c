// The slime game's catalogues and the templates they name: eight decoration templates (one
// DecorationSpawner each, with one to three kinds of decoration), the take-care mode's dirt layer
// and sponge, and the catalogue keeper holding the three catalogue assets under
// assets/catalogues/.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/template.h"
#include "engine/render/particle_system.h"
#include "game/play/data_manager.h"

namespace content::slime {

// The catalogue assets (resource paths).
inline constexpr const char* kMaterialCatalogue = "catalogues/materials";
inline constexpr const char* kColorCatalogue = "catalogues/colors";
inline constexpr const char* kDecorationCatalogue = "catalogues/decorations";

// The decoration templates by the names the decoration catalogue uses: "Stars", "Hearts",
// "Beads", "Sprinkles", "Flowers", "Gems", "Shells", "Fruit Slices".
std::optional<engine::Template> FindDecorationTemplate(std::string_view name);
const std::vector<engine::Template>& DecorationTemplates();

// Brown specks of two kinds on every vertex, none shown until the play session raises the layer's
// fill (a fully dirty slime shows 8 % of them).
const engine::Template& DirtTemplate();
// A soft yellow sponge block with a box collider for the finger and a "Bubbles" child: a particle
// system whose bubbles rise from the sponge while it plays.
const engine::Template& SpongeTemplate();

// The catalogues as authored.
struct Catalogues {
  std::shared_ptr<SlimeMaterialData> materials;
  std::shared_ptr<SlimeColorData> colors;
  std::shared_ptr<Prefab_3D_Data> decorations;
};
Catalogues LoadCatalogues();

// A root object "Catalogues" with the keeper of the three catalogues (kept across scene loads; a
// later copy removes its keeper and leaves the first).
DataManager* MakeCatalogueKeeper();

// Rising bubbles: while its particle system plays, it blows bubbles out of the sponge's top that
// drift up and shrink away; once the system stops, the bubbles in the air finish their way.
class SpongeBubbles : public engine::Component {
 public:
  float bubblesPerSecond = 14.0f;
  float lifetime = 1.1f;
  float size = 0.22f;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::ParticleSystem> m_System;
  float m_Owed = 0.0f;
  std::vector<engine::Particle> m_Scratch;
};

}  // namespace content::slime
