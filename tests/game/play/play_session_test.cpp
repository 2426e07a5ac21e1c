// The play session: its first frame and the spawning at that frame's end, the material, colour and
// decoration steps, the sound switch, the dirt layer and sponge, leaving play, and the take-care
// model's happiness decay on the physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ui/ui.h"
#include "game/foundation/audio.h"
#include "game/foundation/sound_and_music_manager.h"
#include "game/foundation/ui_anim_base.h"
#include "play_fixture.h"

namespace play_test {
namespace {

// A launch counts as the first while isFirstOpen in the player record is still true. SetUp points
// the data path at a fresh folder, so the first session finds no saved record. Relaunch then drops
// the engine, reads the record back from its file and zeroes calls_, so the later counts of 0 and
// 1 belong to the second launch alone.
TEST_F(PlayTest, TheFirstLaunchOpensTheGuidedStepsAndSavesThatItHappened) {
  GameSlimeManager* session = StartSession();
  EXPECT_EQ(calls_.guidedSteps, 1);
  EXPECT_EQ(calls_.modeChoice, 0);
  EXPECT_FALSE(session->_isModeTakeCare);
  Relaunch();
  // Read before the second session starts, so the false must have come from the file and cannot be
  // something that session wrote.
  EXPECT_FALSE(HelperManager::DataPlayer()->isFirstOpen) << "the record was saved";
  StartSession();
  EXPECT_EQ(calls_.guidedSteps, 0);
  EXPECT_EQ(calls_.modeChoice, 1);
}

// Keeper and session are built by hand instead of through StartSession, because the keeper has to
// be changed before the first frame runs.
TEST_F(PlayTest, TheSlimeSpawnsAtTheEndOfTheFirstFrameWithTheFirstMaterialCopyAndHiddenDecorations) {
  DataManager* keeper = MakeKeeper();
  GameSlimeManager* session = MakeSession();
  // Raised beforehand so that the false after the step is a change made by the session's first
  // frame and not just a starting value.
  keeper->isHome = true;
  Step();
  EXPECT_FALSE(keeper->isHome);
  EXPECT_EQ(session->uiActive, UIActive::Other);
  ASSERT_TRUE(session->blobmesh);
  Blobmesh::Slime& slime = *session->blobmesh;
  EXPECT_EQ(slime.GetTransform()->Parent(), session->_slimePos.Get());
  EXPECT_EQ(slime.Camera(), camera_);
  EXPECT_TRUE(slime.AutoGenerateMesh());
  EXPECT_EQ(slime.SFXOnTouchDown(), session->m_AudioSource.Get());
  // Material 0 of the keeper's fresh copy, not the authored one.
  EXPECT_EQ(DrawnMaterial(*session), keeper->_slimeMaterialData->listSlimeMaterials[0]._slimeMaterial);
  EXPECT_EQ(DrawnMaterial(*session)->Name(), "Material 0");
  // One copy per decoration item, in order, each tied to the slime and hidden.
  engine::Transform& holder = *session->_decorationPos;
  ASSERT_EQ(holder.ChildCount(), 3);
  const char* names[] = {"Stars", "Hearts", "Beads"};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* copy = holder.GetChild(i)->GetGameObject();
    EXPECT_EQ(copy->Name(), names[i]);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Blobmesh::DecorationSpawner>()->GetSlime(), &slime);
  }
  // The spawn came at the end of the first frame, so the slime gets its own first frame only now.
  // Tests that touch its points need this second step as well.
  Step();
  EXPECT_GT(slime.Vertices().size(), 0u) << "the slime builds its sheet on its next frame";
}

// The session hides a decoration copy only if it carries a spawner. The sign is the fourth item,
// after three with spawners, so a list holding just its name also shows that the other three were
// hidden.
TEST_F(PlayTest, ADecorationWithoutASpawnerStaysShown) {
  DataManager* keeper = MakeKeeper();
  Prefab_3D_Model sign;
  sign.index = 3;
  sign._decoration = PlainDecoration("Sign");
  keeper->_prefab3D_Data->listDecorations.push_back(sign);
  GameSlimeManager* session = MakeSession();
  Step();
  EXPECT_EQ(ShownDecorations(*session), std::vector<std::string>{"Sign"});
}

// The rows share one session and each starts where the row before it ended, so their order
// matters. Choosing 1 shows Hearts, the next step goes to 2, Beads, and the one after reaches 3,
// the count, and wraps to Stars. An index past the end goes to the first item and is not taken
// modulo the count: 7 modulo 3 would be 1, Hearts, yet Stars is expected.
TEST_F(PlayTest, DecorationStepsShowExactlyOneChildAndWrapToTheFirst) {
  GameSlimeManager* session = StartSession();
  struct Case {
    const char* step;
    int index;  // for OnChangeDecoration; -1: NextDecoration
    const char* shown;
  };
  const Case cases[] = {{"choose 1", 1, "Hearts"},      {"next", -1, "Beads"},
                        {"next after the last", -1, "Stars"}, {"choose 2", 2, "Beads"},
                        {"choose the count", 3, "Stars"},     {"choose past it", 7, "Stars"}};
  for (const Case& c : cases) {
    if (c.index < 0) {
      session->NextDecoration();
    } else {
      session->OnChangeDecoration(c.index);
    }
    EXPECT_EQ(ShownDecorations(*session), std::vector<std::string>{c.shown}) << c.step;
    // The remembered spawner has to move together with the visible child, or later work on the
    // current decoration would reach a hidden one.
    EXPECT_EQ(session->_scriptDecoration->GetGameObject()->Name(), c.shown) << c.step;
  }
}

TEST_F(PlayTest, MaterialStepsWrapShowDecorationZeroAndRebuildTheSlimeFlat) {
  GameSlimeManager* session = StartSession();
  // A second frame, so that the slime has built its points before the loop indexes into them.
  Step();
  DataManager& keeper = *session->_data;
  Blobmesh::Slime& slime = *session->blobmesh;
  // The session starts at material 0, so three steps give 1, 2 and then, past the last of three, 0
  // again.
  for (int expected : {1, 2, 0}) {
    // Each round starts from Beads, so finding Stars afterwards can only be the work of the
    // material step.
    session->OnChangeDecoration(2);
    // The dent is made in the middle point, and no frame runs before it is checked. The slime has
    // no time to level out by itself, so a height of exactly 0 means NextMaterial rebuilt it.
    slime.TargetPositions()[slime.TargetPositions().size() / 2].z = 1.0f;  // a dent
    session->NextMaterial();
    EXPECT_EQ(session->m_MaterialIndex, expected);
    EXPECT_EQ(DrawnMaterial(*session), keeper._slimeMaterialData->listSlimeMaterials[expected]._slimeMaterial);
    EXPECT_EQ(ShownDecorations(*session), std::vector<std::string>{"Stars"});
    EXPECT_EQ(slime.TargetPositions()[slime.TargetPositions().size() / 2].z, 0.0f) << "rebuilt flat";
  }
}

// OnChangeSlimeMaterial draws the chosen material but leaves m_MaterialIndex alone. After choosing
// 2 the index is still 0, so the next step draws material 1; had the choice moved the index, the
// step would have wrapped to 0.
TEST_F(PlayTest, AShopChoiceOfAMaterialLeavesTheNextMaterialStepWhereItWas) {
  GameSlimeManager* session = StartSession();
  DataManager& keeper = *session->_data;
  session->OnChangeDecoration(1);
  session->OnChangeSlimeMaterial(2);
  EXPECT_EQ(DrawnMaterial(*session), keeper._slimeMaterialData->listSlimeMaterials[2]._slimeMaterial);
  EXPECT_EQ(ShownDecorations(*session), std::vector<std::string>{"Stars"});
  EXPECT_EQ(session->m_MaterialIndex, 0);
  session->NextMaterial();
  EXPECT_EQ(DrawnMaterial(*session), keeper._slimeMaterialData->listSlimeMaterials[1]._slimeMaterial);
}

TEST_F(PlayTest, AColourStaysOnItsMaterialCopyAndNeverReachesTheAuthoredOne) {
  std::shared_ptr<SlimeMaterialData> authored = TestMaterials();
  // Taken by value before the session runs, to compare with the authored material at the end.
  const engine::Color authoredColour = authored->listSlimeMaterials[0]._slimeMaterial->GetColor();
  MakeKeeper(authored);
  GameSlimeManager* session = MakeSession();
  Step();
  const engine::Color chosen = session->_data->_slimeColorData->listColors[1].slimeColor;
  // The colour is written to the copy of material 0, the one drawn now. Material 1 keeps its own
  // (0.1, 0.5, 0.5) while the chosen colour is (1, 0.2, 0), and going back to 0 finds the choice
  // still there.
  session->OnChangeColorSlime(1);
  session->OnChangeSlimeMaterial(1);
  EXPECT_NE(DrawnMaterial(*session)->GetColor(), chosen);
  session->OnChangeSlimeMaterial(0);
  EXPECT_EQ(DrawnMaterial(*session)->GetColor(), chosen);
  EXPECT_EQ(authored->listSlimeMaterials[0]._slimeMaterial->GetColor(), authoredColour);
  EXPECT_EQ(session->_data->_slimeColorData->listColors[1].slimeColor, chosen);
}

TEST_F(PlayTest, TheTouchSoundFollowsTheSoundSwitch) {
  // Set before the session exists, so its first frame already finds the sound off and mutes the
  // touch source.
  HelperManager::DataPlayer()->isPlaySound = false;
  GameSlimeManager* session = StartSession();
  EXPECT_EQ(session->m_AudioSource->Volume(), 0.0f);
  // The settings panel's sound button reaches the session through the foundation.
  auto* switches = engine::GameObject::Create("Switches")->AddComponent<SoundAndMusicManager>();
  // EnableSound flips the switch whatever its name suggests: the first call turns the sound on,
  // the second off. The volume is read with no frame between, so the session must hear of it
  // during the call.
  switches->EnableSound();
  EXPECT_TRUE(Audio::soundEnabled());
  EXPECT_EQ(session->m_AudioSource->Volume(), 1.0f);
  switches->EnableSound();
  EXPECT_EQ(session->m_AudioSource->Volume(), 0.0f);
}

TEST_F(PlayTest, ACompletedPanelShowOpensTheShopTabsAgain) {
  GameSlimeManager* session = StartSession();
  // Lowered by hand, and nothing ties the panel to this session directly. The flag comes back
  // through the end of the panel's show.
  session->isCanChangeShop = false;
  auto* panel = engine::GameObject::Create<engine::RectTransform>("Panel")->AddComponent<UIAnimBase>();
  panel->Show();
  // Five frames are 0.1 s, too short for the slide, and the 25 frames in all make 0.5 s, enough to
  // finish it. A longer slide would need more frames here.
  Step(5);
  EXPECT_FALSE(session->isCanChangeShop) << "still sliding in";
  Step(20);
  EXPECT_TRUE(session->isCanChangeShop);
}

TEST_F(PlayTest, FreezeRefreshAndTheSlidersReachTheSlime) {
  GameSlimeManager* session = StartSession();
  Step();
  Blobmesh::Slime& slime = *session->blobmesh;
  // One method both freezes and releases: the first call stops the regrowth, the second starts it
  // again.
  session->OnFreezeSlime();
  EXPECT_FALSE(slime.RegenerateOverTime());
  session->OnFreezeSlime();
  EXPECT_TRUE(slime.RegenerateOverTime());
  // Checked without a frame between, so the flattening comes from the refresh and not from
  // regrowth.
  slime.TargetPositions()[100].z = 0.5f;
  session->OnRefreshSlime();
  EXPECT_EQ(slime.TargetPositions()[100].z, 0.0f);
  session->ChangeSlimeScaling(1.5f);
  session->ChangeSlimeRegenerateSpeed(0.8f);
  EXPECT_EQ(slime.Scaling(), 1.5f);
  EXPECT_EQ(slime.RegenerateSpeed(), 0.8f);
}

TEST_F(PlayTest, TheDirtLayerAndTheSpongeComeFromTheirTemplates) {
  GameSlimeManager* session = StartSession();
  session->DirtySpaw();
  ASSERT_TRUE(session->_prefab_3D_Obj);
  EXPECT_EQ(session->_prefab_3D_Obj->GetTransform()->Parent(), session->_dirtyPos.Get());
  EXPECT_EQ(session->_prefab_3D_Obj->GetSlime(), session->blobmesh.Get());
  EXPECT_EQ(session->_prefab_3D_Obj->Fill(), 0.0f);
  // The slider value is scaled before it becomes the fill: 1.0 gives 0.08, while _showerValue
  // keeps the unscaled 1.0.
  session->ChangeFillDirty(1.0f);
  EXPECT_FLOAT_EQ(session->_prefab_3D_Obj->Fill(), 0.08f);
  EXPECT_EQ(session->_showerValue, 1.0f);

  session->OnSponeSpaw();
  engine::Transform& wet = *session->_wetPos;
  ASSERT_EQ(wet.ChildCount(), 1);
  EXPECT_EQ(wet.GetChild(0)->GetGameObject()->Name(), "Sponge");
  // The sponge is spawned under a holder that is switched off. OnShowSpone switches that holder,
  // so the sponge object itself stays as it was.
  EXPECT_FALSE(wet.GetGameObject()->ActiveSelf());
  session->OnShowSpone(true);
  EXPECT_TRUE(wet.GetGameObject()->ActiveSelf());
  session->OnShowSpone(false);
  EXPECT_FALSE(wet.GetGameObject()->ActiveSelf());
}

TEST_F(PlayTest, LeavingPlayDestroysTheSlimeAndTheDecorationsAndClosesFreePlay) {
  GameSlimeManager* session = StartSession();
  session->OnHome();
  EXPECT_EQ(session->uiActive, UIActive::Home);
  EXPECT_EQ(calls_.hideFreePlay, 1);
  // The screen change and the hide request are in place as soon as OnHome returns; the children
  // and the slime are looked at a frame later, once the destroyed objects are gone.
  Step();
  EXPECT_EQ(session->_slimePos->ChildCount(), 0);
  EXPECT_EQ(session->_decorationPos->ChildCount(), 0);
  EXPECT_FALSE(session->blobmesh);
}

// A duplicate session takes its whole object with it, unlike a duplicate keeper, which removes
// just its component. Anything else placed on that object would be lost too.
TEST_F(PlayTest, ASecondSessionInTheSceneRemovesItself) {
  GameSlimeManager* first = StartSession();
  engine::GameObject* second = engine::GameObject::Create("Second Session");
  second->AddComponent<GameSlimeManager>();
  Step();
  EXPECT_EQ(GameSlimeManager::instance(), first);
  EXPECT_EQ(engine::FindGameObject("Second Session"), nullptr);
}

TEST_F(PlayTest, WithEmptyCataloguesTheStepsDoNothing) {
  // The lists exist but hold no items, so each step has to check the count before it wraps or
  // indexes.
  DataManager* keeper = MakeKeeper(std::make_shared<SlimeMaterialData>());
  keeper->_prefab3D_Data->listDecorations.clear();
  GameSlimeManager* session = MakeSession();
  Step(2);
  // Held by value: DrawnMaterial returns a reference into the renderer, which would follow a
  // change and hide it.
  const engine::MaterialPtr drawn = DrawnMaterial(*session);
  session->NextMaterial();
  session->NextDecoration();
  session->OnChangeDecoration(0);
  EXPECT_EQ(DrawnMaterial(*session), drawn);
  EXPECT_EQ(session->m_MaterialIndex, 0);
  EXPECT_EQ(session->_decorationPos->ChildCount(), 0);
}

// Take care without a touch, at the 0.02 s physics step: 5 s of idle clock, then the decay.
TEST_F(PlayTest, TheHappinessDecaysFiveSecondsAfterTheLastTouchAndEndsAtZero) {
  GameSlimeManager* session = StartSession();
  // Switched on after the first frame. The idle clock stands still outside take care, so it starts
  // from 0 here.
  session->_isModeTakeCare = true;
  engine::Image* bar = engine::GameObject::Create<engine::RectTransform>("Happy")->AddComponent<engine::Image>();
  session->screens.takeCareHappyBar = [bar] { return bar; };
  // 249 steps of 0.02 s are 4.98 s, just short of the limit. The two that follow bring it to 5.02
  // s, which leaves one step of room for rounding in the summed clock.
  Step(249);
  EXPECT_FALSE(session->_inCreasing);
  EXPECT_EQ(session->_value, 1.0f);
  Step(2);
  ASSERT_TRUE(session->_inCreasing) << "the decay starts after 5 s";
  ASSERT_FALSE(session->_noUserAction);
  const int started = 250;  // the step in which the idle clock reached 5 s, within one step
  struct Case {
    double seconds;  // of decay
    float value;
    float tolerance;
  };
  // Each step keeps the share 1 - k / 3000 of the happiness (k-th step of the decay).
  const Case cases[] = {{1, 0.66f, 0.02f}, {2, 0.19f, 0.02f}, {3, 0.024f, 0.005f},
                        {5, 3.0e-5f, 1.0e-5f}, {10, 0.0f, 1.0e-12f}, {15, 0.0f, 1.0e-20f}};
  int stepped = 251;
  for (const Case& c : cases) {
    // Rounded because 0.02 has no exact binary form and plain truncation could lose a step. For 1
    // s of decay the target is 250 + 50 = 300, so 49 more steps follow the 251 already made. The
    // share kept after 50 steps is about exp(-(1 + ... + 50) / 3000) = exp(-0.425), or 0.65.
    const int target = started + static_cast<int>(std::lround(c.seconds / 0.02));
    Step(target - stepped);
    stepped = target;
    EXPECT_NEAR(session->_value, c.value, c.tolerance) << c.seconds << " s of decay";
    // Compared exactly, since bar, happiness and its saved current value must carry the same
    // number and not three separate sums.
    EXPECT_EQ(bar->FillAmount(), session->_value);
    EXPECT_EQ(session->_currentValueHappy, session->_value);
  }
  // The last row ended at step 1000, so 2250 more reach step 3250, which is 60 s of decay at 50
  // steps a second.
  Step(started + 3000 - stepped);
  EXPECT_TRUE(session->_inCreasing) << "the decay runs for 60 s";
  Step(2);
  EXPECT_EQ(session->_value, 0.0f);
  EXPECT_FALSE(session->_inCreasing) << "the decay ends after 60 s";
  EXPECT_FALSE(session->_noUserAction) << "and the idle clock stays stopped until a touch ends";
  EXPECT_EQ(session->timer, 0.0f);
  // One more frame shows that the finished decay does not start over by itself.
  Step();
  EXPECT_EQ(session->DecayClock(), 0.0f);
}

TEST_F(PlayTest, OutsideTakeCareTheClocksStandStill) {
  GameSlimeManager* session = StartSession();
  // 400 steps are 8 s, well past the 5 s after which take care would have started the decay.
  Step(400);
  EXPECT_EQ(session->timer, 0.0f);
  EXPECT_EQ(session->_value, 1.0f);
  EXPECT_TRUE(session->_noUserAction);
}

}  // namespace
}  // namespace play_test
