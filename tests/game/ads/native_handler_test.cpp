// The native ads with the ad network handler behind the facade: the handler hands each panel the
// units of its kind from the ad configuration, the orchestrator counts the splash scene's slot, and
// the game's screens get their collab ad.
#include <gtest/gtest.h>

#include "admob_fixture.h"
#include "content/ads/native_content.h"
#include "game/ads/game_native_handle.h"

namespace ads_test {
namespace {

class NativeHandlerTest : public AdMobTest {
 protected:
  void SetUp() override {
    AdMobTest::SetUp();
    settings_->useMrectSplash = false;
    settings_->useNativeSplash = true;
    settings_->useInterSplash = false;  // the second slot counts at the SDK's start
    auto group = [](AdmobNativeType type, std::string unit) {
      return AbmobNativeGroup{type, true, {{std::move(unit)}, {}}};
    };
    Data().native_keyID = {group(AdmobNativeType::Splash, "splash-1"), group(AdmobNativeType::Collab, "collab-1"),
                           group(AdmobNativeType::Default, "default-1"), group(AdmobNativeType::Inter, "inter-1")};
    // The splash scene comes next and its ad is loaded right after the SDK has started.
    GameFlowFlags::Set_canUseSplashPopup(true);
    GameFlowFlags::SetWaitSplashLoad(true);
  }
  // The facade with the handler, and the orchestrator whose first frame has run, then the SDK's
  // start.
  void StartAll() {
    Start();
    handle_ = content::ads::CreateGameNativeHandle();
    Frame();
    ads_->Inititalize();
    ASSERT_TRUE(RunUntil([&] { return handler_->IsInitialized(); }, 2));
  }

  GameNativeHandle* handle_ = nullptr;
};

// The start-up waits until both splash slots count; an organic user's native splash is never asked
// for, so its slot counts as the SDK starts instead of at the start-up's time-out.
TEST_F(NativeHandlerTest, AnOrganicUsersSplashSlotCountsAtTheStart) {
  StartAll();
  EXPECT_EQ(ads_->StepLoadSplash(), 2);
  EXPECT_TRUE(Loads().empty());
}

TEST_F(NativeHandlerTest, ANonOrganicUsersSplashSlotCountsWhenTheNativeSplashHasLoaded) {
  GameFlowFlags::SetUseFullAds(true);
  StartAll();
  EXPECT_EQ(ads_->StepLoadSplash(), 1);
  Run(0.5);
  EXPECT_EQ(ads_->StepLoadSplash(), 2);
  EXPECT_EQ(Loads(), std::vector<std::string>{"splash-1"});
  EXPECT_TRUE(handle_->nativeSplash->canShow);
}

TEST_F(NativeHandlerTest, TheGamesScreensGetTheirCollabAdFromTheUnitsOfItsKind) {
  GameFlowFlags::SetUseFullAds(true);
  StartAll();
  handle_->_InitOnOpenSession();
  handle_->_DelayShowCollab();
  Run(2.5);
  EXPECT_EQ(Loads(), (std::vector<std::string>{"splash-1", "default-1", "collab-1"}));
  EXPECT_TRUE(handle_->nativeParent[1]->ActiveSelf());
  EXPECT_EQ(Funnel("native_collab"),
            (std::vector<std::string>{"native_collab_call(everyWhere)", "native_collab_loaded(everyWhere)",
                                      "native_collab_impression(everyWhere)"}));
}

}  // namespace
}  // namespace ads_test
