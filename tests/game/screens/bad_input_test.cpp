// What goes wrong around the screens: a template missing from the screen stack, the back key in
// the middle of a pop or a scene change. A clear line in the log, and the game goes on.
#include <string>

#include "engine/input/input.h"
#include "game/foundation/sc_static.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_setting.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

class BadInputTest : public ScreensTest {
 protected:
  // A tap of the player on the middle of `button`, through the input and the event system.
  void Tap(const engine::Ref<engine::Button>& button) {
    const auto corners = button->GetRectTransform()->GetWorldCorners();
    const engine::Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    engine::InputState::Current().QueuePointerDown(0, middle);
    engine::InputState::Current().QueuePointerUp(0, middle);
    Step();
  }
  static bool Logged(engine::LogLevel level) {
    for (const auto& entry : engine::Log::Entries()) {
      if (entry.level == level) return true;
    }
    return false;
  }
};

TEST_F(BadInputTest, AScreenWithoutItsTemplateSaysWhichAndTheModeChoiceStays) {
  Open(ScStatic::GAMEPLAY);
  MenuManager* stack = MenuManager::Instance();
  // The scene data lost the free-play template.
  std::erase_if(stack->dialogPrefabs, [](const engine::Template& t) { return t.RootType() == typeid(UIGamePlay); });
  Tap(UIChooseMode::Instance()->btnMode_1);
  EXPECT_TRUE(engine::Log::Contains("Prefab not found for type UIGamePlay"));
  Run(0.5);
  EXPECT_TRUE(IsOpen<UIChooseMode>()) << "the player can still choose another mode";
  Tap(UIChooseMode::Instance()->btnMode_3);
  Run(0.5);
  EXPECT_FALSE(IsOpen<UIChooseMode>());
}

TEST_F(BadInputTest, TheBackKeyDuringAPopOrASceneChangeIsHarmless) {
  Open(ScStatic::GAMEPLAY);
  Tap(UIChooseMode::Instance()->btnMode_1);
  BackKey();  // the mode choice is popping out, free play popping in
  Run(0.5);
  ASSERT_TRUE(IsOpen<UIGamePlay>());
  EXPECT_FALSE(IsOpen<UIChooseMode>());

  UISetting::Show();
  BackKey();  // during the settings' pop-in
  Run(0.5);
  EXPECT_FALSE(IsOpen<UISetting>());
  UISetting::Show();
  Run(0.5);
  UISetting::Instance()->Hide();
  BackKey();  // during its pop-out
  BackKey();
  Run(0.5);
  EXPECT_FALSE(IsOpen<UISetting>());
  EXPECT_TRUE(IsOpen<UIGamePlay>());

  UISetting::Show();
  Run(0.5);
  UISetting::Instance()->OnHome();
  EndInterstitial(false);  // the home scene loads in this frame
  BackKey();
  BackKey();
  Run(0.5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), ScStatic::HOMESCENE);
  EXPECT_NE(UIHome::Instance(), nullptr);
  EXPECT_FALSE(Logged(engine::LogLevel::Exception));
  EXPECT_FALSE(Logged(engine::LogLevel::Error));
}

}  // namespace
}  // namespace screens_test
