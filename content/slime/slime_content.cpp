#include "content/slime/slime_content.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/input/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"

namespace content::slime {

using Blobmesh::DecorationInfo;
using Blobmesh::DecorationSpawner;
using Blobmesh::Slime;
using engine::Color;
using engine::Vector3;

engine::MaterialPtr JellyMaterial() {
  auto jelly = std::make_shared<engine::Material>("Squish/Jelly");
  jelly->SetName("Jelly");
  jelly->SetColor(Color(0.98f, 0.38f, 0.66f, 1));
  jelly->SetColor("_RimColor", Color(1.0f, 0.9f, 0.96f, 1));
  jelly->SetColor("_SubsurfaceColor", Color(1.0f, 0.7f, 0.85f, 1));
  jelly->SetColor("_ReflectionColor", Color(1.0f, 0.97f, 1.0f, 1));
  jelly->SetFloat("_Glossiness", 0.88f);
  jelly->SetFloat("_RimPower", 2.5f);
  jelly->SetFloat("_PressDarken", 0.3f);
  jelly->SetFloat("_PressSaturate", 0.9f);
  jelly->SetFloat("_Reflection", 0.5f);
  return jelly;
}

namespace {

engine::MaterialPtr LitMaterial(const char* name, Color color, float glossiness) {
  auto material = std::make_shared<engine::Material>("Squish/Lit");
  material->SetName(name);
  material->SetEnableInstancing(true);
  material->SetColor(color);
  material->SetFloat("_Glossiness", glossiness);
  return material;
}

// One decoration kind: a random twist about the normal and a slight tilt.
DecorationInfo Kind(engine::MeshPtr mesh, engine::MaterialPtr material, float fill, float scale) {
  DecorationInfo info;
  info.mesh = std::move(mesh);
  info.material = std::move(material);
  info.fill = fill;
  info.scale = scale;
  info.normalOffset = 0.5f * scale;
  info.pressOffset = 0.25f * scale;
  info.minRotation = Vector3(-12, -12, 0);
  info.maxRotation = Vector3(12, 12, 360);
  return info;
}

engine::Template DecorationTemplate(const char* name, std::vector<DecorationInfo> (*kinds)()) {
  return engine::Template::Make<DecorationSpawner>(name, [name, kinds](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->AddComponent<DecorationSpawner>()->SetDecorationInfos(kinds());
    return go;
  });
}

std::vector<DecorationInfo> StarKinds() {
  return {Kind(StarMesh(), LitMaterial("Star", Color(1.0f, 0.8f, 0.2f), 0.85f), 0.02f, 0.34f)};
}

std::vector<DecorationInfo> HeartKinds() {
  return {Kind(HeartMesh(), LitMaterial("Heart", Color(0.95f, 0.16f, 0.36f), 0.8f), 0.016f, 0.32f),
          Kind(BeadMesh(), LitMaterial("Small Bead", Color(1.0f, 1.0f, 1.0f), 0.95f), 0.008f, 0.16f)};
}

std::vector<DecorationInfo> BeadKinds() {
  return {Kind(BeadMesh(), LitMaterial("Mint Bead", Color(0.4f, 0.92f, 0.78f), 0.95f), 0.02f, 0.22f),
          Kind(BeadMesh(), LitMaterial("Lilac Bead", Color(0.66f, 0.52f, 1.0f), 0.95f), 0.02f, 0.22f)};
}

// A sound source that plays nothing until asked. A missing clip leaves it empty; the resources
// have already said which file was missing.
engine::AudioSource* AddSound(engine::GameObject* go, const char* path, bool loop) {
  auto* source = go->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(loop);
  if (auto clip = engine::Resources::LoadAudioClip(path)) source->SetClip(std::move(clip));
  return source;
}

}  // namespace

const engine::Template& SlimeTemplate() {
  static const engine::Template kTemplate =
      engine::Template::Make<Slime>("Slime", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Slime", parent);
        go->AddComponent<engine::MeshFilter>();
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(JellyMaterial());
        go->AddComponent<engine::BoxCollider>();
        engine::AudioSource* drag = AddSound(go, kDragSoundPath, true);
        go->AddComponent<Slime>()->SetSFXContinuous(drag);
        return go;
      });
  return kTemplate;
}

const engine::Template& StarDecorationTemplate() {
  static const engine::Template kTemplate = DecorationTemplate("Stars", &StarKinds);
  return kTemplate;
}

const engine::Template& HeartDecorationTemplate() {
  static const engine::Template kTemplate = DecorationTemplate("Hearts", &HeartKinds);
  return kTemplate;
}

const engine::Template& BeadDecorationTemplate() {
  static const engine::Template kTemplate = DecorationTemplate("Beads", &BeadKinds);
  return kTemplate;
}

void SetUpPlayLighting() {
  engine::Graphics::SetMainLight(Vector3(-0.35f, 0.55f, -0.76f), Color(1.0f, 0.97f, 0.94f));
  engine::Graphics::SetAmbient(Color(0.42f, 0.38f, 0.46f));
}

void RegisterSlimePlayScene() {
  engine::SceneManager::RegisterScene(kSlimePlayScene, [](engine::Scene&) {
    SetUpPlayLighting();

    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition(Vector3(0, 0, -10));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    camera->SetNearClipPlane(0.1f);
    camera->SetFarClipPlane(40);
    camera->SetBackgroundColor(Color(0.96f, 0.9f, 0.96f));

    Slime* slime = engine::Instantiate<Slime>(SlimeTemplate());
    slime->SetCamera(camera);
    slime->SetAutoGenerateMesh(true);
    // The touch sound comes from whoever runs the play; here the scene holds it.
    engine::GameObject* touch = engine::GameObject::Create("Slime Touch Sound");
    slime->SetSFXOnTouchDown(AddSound(touch, kTouchSoundPath, false));

    DecorationSpawner* stars = engine::Instantiate<DecorationSpawner>(StarDecorationTemplate());
    stars->SetSlime(slime);
  });
}

}  // namespace content::slime
