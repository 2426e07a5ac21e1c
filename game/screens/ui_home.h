// The home screen: the start button loads the gameplay scene, the settings button opens the
// settings over it. The home scene holds it from the start.
#pragma once

#include "engine/ui/controls.h"
#include "game/foundation/menu_manager.h"

class GameSlimeManager;

class UIHome : public Dialog<UIHome> {
 public:
  static void Show() { Open(); }
  static void Hide() { Close(); }

  // Scene data.
  engine::Ref<engine::Button> btnStart;
  engine::Ref<engine::Button> btnSetting;
  // The play session when the screen started (none on the home scene); nothing reads it.
  engine::Ref<::GameSlimeManager> GameSlimeManager;

  // Click sound, the gameplay scene ("Blobmesh") in single mode, and the screen's pop-out.
  void OnStart();
  // The settings screen, without a sound.
  void OnSetting();

 protected:
  void Start() override;
  void FixedUpdate() override {}
};
