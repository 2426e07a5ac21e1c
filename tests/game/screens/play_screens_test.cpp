// The three play screens, the celebration and the touch tools, in the gameplay scene.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/png.h"
#include "game/foundation/audio.h"
#include "game/foundation/sc_static.h"
#include "game/play/shops.h"
#include "game/screens/action_pass_manager.h"
#include "game/screens/capture_screen_shot.h"
#include "game/ads/screen_hooks.h"
#include "game/screens/touch_tools.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_game_play_mode_step.h"
#include "game/screens/ui_game_play_take_care.h"
#include "game/slime/slime.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

// Enters a play mode through the mode choice and checks the screen against the state it shares
// with the play session: the slime, the shop gate, the dirt and the happiness. Buttons with an
// advertisement are tested in three stages: the press and its request, the wait in which nothing
// may change, and the effect once EndInterstitial() delivers the result. Timed behaviour is
// checked just before and just after its deadline, so the Run() lengths within a test add up and
// belong together. The take-care tests build on the same fixture but enter mode 3 in SetUp(), and
// mostly call the touch tools' mouse handlers directly.
class PlayScreensTest : public ScreensTest {
 protected:
  void TearDown() override {
    EXPECT_FALSE(SoundMissing()) << "a sound the screens play is not in the audio index";
    ScreensTest::TearDown();
  }
  // The gameplay scene with the mode choice's button `mode` pressed and the choice gone.
  void Play(int mode) {
    // The macro returns from this helper on a fatal failure, which is why Play() has to return
    // void. The calling test itself goes on.
    ASSERT_NO_FATAL_FAILURE(ChooseMode(mode));
    Step();
  }
  static Blobmesh::Slime* SlimeOf() { return Session()->blobmesh.Get(); }
};

TEST_F(PlayScreensTest, FreePlaySlidersStartAtOneAndPointThreeWithoutTouchingTheSlime) {
  Open(ScStatic::GAMEPLAY);
  // The slime gets values other than the sliders' starting 1.0 and 0.3 before the screen exists. A
  // screen that wrote its starting values through would turn 1.7 into 1.0 and 0.6 into 0.3.
  // Play(1) can't be used here, since it opens the scene and presses the button in one go.
  SlimeOf()->SetScaling(1.7f);
  SlimeOf()->SetRegenerateSpeed(0.6f);
  Press(UIChooseMode::Instance()->btnMode_1);
  Step();
  UIGamePlay* screen = UIGamePlay::Instance();
  EXPECT_FLOAT_EQ(screen->scalingSlider->Value(), 1.0f);
  EXPECT_FLOAT_EQ(screen->regenerateSpeedSlider->Value(), 0.3f);
  EXPECT_FLOAT_EQ(SlimeOf()->Scaling(), 1.7f);
  EXPECT_FLOAT_EQ(SlimeOf()->RegenerateSpeed(), 0.6f);

  // From here on a slider change does reach the slime, so the untouched values above are not due
  // to sliders that are connected to nothing.
  screen->scalingSlider->SetValue(1.4f);
  screen->regenerateSpeedSlider->SetValue(0.8f);
  EXPECT_FLOAT_EQ(SlimeOf()->Scaling(), 1.4f);
  EXPECT_FLOAT_EQ(SlimeOf()->RegenerateSpeed(), 0.8f);
}

// Which tab looks selected: its button can't be tapped, its background is on and its child 0
// shows; the other tab shows its child 1.
void ExpectSelected(engine::Button* selected, engine::Button* other) {
  EXPECT_FALSE(selected->Enabled());
  EXPECT_TRUE(other->Enabled());
  EXPECT_TRUE(selected->GetComponent<engine::Image>()->Enabled());
  EXPECT_FALSE(other->GetComponent<engine::Image>()->Enabled());
  // The look depends on the order of the tab's children in the template: child 0 is the selected
  // look, child 1 the other. Swapping them there breaks these four checks.
  EXPECT_TRUE(selected->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(selected->GetTransform()->GetChild(1)->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(other->GetTransform()->GetChild(0)->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(other->GetTransform()->GetChild(1)->GetGameObject()->ActiveSelf());
}

TEST_F(PlayScreensTest, AShopTabIsIgnoredWhileTheOtherShopSlidesInAndTheSelectedTabCannotBeTapped) {
  Play(1);
  UIGamePlay* screen = UIGamePlay::Instance();
  engine::Button* jelly = screen->btnSlimeColorShop.Get();
  engine::Button* toppings = screen->btnItemShop.Get();
  Press(toppings);
  // The gate closes with the press itself and opens again when the slide has ended. In between,
  // presses on the tabs must change nothing.
  EXPECT_FALSE(Session()->isCanChangeShop);
  ExpectSelected(toppings, jelly);
  // Three frames are 0.06 s, well inside the slide, so the next press meets a closed gate.
  Step(3);
  Press(jelly);  // the topping shop is still sliding in
  ExpectSelected(toppings, jelly);
  EXPECT_TRUE(screen->Prefab3DShop->GetGameObject()->ActiveSelf());

  Run(0.4);
  EXPECT_TRUE(Session()->isCanChangeShop) << "the finished slide opens the gate";
  Press(jelly);
  ExpectSelected(jelly, toppings);
  // The shop that leaves is hidden at the end of its slide, so its state can be checked only after
  // this wait.
  Run(0.4);
  EXPECT_TRUE(screen->slimeMaterialShop->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(screen->Prefab3DShop->GetGameObject()->ActiveSelf()) << "slid out and hidden";
}

TEST_F(PlayScreensTest, FreezeAndRefreshActAfterTheirInterstitialWhetherOrNotOneShowed) {
  for (int screenMode : {1, 2, 3}) {
    for (bool refresh : {false, true}) {
      for (bool shown : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode " << screenMode << (refresh ? " refresh" : " freeze")
                                        << (shown ? " shown" : " none shown"));
        TearDown();
        SetUp();
        Play(screenMode);
        engine::Button* freeze = nullptr;
        engine::Button* again = nullptr;
        // Each mode opens one of the three screens, so one of these lines fills both pointers. The
        // comma makes the two assignments a single statement under the if.
        if (auto* s = UIGamePlay::Instance()) freeze = s->btnFreenze.Get(), again = s->btnRefresh.Get();
        if (auto* s = UIGamePlayModeStep::Instance()) freeze = s->btnFreenze.Get(), again = s->btnRefresh.Get();
        if (auto* s = UIGamePlayTakeCare::Instance()) freeze = s->btnFreenze.Get(), again = s->btnRefresh.Get();
        Blobmesh::Slime* slime = SlimeOf();
        // Freeze flips this flag and does not set a fixed value, so the expectation is taken from
        // the state before the press.
        const bool regenerating = slime->RegenerateOverTime();
        // Without a dent the refresh check would pass even if nothing was rebuilt. Point 0 is
        // moved by 0.5 and must be back at its original position after the result.
        slime->TargetPositions()[0].z += 0.5f;  // a dent
        Press(refresh ? again : freeze);
        EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_BUTTONSOUND));
        Step();
        EXPECT_GT((refresh ? again : freeze)->GetTransform()->LocalScale().x, 1.0f) << "the press pulses it";
        EXPECT_EQ(provider_->Count(refresh ? "ShowInterstitial(OnRefreshInGame)" : "ShowInterstitial(OnFreenzeInGame)"),
                  1);
        // The request is out but unanswered: a handler that acted at the press would already have
        // flipped the flag here.
        EXPECT_EQ(slime->RegenerateOverTime(), regenerating) << "nothing before the result";
        EndInterstitial(shown);
        if (refresh) {
          EXPECT_EQ(slime->TargetPositions()[0], slime->OriginalPositions()[0]) << "rebuilt flat";
          // Refresh restores the shape and leaves freezing alone: a slime that was regenerating
          // still is, and a frozen one stays frozen.
          EXPECT_EQ(slime->RegenerateOverTime(), regenerating);
        } else {
          EXPECT_EQ(slime->RegenerateOverTime(), !regenerating);
        }
      }
    }
  }
}

TEST_F(PlayScreensTest, TheBottomBarFollowsTheBottomNativeAdWhileTheScreenIsEnabled) {
  // Exact comparison works because the bar is expected to take over a marker's position unchanged.
  // A bar caught halfway between the markers would be reported as "elsewhere".
  auto place = [](const UIGamePlay* s) {
    const engine::Vector3 p = s->bottomContent->LocalPosition();
    if (p == s->haveBanner->LocalPosition()) return std::string("have banner");
    if (p == s->noBanner->LocalPosition()) return std::string("no banner");
    return std::string("elsewhere");
  };
  // Without a hook in the scene the bar takes the no-banner place and stays.
  Play(1);
  EXPECT_EQ(place(UIGamePlay::Instance()), "no banner");

  TearDown();
  SetUp();
  Open(ScStatic::GAMEPLAY);
  engine::GameObject* banner = engine::GameObject::Create("Bottom Native");
  // The hook is in the scene before the mode is pressed, so the screen can read the ad's state as
  // it starts.
  banner->AddComponent<NativeBottomHellper>();
  Press(UIChooseMode::Instance()->btnMode_1);
  Step();
  UIGamePlay* screen = UIGamePlay::Instance();
  EXPECT_EQ(place(screen), "have banner") << "the ad shows when the screen starts";
  banner->SetActive(false);
  EXPECT_EQ(place(screen), "no banner");
  banner->SetActive(true);
  EXPECT_EQ(place(screen), "have banner");

  screen->GetGameObject()->SetActive(false);
  banner->SetActive(false);
  EXPECT_EQ(place(screen), "have banner") << "a disabled screen does not follow";
  // Enabling the screen is followed by a full on and off of the banner, because the bar is
  // expected to follow changes. Where it stands right after the enabling is not checked.
  screen->GetGameObject()->SetActive(true);
  banner->SetActive(true);
  banner->SetActive(false);
  EXPECT_EQ(place(screen), "no banner");
}

TEST_F(PlayScreensTest, GuidedStepsMarkEachStepAndAPassWithoutAnInterstitialStillAdvances) {
  Play(2);
  UIGamePlayModeStep* screen = UIGamePlayModeStep::Instance();
  ASSERT_EQ(screen->listSteps.size(), 3u);
  // One letter per step: C for the current one, P for passed, L when neither mark shows, and ?
  // when both do. After the first pass the three steps read PCL.
  auto looks = [&] {
    std::string out;
    for (const auto& step : screen->listSteps) {
      const bool current = step->inStep->ActiveSelf(), passed = step->passStep->ActiveSelf();
      out += current && !passed ? 'C' : passed && !current ? 'P' : !current && !passed ? 'L' : '?';
    }
    return out;
  };
  EXPECT_EQ(looks(), "CLL");
  EXPECT_TRUE(screen->slimeShop->GetGameObject()->ActiveSelf());
  const char* expected[] = {"PCL", "PPC", "PPP"};
  // The shop expected after each pass: the colour shop after the first, the 3D shop after the
  // second. The last pass opens no further step, so its entry is null and the check is skipped.
  ShopBase* shops[] = {screen->SlimeColorShop.Get(), screen->Prefab3DShop.Get(), nullptr};
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    Press(screen->btnPassAction);
    // The provider keeps its calls over the whole test, so the count grows with the passes: 1, 2,
    // 3.
    EXPECT_EQ(provider_->Count("ShowInterstitial(OnPassStepInGame)"), pass + 1);
    EndInterstitial(false);
    EXPECT_EQ(screen->currentStep, pass + 1);
    EXPECT_EQ(looks(), expected[pass]);
    EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_END_STEP));
    if (shops[pass] != nullptr) {
      EXPECT_EQ(screen->currentShop.Get(), shops[pass]);
    }
    Run(0.5);
  }
  EXPECT_FALSE(screen->btnPassAction->GetGameObject()->ActiveSelf()) << "no pass after the last step";
}

TEST_F(PlayScreensTest, TheFinishShowsASecondAfterTheLastPassWithWinAndThePicture) {
  Play(2);
  UIGamePlayModeStep* screen = UIGamePlayModeStep::Instance();
  // OnPassStep() is called directly, so no interstitial stands between the passes. The 0.1 s after
  // the third pass already counts towards the finish: 0.1 + 0.8 = 0.9 s is still too early, and
  // 0.2 s more makes 1.1 s, past the second.
  for (int pass = 0; pass < 3; ++pass) {
    screen->OnPassStep();
    Run(0.1);
  }
  EXPECT_FALSE(screen->finishObj->ActiveSelf());
  Run(0.8);
  EXPECT_FALSE(screen->finishObj->ActiveSelf()) << "a second after the last pass, not before";
  Run(0.2);
  EXPECT_TRUE(screen->finishBg->ActiveSelf());
  EXPECT_TRUE(screen->finishObj->ActiveSelf());
  EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_Win));
  const std::filesystem::path file = CaptureScreenShot::FilePath();
  EXPECT_EQ(file, DataDir() / "capturedImage.png");
  ASSERT_TRUE(std::filesystem::exists(file));
  // Decoding the file shows that a whole picture was written, which its mere existence would not.
  auto decoded = engine::LoadPngFile(file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.image.width, screen->captureScreenShot->renderTexture->Width());
  EXPECT_EQ(decoded.image.height, screen->captureScreenShot->renderTexture->Height());
  EXPECT_FALSE(Session()->_captureCam->GetGameObject()->ActiveSelf()) << "the capture camera is off again";

  // Tap to start: after its interstitial, the mode choice replaces the guided steps.
  Press(screen->btnTapToStart);
  EXPECT_EQ(provider_->Count("ShowInterstitial(OnCompleteMode_1)"), 1);
  EndInterstitial(true);
  Run(0.5);
  EXPECT_TRUE(IsOpen<UIChooseMode>());
  EXPECT_FALSE(IsOpen<UIGamePlayModeStep>());
}

TEST_F(PlayScreensTest, ASecondCaptureReplacesTheFirstPicture) {
  Play(2);
  CaptureScreenShot* capture = UIGamePlayModeStep::Instance()->captureScreenShot.Get();
  const std::filesystem::path file = CaptureScreenShot::FilePath();
  capture->CaptureAndApply();
  ASSERT_TRUE(engine::LoadPngFile(file));
  // Whatever lies there now (an older picture, or a torn one) gives way to the new capture whole.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a picture"; }
  ASSERT_FALSE(engine::LoadPngFile(file));
  capture->CaptureAndApply();
  auto decoded = engine::LoadPngFile(file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.image.width, capture->renderTexture->Width());
  EXPECT_EQ(decoded.image.height, capture->renderTexture->Height());
  EXPECT_FALSE(engine::Log::Contains(file.string(), engine::LogLevel::Error));
}

TEST_F(PlayScreensTest, ThePictureThatCannotBeSavedIsStillShownAndSaysWhere) {
  Play(2);
  UIGamePlayModeStep* screen = UIGamePlayModeStep::Instance();
  // A folder where the file should be: the write fails.
  std::filesystem::create_directories(CaptureScreenShot::FilePath());
  screen->captureScreenShot->CaptureAndApply();
  EXPECT_TRUE(engine::Log::Contains(CaptureScreenShot::FilePath().string(), engine::LogLevel::Error));
  EXPECT_NE(screen->captureScreenShot->targetImage->GetSprite(), nullptr);
  // White at full alpha draws the sprite untinted, so the player sees the picture although it was
  // not saved.
  EXPECT_EQ(screen->captureScreenShot->targetImage->Color(), engine::Color(1, 1, 1, 1));
  // The capture camera has to be switched off on the failing path too, or it would stay on after
  // the capture.
  EXPECT_FALSE(Session()->_captureCam->GetGameObject()->ActiveSelf());
}

TEST_F(PlayScreensTest, TheCelebrationDropsTheCaptionFromTwoPointOneAndHidesAfterTwoPointTwoFiveSeconds) {
  Open(ScStatic::GAMEPLAY);
  ActionPassManager* cheer = engine::FindObjectOfType<ActionPassManager>(true);
  ASSERT_NE(cheer, nullptr);
  ASSERT_FALSE(cheer->emojiSprite.empty());
  Session()->AnimPassAciton();
  EXPECT_TRUE(cheer->anim->ActiveSelf());
  EXPECT_FLOAT_EQ(cheer->emojiTxt->GetTransform()->LocalScale().x, 2.1f);
  EXPECT_FLOAT_EQ(cheer->emoji->GetTransform()->LocalScale().x, 0.0f);
  EXPECT_NE(cheer->emoji->GetSprite(), nullptr);
  EXPECT_NE(cheer->emojiTxt->GetSprite(), nullptr);
  // The waits add up to 0.76, 1.52, 2.20 and 2.26 s, so the last two lie on either side of the
  // 2.25 s at which the celebration hides. Changing one of them moves all the later checks.
  Run(0.76);
  EXPECT_NEAR(cheer->emojiTxt->GetTransform()->LocalScale().x, 1.0f, 0.25f) << "the caption has landed (shaking)";
  Run(0.76);
  EXPECT_NEAR(cheer->emoji->GetTransform()->LocalScale().x, 1.0f, 0.05f) << "then the emoji";
  Run(0.68);
  EXPECT_TRUE(cheer->anim->ActiveSelf());
  Run(0.06);
  EXPECT_FALSE(cheer->anim->ActiveSelf());
  EXPECT_FLOAT_EQ(cheer->emoji->GetTransform()->LocalScale().x, 0.0f);
  // The caption rests at 2.0 but starts its drop at 2.1, so the starting size has to be set anew
  // when a celebration begins.
  EXPECT_FLOAT_EQ(cheer->emojiTxt->GetTransform()->LocalScale().x, 2.0f);
}

TEST_F(PlayScreensTest, TheCelebrationWithoutSpritesSaysSoAndStillPlays) {
  Open(ScStatic::GAMEPLAY);
  ActionPassManager* cheer = engine::FindObjectOfType<ActionPassManager>(true);
  cheer->emojiSprite.clear();
  cheer->OnEmojiWithPassAcction();
  EXPECT_TRUE(engine::Log::Contains("no emoji sprite", engine::LogLevel::Warning));
  // 2.3 s is just past the usual 2.25 s: without sprites the celebration must still end on time.
  Run(2.3);
  EXPECT_FALSE(cheer->anim->ActiveSelf());
}

class TakeCareTest : public PlayScreensTest {
 protected:
  void SetUp() override {
    PlayScreensTest::SetUp();
    Play(3);
    screen_ = UIGamePlayTakeCare::Instance();
    // A fatal failure in SetUp() keeps the test body from running, so the tests can use screen_
    // without a check of their own.
    ASSERT_NE(screen_, nullptr);
  }
  float Dirt() const { return screen_->_fillShower->FillAmount(); }
  // The layer on the slime has a smaller range than the bar: with the dirt at 1 the bar is full at
  // 1 and this fill is 0.08.
  float DirtLayerFill() const { return Session()->_prefab_3D_Obj->Fill(); }
  SponeDrag* Sponge() const { return Session()->_wetPos->GetComponentInChildren<SponeDrag>(true); }
  SlimeDrag* SlimeTool() const { return SlimeOf()->GetComponent<SlimeDrag>(); }
  bool SpongeShown() const { return Session()->_wetPos->GetGameObject()->ActiveSelf(); }

  UIGamePlayTakeCare* screen_ = nullptr;
};

TEST_F(TakeCareTest, DirtBuildsUpAfterThreePointSixSecondsAndIsFullSixPointNineSecondsLater) {
  EXPECT_FLOAT_EQ(Dirt(), 0.0f);
  EXPECT_FLOAT_EQ(screen_->_fillHappy->FillAmount(), 1.0f);
  EXPECT_FALSE(SpongeShown());
  Run(3.58);
  EXPECT_FLOAT_EQ(Dirt(), 0.0f);
  Run(0.1);
  EXPECT_GT(Dirt(), 0.0f);
  EXPECT_TRUE(screen_->isDirty);
  // Each step moves the dirt the growing share timer / 6.9 of its way to 1.
  Run(0.4);
  // The shares add up quickly. After about 22 steps of 0.02 s they sum to 253 × 0.02 / 6.9, about
  // 0.73, which leaves roughly e^-0.73 = 0.48 of the way to go and puts the dirt near 0.52. A
  // steady rise would be at about 0.06.
  EXPECT_GT(Dirt(), 0.4f);
  EXPECT_LT(Dirt(), 0.8f);
  // With the 0.1 and 0.4 s before it, this comes to at most 6.8 s of build-up, still short of 6.9.
  // The next 0.2 s go past it.
  Run(6.3);
  EXPECT_LT(screen_->timer, screen_->duration);
  Run(0.2);
  EXPECT_GE(screen_->timer, screen_->duration);
  EXPECT_FLOAT_EQ(Dirt(), 1.0f);
  EXPECT_FLOAT_EQ(Session()->_showerValue, 1.0f);
  EXPECT_FLOAT_EQ(DirtLayerFill(), 0.08f);
}

TEST_F(TakeCareTest, WashingModeRestartsTheWaitButDoesNotStopABuildUp) {
  // 3.0 s is short of the 3.6 s wait. The second spent washing would take it past that, yet no
  // dirt may appear, and after washing the full wait runs again: still clean at 3.5 s, dirty at
  // 3.7 s.
  Run(3.0);
  Press(screen_->_btnShower);
  EXPECT_TRUE(SpongeShown());
  Run(1.0);
  Press(screen_->_btnShower);
  EXPECT_FALSE(SpongeShown());
  Run(3.5);
  EXPECT_FLOAT_EQ(Dirt(), 0.0f) << "the wait began again when washing ended";
  Run(0.2);
  ASSERT_GT(Dirt(), 0.0f);
  // Washing mode holds back a wait but not a build-up that has begun, so the dirt still has to
  // reach 1 after 6.9 s.
  Press(screen_->_btnShower);  // during the build-up
  Run(6.9);
  EXPECT_FLOAT_EQ(Dirt(), 1.0f);

  Press(screen_->btnHappyMode);  // leaves washing mode
  EXPECT_FALSE(screen_->isOnShower);
  EXPECT_FALSE(SpongeShown());
  EXPECT_FLOAT_EQ(screen_->dirtyScale, 0.0f);
  Press(screen_->btnHappyMode);  // outside washing mode: only the click
  EXPECT_TRUE(Audio::IsSoundPlaying(ScStatic::SFX_BUTTONSOUND));
  EXPECT_FALSE(screen_->isOnShower);
  EXPECT_FALSE(SpongeShown());
}

TEST_F(TakeCareTest, TheSpongeWashesAnyDirtAwayInEightSecondsOfDragging) {
  Press(screen_->_btnShower);  // washing mode keeps new dirt from building up
  Session()->ChangeFillDirty(0.9f);
  SponeDrag* sponge = Sponge();
  ASSERT_NE(sponge, nullptr);
  sponge->OnMouseDown();
  Run(3.0);
  sponge->OnMouseUp();
  const float left = Session()->_showerValue;
  EXPECT_GT(left, 0.0f);
  EXPECT_LT(left, 0.9f);
  EXPECT_FLOAT_EQ(Dirt(), left) << "the dirt bar follows";
  // Each press starts a new wash of full length, however little dirt is left. 1.0 + 6.9 = 7.9 s is
  // still dragging, and 0.2 s more passes the eight seconds.
  sponge->OnMouseDown();  // a new wash from the level of now
  Run(1.0);
  EXPECT_LT(Session()->_showerValue, left);
  EXPECT_GT(Session()->_showerValue, 0.0f);
  Run(6.9);
  EXPECT_TRUE(sponge->isDragging);
  Run(0.2);
  EXPECT_FLOAT_EQ(Session()->_showerValue, 0.0f);
  EXPECT_FLOAT_EQ(DirtLayerFill(), 0.0f);
  EXPECT_FALSE(sponge->isDragging) << "the wash stops until the next press";
}

TEST_F(TakeCareTest, HoldingTheSlimeRaisesTheHappinessToOneInFortyEightSecondsAndReleasingRestartsTheIdleClock) {
  Session()->_value = 0.2f;
  SlimeDrag* tool = SlimeTool();
  ASSERT_NE(tool, nullptr);
  tool->OnMouseDown();
  EXPECT_FALSE(Session()->_noUserAction);
  EXPECT_FALSE(Session()->_inCreasing);
  Run(1.0);
  // A steady climb from 0.2 would gain 0.8 / 48 in this second and reach about 0.22. The lower
  // bound of 0.3 therefore asks for a rise that is quick at first.
  EXPECT_GT(Session()->_value, 0.3f);
  EXPECT_LT(Session()->_value, 0.8f);
  // 1.0 + 46.9 = 47.9 s of holding, just short of the 48; the next 0.2 s end the hold without a
  // release.
  Run(46.9);
  EXPECT_TRUE(tool->isDragging);
  Run(0.2);
  EXPECT_FALSE(tool->isDragging) << "48 s of holding raise it all the way";
  EXPECT_FLOAT_EQ(Session()->_value, 1.0f);
  EXPECT_FLOAT_EQ(screen_->_fillHappy->FillAmount(), 1.0f);
  // The hold has ended by itself, but the release still has to be delivered: it sets _noUserAction
  // and starts the 5 s of idling.
  tool->OnMouseUp();
  EXPECT_TRUE(Session()->_noUserAction);
  Run(4.9);
  // Whatever its name suggests, _inCreasing is true while the happiness decays. It must still be
  // false 4.9 s after the release and true at 5.1 s.
  EXPECT_FALSE(Session()->_inCreasing);
  Run(0.2);
  EXPECT_TRUE(Session()->_inCreasing) << "the decay begins 5 s after the release";
}

TEST_F(TakeCareTest, APressOnTheMiddleOfTheScreenReachesTheSlimeThroughTheScreen) {
  Run(0.5);  // the mode choice has gone
  // Half of the 540 x 960 reference screen. This press goes through the input queue and not
  // straight to OnMouseDown(), so a part of the screen that caught the touch would make the test
  // fail.
  const engine::Vector2 middle{270, 480};
  engine::InputState::Current().QueuePointerDown(0, middle);
  Step();
  EXPECT_TRUE(SlimeTool()->isDragging);
  EXPECT_FALSE(Session()->_noUserAction);
  // Down and up are queued in separate frames, so that the drag can be seen between them.
  engine::InputState::Current().QueuePointerUp(0, middle);
  Step();
  EXPECT_FALSE(SlimeTool()->isDragging);
  EXPECT_TRUE(Session()->_noUserAction);
}

TEST_F(TakeCareTest, TheShopAreaFoldsAwayAndBack) {
  Press(screen_->btnShowShop);
  EXPECT_FALSE(screen_->isShowShop);
  Run(0.42);
  // The area folds by its height alone: y goes to 0 while x stays at 1. The wait of 0.42 s has to
  // outlast the fold, here and on the way back.
  EXPECT_FLOAT_EQ(screen_->_shopSlime->LocalScale().y, 0.0f);
  EXPECT_FLOAT_EQ(screen_->_shopSlime->LocalScale().x, 1.0f);
  Press(screen_->btnShowShop);
  Run(0.42);
  EXPECT_TRUE(screen_->isShowShop);
  EXPECT_FLOAT_EQ(screen_->_shopSlime->LocalScale().y, 1.0f);
}

}  // namespace
}  // namespace screens_test
