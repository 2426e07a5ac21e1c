/*
 * Builds the slime game's decorations, dirt layer and sponge in code, and loads the catalogues
 * that refer to the decorations by name. Each decoration template holds a function that makes its
 * list of kinds, and that function runs when an object is built from the template, so meshes and
 * materials are made then and not at lookup. The decoration catalogue's loader is handed the name
 * lookup, which ties the authored names to the templates here. The sponge carries a child particle
 * system and a component that, frame by frame, adds bubbles, places them and sets their size.
 */
#include "content/slime/catalogue_content.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>

#include "content/slime/decoration_meshes.h"
#include "engine/base/random.h"
#include "engine/core/time.h"
#include "engine/input/colliders.h"
#include "engine/render/renderer.h"
#include "game/play/catalogue_reader.h"
#include "game/slime/decoration_spawner.h"

namespace content::slime {

using Blobmesh::DecorationInfo;
using Blobmesh::DecorationSpawner;
using engine::Color;
using engine::Vector3;

namespace {

// Makes a new material on each call, so a caller may go on to change the result (the gems and the
// bubbles set their rim this way) without touching another kind. Kinds that wear a picture pass
// white here and leave their colours to the picture.
engine::MaterialPtr LitMaterial(const std::string& name, Color color, float glossiness,
                                engine::TexturePtr picture = nullptr) {
  auto material = std::make_shared<engine::Material>("Squish/Lit");
  material->SetName(name);
  material->SetEnableInstancing(true);
  material->SetColor(color);
  material->SetFloat("_Glossiness", glossiness);
  if (picture) material->SetMainTexture(std::move(picture));
  return material;
}

// One decoration kind: a random twist about the normal and a slight tilt. `fill` weighs the kind
// against the others of its template; the largest fill of a template sets how many vertices of
// the slime carry one of its decorations.
DecorationInfo Kind(engine::MeshPtr mesh, engine::MaterialPtr material, float fill, float scale, float lift = 0.5f) {
  DecorationInfo info;
  info.mesh = std::move(mesh);
  info.material = std::move(material);
  info.fill = fill;
  info.scale = scale;
  // Both offsets are multiples of the scale, so resizing a kind keeps its proportions. A big star
  // with scale 0.34 and the default lift gets a normal offset of 0.5 * 0.34 = 0.17 and a press
  // offset of 0.085.
  info.normalOffset = lift * scale;
  info.pressOffset = 0.25f * scale;
  info.minRotation = Vector3(-12, -12, 0);
  info.maxRotation = Vector3(12, 12, 360);
  return info;
}

engine::Template DecorationTemplate(std::string name, std::function<std::vector<DecorationInfo>()> kinds) {
  // The name and the function are captured by value because the template runs this builder after
  // DecorationTemplate has returned. Calling kinds() inside it gives each built object its own
  // meshes and materials.
  return engine::Template::Make<DecorationSpawner>(name, [name, kinds](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->AddComponent<DecorationSpawner>()->SetDecorationInfos(kinds());
    return go;
  });
}

std::vector<DecorationInfo> Stars() {
  return {Kind(StarMesh(), LitMaterial("Star", Color(1.0f, 0.8f, 0.2f), 0.85f), 0.02f, 0.34f),
          Kind(StarMesh(), LitMaterial("Little Star", Color(1.0f, 0.97f, 0.86f), 0.9f), 0.008f, 0.18f)};
}

std::vector<DecorationInfo> Hearts() {
  return {Kind(HeartMesh(), LitMaterial("Heart", Color(0.95f, 0.16f, 0.36f), 0.8f), 0.016f, 0.32f),
          Kind(BeadMesh(), LitMaterial("Small Bead", Color(1.0f, 1.0f, 1.0f), 0.95f), 0.008f, 0.16f)};
}

// The default lift of 0.5 matches the bead mesh's radius of 0.5: at scale 0.22 both come to 0.11.
// Flatter shapes in the other lists pass a smaller lift.
std::vector<DecorationInfo> Beads() {
  return {Kind(BeadMesh(), LitMaterial("Mint Bead", Color(0.4f, 0.92f, 0.78f), 0.95f), 0.022f, 0.22f),
          Kind(BeadMesh(), LitMaterial("Lilac Bead", Color(0.66f, 0.52f, 1.0f), 0.95f), 0.02f, 0.22f),
          Kind(BeadMesh(), LitMaterial("Pearl", Color(1.0f, 0.97f, 0.93f), 1.0f), 0.014f, 0.15f)};
}

// Equal fills give the three colours equal weight. The rod is only 0.15 thick from its axis, hence
// the lift of 0.2: at scale 0.4 the offset is 0.08 against a scaled radius of 0.06.
std::vector<DecorationInfo> Sprinkles() {
  return {Kind(SprinkleMesh(), LitMaterial("Pink Sprinkle", Color(1.0f, 0.42f, 0.66f), 0.7f), 0.03f, 0.4f, 0.2f),
          Kind(SprinkleMesh(), LitMaterial("Blue Sprinkle", Color(0.36f, 0.7f, 1.0f), 0.7f), 0.03f, 0.4f, 0.2f),
          Kind(SprinkleMesh(), LitMaterial("Lemon Sprinkle", Color(1.0f, 0.92f, 0.36f), 0.7f), 0.03f, 0.4f, 0.2f)};
}

std::vector<DecorationInfo> Flowers() {
  return {Kind(FlowerMesh(),
               LitMaterial("Pink Flower", Color::White(), 0.5f,
                           FlowerPicture(Color(1.0f, 0.5f, 0.72f), Color(1.0f, 0.84f, 0.3f))),
               0.016f, 0.46f, 0.25f),
          Kind(FlowerMesh(),
               LitMaterial("Daisy", Color::White(), 0.5f,
                           FlowerPicture(Color(0.97f, 0.97f, 1.0f), Color(1.0f, 0.76f, 0.2f))),
               0.012f, 0.4f, 0.25f)};
}

std::vector<DecorationInfo> Gems() {
  auto gem = [](const char* name, Color c) {
    engine::MaterialPtr m = LitMaterial(name, c, 1.0f);
    m->SetColor("_RimColor", Color(0.55f, 0.6f, 0.75f));
    m->SetFloat("_RimPower", 2.0f);
    return m;
  };
  return {Kind(GemMesh(), gem("Sapphire", Color(0.25f, 0.45f, 1.0f)), 0.018f, 0.34f, 0.3f),
          Kind(GemMesh(), gem("Amethyst", Color(0.7f, 0.35f, 1.0f)), 0.012f, 0.28f, 0.3f),
          Kind(GemMesh(), gem("Emerald", Color(0.2f, 0.85f, 0.55f)), 0.01f, 0.26f, 0.3f)};
}

std::vector<DecorationInfo> Shells() {
  return {Kind(ShellMesh(), LitMaterial("Shell", Color::White(), 0.6f, ShellPicture(Color(1.0f, 0.64f, 0.52f))),
               0.02f, 0.52f, 0.3f),
          Kind(BeadMesh(), LitMaterial("Sea Pearl", Color(1.0f, 0.96f, 0.94f), 1.0f), 0.01f, 0.16f)};
}

std::vector<DecorationInfo> FruitSlices() {
  // The slices share one shape and differ in their picture, into which rind and flesh are painted;
  // a new fruit needs just two colours and a Kind entry.
  auto slice = [](const char* name, Color rind, Color flesh) {
    return LitMaterial(name, Color::White(), 0.75f, FruitSlicePicture(rind, flesh));
  };
  return {Kind(FruitSliceMesh(), slice("Orange", Color(1.0f, 0.55f, 0.1f), Color(1.0f, 0.62f, 0.18f)), 0.018f, 0.5f,
               0.15f),
          Kind(FruitSliceMesh(), slice("Lime", Color(0.35f, 0.75f, 0.2f), Color(0.62f, 0.9f, 0.35f)), 0.015f, 0.46f,
               0.15f),
          Kind(FruitSliceMesh(), slice("Lemon", Color(1.0f, 0.86f, 0.15f), Color(1.0f, 0.94f, 0.45f)), 0.012f, 0.44f,
               0.15f)};
}

std::vector<DecorationInfo> Dirt() {
  auto speck = [](int variant, const char* name, Color c, float scale) {
    // Both specks have fill 1, so neither outweighs the other, and how much dirt shows is left to
    // the spawner's own fill.
    DecorationInfo info = Kind(DirtSpeckMesh(variant), LitMaterial(name, c, 0.15f), 1.0f, scale, 0.12f);
    info.maxRotation = Vector3(8, 8, 360);
    info.minRotation = Vector3(-8, -8, 0);
    return info;
  };
  return {speck(0, "Dark Dirt", Color(0.34f, 0.22f, 0.13f), 0.26f), speck(1, "Mud", Color(0.52f, 0.37f, 0.22f), 0.2f)};
}

}  // namespace

const std::vector<engine::Template>& DecorationTemplates() {
  static const std::vector<engine::Template> kTemplates = {
      DecorationTemplate("Stars", &Stars),         DecorationTemplate("Hearts", &Hearts),
      DecorationTemplate("Beads", &Beads),         DecorationTemplate("Sprinkles", &Sprinkles),
      DecorationTemplate("Flowers", &Flowers),     DecorationTemplate("Gems", &Gems),
      DecorationTemplate("Shells", &Shells),       DecorationTemplate("Fruit Slices", &FruitSlices)};
  return kTemplates;
}

// Compares names exactly, case included: "Gems" is found, "gems" gives nullopt. Dirt and the
// sponge are not in the list, so they can't be reached by name here. The result is a copy of the
// template.
std::optional<engine::Template> FindDecorationTemplate(std::string_view name) {
  for (const engine::Template& t : DecorationTemplates())
    if (t.Name() == name) return t;
  return std::nullopt;
}

const engine::Template& DirtTemplate() {
  static const engine::Template kTemplate =
      engine::Template::Make<DecorationSpawner>("Dirt", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Dirt", parent);
        auto* spawner = go->AddComponent<DecorationSpawner>();
        spawner->SetDecorationInfos(Dirt());
        // A new layer starts with nothing showing, although its kinds have fill 1; this overall
        // fill is what has to be raised for dirt to appear.
        spawner->SetFill(0.0f);
        return go;
      });
  return kTemplate;
}

const engine::Template& SpongeTemplate() {
  static const engine::Template kTemplate =
      engine::Template::Make<engine::MeshRenderer>("Sponge", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Sponge", parent);
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(SpongeMesh());
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            LitMaterial("Sponge", Color::White(), 0.1f, SpongePicture()));
        auto* collider = go->AddComponent<engine::BoxCollider>();
        // Twice the half extents in SpongeMesh (0.8, 0.5, 0.32), so the box encloses the block
        // exactly. Change the two together.
        collider->SetSize(Vector3(1.6f, 1.0f, 0.64f));

        engine::GameObject* bubbles = engine::GameObject::Create("Bubbles", go->GetTransform());
        auto* system = bubbles->AddComponent<engine::ParticleSystem>();
        system->SetPlayOnAwake(false);
        system->SetLoop(true);
        // SpongeBubbles writes the velocity of each new bubble itself, so the system adds no speed
        // of its own.
        system->SetStartSpeed(0.0f);
        // Leaves ample room: at the default 14 bubbles a second, each living at most 1.1 * 1.2 =
        // 1.32 seconds, about 19 are alive at once.
        system->SetMaxParticles(64);
        // SpongeBubbles writes world positions into the particles, so the system must simulate in
        // world space. It also lets bubbles already in the air stay behind when the sponge moves.
        system->SetSimulationSpace(engine::ParticleSystemSimulationSpace::World);
        engine::MaterialPtr bubble = LitMaterial("Bubble", Color(0.86f, 0.95f, 1.0f), 1.0f);
        bubble->SetColor("_RimColor", Color(0.45f, 0.7f, 0.95f));
        bubble->SetFloat("_RimPower", 1.5f);
        auto* renderer = system->GetRenderer();
        renderer->SetMesh(BeadMesh());
        renderer->SetSharedMaterial(bubble);
        renderer->SetAlignment(engine::ParticleSystemRenderSpace::World);
        // Added after the particle system, which SpongeBubbles looks up on this same object in
        // Awake.
        bubbles->AddComponent<SpongeBubbles>();
        return go;
      });
  return kTemplate;
}

Catalogues LoadCatalogues() {
  Catalogues c;
  c.materials = CatalogueReader::LoadSlimeMaterialData(kMaterialCatalogue);
  c.colors = CatalogueReader::LoadSlimeColorData(kColorCatalogue);
  // The lookup is passed in so that the reader can turn names in the asset into templates; a
  // decoration added to the catalogue needs its template in DecorationTemplates under the same
  // name.
  c.decorations = CatalogueReader::LoadPrefab3DData(kDecorationCatalogue, &FindDecorationTemplate);
  return c;
}

DataManager* MakeCatalogueKeeper() {
  Catalogues catalogues = LoadCatalogues();
  auto* keeper = engine::GameObject::Create("Catalogues")->AddComponent<DataManager>();
  keeper->SetSlimeMaterialData(std::move(catalogues.materials));
  keeper->_slimeColorData = std::move(catalogues.colors);
  keeper->_prefab3D_Data = std::move(catalogues.decorations);
  return keeper;
}

// ---------------------------------------------------------------------------------------------
void SpongeBubbles::Awake() { m_System = GetComponent<engine::ParticleSystem>(); }

// Works in two passes over the particles: the first runs only while the system plays and sets up
// the newborn bubbles, the second resizes all live ones, also after the system has stopped.
void SpongeBubbles::Update() {
  engine::ParticleSystem* system = m_System.Get();
  if (system == nullptr) return;
  const float dt = engine::Time::DeltaTime();
  if (system->IsPlaying()) {
    // Carries the fraction of a bubble over between frames, so the rate doesn't depend on the
    // frame rate. At 60 frames a second each frame owes 14 / 60 = 0.233; the fifth reaches 1.167,
    // emits one bubble and keeps 0.167.
    m_Owed += dt * bubblesPerSecond;
    const int count = static_cast<int>(m_Owed);
    m_Owed -= static_cast<float>(count);
    // Taken before Emit, so that the particles from this index on are the new ones. The loop below
    // ends at the real count, not at before + count, and so stays in range if a full system
    // accepts fewer.
    const int before = system->ParticleCount();
    system->Emit(count);
    // The new bubbles leave from the sponge's front at random places, rising.
    const engine::Vector3 origin = GetTransform()->Position();
    m_Scratch.resize(static_cast<size_t>(system->ParticleCount()));
    system->GetParticles(m_Scratch);
    for (size_t i = static_cast<size_t>(before); i < m_Scratch.size(); ++i) {
      engine::Particle& p = m_Scratch[i];
      // The offset follows the world axes and ignores the sponge's rotation. For an upright sponge
      // it stays within the half width of 0.8, in the upper half, and at z -0.45 just ahead of the
      // face at -0.32.
      p.position = origin + Vector3(engine::Random::Range(-0.7f, 0.7f), engine::Random::Range(0.1f, 0.45f), -0.45f);
      p.velocity = Vector3(engine::Random::Range(-0.25f, 0.25f), engine::Random::Range(0.7f, 1.3f), 0.0f);
      // Both lifetimes must start equal, because the second pass reads age from their ratio. With
      // the default lifetime they fall between 0.77 and 1.32 seconds.
      p.startLifetime = p.remainingLifetime = lifetime * engine::Random::Range(0.7f, 1.2f);
      p.randomSeed = static_cast<uint32_t>(engine::Random::Range(1, 1 << 30));
    }
    // Must come before the second pass, which reads the particles back into the same buffer and
    // would otherwise lose the new values.
    system->SetParticles(m_Scratch);
  } else if (system->ParticleCount() > 0) {
    system->Simulate(dt);  // the bubbles in the air finish their way
  }
  // Each bubble grows out of the sponge and shrinks away at the end of its life.
  m_Scratch.resize(static_cast<size_t>(system->ParticleCount()));
  system->GetParticles(m_Scratch);
  for (engine::Particle& p : m_Scratch) {
    const float age = 1.0f - std::clamp(p.remainingLifetime / p.startLifetime, 0.0f, 1.0f);
    // A size factor drawn from the seed, which stays with the bubble, so its size doesn't flicker
    // from frame to frame. A seed ending in 000 gives 0.6, one ending in 500 gives 1.0, and the
    // top is just under 1.4.
    const float own = 0.6f + 0.8f * static_cast<float>(p.randomSeed % 1000u) / 1000.0f;
    p.startSize = size * own * std::sqrt(std::sin(std::numbers::pi_v<float> * std::clamp(age, 0.02f, 1.0f)));
  }
  system->SetParticles(m_Scratch);
}

}  // namespace content::slime
