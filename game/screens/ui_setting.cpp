/*
 * Gives both close buttons one path, which saves before closing. Going home saves first as well,
 * then leaves the scene load to the interstitial's callback.
 */
#include "game/screens/ui_setting.h"

#include "engine/base/log.h"
#include "game/foundation/helper_manager.h"
#include "game/foundation/sc_static.h"
#include "game/play/data_manager.h"
#include "game/screens/screen_support.h"

void UISetting::Start() {
  screens::BindButton(btnClose, "UISetting.btnClose", [this] { Hide(); });
  screens::BindButton(btnAllClose, "UISetting.btnAllClose", [this] { Hide(); });
  screens::BindButton(btnHome, "UISetting.btnHome", [this] { OnHome(); });
  DataManager* keeper = DataManager::instance();
  if (keeper == nullptr) {
    engine::Log::Error("UISetting: there is no catalogue keeper (DataManager); the home button shows");
  }
  // The null test comes first, so a missing keeper is not dereferenced.
  if (engine::Button* home = btnHome.Get()) home->GetGameObject()->SetActive(keeper == nullptr || !keeper->isHome);
}

void UISetting::Hide() {
  screens::PlayClick();
  HelperManager::Save();
  Close();
}

void UISetting::OnHome() {
  screens::PlayClick();
  HelperManager::Save();
  // The callback captures nothing, so it doesn't depend on this screen still existing when it
  // runs.
  screens::ShowInterstitialThen("OnHomeSetting", [] {
    HelperManager::OnLoadScene(ScStatic::HOMESCENE, engine::LoadSceneMode::Single);
  });
}
