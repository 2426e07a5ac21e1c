/*
 * Runs one play session: it takes fresh material copies from the catalogue keeper, creates the
 * slime and its decorations, and passes the screens' actions on to them. Start leads to
 * OnStartGame, which renews the copies at once but leaves the slime to a routine that waits for
 * the end of the frame; blobmesh and m_Renderer are filled there, and the material, colour and
 * mesh actions need them. Decorations are switched by activating one child of their holder at a
 * time. FixedUpdate serves the take-care mode, where a spell without user action starts the fall
 * of the happiness value.
 */
#include "game/play/game_slime_manager.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "game/foundation/audio.h"
#include "game/foundation/helper_manager.h"
#include "game/foundation/sound_and_music_manager.h"
#include "game/foundation/ui_anim_base.h"

namespace {

// The idle clock's wait and the decay's length (in decay-clock seconds, which run at a quarter of
// real time: 60 s of physics time).
constexpr float kIdleSeconds = 5.0f;
constexpr float kDecayLength = 15.0f;
constexpr float kDecayRate = 0.25f;
// The dirt layer shows this share of its decorations when the slime is fully dirty.
constexpr float kDirtFillAtFull = 0.08f;

// Where the foundation reaches the play session: the sound switch sets the touch-sound volume and
// every completed panel show opens the free-play shop tabs again. Both look the session up when
// they need it, so they see none once it is gone.
void ConnectFoundation() {
  SoundAndMusicManager::PlaySession = []() -> TouchSoundTarget* { return GameSlimeManager::instance(); };
  UIAnimBase::PlaySessionCanChangeShop = []() -> bool* {
    GameSlimeManager* session = GameSlimeManager::instance();
    return session != nullptr ? &session->isCanChangeShop : nullptr;
  };
}

}  // namespace

void GameSlimeManager::Awake() {
  GameSlimeManager* registered = instance_.Get();
  if (registered != nullptr && registered != this) {
    // A second manager takes its whole object with it and returns before it can replace the
    // registered one.
    engine::Destroy(GetGameObject());
    return;
  }
  instance_ = this;
  ConnectFoundation();
}

void GameSlimeManager::Start() {
  DataManager* keeper = DataManager::instance();
  if (keeper == nullptr) {
    throw engine::MissingReferenceException(
        "GameSlimeManager: there is no DataManager (the catalogue keeper) to take the catalogues from");
  }
  keeper->isHome = false;
  _showerValue = 0.0f;
  _isModeTakeCare = false;
  // Has to be set before OnStartGame, which works through _data.
  _data = keeper;
  OnStartGame();
  std::shared_ptr<::DataPlayer> record = HelperManager::DataPlayer();
  if (record->isFirstOpen) {
    // Cleared and saved before the guided steps appear, so leaving the game during them does not
    // make the next start a first one again.
    record->isFirstOpen = false;
    HelperManager::Save();
    _isModeTakeCare = false;
    if (screens.showGuidedSteps) screens.showGuidedSteps();
  } else if (screens.showModeChoice) {
    screens.showModeChoice();
  }
  m_decorationIndex = 0;
}

void GameSlimeManager::OnStartGame() {
  // The reset must come first: after InitData it would clear the new copies instead of the
  // previous session's.
  _data->ResetMaterial();
  _data->InitData();
  uiActive = UIActive::Other;
  StartCoroutine(SpawSlime());
}

engine::Routine GameSlimeManager::SpawSlime() {
  co_await engine::WaitForEndOfFrame{};
  engine::GameObject* copy = engine::Instantiate(_slime, _slimePos.Get());
  blobmesh = copy != nullptr ? copy->GetComponent<Blobmesh::Slime>() : nullptr;
  if (!blobmesh) throw engine::MissingReferenceException("GameSlimeManager: the slime template made no Slime");
  blobmesh->SetSFXOnTouchDown(m_AudioSource.Get());
  m_AudioSource->SetVolume(Audio::soundEnabled() ? 1.0f : 0.0f);
  // Comes after blobmesh is set, because every decoration spawner is given the slime here.
  SpawListDecoration();
  InitSlime();
}

void GameSlimeManager::InitSlime() {
  blobmesh->SetCamera(mainCamera.Get());
  blobmesh->SetAutoGenerateMesh(true);
  m_Renderer = blobmesh->GetComponent<engine::MeshRenderer>();
  InitMaterialSlime();
}

std::span<SlimeMaterialModel> GameSlimeManager::Materials() const {
  if (!_data || !_data->_slimeMaterialData) return {};
  return _data->_slimeMaterialData->listSlimeMaterials;
}

void GameSlimeManager::InitMaterialSlime() {
  std::span<SlimeMaterialModel> materials = Materials();
  // An index outside the list leaves the slime with the material of its template.
  if (m_MaterialIndex >= 0 && m_MaterialIndex < static_cast<int>(materials.size())) {
    m_Renderer->SetSharedMaterial(materials[static_cast<size_t>(m_MaterialIndex)]._slimeMaterial);
  }
}

void GameSlimeManager::SpawListDecoration() {
  for (const Prefab_3D_Model& item : _data->_prefab3D_Data->listDecorations) {
    engine::GameObject* copy = engine::Instantiate(item._decoration, _decorationPos.Get());
    if (copy == nullptr) continue;
    _scriptDecoration = copy->GetComponent<Blobmesh::DecorationSpawner>();
    if (_scriptDecoration) {
      _scriptDecoration->SetSlime(blobmesh.Get());
      // Decorations with a spawner start hidden; ShowDecorationChild later activates the chosen
      // one.
      copy->SetActive(false);
    }
  }
}

// The index counts the holder's children, not the catalogue's items. One outside the range means
// child 0, which is how NextDecoration wraps: with three children, going on from 2 asks for 3 and
// shows 0.
void GameSlimeManager::ShowDecorationChild(int index) {
  engine::Transform& holder = *_decorationPos;
  const int count = holder.ChildCount();
  if (count == 0) return;
  if (m_decorationIndex >= 0 && m_decorationIndex < count) {
    holder.GetChild(m_decorationIndex)->GetGameObject()->SetActive(false);
  }
  m_decorationIndex = index >= 0 && index < count ? index : 0;
  engine::GameObject* shown = holder.GetChild(m_decorationIndex)->GetGameObject();
  shown->SetActive(true);
  // A child without a spawner leaves _scriptDecoration as it was.
  if (auto* spawner = shown->GetComponent<Blobmesh::DecorationSpawner>()) _scriptDecoration = spawner;
}

void GameSlimeManager::OnChangeDecoration(int _index) { ShowDecorationChild(_index); }

void GameSlimeManager::NextDecoration() { ShowDecorationChild(m_decorationIndex + 1); }

void GameSlimeManager::OnChangeSlimeMaterial(int _index) {
  // Runs before the index is checked, so a call that throws has already gone back to the first
  // decoration.
  OnChangeDecoration(0);
  std::span<SlimeMaterialModel> materials = Materials();
  if (_index < 0 || static_cast<size_t>(_index) >= materials.size()) {
    throw std::out_of_range("GameSlimeManager: there is no material " + std::to_string(_index));
  }
  m_Renderer->SetSharedMaterial(materials[static_cast<size_t>(_index)]._slimeMaterial);
  blobmesh->RebuildMesh(true);
}

void GameSlimeManager::NextMaterial() {
  OnChangeDecoration(0);
  std::span<SlimeMaterialModel> materials = Materials();
  if (materials.empty()) return;
  // Wraps at the end: with four materials, 2 is followed by 3 and 3 by 0.
  m_MaterialIndex = m_MaterialIndex + 1 >= static_cast<int>(materials.size()) ? 0 : m_MaterialIndex + 1;
  m_Renderer->SetSharedMaterial(materials[static_cast<size_t>(m_MaterialIndex)]._slimeMaterial);
  blobmesh->RebuildMesh(true);
}

void GameSlimeManager::OnChangeColorSlime(int _index) {
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // as well.
  const SlimeColorModel& colour = _data->_slimeColorData->listColors.at(static_cast<size_t>(_index));
  // The colour is written into the material the renderer holds. For one taken from the session's
  // catalogue that is a private copy, which keeps the colour when the player switches away and
  // back.
  m_Renderer->SharedMaterial()->SetColor("_Color", colour.slimeColor);
}

void GameSlimeManager::OnFreezeSlime() { blobmesh->ToggleRegenerateOverTime(); }

void GameSlimeManager::OnRefreshSlime() { blobmesh->RebuildMesh(true); }

void GameSlimeManager::ChangeSlimeScaling(float value) { blobmesh->SetScaling(value); }

void GameSlimeManager::ChangeSlimeRegenerateSpeed(float value) { blobmesh->SetRegenerateSpeed(value); }

void GameSlimeManager::SetValueTouchDown(float _value) { m_AudioSource->SetVolume(_value); }

void GameSlimeManager::AnimPassAciton() {
  if (_animManager) _animManager();
}

void GameSlimeManager::DirtySpaw() {
  engine::GameObject* copy = engine::Instantiate(_dirtyObj, _dirtyPos.Get());
  _prefab_3D_Obj = copy != nullptr ? copy->GetComponent<Blobmesh::DecorationSpawner>() : nullptr;
  if (!_prefab_3D_Obj) throw engine::MissingReferenceException("GameSlimeManager: the dirt template made no DecorationSpawner");
  _prefab_3D_Obj->SetSlime(blobmesh.Get());
  // The layer starts without dirt; ChangeFillDirty raises it and may be called only once this
  // spawner exists.
  _prefab_3D_Obj->SetFill(0.0f);
}

void GameSlimeManager::OnSponeSpaw() {
  engine::Instantiate(_sponeObj, _wetPos.Get());
  _wetPos->GetGameObject()->SetActive(false);
}

void GameSlimeManager::OnShowSpone(bool value) { _wetPos->GetGameObject()->SetActive(value); }

void GameSlimeManager::ChangeFillDirty(float value) {
  _showerValue = value;
  // A value of 0.5 fills 0.04 of the layer.
  _prefab_3D_Obj->SetFill(value * kDirtFillAtFull);
}

// The material copies are left alone here; the next OnStartGame releases them.
void GameSlimeManager::OnHome() {
  uiActive = UIActive::Home;
  for (engine::Transform* holder : {&*_slimePos, &*_decorationPos}) {
    for (int i = 0; i < holder->ChildCount(); ++i) engine::Destroy(holder->GetChild(i)->GetGameObject());
  }
  if (screens.hideFreePlay) screens.hideFreePlay();
}

void GameSlimeManager::FixedUpdate() {
  if (!_isModeTakeCare) return;
  const float dt = engine::Time::DeltaTime();
  if (_inCreasing) {
    decayClock_ += dt * kDecayRate;
    const float t = std::clamp(decayClock_ / kDecayLength, 0.0f, 1.0f);
    // Each step takes the share t of what is left, not of the starting value, so the falls add up:
    // at t = 0.1 a value of 0.5 drops to 0.45 in a single step. At t = 1 it reaches 0 and the
    // decay ends.
    _value = _value + (0.0f - _value) * t;
    _currentValueHappy = _value;
    if (screens.takeCareHappyBar) {
      if (engine::Image* bar = screens.takeCareHappyBar()) bar->SetFillAmount(_value);
    }
    if (t >= 1.0f) _inCreasing = false;
  } else {
    // Keeps the clock at zero between decays, so that each one begins slowly.
    decayClock_ = 0.0f;
  }
  if (_noUserAction) {
    timer += dt;
    if (std::min(timer / kIdleSeconds, 1.0f) >= 1.0f) {
      // With the flag cleared the next step resets timer, and no new countdown starts until
      // _noUserAction is set again.
      _noUserAction = false;
      // Also covers a decay that is still running, which starts again from its slow end.
      decayClock_ = 0.0f;
      _inCreasing = true;
    }
  } else {
    timer = 0.0f;
  }
}
