// A test engine for the splash scene: the native-ad test engine (the facade with a recording
// provider, the stand-ins in their deterministic mode, frames of 1/32 s so that times add up
// exactly) with the native-ad orchestrator of the game's content, a non-organic user (so every
// choice asks for a splash ad), and the splash of the game's content.
#pragma once

#include <string>

#include "content/ads/ads_content.h"
#include "content/ads/native_content.h"
#include "content/startup/splash_scene.h"
#include "engine/core/scene.h"
#include "engine/storage/player_prefs.h"
#include "game/ads/game_flow_flags.h"
#include "game/ads/game_native_handle.h"
#include "game/foundation/sc_static.h"
#include "game/startup/splash_helper.h"
#include "tests/game/ads/native_fixture.h"

namespace splash_test {

class SplashTest : public ads_test::NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    engine::PlayerPrefs::Instance().DeleteAll();
    Switches();
  }
  void TearDown() override {
    NativeTest::TearDown();
    engine::PlayerPrefs::Instance().DeleteAll();
  }

  // The facade, the overlay, the ad-wait screen and the orchestrator (MREC splash on); their first
  // frames have run.
  void StartAds() {
    ads_ = Facade();
    engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
    content::ads::CreateWaitScreen();
    orchestrator_ = content::ads::CreateGameNativeHandle(false);
    GameFlowFlags::SetUseFullAds(true);
    Frame();
  }

  // The splash of the game's content; its first frame has run.
  SplashHandle* OpenSplash() {
    splash_ = content::startup::CreateSplash();
    Frame();
    FindPopups();
    return splash_;
  }

  // Loads "SplashScene" as the start-up does; its first frame has run.
  void LoadSplash() {
    ASSERT_TRUE(engine::SceneManager::LoadScene(ScStatic::SPLASH_SCENE));
    Frame();
    splash_ = engine::FindObjectOfType<SplashHandle>();
    ASSERT_NE(splash_, nullptr);
    FindPopups();
  }

  // The splash goes away as it does when its scene unloads (the disable hooks store the answers).
  void CloseSplash() {
    engine::Destroy(splash_->GetGameObject());
    Frame();
  }

  static void Store(SplashPopupType type, int value) { SplashHelper::SaveData(type, value); }
  static int Stored(SplashPopupType type) { return SplashHelper::GetSaveData(type); }

  static bool Shown(const engine::Component* c) { return c->GetGameObject()->ActiveInHierarchy(); }
  // How often the splash ad was asked for (the MREC splash, at most once a second).
  int SplashRequests() const { return native_->Count("RequestMrectSplash"); }

  // The splash's two questions.
  void FindPopups() {
    mode_ = dynamic_cast<SplashMode*>(splash_->splashPopupBases.at(0).Get());
    age_ = dynamic_cast<SplashAge*>(splash_->splashPopupBases.at(1).Get());
  }

  // For the cases of the tables.
 public:
  AdsManager* ads_ = nullptr;
  GameNativeHandle* orchestrator_ = nullptr;
  SplashHandle* splash_ = nullptr;
  SplashMode* mode_ = nullptr;
  SplashAge* age_ = nullptr;
};

}  // namespace splash_test
