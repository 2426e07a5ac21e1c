// The settings screen, over the home screen or over any play screen: the sound and music
// switches, two close buttons that save the player record, and (during play only) a home button.
// The back key closes it through the screen stack without the sound and without saving.
#pragma once

#include "engine/ui/controls.h"
#include "game/foundation/menu_manager.h"

class UISetting : public Dialog<UISetting> {
 public:
  static void Show() { Open(); }

  // Scene data.
  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::Button> btnHome;
  engine::Ref<engine::Button> btnAllClose;

  // Click sound, the player record saved (with the current sound and music switches), pop-out.
  void Hide();
  // Click sound, the record saved, an interstitial ("OnHomeSetting"), then the home scene in single
  // mode whatever its result. The screen is not closed: the scene load takes it away.
  void OnHome();

 protected:
  void Start() override;
};
