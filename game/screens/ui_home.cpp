/*
 * Records on the catalogue keeper that the home screen is up, then binds the start and settings
 * buttons. A missing keeper is logged and the buttons still work.
 */
#include "game/screens/ui_home.h"

#include "engine/base/log.h"
#include "game/foundation/helper_manager.h"
#include "game/foundation/sc_static.h"
#include "game/play/data_manager.h"
#include "game/play/game_slime_manager.h"
#include "game/screens/screen_support.h"
#include "game/screens/ui_setting.h"

void UIHome::Start() {
  if (DataManager* keeper = DataManager::instance()) {
    // UISetting::Start reads this flag to decide on its home button, so settings opened from here
    // hide it.
    keeper->isHome = true;
  } else {
    engine::Log::Error("UIHome: there is no catalogue keeper (DataManager) to tell that the home screen is up");
  }
  GameSlimeManager = ::GameSlimeManager::instance();
  screens::BindButton(btnStart, "UIHome.btnStart", [this] { OnStart(); });
  screens::BindButton(btnSetting, "UIHome.btnSetting", [this] { OnSetting(); });
  screens::RequestCollabNative();
}

void UIHome::OnStart() {
  screens::PlayClick();
  HelperManager::OnLoadScene(ScStatic::GAMEPLAY, engine::LoadSceneMode::Single);
  Hide();
}

void UIHome::OnSetting() { UISetting::Show(); }
