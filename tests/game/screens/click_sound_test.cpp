// Every button of the screens is heard once per press: either its own feedback clicks (the
// handler is silent) or its handler does, at the press or when the ad's result comes back. The
// click is watched as the audio manager's sources of "TouchingButton", frame by frame from the
// press until well after the result, with time between the two for a first click to end (while a
// click still plays, a second one at the same moment is not started, so only a click after the
// first has ended shows a double). The press also pulses the button, except the two without that
// feedback (the dim around the settings card, and a shop entry, which grows when it is chosen).
#include <cctype>
#include <cstdint>
#include <set>
#include <string>

#include "engine/audio/audio_source.h"
#include "game/foundation/audio.h"
#include "game/foundation/audio_manager.h"
#include "game/foundation/sc_static.h"
#include "game/play/shops.h"
#include "game/play/ui_select.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_game_play_mode_step.h"
#include "game/screens/ui_game_play_take_care.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_setting.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

class ClickSoundTest;

// What the press asks of the ads facade before its handler goes on.
enum class Ad { None, Interstitial };

struct PressCase {
  const char* name;
  engine::Button* (*reach)(ClickSoundTest& test);  // opens the screen; the button to press
  Ad ad;
  int clicksAtTheTap;  // 1, or 0 where the click waits for the ad's result
  bool pulses = true;  // the button's scale pulses at the press
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ClickSoundTest : public ScreensTest, public ::testing::WithParamInterface<PressCase> {
 public:
  using ScreensTest::Open;
  using ScreensTest::Run;

  void OpenHome() {
    Open(ScStatic::HOMESCENE);
    Run(1.2);  // the loading bar is done
  }
  void Play(int mode) {
    ASSERT_NO_FATAL_FAILURE(ChooseMode(mode));
    Run(0.6);
  }
  UISetting* Settings() {
    Step();
    Run(0.5);
    return UISetting::Instance();
  }
  void Finish() {
    UIGamePlayModeStep* screen = UIGamePlayModeStep::Instance();
    for (int pass = 0; pass < 3; ++pass) {
      screen->OnPassStep();
      Run(0.1);
    }
    Run(1.2);
    ASSERT_TRUE(screen->finishObj->ActiveSelf());
  }

  // The clicks heard so far: sources of the click sound, each counted once.
  size_t Clicks() const { return clicks_.size(); }
  void Watch(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds / 0.02); ++frame) {
      Step();
      Look();
    }
  }
  void Look() {
    for (engine::AudioSource* source : Hollen::AudioManager::Existing()->EffectSources()) {
      if (source->ClipName() == ScStatic::SFX_BUTTONSOUND) clicks_.insert(source->InstanceId());
    }
  }

 private:
  std::set<int64_t> clicks_;
};

TEST_P(ClickSoundTest, APressIsHeardOnce) {
  const PressCase& c = GetParam();
  Audio::SetSoundEnabled(true);
  engine::Button* button = c.reach(*this);
  ASSERT_NE(button, nullptr);
  Audio::Stop(std::nullopt);
  Watch(0.1);  // the clicks of getting here are let go
  provider_->ClearCalls();
  const size_t before = Clicks();

  const engine::Ref<engine::Transform> pressed(button->GetTransform());
  const float scale = pressed->LocalScale().x;
  Press(button);
  Look();
  Step();
  Look();
  if (pressed) {
    EXPECT_EQ(pressed->LocalScale().x > scale, c.pulses) << "the pulse, 0.02 s in";
  }
  Watch(1.0);  // long enough for a click at the tap to end
  EXPECT_EQ(Clicks() - before, static_cast<size_t>(c.clicksAtTheTap)) << "at the tap";
  if (c.ad == Ad::Interstitial) {
    ASSERT_EQ(provider_->Calls().size(), 1u);
    EXPECT_EQ(provider_->Calls()[0].rfind("ShowInterstitial(", 0), 0u) << provider_->Calls()[0];
    EndInterstitial(true);
    Look();
  }
  Watch(1.0);
  EXPECT_EQ(Clicks() - before, 1u) << "the whole press, the ad's result included";
}

UIGamePlay* FreePlayScreen(ClickSoundTest& t) {
  t.Play(1);
  return UIGamePlay::Instance();
}
UIGamePlayTakeCare* TakeCareScreen(ClickSoundTest& t) {
  t.Play(3);
  return UIGamePlayTakeCare::Instance();
}

const PressCase kPresses[] = {
    {"home: start", [](ClickSoundTest& t) { t.OpenHome(); return UIHome::Instance()->btnStart.Get(); }, Ad::None, 1},
    {"home: settings", [](ClickSoundTest& t) { t.OpenHome(); return UIHome::Instance()->btnSetting.Get(); }, Ad::None,
     1},
    {"settings: close",
     [](ClickSoundTest& t) {
       t.OpenHome();
       UIHome::Instance()->OnSetting();
       return t.Settings()->btnClose.Get();
     },
     Ad::None, 1},
    {"settings: the dim around the card",
     [](ClickSoundTest& t) {
       t.OpenHome();
       UIHome::Instance()->OnSetting();
       return t.Settings()->btnAllClose.Get();
     },
     Ad::None, 1, false},
    {"settings: the music switch",
     [](ClickSoundTest& t) {
       t.OpenHome();
       UIHome::Instance()->OnSetting();
       t.Settings();
       engine::GameObject* music = engine::FindGameObject("Music Switch");
       return music != nullptr ? music->GetComponent<engine::Button>() : nullptr;
     },
     Ad::None, 1},
    {"settings: home, during play",
     [](ClickSoundTest& t) {
       FreePlayScreen(t)->OnSetting();
       return t.Settings()->btnHome.Get();
     },
     Ad::Interstitial, 1},
    {"mode choice: a mode",
     [](ClickSoundTest& t) {
       t.Open(ScStatic::GAMEPLAY);
       t.Run(0.6);
       return UIChooseMode::Instance()->btnMode_2.Get();
     },
     Ad::None, 1},
    {"free play: freeze", [](ClickSoundTest& t) { return FreePlayScreen(t)->btnFreenze.Get(); }, Ad::Interstitial, 1},
    {"free play: refresh", [](ClickSoundTest& t) { return FreePlayScreen(t)->btnRefresh.Get(); }, Ad::Interstitial,
     1},
    {"free play: camera", [](ClickSoundTest& t) { return FreePlayScreen(t)->btnCamera.Get(); }, Ad::None, 1},
    {"free play: settings", [](ClickSoundTest& t) { return FreePlayScreen(t)->btnSetting.Get(); }, Ad::None, 1},
    {"free play: next slime", [](ClickSoundTest& t) { return FreePlayScreen(t)->btnNextSlime.Get(); }, Ad::None, 1},
    {"free play: a shop tab", [](ClickSoundTest& t) { return FreePlayScreen(t)->btnItemShop.Get(); }, Ad::None, 1},
    {"free play: a shop entry",
     [](ClickSoundTest& t) {
       UIGamePlay* screen = FreePlayScreen(t);
       engine::Transform* entries = screen->_slimeShop->shopContent.Get();
       for (int i = 0; i < entries->ChildCount(); ++i) {
         auto* entry = entries->GetChild(i)->GetComponent<UISelectSlime>();
         if (entry->_itemModel.typeUnlock != TypeUnlock::Ads) return entry->btnSelect.Get();
       }
       return static_cast<engine::Button*>(nullptr);
     },
     Ad::Interstitial, 0, false},
    {"guided steps: pass",
     [](ClickSoundTest& t) {
       t.Play(2);
       return UIGamePlayModeStep::Instance()->btnPassAction.Get();
     },
     Ad::Interstitial, 1},
    {"guided steps: play again",
     [](ClickSoundTest& t) {
       t.Play(2);
       t.Finish();
       return UIGamePlayModeStep::Instance()->btnTapToStart.Get();
     },
     Ad::Interstitial, 0},
    {"take care: wash", [](ClickSoundTest& t) { return TakeCareScreen(t)->_btnShower.Get(); }, Ad::None, 1},
    {"take care: cuddle", [](ClickSoundTest& t) { return TakeCareScreen(t)->btnHappyMode.Get(); }, Ad::None, 1},
    {"take care: fold the shop", [](ClickSoundTest& t) { return TakeCareScreen(t)->btnShowShop.Get(); }, Ad::None, 1},
    {"take care: freeze", [](ClickSoundTest& t) { return TakeCareScreen(t)->btnFreenze.Get(); }, Ad::Interstitial,
     1},
};

INSTANTIATE_TEST_SUITE_P(EveryScreen, ClickSoundTest, ::testing::ValuesIn(kPresses),
                         [](const ::testing::TestParamInfo<PressCase>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

}  // namespace
}  // namespace screens_test
