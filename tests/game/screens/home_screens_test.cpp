// The screens around play: home, settings, mode choice and the loading card, in the game's own
// scenes.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/resources/resources.h"
#include "engine/storage/save_file.h"
#include "game/foundation/audio.h"
#include "game/foundation/audio_manager.h"
#include "game/foundation/sc_static.h"
#include "game/foundation/sound_and_music_manager.h"
#include "content/ads/native_content.h"
#include "game/ads/game_native_handle.h"
#include "game/ads/screen_hooks.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_game_play_mode_step.h"
#include "game/screens/ui_game_play_take_care.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_loading.h"
#include "game/screens/ui_setting.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

// Opens a real scene, presses a button or calls a handler, lets frames pass with Step() or Run(),
// then checks which screens are open, what the ad provider was asked for and what the save file
// holds. An interstitial stays pending until EndInterstitial(), so a test can look at the game
// before and after the result. Tests that need a fresh start per case call TearDown() and SetUp()
// at the head of each pass, which also runs the missing-sound check between passes. Saved changes
// are told from those in memory by reading the record back from disk.
class HomeScreensTest : public ScreensTest {
 protected:
  // Free play under the settings screen, the mode choice gone.
  UISetting* SettingsOverFreePlay() {
    // The first half second lets the mode choice finish closing, the second lets the settings
    // finish opening, so a caller gets a screen that has settled and can press its buttons at
    // once.
    Open(ScStatic::GAMEPLAY);
    Press(UIChooseMode::Instance()->btnMode_1);
    Run(0.5);
    UISetting::Show();
    Run(0.5);
    return UISetting::Instance();
  }
  // The player record as stored on disk (not the cached one).
  static DataPlayer Stored() {
    // Without the reload, Load() could answer from the cached record, and a change made in memory
    // would look as if it had been saved.
    engine::SaveFile::Instance().Reload();
    return engine::SaveFile::Instance().Load<DataPlayer>(ScStatic::PLAYERDATA);
  }
  static bool StoredSoundSwitch() { return Stored().isPlaySound; }
  void TearDown() override {
    EXPECT_FALSE(SoundMissing()) << "a sound the screens play is not in the audio index";
    ScreensTest::TearDown();
  }
};

TEST_F(HomeScreensTest, EveryNameTheScreensPlayIsInTheAudioIndexWithAClip) {
  Hollen::AudioManager* audio = Hollen::AudioManager::instance();
  for (const std::string& name : {ScStatic::SFX_BUTTONSOUND, ScStatic::SFX_END_STEP, ScStatic::SFX_Win,
                                  ScStatic::MUSIC_HOME}) {
    SCOPED_TRACE(name);
    // This has to be a fatal check, because at() below throws for a name the index lacks. The
    // value stored under a name is the front part of the clip's path; the name is appended to it.
    ASSERT_EQ(audio->FileNames().count(name), 1u);
    auto clip = engine::Resources::LoadAudioClip(audio->FileNames().at(name) + name);
    ASSERT_NE(clip, nullptr);
    // A clip that is not null may still fail while it loads, so the test waits for the outcome and
    // prints the loader's own reason.
    EXPECT_TRUE(clip->WaitUntilLoaded()) << clip->LoadError();
  }
}

TEST_F(HomeScreensTest, TheHomeScreenMarksTheHomeAndItsStartButtonLoadsTheGameplayScene) {
  Open(ScStatic::HOMESCENE);
  UIHome* home = UIHome::Instance();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(Keeper()->isHome);

  Press(home->btnStart);
  EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_BUTTONSOUND));
  // Two frames have to be enough for both the scene change and the play session's first frame,
  // which clears isHome.
  Step(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), ScStatic::GAMEPLAY);
  EXPECT_FALSE(Keeper()->isHome) << "the play session's first frame clears it";
  EXPECT_TRUE(IsOpen<UIChooseMode>());
}

TEST_F(HomeScreensTest, PlayStaysBetweenTheTaglineAndTheCollabCardOnTallAndWideScreens) {
  struct Shape {
    int width, height;
  };
  // The reference phone, a taller one, a wide window and a large tall phone.
  for (Shape shape : {Shape{540, 960}, Shape{540, 1170}, Shape{720, 960}, Shape{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
    TearDown();
    SetUp();
    // The size is set before the scene opens, so the home screen starts out with this shape and is
    // not resized later.
    engine::Screen::SetSize(shape.width, shape.height);
    Open(ScStatic::HOMESCENE);
    GameNativeHandle* handle = content::ads::CreateGameNativeHandle(false);
    Step();
    // The collab card's container, shown as the queue shows it.
    engine::GameObject* collab = handle->nativeParent[1].Get();
    ASSERT_NE(collab, nullptr);
    collab->SetActive(true);
    Step();
    // Corners 0 and 2 are opposite ones, lower left and upper right, so their differences are the
    // width and the height. Corners (10, 20) and (110, 70) give a rect at (10, 20), 100 wide and
    // 50 high, with yMax 70.
    auto onScreen = [](const engine::Component* c) {
      const std::array<engine::Vector3, 4> corners = c->GetGameObject()->GetTransformAs<engine::RectTransform>()->GetWorldCorners();
      return engine::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    };
    UIHome* home = UIHome::Instance();
    const engine::Rect play = onScreen(home->btnStart.Get());
    const engine::Rect card = onScreen(handle->nativeCollab.Get());
    engine::Transform* tagline = home->GetTransform()->Find("Tagline");
    ASSERT_NE(tagline, nullptr);
    const engine::Rect above = onScreen(tagline);
    // y grows upwards, so the three checks order the items from the bottom edge: card, Play,
    // tagline. The card's limit scales with the screen: 96 pixels at a height of 960, 240 at 2400.
    EXPECT_LT(card.yMin(), shape.height * 0.1f) << "the card is at the bottom";
    EXPECT_GT(play.yMin(), card.yMax()) << "Play is clear of the card";
    EXPECT_LT(play.yMax(), above.yMin()) << "and under the tagline";
  }
}

TEST_F(HomeScreensTest, SettingsShowTheHomeButtonOnlyDuringPlay) {
  Open(ScStatic::HOMESCENE);
  UIHome::Instance()->OnSetting();
  Step();
  ASSERT_TRUE(IsOpen<UISetting>());
  EXPECT_FALSE(UISetting::Instance()->btnHome->GetGameObject()->ActiveSelf()) << "over the home screen";

  // The same fixture goes on from home into play, so the button that was hidden over the home
  // screen has to be there once a mode runs.
  UISetting* settings = SettingsOverFreePlay();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->btnHome->GetGameObject()->ActiveSelf()) << "during play";
}

TEST_F(HomeScreensTest, TheCloseButtonsSaveTheRecordAndTheBackKeyDoesNot) {
  enum class Way { CloseButton, OutsideTheCard, BackKey };
  const struct {
    Way way;
    bool saved;
  } cases[] = {{Way::CloseButton, true}, {Way::OutsideTheCard, true}, {Way::BackKey, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.way));
    TearDown();
    SetUp();
    UISetting* settings = SettingsOverFreePlay();
    ASSERT_NE(settings, nullptr);
    const bool before = StoredSoundSwitch();
    settings->GetComponentInChildren<SoundAndMusicManager>()->EnableSound();
    // Had the switch not moved, a saved and an unsaved record would hold the same value and the
    // last check of the pass would prove nothing. With sound on at first, before is true and
    // changed is false: the two close buttons must leave false on disk, the back key true.
    ASSERT_NE(Audio::soundEnabled(), before);
    const bool changed = Audio::soundEnabled();
    switch (c.way) {
      case Way::CloseButton: Press(settings->btnClose); break;
      case Way::OutsideTheCard: Press(settings->btnAllClose); break;
      case Way::BackKey: BackKey(); break;
    }
    Run(0.5);
    EXPECT_FALSE(IsOpen<UISetting>());
    EXPECT_TRUE(IsOpen<UIGamePlay>()) << "the screen underneath stays";
    EXPECT_EQ(StoredSoundSwitch(), c.saved ? changed : before);
  }
}

TEST_F(HomeScreensTest, TheHomeButtonSavesAndGoesHomeWhetherOrNotAnInterstitialShowed) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "none shown");
    TearDown();
    SetUp();
    UISetting* settings = SettingsOverFreePlay();
    // The stored value must start as true, so that the false read after the press shows a save
    // made by that press.
    ASSERT_TRUE(Stored().isPlayMusic);
    HelperManager::DataPlayer()->isPlayMusic = false;
    Press(settings->btnHome);
    EXPECT_FALSE(Stored().isPlayMusic) << "the record is saved before the advertisement";
    EXPECT_EQ(provider_->Count("ShowInterstitial(OnHomeSetting)"), 1);
    Step(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), ScStatic::GAMEPLAY) << "waits for the result";
    EndInterstitial(shown);
    Step(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), ScStatic::HOMESCENE);
    EXPECT_NE(UIHome::Instance(), nullptr);
  }
}

TEST_F(HomeScreensTest, EachModeSetsTheTakeCareFlagBeforeItsScreenStartsThenTheChoiceCloses) {
  const struct {
    int mode;
    bool takeCare;
  } cases[] = {{1, false}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TearDown();
    SetUp();
    Open(ScStatic::GAMEPLAY);
    UIChooseMode* choice = UIChooseMode::Instance();
    ASSERT_NE(choice, nullptr);
    // The flag starts as the opposite of what the mode should set: true before modes 1 and 2,
    // false before mode 3. A press that left it alone would fail the check below.
    Session()->_isModeTakeCare = !c.takeCare;
    Press(c.mode == 1 ? choice->btnMode_1 : c.mode == 2 ? choice->btnMode_2 : choice->btnMode_3);
    EXPECT_EQ(Session()->_isModeTakeCare, c.takeCare);
    EXPECT_EQ(IsOpen<UIGamePlay>(), c.mode == 1);
    EXPECT_EQ(IsOpen<UIGamePlayModeStep>(), c.mode == 2);
    EXPECT_EQ(IsOpen<UIGamePlayTakeCare>(), c.mode == 3);
    EXPECT_EQ(provider_->Count("ShowInterstitial"), 0) << "no advertisement";
    // The new screen is already open, but the mode choice still has its closing animation to play;
    // hence the wait before the last check.
    Run(0.5);
    EXPECT_FALSE(IsOpen<UIChooseMode>());
  }
}

TEST_F(HomeScreensTest, TheModeChoiceLendsItsSlotToTheHomeNativeAdOnlyWhenTheHolderMayShow) {
  enum class Holder { None, Organic, Usable };
  for (Holder holder : {Holder::None, Holder::Organic, Holder::Usable}) {
    SCOPED_TRACE(static_cast<int>(holder));
    TearDown();
    SetUp();
    // The holder and the ads flag are in place before the scene opens, because the choice takes
    // the ad as it opens. Without a holder, kept stays null and just the slot is checked.
    AdNativeGame* kept = holder == Holder::None ? nullptr : content::ads::CreateAdNativeGame();
    GameFlowFlags::SetUseFullAds(holder == Holder::Usable);  // an organic user gets no native ads
    Open(ScStatic::GAMEPLAY);
    UIChooseMode* choice = UIChooseMode::Instance();
    engine::GameObject* slot = choice->nativePos.Get();
    if (kept != nullptr) {
      EXPECT_EQ(kept->canShow, holder == Holder::Usable);
      // Two booleans are compared: a usable holder must have its ad under the slot, an organic one
      // must not.
      EXPECT_EQ(kept->nativeHomeParent->GetTransform()->Parent() == slot->GetTransform(), holder == Holder::Usable);
    }
    // Hidden and enabled again: only a holder that may show opens the slot.
    slot->SetActive(false);
    choice->GetGameObject()->SetActive(false);
    if (kept != nullptr) {
      EXPECT_FALSE(kept->canShow) << "disabled: the ad goes back to its holder";
    }
    choice->GetGameObject()->SetActive(true);
    EXPECT_EQ(slot->ActiveSelf(), holder == Holder::Usable);
    Press(choice->btnMode_1);
    Run(0.5);
    if (kept != nullptr) {
      EXPECT_FALSE(kept->canShow);
      // A usable holder's ad has to come back and an organic one's has to be where it was, so one
      // check serves both.
      EXPECT_EQ(kept->nativeHomeParent->GetTransform()->Parent(), kept->GetTransform()) << "home again at the close";
      EXPECT_FALSE(kept->nativeHomeParent->ActiveSelf());
    }
  }
}

TEST_F(HomeScreensTest, TheModeListTakesTheHeightBetweenItsTwoMarkersAtTheEndOfTheFirstFrame) {
  Open(ScStatic::GAMEPLAY);
  UIChooseMode* choice = UIChooseMode::Instance();
  EXPECT_EQ(choice->p1->Parent(), choice->GetTransform());
  EXPECT_EQ(choice->p2->Parent(), choice->GetTransform());
  // The shared parent, checked above, is what makes the two y values comparable. Markers at 600
  // and -500 would give a list 1100 high, inside the bounds below.
  const float expected = std::fabs(choice->p1->AnchoredPosition().y - choice->p2->AnchoredPosition().y);
  EXPECT_FLOAT_EQ(choice->rectView->SizeDelta().y, expected);
  // Between the header and the native slot of a 1080 x 1920 screen.
  EXPECT_GT(expected, 900.0f);
  EXPECT_LT(expected, 1500.0f);
}

TEST_F(HomeScreensTest, TheLoadingTextStepsALittleOverAQuarterSecondApartAndTheBarEndsAfterOneSecond) {
  Open(ScStatic::HOMESCENE);
  UILoading* loading = engine::FindObjectOfType<UILoading>();
  ASSERT_NE(loading, nullptr);
  // The starting text is entered at time 0. Later entries are added when the text differs from the
  // last one, with the time of the frame that changed it.
  std::vector<std::pair<double, std::string>> shown{{0.0, loading->_text->GetText()}};
  double t = 0.0;
  // The limit of 2 s ends the loop if the card never hides; the time check below then fails and
  // the test does not hang.
  while (loading->GetGameObject()->ActiveSelf() && t < 2.0) {
    const float fillBefore = loading->loadingValue->FillAmount();
    Step();
    t += 0.02;
    if (loading->_text->GetText() != shown.back().second) shown.emplace_back(t, loading->_text->GetText());
    EXPECT_GE(loading->loadingValue->FillAmount(), fillBefore);
  }
  EXPECT_NEAR(t, 1.0 - 0.06, 0.05) << "gone once a second of filling has passed";
  EXPECT_FLOAT_EQ(loading->loadingValue->FillAmount(), 1.0f);
  engine::AudioSource* music = Hollen::AudioManager::instance()->BackgroundMusic();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Clip()->Name(), ScStatic::MUSIC_HOME);
  const std::vector<std::string> texts = {"Loading", "Loading.", "Loading..", "Loading..."};
  ASSERT_GE(shown.size(), 4u);
  for (size_t i = 0; i < shown.size(); ++i) {
    // The four texts go round, so a fifth entry would have to be "Loading" again. In frames of
    // 0.02 s, gaps from 0.26 to 0.32 s pass; changes at 0.28, 0.56 and 0.84 s would give the four
    // entries asked for above.
    EXPECT_EQ(shown[i].second, texts[i % 4]);
    if (i > 0) {
      EXPECT_GT(shown[i].first - shown[i - 1].first, 0.25);
      EXPECT_LT(shown[i].first - shown[i - 1].first, 0.33);
    }
  }
}

}  // namespace
}  // namespace screens_test
