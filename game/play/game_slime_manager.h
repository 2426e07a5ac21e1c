// GameSlimeManager: the play session, the one component of the gameplay scene that creates the
// slime and its decorations, applies the materials, colours and decorations the player chooses,
// switches the slime's touch sound, holds the flags the screens share and runs the happiness part
// of the take-care model.
//
// Its first frame prepares the material catalogue (fresh private copies), opens the guided-steps
// screen on the very first launch and the mode choice on every later one, and starts the spawning
// routine, which makes the slime and the decorations at the end of that frame. The screens and the
// shop entries reach the session through instance(); the foundation's sound switch and panel
// slides reach it through the hooks the session installs (SetValueTouchDown, isCanChangeShop).
//
// Take-care model, every physics step while _isModeTakeCare is set: the happiness _value decays
// towards 0 once the idle clock has run 5 s without a touch (each step moves it the growing share
// decay clock / 15 of its way, the clock running at a quarter of real time, so it is exactly 0
// 60 s after the decay began); touches stop both clocks and their release restarts the idle clock
// (the touch tool's part).
//
// Lives and dies with its scene; a second session in the same scene destroys its own object when
// it is created. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/foundation/sound_and_music_manager.h"
#include "game/play/data_manager.h"
#include "game/slime/decoration_spawner.h"
#include "game/slime/slime.h"

enum class UIActive : int32_t { None = 0, Home = 1, Other = 2 };

class GameSlimeManager : public engine::Component, public TouchSoundTarget {
 public:
  // What the session asks of the screens of the gameplay scene, which the scene wires; an empty
  // entry is skipped (a scene without that screen).
  struct Screens {
    std::function<void()> showGuidedSteps;  // the guided-steps screen's Show
    std::function<void()> showModeChoice;   // the mode-choice screen's Show
    std::function<void()> hideFreePlay;     // the free-play screen's Hide
    // The take-care screen's happiness bar (its _fillHappy image), or nullptr while that screen
    // does not exist.
    std::function<engine::Image*()> takeCareHappyBar;
  };

  // The registered play session, or nullptr. Not cleared when its scene ends: a destroyed session
  // reads as none.
  static GameSlimeManager* instance() { return instance_.Get(); }

  // ---- Scene data and state, in the order of the session's record ----
  engine::Ref<engine::Camera> _uiCamera;  // not read
  engine::Ref<engine::Camera> mainCamera;  // handed to the slime
  engine::Template _slime;                 // the slime template (carries Blobmesh::Slime)
  engine::Ref<engine::Transform> _slimePos;
  engine::Ref<Blobmesh::Slime> blobmesh;
  engine::Ref<DataManager> _data;
  UIActive uiActive = UIActive::Home;  // written, never read
  // The free-play shop tabs may switch; a tab clears it, every completed panel show sets it.
  bool isCanChangeShop = true;
  engine::Ref<engine::Camera> _captureCam;  // read by the screenshot
  engine::Ref<engine::Renderer> m_Renderer;
  // Position in the material catalogue used by the next-material step.
  int32_t m_MaterialIndex = 0;
  engine::Ref<engine::AudioSource> m_AudioSource;  // the touch sound handed to the slime
  // Parent of the decoration copies; child i belongs to decoration item i.
  engine::Ref<engine::Transform> _decorationPos;
  int32_t m_decorationIndex = 0;
  engine::Ref<Blobmesh::DecorationSpawner> _scriptDecoration;  // only written
  engine::Template _dirtyObj;  // the dirt layer (carries a DecorationSpawner)
  engine::Ref<engine::Transform> _dirtyPos;
  engine::Ref<Blobmesh::DecorationSpawner> _prefab_3D_Obj;  // the dirt layer's spawner
  engine::Template _sponeObj;
  // Parent of the sponge: showing or hiding it shows or hides the sponge.
  engine::Ref<engine::Transform> _wetPos;
  float duration = 5.0f;  // not read (the idle wait is a fixed 5 s)
  float timer = 0.0f;     // the idle clock, seconds
  float currentValue = 0.0f;  // not used
  bool _inCreasing = false;   // the happiness decay is running
  bool _happy = false;          // not used
  bool _canChangeHappy = false;  // not used
  float _currentValueHappy = 1.0f;  // the happiness after the last decay step
  bool _noUserAction = true;        // the idle clock is running
  float _value = 1.0f;              // the happiness level, 0 to 1
  bool _isModeTakeCare = false;
  float _showerValue = 0.0f;  // the dirt level, 0 (clean) to 1 (fully dirty)
  // The step celebration's start (the celebration component's OnEmojiWithPassAcction).
  std::function<void()> _animManager;
  Screens screens;

  // ---- Operations ----
  void OnStartGame();
  engine::Routine SpawSlime();
  void InitSlime();
  void InitMaterialSlime();
  void SpawListDecoration();
  void OnChangeDecoration(int _index);
  void NextDecoration();
  void OnNextItem() { NextDecoration(); }
  void OnChangeSlimeMaterial(int _index);
  void NextMaterial();
  void OnNextSlime() { NextMaterial(); }
  void OnChangeColorSlime(int _index);
  void OnFreezeSlime();
  void OnRefreshSlime();
  void ChangeSlimeScaling(float value);
  void ChangeSlimeRegenerateSpeed(float value);
  void SetValueTouchDown(float _value) override;
  void AnimPassAciton();
  void DirtySpaw();
  void OnSponeSpaw();
  void OnShowSpone(bool value);
  void ChangeFillDirty(float value);
  void FillDirty() {}
  void OnHome();

  // The decay's progress clock (seconds x 0.25).
  float DecayClock() const { return decayClock_; }

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  // Shows child `index` of the decoration holder after hiding the one shown so far.
  void ShowDecorationChild(int index);
  // The run-time material catalogue's items (none before the keeper made it).
  std::span<SlimeMaterialModel> Materials() const;

  float decayClock_ = 0.0f;
  inline static engine::Ref<GameSlimeManager> instance_;
};
