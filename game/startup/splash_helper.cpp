/*
 * Maps a splash question to a preference key and reads or writes its integer answer there, keeping
 * no state of its own.
 */
#include "game/startup/splash_helper.h"

#include "engine/storage/player_prefs.h"

std::string SplashPopupKey(SplashPopupType type) {
  switch (type) {
    case SplashPopupType::SelectMode:
      return "SelectMode";
    case SplashPopupType::SelectAge:
      return "SelectAge";
  }
  // A value outside the enum still gets a distinct key: 2 gives "SplashPopupType2".
  return "SplashPopupType" + std::to_string(static_cast<int>(type));
}

bool SplashHelper::_CanUseSplashPopup() {
  // A question missing from this list would not count as open here.
  for (SplashPopupType type : {SplashPopupType::SelectMode, SplashPopupType::SelectAge}) {
    if (GetSaveData(type) == -1) return true;
  }
  return false;
}

int SplashHelper::GetSaveData(SplashPopupType type) {
  return engine::PlayerPrefs::Instance().GetInt(SplashPopupKey(type), -1);
}

void SplashHelper::SaveData(SplashPopupType type, int saveData) {
  engine::PlayerPrefs::Instance().SetInt(SplashPopupKey(type), saveData);
}
