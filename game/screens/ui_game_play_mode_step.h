// The guided mode: three steps (a material, then a colour, then a decoration), one shop each, a
// marker per step. Passing a step (behind an interstitial) plays "FinishStep" and a celebration;
// after the last one the pass button goes, and a second later the finish overlay shows, "Win"
// plays and a picture of the slime is taken. Tap-to-start leads on to the mode choice.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/foundation/menu_manager.h"

class GameSlimeManager;
class ShopBase;
class SlimeMaterialShop;
class Prefab3DShop;
class SlimeColorShop;
class CaptureScreenShot;

// One step marker: the current-step look, the passed look, or neither (locked).
class StepUI : public engine::Component {
 public:
  int32_t id = 0;  // the step number
  engine::Ref<engine::GameObject> inStep;
  engine::Ref<engine::GameObject> passStep;

  void CurrentStep();
  void OnPass();
  void OnLock();

 private:
  void Look(bool current, bool passed);
};

class UIGamePlayModeStep : public Dialog<UIGamePlayModeStep> {
 public:
  static void Show() { Open(); }
  static void Hide() { Close(); }

  // Scene data.
  std::vector<engine::Ref<StepUI>> listSteps;  // their number is the number of steps
  engine::Ref<engine::GameObject> processObj;  // not used
  engine::Ref<engine::Image> processBar;       // not used
  engine::Ref<SlimeMaterialShop> slimeShop;    // step 0
  engine::Ref<::Prefab3DShop> Prefab3DShop;    // step 2
  engine::Ref<::SlimeColorShop> SlimeColorShop;  // step 1
  engine::Ref<engine::Button> btnPassAction;
  engine::Ref<engine::GameObject> finishObj;
  engine::Ref<engine::GameObject> finishBg;
  engine::Ref<engine::Button> btnTapToStart;
  engine::Ref<engine::Button> btnSetting;
  // State.
  engine::Ref<ShopBase> currentShop;
  engine::Ref<::GameSlimeManager> GameSlimeManager;
  int32_t currentStep = 0;  // the number of steps once all are passed
  engine::Ref<CaptureScreenShot> captureScreenShot;
  engine::Ref<engine::Button> btnFreenze;
  engine::Ref<engine::Button> btnRefresh;

  // Each marker shows current (its id is the step), passed (below) or locked (above).
  void CheckStep();
  void LoadDataShop();
  void OnPassStep();

  void OnPassStepClick();
  void OnTapToStart();
  void OnFreenze();
  void OnRefresh();
  void OnSetting();
  void OnCaptureShot();

 protected:
  void Start() override;

 private:
  // A second after the last pass: the overlay, "Win" and the picture.
  engine::Routine Finish();
};
