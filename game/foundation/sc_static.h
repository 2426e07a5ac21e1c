// The game's named constants: the storage key, scene names, sound names and a few flags.
//
// These are plain static fields, set once before first use and changed by nothing afterwards. The
// sound names are the short names of the audio index (Audio::Play).
#pragma once

#include <functional>
#include <string>

#include "engine/math/math.h"
#include "game/foundation/date_time.h"

class ScStatic {
 public:
  ScStatic() = delete;

  static inline std::string PLAYERDATA = "Tinker_Data";
  static inline std::string INITSCENE = "InitScene";
  static inline std::string HOMESCENE = "HomeScene";
  static inline std::string GAMEPLAY = "Blobmesh";
  static inline std::string MUSIC_HOME = "Home";
  static inline std::string MUSIC_GAME = "Game";
  static inline std::string SPLASH_SCENE = "SplashScene";
  static inline std::string SFX_TAPSOUND = "SFX_TAPSOUND";
  static inline std::string SFX_BUTTONSOUND = "TouchingButton";
  static inline std::string SFX_HIT_SOUND = "SFX_HIT_SOUND";
  static inline std::string SFX_SHORT_SOUND = "SFX_SHORT_SOUND";
  static inline std::string SFX_FULL_SOUND = "SFX_FULL_SOUND";
  static inline std::string SFX_WIN_SOUND = "SFX_WIN_SOUND";
  static inline std::string SFX_FAIL_SOUND = "SFX_FAIL_SOUND";
  static inline std::string SFX_MOVING_SOUND = "SFX_MOVING_SOUND";
  static inline std::string SFX_NOCOIN_SOUND = "SFX_NOCOIN_SOUND";
  static inline std::string SFX_WARING = "SFX_WARING";
  static inline std::string SFX_SHOW_PHOME = "ShowPhone";
  static inline std::string SFX_TAKE_PHOME = "TakePhone";
  static inline std::string SFX_END_STEP = "FinishStep";
  static inline std::string SFX_SPRAY = "Spray";
  static inline std::string SFX_DRYER = "dry";
  static inline std::string SFX_SLIMEDRAG = "SlimeDrag";
  static inline std::string SFX_gameOver = "SFX_gameOver";
  static inline std::string SFX_jump = "SFX_jump";
  static inline std::string SFX_waterSplash = "SFX_waterSplash";
  static inline std::string SFX_Win = "Win";
  static inline bool IS_PLAYING_GAME = false;
  static inline bool IS_RECORD = false;
  static inline std::string CurrentScene = "InitScene";
  static inline bool IsUseAdsOpenApp = true;
  static inline bool IsShowAdsBanner = false;
  static inline bool IsNativeAdsSplashSecene = false;
  static inline engine::Vector2 SizeCanvas{0.0f, 0.0f};
  static inline bool IsUseNativeSplastScene = false;
  static inline bool IsTestAds = true;
  static inline bool IsPlayIngGame = false;
  static inline float TimeShowAdsWhenUserNotClickScreen = 30.0f;
  static inline int NumClickButtonShowAdsInter = 2;

  // The zero date (0001-01-01 00:00:00) unless set.
  static DateTime DayFirstLogin() { return dayFirstLogin_; }
  static void SetDayFirstLogin(DateTime value) { dayFirstLogin_ = value; }

  static void ShowAdsInter(const std::function<void()>& callback) { (void)callback; }

 private:
  static inline DateTime dayFirstLogin_{};
};
