/*
 * Checks how canvases map to the screen and order their contents, and that tweens on interface
 * objects follow game time and the life of their target. The fixture supplies a root canvas and a
 * 540 x 960 screen; layouts are brought up to date by ForceUpdateCanvases or by running frames,
 * and the tests then read screen rectangles, raycast hits or widget state.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_ui {
namespace {

TEST_F(UiTest, CameraCanvasCoversItsCamerasPartOfTheScreen) {
  GameObject* cam = GameObject::Create("UI Camera");
  cam->SetTag("UICamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->SetRect({0.5f, 0, 0.5f, 1});  // the right half of the 540 x 960 screen
  Canvas* dialog = UiFactory::CreateCanvas("Dialog", 999999);
  dialog->SetRenderMode(RenderMode::ScreenSpaceCamera);
  dialog->SetWorldCamera(camera);
  // Stretched over the whole canvas, so its screen rectangle shows the area that the canvas
  // covers.
  RectTransform* full = UiFactory::CreateRect("full", dialog->GetTransform(), {});
  UiFactory::Stretch(full);
  Canvas::ForceUpdateCanvases();
  Rect r = ScreenRect(full);
  EXPECT_NEAR(r.x, 270, 1e-3f);
  EXPECT_NEAR(r.width, 270, 1e-3f);
  EXPECT_NEAR(r.height, 960, 1e-3f);
  // 270 x 960 against 1080 x 1920: the width limits the scale.
  EXPECT_NEAR(dialog->ScaleFactor(), 0.25f, 1e-5f);

  // A camera that has gone leaves the canvas on the whole screen.
  Destroy(cam);
  Frame();
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(ScreenRect(full).width, 540, 1e-3f);
}

TEST_F(UiTest, NestedCanvasDrawsWithItsParentUnlessItOverridesTheSorting) {
  Canvas* inner = UiFactory::CreateCanvas("Inner", 50, Root());
  Image* innerImage = UiFactory::CreateImage("innerImage", inner->GetTransform(), {100, 100}, Color::White());
  Image* sibling = UiFactory::CreateImage("sibling", Root(), {100, 100}, Color::White());
  Canvas::ForceUpdateCanvases();
  EXPECT_FALSE(inner->IsRootCanvas());
  EXPECT_EQ(inner->RootCanvas(), canvas_);
  // Both images cover the centre. Without the override the inner canvas's order of 50 is ignored
  // and the later sibling wins.
  EXPECT_EQ(RaycastUI({270, 480}).front().gameObject, sibling->GetGameObject());  // hierarchy order
  inner->SetOverrideSorting(true);
  EXPECT_EQ(RaycastUI({270, 480}).front().gameObject, innerImage->GetGameObject());  // order 50 over 0
  EXPECT_EQ(inner->EffectiveSortingOrder(), 50);
  EXPECT_EQ(sibling->GetCanvas(), canvas_);
}

TEST_F(UiTest, UiTweensDriveGroupsFillsAndPositionsAndDieWithTheirTarget) {
  // Has to come before the tweens below, which are then advanced by Frame rather than by direct
  // Update calls.
  TweenSystem::Install(*engine_);
  CanvasGroup* group = CanvasGroup::GetOrAdd(Root()->GetGameObject());
  EXPECT_EQ(CanvasGroup::GetOrAdd(Root()->GetGameObject()), group);  // added once, on demand
  group->SetAlpha(0);
  Image* bar = UiFactory::CreateImage("bar", Root(), {100, 20}, Color::White());
  bar->SetType(ImageType::Filled);
  bar->SetFillAmount(0);
  DoFade(group, 1, 0.1f).SetUpdate(true);  // unscaled: runs while the game is paused
  DoFillAmount(bar, 0.5f, 0.1f);
  Tween slide = DoAnchorPos(bar->GetRectTransform(), {0, 300}, 0.1f);
  // With game time stopped, the fade set to unscaled time finishes while the bar stays empty. The
  // next ten frames at scale 1 let the other two finish.
  Time::SetTimeScale(0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(group->Alpha(), 1.0f);
  EXPECT_EQ(bar->FillAmount(), 0.0f);
  Time::SetTimeScale(1);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(bar->FillAmount(), 0.5f);
  EXPECT_EQ(bar->GetRectTransform()->AnchoredPosition(), (Vector2{0, 300}));

  // Nobody kills this one: destroying the bar halfway through has to end it. slide finished
  // earlier, so its handle must simply stay inactive.
  Tween fade = DoFade(bar, 0, 1.0f);
  Frame();
  Destroy(bar->GetGameObject());
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(slide.IsActive());
}

}  // namespace
}  // namespace engine::testing_ui
