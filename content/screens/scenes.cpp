// "HomeScene" and "Blobmesh": the two scenes of the game's screens.
#include "content/ads/ads_content.h"
#include "content/ads/native_content.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screens_content.h"
#include "content/slime/catalogue_content.h"
#include "content/slime/slime_content.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/particle_system.h"
#include "engine/resources/resources.h"
#include "game/ads/ads_manager.h"
#include "game/ads/screen_hooks.h"
#include "game/foundation/menu_manager.h"
#include "game/foundation/sc_static.h"
#include "game/play/data_manager.h"
#include "game/play/game_slime_manager.h"
#include "game/screens/audio_home.h"
#include "game/screens/touch_tools.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_game_play_mode_step.h"
#include "game/screens/ui_game_play_take_care.h"
#include "game/screens/ui_home.h"

namespace content::screens {

using engine::Color;
using engine::Vector3;

namespace {

// What every game scene needs and the start-up normally brings: the catalogue keeper and the ads
// facade, both kept across scene loads. A scene opened first makes them.
void EnsureKeptObjects() {
  // Each object is tested on its own, so a run that has one but lacks the other gets just the
  // missing one, and later scene loads make no duplicates.
  if (DataManager::instance() == nullptr) content::slime::MakeCatalogueKeeper();
  if (AdsManager::Instance() == nullptr) content::ads::CreateAdsManager();
}

// Makes the object that screens live under and gives its manager the dialog templates. The home
// scene uses the result as a parent; the gameplay scene needs just the side effect.
MenuManager* CreateScreenStack() {
  engine::GameObject* go = engine::GameObject::Create<engine::RectTransform>("Screens");
  auto* manager = go->AddComponent<MenuManager>();
  manager->dialogPrefabs = DialogTemplates();
  return manager;
}

// The slime of the gameplay scene: the slime content's template with the take-care touch tool.
const engine::Template& PlaySlimeTemplate() {
  static const engine::Template kTemplate =
      engine::Template::Make<Blobmesh::Slime>("Slime", [](engine::Transform* parent) {
        // The touch tool is added to the new instance, so the slime content's own template stays
        // without it for other users.
        engine::GameObject* go = engine::Instantiate(content::slime::SlimeTemplate(), parent);
        go->AddComponent<SlimeDrag>();
        return go;
      });
  return kTemplate;
}

// The sponge with its touch tool, which moves the sponge holder it lies in.
const engine::Template& PlaySpongeTemplate() {
  static const engine::Template kTemplate = engine::Template::Make<SponeDrag>("Sponge", [](engine::Transform* parent) {
    engine::GameObject* go = engine::Instantiate(content::slime::SpongeTemplate(), parent);
    auto* tool = go->AddComponent<SponeDrag>();
    // The particle system is looked up inside the sponge just made, so each sponge drives its own
    // particles.
    tool->_sponeParticle = go->GetComponentInChildren<engine::ParticleSystem>(true);
    return go;
  });
  return kTemplate;
}

// The main and capture cameras both come from here, so a captured picture is framed like the view
// in play. From z = -10 the clip planes cover distances 0.1 to 40, and objects at z = 0 are 10
// away.
engine::Camera* CreateSlimeCamera(const char* name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->GetTransform()->SetPosition(Vector3(0, 0, -10));
  auto* camera = go->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5);
  camera->SetNearClipPlane(0.1f);
  camera->SetFarClipPlane(40);
  camera->SetBackgroundColor(Color(0.98f, 0.9f, 0.96f));
  return camera;
}

// The kept objects come first, since the screens built after them may rely on the catalogue and
// the ads facade.
void BuildHomeScene(engine::Scene&) {
  EnsureKeptObjects();
  // The home native ad waits here until the mode choice borrows it for its slot.
  if (AdNativeGame::Instance() == nullptr) content::ads::CreateAdNativeGame();
  CreateUICamera(true);
  MenuManager* stack = CreateScreenStack();
  // The home scene holds its screen from the start.
  auto* home = engine::Instantiate<UIHome>(HomeTemplate(), stack->GetTransform());
  engine::GameObject* music = engine::GameObject::Create("Home Music");
  // The music object is given the home screen directly, so that screen has to be created before
  // it.
  music->AddComponent<AudioHome>()->uiHome = home;
  CreateLoadingOverlay();
}

// Makes the cameras, holders and celebration first and the session after them, because the session
// is wired to each of these by pointer.
void BuildGameplayScene(engine::Scene&) {
  EnsureKeptObjects();
  engine::Graphics::SetMainLight(Vector3(-0.35f, 0.55f, -0.76f), Color(1.0f, 0.97f, 0.94f));
  engine::Graphics::SetAmbient(Color(0.42f, 0.38f, 0.46f));

  engine::Camera* mainCamera = CreateSlimeCamera("Main Camera");
  mainCamera->GetGameObject()->SetTag("MainCamera");
  engine::Camera* uiCamera = CreateUICamera(false);
  engine::Camera* captureCamera = CreateSlimeCamera("Capture Camera");
  // Starts inactive, so it doesn't draw alongside the main camera until it is needed for a
  // picture.
  captureCamera->GetGameObject()->SetActive(false);

  engine::GameObject* sessionObject = engine::GameObject::Create("Play Session");
  auto* touch = sessionObject->AddComponent<engine::AudioSource>();
  touch->SetPlayOnAwake(false);
  // If the sound can't be loaded, the source is left without a clip and the scene still gets
  // built.
  if (auto clip = engine::Resources::LoadAudioClip(content::slime::kTouchSoundPath)) touch->SetClip(std::move(clip));
  engine::GameObject* slimeHolder = engine::GameObject::Create("Slime Holder");
  engine::GameObject* decorationHolder = engine::GameObject::Create("Decorations");
  engine::GameObject* dirtHolder = engine::GameObject::Create("Dirt Holder");
  engine::GameObject* spongeHolder = engine::GameObject::Create("Sponge Holder");
  // Right of the centre, a little below it and 1.5 units nearer the cameras than z = 0, so the
  // sponge lies in front of the slime.
  spongeHolder->GetTransform()->SetPosition(Vector3(1.2f, -0.6f, -1.5f));

  ActionPassManager* celebration = CreateCelebration();
  CreateScreenStack();

  // The fields below are filled after the component has been added, so the session can't count on
  // them while it is being attached.
  auto* session = sessionObject->AddComponent<GameSlimeManager>();
  session->_uiCamera = uiCamera;
  session->mainCamera = mainCamera;
  session->_slime = PlaySlimeTemplate();
  session->_slimePos = slimeHolder->GetTransform();
  session->_captureCam = captureCamera;
  session->m_AudioSource = touch;
  session->_decorationPos = decorationHolder->GetTransform();
  session->_dirtyObj = content::slime::DirtTemplate();
  session->_dirtyPos = dirtHolder->GetTransform();
  session->_sponeObj = PlaySpongeTemplate();
  session->_wetPos = spongeHolder->GetTransform();
  // The callback holds a reference that is checked at each call. If the celebration has been
  // destroyed by then, passing a step simply shows none.
  engine::Ref<ActionPassManager> cheer(celebration);
  session->_animManager = [cheer] {
    if (ActionPassManager* c = cheer.Get()) c->OnEmojiWithPassAcction();
  };
  // The session reaches the screens through these functions and needs no knowledge of their types.
  session->screens.showGuidedSteps = [] { UIGamePlayModeStep::Show(); };
  session->screens.showModeChoice = [] { UIChooseMode::Show(); };
  session->screens.hideFreePlay = [] { UIGamePlay::Hide(); };
  session->screens.takeCareHappyBar = []() -> engine::Image* {
    // The screen is looked up at each call and not stored, as it may not exist yet or may be gone.
    // The caller must accept null as "no bar to show".
    UIGamePlayTakeCare* screen = Dialog<UIGamePlayTakeCare>::Instance();
    return screen != nullptr ? screen->_fillHappy.Get() : nullptr;
  };
}

}  // namespace

// Ties the scene names to their builders. Nothing is built here, and this has to run before either
// scene is loaded by name.
void RegisterScreenScenes() {
  engine::SceneManager::RegisterScene(ScStatic::HOMESCENE, &BuildHomeScene);
  engine::SceneManager::RegisterScene(ScStatic::GAMEPLAY, &BuildGameplayScene);
}

}  // namespace content::screens
