// A dialog drawn over the home background through the offscreen GL backend: the pop-in is visibly
// small early on, the dialog covers a background canvas made after it (sorting order, not creation
// order, decides), and at rest the panel sits whole in the middle. With SQUISH_UI_SHOTS set to a
// folder, the frames are also written there as PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/texture.h"
#include "game/foundation/menu_manager.h"
#include "tests/offscreen_pictures.h"
#include "ui_fixture.h"

class RenderedScreen : public Dialog<RenderedScreen> {
 public:
  static void Show() { Open(); }
};

namespace foundation_test {
namespace {

class DialogRenderTest : public UiFoundationTest {
 protected:
  void SetUp() override {
    UiFoundationTest::SetUp();
    auto r = squish_test::OpenOffscreen(540, 960);
    ASSERT_TRUE(r) << r.error;
  }
  void TearDown() override {
    UiFoundationTest::TearDown();
    engine::GraphicsDevice::Shutdown();
  }
  static std::shared_ptr<engine::Texture2D> Shot(const std::string& name) { return squish_test::Shot(name); }
  static float Distance(engine::Color a, engine::Color b) { return squish_test::ColourDistance(a, b); }
};

TEST_F(DialogRenderTest, TheDialogPopsInOverTheBackgroundAndCoversIt) {
  engine::GameObject* camObject = engine::GameObject::Create("UI Camera");
  camObject->SetTag("UICamera");
  camObject->AddComponent<engine::Camera>();
  engine::GameObject* screens = engine::GameObject::Create("Screens");
  screens->SetActive(false);
  auto* manager = screens->AddComponent<MenuManager>();
  manager->dialogPrefabs = {engine::Template::Make<RenderedScreen>("Settings", [](engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>("Settings", parent);
    root->AddComponent<engine::Canvas>();
    auto* screen = root->AddComponent<RenderedScreen>();
    engine::Image* dim = engine::UiFactory::CreateImage("Dim", root->GetTransform(), {}, {0.2f, 0.1f, 0.3f, 0.45f});
    engine::UiFactory::Stretch(dim->GetRectTransform());
    engine::Image* panel = engine::UiFactory::CreatePanel("Panel", root->GetTransform(), {860, 900});
    engine::UiFactory::CreateText("Title", panel->GetTransform(), "Settings", 96, {760, 140})
        ->GetRectTransform()
        ->SetAnchoredPosition({0, 320});
    engine::UiFactory::CreateButton("Home", panel->GetTransform(), "Home", {480, 150})
        ->GetRectTransform()
        ->SetAnchoredPosition({0, -280});
    screen->ObjAnim = engine::Ref<engine::Transform>(panel->GetTransform());
    return root;
  })};
  screens->SetActive(true);
  Step();
  RenderedScreen::Show();
  // The home background, made after the dialog, on a canvas of a low order.
  engine::Canvas* home = engine::UiFactory::CreateCanvas("Home", 5);
  engine::UiFactory::CreateBackground(home->GetTransform());
  engine::UiFactory::CreateButton("Start", home->GetTransform(), "Start", {600, 180});

  Step(2);  // 0.04 s into the pop: about 70 % of full size
  auto early = Shot("dialog_pop_early");
  Run(0.4);
  auto rest = Shot("dialog_rest");

  // Screen pixels: the panel's body is 430 x 450 around the centre (270, 480).
  const engine::Color centreEarly = early->GetPixel(270, 520);
  const engine::Color centreRest = rest->GetPixel(270, 520);
  EXPECT_LT(Distance(centreRest, engine::UiPalette::Cream), 0.08f) << "the panel covers the home button";
  EXPECT_LT(Distance(centreEarly, engine::UiPalette::Cream), 0.08f);
  // 190 pixels right of the centre: inside the panel at rest, outside it early on.
  EXPECT_LT(Distance(rest->GetPixel(460, 480), engine::UiPalette::Cream), 0.08f);
  EXPECT_GT(Distance(early->GetPixel(460, 480), engine::UiPalette::Cream), 0.2f);
  // Outside the panel the background shows through the dim layer: darker than the bare gradient.
  const engine::Color corner = rest->GetPixel(10, 950);
  EXPECT_LT(corner.r + corner.g + corner.b, engine::UiPalette::BackgroundTop.r + engine::UiPalette::BackgroundTop.g +
                                                engine::UiPalette::BackgroundTop.b - 0.3f);
  EXPECT_GT(corner.r + corner.g + corner.b, 0.8f) << "dimmed, not hidden";
}

}  // namespace
}  // namespace foundation_test
