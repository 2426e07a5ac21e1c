/*
 * Makes the slime's material and template, and registers a scene that assembles a complete play
 * session around them. The scene's builder sets the light, the camera and the catalogue keeper,
 * then gives a GameSlimeManager its templates and the transforms that hold what it makes. A
 * FirstDecoration on the same object waits in a coroutine until the session has its slime, and
 * only then asks for decoration 0.
 */
#include "content/slime/slime_content.h"

#include <memory>
#include <utility>

#include "content/slime/catalogue_content.h"
#include "engine/audio/audio_source.h"
#include "engine/input/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "game/play/game_slime_manager.h"

namespace content::slime {

using Blobmesh::Slime;
using engine::Color;
using engine::Vector3;

// Each call makes a new material, so changing one result leaves the others as they are. The
// property names must match those of the shader.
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

// The mesh parts, the collider and the drag sound go on before Slime, so they are already on the
// object when Slime is added.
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

void SetUpPlayLighting() {
  // The direction is about unit length (0.12 + 0.30 + 0.58 = 1.00) and points up, to the left and
  // towards the play camera's side, -z.
  engine::Graphics::SetMainLight(Vector3(-0.35f, 0.55f, -0.76f), Color(1.0f, 0.97f, 0.94f));
  engine::Graphics::SetAmbient(Color(0.42f, 0.38f, 0.46f));
}

void RegisterSlimePlayScene() {
  // Only the builder is stored here; the objects are made when the scene is loaded.
  engine::SceneManager::RegisterScene(kSlimePlayScene, [](engine::Scene&) {
    SetUpPlayLighting();

    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition(Vector3(0, 0, -10));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    // Half the view's height, so the camera sees y from -5 to 5. The clip planes, counted from z =
    // -10, keep z from -9.9 to 30.
    camera->SetOrthographicSize(5);
    camera->SetNearClipPlane(0.1f);
    camera->SetFarClipPlane(40);
    camera->SetBackgroundColor(Color(0.96f, 0.9f, 0.96f));

    MakeCatalogueKeeper();

    // The play session with the holders of what it makes: the slime at the origin, the
    // decorations riding it, the dirt layer and, in front of the sheet, the sponge.
    engine::GameObject* sessionObject = engine::GameObject::Create("Play Session");
    // The session's fields are filled after AddComponent returns, so nothing it does while being
    // added can rely on them.
    auto* session = sessionObject->AddComponent<GameSlimeManager>();
    engine::Transform* root = sessionObject->GetTransform();
    session->mainCamera = camera;
    session->_slime = SlimeTemplate();
    session->_slimePos = engine::GameObject::Create("Slime", root)->GetTransform();
    session->_decorationPos = engine::GameObject::Create("Decorations", root)->GetTransform();
    session->_dirtyObj = DirtTemplate();
    session->_dirtyPos = engine::GameObject::Create("Dirt", root)->GetTransform();
    session->_sponeObj = SpongeTemplate();
    engine::GameObject* wet = engine::GameObject::Create("Sponge", root);
    // Smaller z is nearer the camera, so -1.5 puts the sponge in front of the slime; y = -2.5 is
    // halfway from the centre to the bottom edge.
    wet->GetTransform()->SetLocalPosition(Vector3(0, -2.5f, -1.5f));
    session->_wetPos = wet->GetTransform();
    session->m_AudioSource = AddSound(sessionObject, kTouchSoundPath, false);

    // The first decoration (the stars) on the slime once it is there.
    sessionObject->AddComponent<FirstDecoration>();
  });
}

void FirstDecoration::Start() { StartCoroutine(ShowOnceSpawned()); }

engine::Routine FirstDecoration::ShowOnceSpawned() {
  // The session is tested before its slime is read, as it may not exist yet. If no slime ever
  // comes, the coroutine goes on waiting and no decoration is asked for.
  auto spawned = engine::WaitUntil([] {
    GameSlimeManager* session = GameSlimeManager::instance();
    return session != nullptr && session->blobmesh;
  });
  co_await spawned;
  // The wait has just shown that the session exists and has its slime, so the instance is used
  // here without another test.
  GameSlimeManager::instance()->OnChangeDecoration(0);
}

}  // namespace content::slime
