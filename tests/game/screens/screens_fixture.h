// The game's two scenes in a test engine: a manual clock (frames of 0.02 s), the input, tween, UI
// and audio systems on a 540 x 960 screen, a fresh data folder, and the advertising with a
// provider of the test's own whose gates are all open (so an interstitial reaches the provider,
// and the test says whether it was shown).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ads/ads_content.h"
#include "content/screens/screens_content.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "game/ads/ads_manager.h"
#include "game/ads/game_flow_flags.h"
#include "game/analytics/firebase_handle.h"
#include "game/foundation/helper_manager.h"
#include "game/foundation/menu_manager.h"
#include "game/foundation/sc_static.h"
#include "game/play/data_manager.h"
#include "game/play/game_slime_manager.h"
#include "game/screens/ui_choose_mode.h"
#include "services/ads/mobile_ads.h"
#include "tests/game/ads/recording_ad_provider.h"
#include "tests/game/foundation/ui_fixture.h"

namespace screens_test {

class ScreensTest : public foundation_test::UiFoundationTest {
 protected:
  void SetUp() override {
    UiFoundationTest::SetUp();
    services::ads::AdsTesting::Reset();
    engine::AudioListener::SetVolume(1.0f);
    content::screens::RegisterScreenScenes();
    FirebaseRemoteData& switches = engine::GameObject::Create("Firebase")->AddComponent<FirebaseHandle>()->RemoteData();
    switches.TimeDelayShowInter = -1;  // the delay clock holds no interstitial back
    provider_ = std::make_shared<ads_test::RecordingAdProvider>();
    AdsManager::SetAdvertisingModules({provider_});
    ads_ = content::ads::CreateAdsManager(std::make_shared<AdsSetting>());
    Step();
    ads_->Inititalize();
    GameFlowFlags::SetGameLoaded(true);
  }
  void TearDown() override {
    GameFlowFlags::SetGameLoaded(false);
    GameFlowFlags::SetUseFullAds(false);
    UiFoundationTest::TearDown();
    engine::MainThreadDispatcher::Instance().Clear();
    engine::AudioListener::SetVolume(1.0f);
    services::ads::AdsTesting::Reset();
  }

  // Loads `scene` and runs its first frames; with `firstLaunch` false the record says the game
  // was opened before (the play session then opens the mode choice, not the guided steps).
  void Open(const std::string& scene, bool firstLaunch = false) {
    HelperManager::DataPlayer()->isFirstOpen = firstLaunch;
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    Step(3);
  }

  // Presses a button as a click of the player would (its listeners run).
  static void Press(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    button->Press();
  }
  static void Press(const engine::Ref<engine::Button>& button) { Press(button.Get()); }

  // The gameplay scene with the mode choice's button `mode` (1, 2 or 3) pressed.
  void ChooseMode(int mode) {
    Open(ScStatic::GAMEPLAY);
    UIChooseMode* choice = UIChooseMode::Instance();
    ASSERT_NE(choice, nullptr);
    Press(mode == 1 ? choice->btnMode_1 : mode == 2 ? choice->btnMode_2 : choice->btnMode_3);
  }

  // The interstitial the provider was asked for last ends: shown (true) or not.
  void EndInterstitial(bool shown) {
    ads_->ExecuteInterstitialCallback(shown);
    Step();
  }

  static GameSlimeManager* Session() { return GameSlimeManager::instance(); }
  static DataManager* Keeper() { return DataManager::instance(); }

  template <class Screen>
  static bool IsOpen() {
    MenuManager* stack = MenuManager::Instance();
    Screen* screen = Dialog<Screen>::Instance();
    if (stack == nullptr || screen == nullptr) return false;
    for (const auto& d : stack->dialogs()) {
      if (d.Get() == screen) return true;
    }
    return false;
  }

  // Whether the log holds a warning that a played sound is not in the audio index.
  static bool SoundMissing() { return engine::Log::Contains("was not found", engine::LogLevel::Warning); }

  std::shared_ptr<ads_test::RecordingAdProvider> provider_;
  AdsManager* ads_ = nullptr;
};

}  // namespace screens_test
