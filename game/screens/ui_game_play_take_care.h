// Take care: the slime gets dirty by itself, the player washes it with the sponge and keeps it
// happy by holding it. The screen shows a dirt bar and a happiness bar, builds up the dirt every
// physics step, switches washing mode (the sponge) on and off, folds its material shop away and
// back, and has freeze, refresh and settings buttons.
//
// Dirt: waiting (3.6 s outside washing mode) -> building (over `duration`, each step moving the
// dirt the share timer / duration of its way to 1) -> full. The build-up runs on in washing mode
// until it completes; washing mode only keeps a new one from starting, and each turn-off restarts
// the wait. Outside washing mode a finished build-up restarts at once with a full timer, which
// holds the dirt at 1.
#pragma once

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/foundation/menu_manager.h"

class GameSlimeManager;
class SlimeMaterialShop;

class UIGamePlayTakeCare : public Dialog<UIGamePlayTakeCare> {
 public:
  static void Show() { Open(); }
  static void Hide() { Close(); }

  // Scene data.
  engine::Ref<engine::Button> btnFreenze;
  engine::Ref<engine::Button> btnRefresh;
  engine::Ref<engine::Button> btnSetting;
  engine::Ref<engine::Button> btnShowShop;
  engine::Ref<SlimeMaterialShop> _shop;
  engine::Ref<::GameSlimeManager> GameSlimeManager;  // set on the first frame
  engine::Ref<engine::Transform> _shopSlime;  // the shop area that folds
  bool isShowShop = true;   // the shop area is unfolded
  bool isDirty = false;     // the dirt is building up
  bool isSad = false;       // not used
  engine::Ref<engine::Image> _fillHappy;   // the happiness bar
  engine::Ref<engine::Image> _fillShower;  // the dirt bar
  engine::Ref<engine::Button> _btnShower;  // washing mode on and off
  engine::Ref<engine::Button> _btnHappy;   // not used
  float dirtyScale = 0.0f;    // seconds outside washing mode since the last wash ended
  float currentValue = 0.0f;  // the dirt level of the last step
  float timer = 0.0f;         // seconds of build-up
  float duration = 6.9f;      // seconds for the dirt to reach full
  bool isOnShower = false;    // washing mode (the sponge shown)
  engine::Ref<engine::Button> btnHappyMode;  // leaves washing mode

  void OnFreenze();
  void OnRefresh();
  void OnSetting();
  // Folds the shop area (vertical scale to 0) or unfolds it (to 1) over 0.42 s.
  void OnShop();
  void OnShower();
  void OnHappy();

  // Not called by the screen itself.
  void LoadData();
  void UpdateHappyMode(float value);
  void Dirty() { isOnShower = false; }
  // Flips washing mode without the sound and without the sponge; turning it off restarts the wait.
  void ToggleShower();

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  // Washing mode off: the wait before dirt builds up again starts over.
  void EndShower();
};
