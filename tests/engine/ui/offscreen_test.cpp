/*
 * Draws two complete screens through the offscreen GL device and judges them by the colours of the
 * pixels read back. Each test builds its widgets, calls Frame() to lay out and draw them, takes
 * the picture with Shot(), and then uses ScreenRect to find the pixels to probe. That works
 * because the device is opened at the fixture's window size, so a screen coordinate is also a
 * pixel index, with y counted from the bottom. Colours are compared by distance against a
 * tolerance, which leaves room for blending and rounding.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/graphics_device.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/offscreen_pictures.h"

namespace engine::testing_ui {
namespace {

// A settings-like screen drawn through the offscreen GL backend and read back.
class OffscreenUiTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto r = squish_test::OpenOffscreen(540, 960);
    // A failed ASSERT in SetUp keeps the test body from running, so a machine that cannot open the
    // device reports r.error rather than a list of wrong colours.
    ASSERT_TRUE(r) << r.error;
    // The probes index the picture with screen coordinates, so a picture of another width would
    // put them on the wrong pixels.
    ASSERT_EQ(GraphicsDevice::Current()->PixelWidth(), 540);
  }
  void TearDown() override {
    // The base teardown runs while the device still exists, so whatever it releases can still
    // reach it.
    UiTest::TearDown();
    GraphicsDevice::Shutdown();
  }
  static float Distance(Color a, Color b) { return squish_test::ColourDistance(a, b); }
  // Pixels of `r` (screen pixels) further than `tolerance` from `c`.
  static int CountUnlike(const Texture2D& t, Rect r, Color c, float tolerance = 0.12f) {
    // Edges are cut to whole pixels and the upper one is left out: a rectangle from 10.6 to 12.2
    // reads 10 and 11. An empty rectangle counts 0, so a check that expects 0 needs a rectangle at
    // least a pixel in size.
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y) {
      for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
        if (Distance(t.GetPixel(x, y), c) > tolerance) ++n;
      }
    }
    return n;
  }
};

TEST_F(OffscreenUiTest, SettingsScreenDrawsPanelTitleButtonAndSlider) {
  if (!Font::Default()) GTEST_SKIP() << "no font installed";
  UiFactory::CreateBackground(Root());
  Image* panel = UiFactory::CreatePanel("Panel", Root(), {900, 1100});
  Text* title = UiFactory::CreateText("Title", panel->GetTransform(), "Settings", 96, {800, 140});
  title->GetRectTransform()->SetAnchoredPosition({0, 400});
  Text* gear = UiFactory::CreateIcon("Gear", panel->GetTransform(), UiIcon::Cog, 72, UiPalette::Berry);
  gear->GetRectTransform()->SetAnchoredPosition({-330, 400});
  Text* label = UiFactory::CreateText("Music", panel->GetTransform(), "Music volume", 56, {700, 80}, UiPalette::Ink,
                                      TextAnchor::MiddleLeft);
  label->GetRectTransform()->SetAnchoredPosition({0, 170});
  Slider* slider = UiFactory::CreateSlider("Volume", panel->GetTransform(), {700, 72});
  slider->GetRectTransform()->SetAnchoredPosition({0, 60});
  slider->SetValue(0.6f);
  Image* bar = UiFactory::CreateBar("Happy", panel->GetTransform(), {700, 56}, UiPalette::Rose, UiPalette::Pink, 0.35f);
  // The bar returned here is the filling, and its parent is the track around it. Moving only the
  // returned image would pull the filling out of the track.
  dynamic_cast<RectTransform*>(bar->GetTransform()->Parent())->SetAnchoredPosition({0, -90});
  Button* play = UiFactory::CreateButton("Play", panel->GetTransform(), "Play", {520, 160});
  play->GetRectTransform()->SetAnchoredPosition({0, -380});
  std::vector<Button*> swatches;
  const Color colours[] = {UiPalette::Pink, UiPalette::Mint, UiPalette::Sky, UiPalette::Lemon, UiPalette::Lavender};
  for (int i = 0; i < 5; ++i) {
    Image* s = UiFactory::CreateImage("Swatch", panel->GetTransform(), {100, 100}, colours[i], UiArt::Circle());
    s->GetRectTransform()->SetAnchoredPosition({-280.0f + 140.0f * i, -200});
  }
  Frame();
  auto shot = squish_test::Shot("settings");

  // The background gradient at the top corner, the cream panel in the middle.
  EXPECT_LT(Distance(shot->GetPixel(4, 955), UiPalette::BackgroundTop), 0.06f);
  // Row 0 is the bottom of the picture, so y = 4 is the lower edge and y = 955 the upper one.
  EXPECT_LT(Distance(shot->GetPixel(4, 4), UiPalette::BackgroundBottom), 0.06f);
  Rect titleRect = ScreenRect(title->GetRectTransform());
  EXPECT_LT(Distance(shot->GetPixel(static_cast<int>(titleRect.xMin()) + 4, static_cast<int>(titleRect.yMin()) - 10),
                     UiPalette::Cream),
            0.06f);
  // The title's letters: dark pixels inside its rectangle, a good part of it but far from all.
  int ink = CountUnlike(*shot, titleRect, UiPalette::Cream, 0.5f);
  // The title is 800 x 140 units, or 400 x 70 pixels, an area of 28000. Ink must lie between 700
  // and 14000 pixels: below that the text is missing, above it something solid covers the
  // rectangle. The high tolerance of 0.5 keeps faint letter edges out of the count.
  int area = static_cast<int>(titleRect.width * titleRect.height);
  EXPECT_GT(ink, area / 40);
  EXPECT_LT(ink, area / 2);
  // Nothing dark just below the title, where there is no text.
  EXPECT_EQ(CountUnlike(*shot, {titleRect.x, titleRect.y - 30, titleRect.width, 20}, UiPalette::Cream, 0.5f), 0);
  // The slider: filled (berry) left of the knob, the lavender track to its right.
  Rect track = ScreenRect(slider->GetRectTransform());
  // The track is 350 pixels wide and the value 0.6, so probes at 0.2 and 0.9 of the width fall
  // well to either side of the knob.
  int midY = static_cast<int>(track.center().y);
  EXPECT_LT(Distance(shot->GetPixel(static_cast<int>(track.xMin() + track.width * 0.2f), midY), UiPalette::Berry), 0.08f);
  EXPECT_LT(Distance(shot->GetPixel(static_cast<int>(track.xMin() + track.width * 0.9f), midY), UiPalette::Lavender),
            0.08f);
  // The button's body is rose where its label is not.
  Rect button = ScreenRect(play->GetRectTransform());
  // The button is 260 x 80 pixels. 40 pixels in from the left is past the rounded end and still
  // short of the centred label, which the next check looks for in a 120 x 40 window around the
  // middle.
  EXPECT_LT(Distance(shot->GetPixel(static_cast<int>(button.xMin() + 40), static_cast<int>(button.center().y + 20)),
                     UiPalette::Rose),
            0.1f);
  // Its white label.
  EXPECT_GT(CountUnlike(*shot, {button.center().x - 60, button.center().y - 20, 120, 40}, UiPalette::Rose, 0.4f), 50);
}

TEST_F(OffscreenUiTest, ShopListClipsItsRowsToTheViewport) {
  if (!Font::Default()) GTEST_SKIP() << "no font installed";
  UiFactory::CreateBackground(Root());
  Image* panel = UiFactory::CreatePanel("Shop", Root(), {900, 1200}, UiPalette::Cream);
  Text* title = UiFactory::CreateText("Title", panel->GetTransform(), "Colours", 84, {800, 120});
  title->GetRectTransform()->SetAnchoredPosition({0, 500});
  ScrollRect* list = UiFactory::CreateScrollList("List", panel->GetTransform(), {820, 900}, 24);
  list->GetRectTransform()->SetAnchoredPosition({0, -60});
  const Color colours[] = {UiPalette::Pink, UiPalette::Mint, UiPalette::Sky, UiPalette::Lemon, UiPalette::Lavender,
                           UiPalette::Peach, UiPalette::Rose, UiPalette::Berry};
  const char* names[] = {"Bubblegum", "Mint", "Sky", "Lemon", "Lilac", "Peach", "Rose", "Grape"};
  // Eight rows of 180 units need at least 1440, more than the list's 900, so some must be cut off.
  // They get no position here; the list's layout stacks them.
  for (int i = 0; i < 8; ++i) {
    Image* row = UiFactory::CreateImage("Row", list->Content(), {780, 180}, Color::White());
    UiArt::Apply(row, UiArt::Button());
    Image* swatch = UiFactory::CreateImage("Swatch", row->GetTransform(), {110, 110}, colours[i], UiArt::Circle());
    swatch->GetRectTransform()->SetAnchoredPosition({-280, 4});
    Text* name = UiFactory::CreateText("Name", row->GetTransform(), names[i], 56, {400, 90}, UiPalette::Ink,
                                       TextAnchor::MiddleLeft);
    name->GetRectTransform()->SetAnchoredPosition({0, 4});
    Text* icon = UiFactory::CreateIcon("Icon", row->GetTransform(), i % 3 == 2 ? UiIcon::Play : UiIcon::Star, 56,
                                       i % 3 == 2 ? UiPalette::Berry : UiPalette::Gold);
    icon->GetRectTransform()->SetAnchoredPosition({300, 4});
  }
  // Halfway down, content is hidden both above and below, so both edges of the viewport have
  // something to clip.
  list->SetVerticalNormalizedPosition(0.5f);  // right after building: the layout runs first
  Frame();
  auto shot = squish_test::Shot("shop");

  // Rows reach the viewport's edges and stop there: just outside it is the panel's cream.
  Rect view = ScreenRect(list->Viewport());
  int x = static_cast<int>(view.center().x);
  int rowPixels = 0;
  for (int y = static_cast<int>(view.yMin()); y < static_cast<int>(view.yMax()); ++y) {
    // The comparison adds 0 or 1. The threshold is much lower than elsewhere because the rows are
    // tinted white, which is close to cream.
    rowPixels += Distance(shot->GetPixel(x, y), UiPalette::Cream) > 0.03f;
  }
  // Half is enough, since the gaps between rows show the panel and count as cream.
  EXPECT_GT(rowPixels, view.height * 0.5f);
  // Starts 2 pixels out, because rounding to whole pixels and blending can touch the edge itself.
  // The list covers y 225 to 675 and the title begins at 700, so 9 pixels out still shows bare
  // panel on both sides.
  for (int dy = 2; dy < 10; ++dy) {
    EXPECT_LT(Distance(shot->GetPixel(x, static_cast<int>(view.yMax()) + dy), UiPalette::Cream), 0.06f) << dy;
    EXPECT_LT(Distance(shot->GetPixel(x, static_cast<int>(view.yMin()) - dy), UiPalette::Cream), 0.06f) << dy;
  }
}

}  // namespace
}  // namespace engine::testing_ui
