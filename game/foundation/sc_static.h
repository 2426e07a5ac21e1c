// The game's named constants: the storage key, the scene names and the sound names. The sound
// names are the short names of the audio index (Audio::Play).
//
// Constants only: the game's mutable flags live on the engine, the play flags in PlayFlags
// (game/foundation/game_flags.h) and the ad flags with the ads facade (AdsManager::Flags()), so
// each engine starts with their first values.
#pragma once

#include <functional>
#include <string>

#include "game/foundation/date_time.h"
#include "game/foundation/game_flags.h"

class ScStatic {
 public:
  ScStatic() = delete;

  static inline const std::string PLAYERDATA = "Tinker_Data";
  static inline const std::string INITSCENE = "InitScene";
  static inline const std::string HOMESCENE = "HomeScene";
  static inline const std::string GAMEPLAY = "Blobmesh";
  static inline const std::string MUSIC_HOME = "Home";
  static inline const std::string MUSIC_GAME = "Game";
  static inline const std::string SPLASH_SCENE = "SplashScene";
  static inline const std::string SFX_TAPSOUND = "SFX_TAPSOUND";
  static inline const std::string SFX_BUTTONSOUND = "TouchingButton";
  static inline const std::string SFX_HIT_SOUND = "SFX_HIT_SOUND";
  static inline const std::string SFX_SHORT_SOUND = "SFX_SHORT_SOUND";
  static inline const std::string SFX_FULL_SOUND = "SFX_FULL_SOUND";
  static inline const std::string SFX_WIN_SOUND = "SFX_WIN_SOUND";
  static inline const std::string SFX_FAIL_SOUND = "SFX_FAIL_SOUND";
  static inline const std::string SFX_MOVING_SOUND = "SFX_MOVING_SOUND";
  static inline const std::string SFX_NOCOIN_SOUND = "SFX_NOCOIN_SOUND";
  static inline const std::string SFX_WARING = "SFX_WARING";
  static inline const std::string SFX_SHOW_PHOME = "ShowPhone";
  static inline const std::string SFX_TAKE_PHOME = "TakePhone";
  static inline const std::string SFX_END_STEP = "FinishStep";
  static inline const std::string SFX_SPRAY = "Spray";
  static inline const std::string SFX_DRYER = "dry";
  static inline const std::string SFX_SLIMEDRAG = "SlimeDrag";
  static inline const std::string SFX_gameOver = "SFX_gameOver";
  static inline const std::string SFX_jump = "SFX_jump";
  static inline const std::string SFX_waterSplash = "SFX_waterSplash";
  static inline const std::string SFX_Win = "Win";

  // The zero date (0001-01-01 00:00:00) unless set; kept with the play flags, on the engine.
  static DateTime DayFirstLogin() { return PlayFlags::Current().DayFirstLogin; }
  static void SetDayFirstLogin(DateTime value) { PlayFlags::Current().DayFirstLogin = value; }

  static void ShowAdsInter(const std::function<void()>& callback) { (void)callback; }
};
