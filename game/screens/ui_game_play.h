// Free play: two sliders (the slime's scaling and its regeneration speed), freeze and refresh
// behind an interstitial, next material and next decoration, the material and decoration shop
// tabs, a camera and a settings button, and a bottom bar that moves up while the bottom native ad
// shows.
//
// The tab gate is the play session's isCanChangeShop: a tab clears it and every completed panel
// show sets it again, so taps during a slide are ignored. Each tab button has at least two
// children: child 0 shows on the selected tab, child 1 on the other.
#pragma once

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/foundation/menu_manager.h"

class GameSlimeManager;
class SlimeMaterialShop;
class Prefab3DShop;

class UIGamePlay : public Dialog<UIGamePlay> {
 public:
  static void Show() { Open(); }
  static void Hide() { Close(); }

  // Scene data.
  engine::Ref<SlimeMaterialShop> _slimeShop;  // filled when the screen starts
  engine::Ref<::Prefab3DShop> _Prefab3DShop;
  engine::Ref<engine::Button> btnFreenze;
  engine::Ref<engine::Button> btnRefresh;
  engine::Ref<engine::Button> btnCamera;
  engine::Ref<engine::Button> btnSetting;
  engine::Ref<engine::Button> btnNextSlime;
  engine::Ref<engine::Button> btnNextItem;
  engine::Ref<engine::Button> btnSlimeColorShop;  // the material tab
  engine::Ref<engine::Button> btnItemShop;        // the decoration tab
  engine::Ref<SlimeMaterialShop> slimeMaterialShop;  // shown and hidden by the tabs
  engine::Ref<::Prefab3DShop> Prefab3DShop;
  engine::Ref<engine::Transform> bottomContent;  // the bar that moves
  engine::Ref<engine::Transform> haveBanner;     // its place while the bottom native ad shows
  engine::Ref<engine::Transform> noBanner;       // and otherwise
  // Set on the first frame.
  engine::Ref<::GameSlimeManager> GameSlimeManager;
  engine::Ref<engine::Image> colorBg;  // the tabs' own images, on for the selected tab only
  engine::Ref<engine::Image> itemBg;
  bool isCanChangeShop = true;  // nothing reads it
  engine::Ref<engine::Slider> scalingSlider;
  engine::Ref<engine::Slider> regenerateSpeedSlider;

  // The bottom bar to haveBanner's place when `showAds`, else to noBanner's.
  void ReLocateBottom(bool showAds);
  void LoadDataShop();
  // Both tabs unselected: backgrounds off, buttons on, every child hidden.
  void ResetBtnShop();

  void OnFreenze();
  void OnRefresh();
  void OnNextSlime();
  void OnNextItem();
  void OnSlimeColorShop();
  void OnPrefab3DShop();
  void OnCamera();
  void OnSetting();
  void OnChangeScaling(float value);
  void OnChangeRegenerateSpeed(float value);
  // Waits 0.4 s, then sets isCanChangeShop; nothing starts it.
  engine::Routine DelayCanChangeShop();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  // The tab gate of the play session: false (and nothing changes) while a shop slides in.
  bool TakeTabGate();
  // Marks `selected` as the chosen tab and `other` as not.
  void SelectTab(engine::Button* selected, engine::Image* background, engine::Button* other);
};
