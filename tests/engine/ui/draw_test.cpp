#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/graphics_device.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_ui {
namespace {

struct Bounds2 {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  float u0 = INFINITY, v0 = INFINITY, u1 = -INFINITY, v1 = -INFINITY;
  float area = 0;  // of the quads, each split as the renderer does (0,1,2) and (0,2,3)
  size_t quads = 0;
};

float Tri(Vector3 a, Vector3 b, Vector3 c) { return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f; }

Bounds2 Measure(const UIDrawList& list, const GameObject* go) {
  Bounds2 b;
  for (const UIDrawItem* it : list.ItemsFor(go)) {
    for (size_t i = it->firstVertex; i < it->firstVertex + it->vertexCount; ++i) {
      const SpriteVertex& v = list.vertices[i];
      b.x0 = std::min(b.x0, v.position.x);
      b.x1 = std::max(b.x1, v.position.x);
      b.y0 = std::min(b.y0, v.position.y);
      b.y1 = std::max(b.y1, v.position.y);
      b.u0 = std::min(b.u0, v.uv.x);
      b.u1 = std::max(b.u1, v.uv.x);
      b.v0 = std::min(b.v0, v.uv.y);
      b.v1 = std::max(b.v1, v.uv.y);
    }
    for (size_t q = it->firstVertex; q + 3 < it->firstVertex + it->vertexCount + 0; q += 4) {
      const SpriteVertex* v = &list.vertices[q];
      b.area += Tri(v[0].position, v[1].position, v[2].position) + Tri(v[0].position, v[2].position, v[3].position);
      ++b.quads;
    }
  }
  return b;
}

UIDrawList Draw() {
  Canvas::ForceUpdateCanvases();
  UIDrawList list;
  BuildUIDrawList(list);
  return list;
}

// An image of 200 x 100 canvas units in the middle of the screen: 100 x 50 pixels spanning
// x 220..320, y 455..505.
struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float x0, y0, x1, y1;  // screen bounds of what is drawn
  float area;            // fraction of the image's area
};

TEST_F(UiTest, FillAmountDrawsThePartOfTheImageItCovers) {
  const FillCase cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.25f, 220, 455, 245, 505, 0.25f},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, 295, 455, 320, 505, 0.25f},
      {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.5f, 220, 455, 320, 480, 0.5f},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, 220, 480, 320, 505, 0.5f},
      {"radial quarter from the top, clockwise", FillMethod::Radial360, 2, true, 0.25f, 270, 480, 320, 505, 0.25f},
      {"radial quarter from the bottom, clockwise", FillMethod::Radial360, 0, true, 0.25f, 220, 455, 270, 480, 0.25f},
      {"radial half from the left, counter-clockwise", FillMethod::Radial360, 3, false, 0.5f, 220, 455, 320, 480, 0.5f},
      {"radial eighth from the top", FillMethod::Radial360, 2, true, 0.125f, 270, 480, 320, 505, 0.125f},
      {"radial seven eighths from the right", FillMethod::Radial360, 1, true, 0.875f, 220, 455, 320, 505, 0.875f},
      {"radial full", FillMethod::Radial360, 2, true, 1.0f, 220, 455, 320, 505, 1.0f},
  };
  Image* image = UiFactory::CreateImage("bar", Root(), {200, 100}, Color::White());
  image->SetType(ImageType::Filled);
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    Bounds2 b = Measure(Draw(), image->GetGameObject());
    EXPECT_NEAR(b.x0, c.x0, 0.01f);
    EXPECT_NEAR(b.y0, c.y0, 0.01f);
    EXPECT_NEAR(b.x1, c.x1, 0.01f);
    EXPECT_NEAR(b.y1, c.y1, 0.01f);
    EXPECT_NEAR(b.area, c.area * 100 * 50, 0.5f);
    // Texture coordinates follow the positions (the sprite is cut, not squeezed).
    EXPECT_NEAR(b.u0, (c.x0 - 220) / 100, 1e-4f);
    EXPECT_NEAR(b.u1, (c.x1 - 220) / 100, 1e-4f);
    EXPECT_NEAR(b.v1, (c.y1 - 455) / 50, 1e-4f);
  }
  image->SetFillAmount(0);
  EXPECT_EQ(Measure(Draw(), image->GetGameObject()).quads, 0u);
  image->SetFillAmount(1.7f);  // clamped
  EXPECT_EQ(image->FillAmount(), 1.0f);
}

TEST_F(UiTest, SlicedPanelsKeepTheirCornersAndShrinkThemEvenly) {
  Image* panel = UiFactory::CreateImage("panel", Root(), {400, 300}, Color::White());
  UiArt::Apply(panel, UiArt::Panel());
  UIDrawList list = Draw();
  ASSERT_EQ(Measure(list, panel->GetGameObject()).quads, 9u);
  float border = UiArt::Panel().border.x;  // sprite pixels = canvas units at 100 pixels per unit
  const SpriteVertex* corner = &list.vertices[list.ItemsFor(panel->GetGameObject())[0]->firstVertex];
  EXPECT_NEAR(corner[2].position.x - corner[0].position.x, border * 0.5f, 1e-3f);
  EXPECT_NEAR(corner[2].position.y - corner[0].position.y, border * 0.5f, 1e-3f);
  float tex = static_cast<float>(UiArt::Panel().sprite->GetTexture()->Width());
  EXPECT_NEAR(corner[2].uv.x, border / tex, 1e-4f);

  // Narrower than two borders: the corners shrink by one factor on both axes and stay square.
  panel->GetRectTransform()->SetSizeDelta({border, border * 3});
  list = Draw();
  corner = &list.vertices[list.ItemsFor(panel->GetGameObject())[0]->firstVertex];
  float w = corner[2].position.x - corner[0].position.x, h = corner[2].position.y - corner[0].position.y;
  EXPECT_NEAR(w, border * 0.25f, 1e-3f);
  EXPECT_NEAR(h, w, 1e-3f);

  // A sliced bar with a fill amount lays its slices over the filled part: both ends stay round.
  Image* bar = UiFactory::CreateBar("bar", Root(), {600, 60}, UiPalette::Berry, UiPalette::Lavender, 0.5f);
  Bounds2 b = Measure(Draw(), bar->GetGameObject());
  Rect track = ScreenRect(bar->GetRectTransform());
  EXPECT_NEAR(b.x0, track.xMin(), 1e-3f);
  EXPECT_NEAR(b.x1, track.xMin() + track.width * 0.5f, 1e-3f);
  EXPECT_GT(b.quads, 3u);
}

TEST_F(UiTest, DrawOrderFollowsSiblingsAndCanvasSortingOrder) {
  Image* back = UiFactory::CreateImage("back", Root(), {100, 100}, Color::White());
  Image* front = UiFactory::CreateImage("front", Root(), {100, 100}, Color::White());
  Canvas* dialog = UiFactory::CreateCanvas("Dialog", 999999);
  Image* onDialog = UiFactory::CreateImage("onDialog", dialog->GetTransform(), {100, 100}, Color::White());
  Canvas* low = UiFactory::CreateCanvas("Low", -5);
  Image* onLow = UiFactory::CreateImage("onLow", low->GetTransform(), {100, 100}, Color::White());
  auto names = [](const UIDrawList& l) {
    std::vector<std::string> out;
    for (const auto& it : l.items) out.push_back(it.object->Name());
    return out;
  };
  EXPECT_EQ(names(Draw()), (std::vector<std::string>{"onLow", "back", "front", "onDialog"}));
  front->GetTransform()->SetAsFirstSibling();
  low->SetSortingOrder(1000000);
  EXPECT_EQ(names(Draw()), (std::vector<std::string>{"front", "back", "onDialog", "onLow"}));
  // Untextured quads of consecutive graphics share one batch.
  EXPECT_EQ(Draw().batches.size(), 1u);
  (void)back;
  (void)onDialog;
  (void)onLow;
}

TEST_F(UiTest, GroupsInactiveObjectsAndMasksShapeTheDrawList) {
  RectTransform* panel = UiFactory::CreateRect("panel", Root(), {400, 400});
  Image* image = UiFactory::CreateImage("image", panel, {100, 100}, Color{1, 1, 1, 0.8f});
  CanvasGroup::GetOrAdd(panel->GetGameObject())->SetAlpha(0.5f);
  CanvasGroup::GetOrAdd(image->GetGameObject())->SetAlpha(0.5f);
  UIDrawList list = Draw();
  EXPECT_NEAR(list.vertices[list.ItemsFor(image->GetGameObject())[0]->firstVertex].color.a, 0.2f, 1e-5f);
  // A group that ignores its parents starts the product afresh.
  image->GetGameObject()->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  list = Draw();
  EXPECT_NEAR(list.vertices[list.ItemsFor(image->GetGameObject())[0]->firstVertex].color.a, 0.4f, 1e-5f);

  panel->GetGameObject()->SetActive(false);
  EXPECT_TRUE(Draw().ItemsFor(image->GetGameObject()).empty());
  panel->GetGameObject()->SetActive(true);
  image->SetEnabled(false);
  EXPECT_TRUE(Draw().ItemsFor(image->GetGameObject()).empty());
  image->SetEnabled(true);

  // A mask of 100 x 100 units around an image twice as wide, shifted right by half a mask.
  panel->GetGameObject()->AddComponent<RectMask2D>();
  panel->SetSizeDelta({100, 100});
  image->GetRectTransform()->SetSizeDelta({200, 50});
  image->GetRectTransform()->SetAnchoredPosition({50, 0});
  Bounds2 b = Measure(Draw(), image->GetGameObject());
  Rect mask = ScreenRect(panel);
  EXPECT_NEAR(b.x0, mask.xMin(), 1e-3f);
  EXPECT_NEAR(b.x1, mask.xMax(), 1e-3f);
  EXPECT_NEAR(b.u0, 0.0f, 1e-4f);   // the image's left edge is at the mask's left edge
  EXPECT_NEAR(b.u1, 0.5f, 1e-4f);   // and half of it sticks out on the right
  image->GetRectTransform()->SetAnchoredPosition({400, 0});
  EXPECT_EQ(Measure(Draw(), image->GetGameObject()).quads, 0u);
}

TEST_F(UiTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  auto tex = std::make_shared<Texture2D>(100, 50);
  auto sprite = Sprite::Create(tex, {0, 0, 100, 50}, {0.5f, 0.5f});
  Image* image = UiFactory::CreateImage("photo", Root(), {200, 200}, Color::White(), sprite);
  image->SetPreserveAspect(true);
  Bounds2 b = Measure(Draw(), image->GetGameObject());
  EXPECT_NEAR(b.x1 - b.x0, 100, 1e-3f);  // pixels: 200 units wide
  EXPECT_NEAR(b.y1 - b.y0, 50, 1e-3f);   // and half as high, centred
  EXPECT_NEAR((b.y0 + b.y1) * 0.5f, 480, 1e-3f);
}

TEST_F(UiTest, LabelsLayOutPlainTextInsideTheirRectangle) {
  if (!Font::Default()) GTEST_SKIP() << "no font installed";
  Text* label = UiFactory::CreateText("label", Root(), "Hello", 60, {800, 200}, Color::White(), TextAnchor::MiddleLeft);
  Bounds2 b = Measure(Draw(), label->GetGameObject());
  Rect r = ScreenRect(label->GetRectTransform());
  EXPECT_EQ(b.quads, 5u);
  EXPECT_GE(b.x0, r.xMin());
  EXPECT_LT(b.x0, r.xMin() + 10);
  EXPECT_LT(b.x1, r.center().x);
  EXPECT_NEAR((b.y0 + b.y1) * 0.5f, r.center().y, 8);

  label->SetAlignment(TextAnchor::UpperRight);
  b = Measure(Draw(), label->GetGameObject());
  EXPECT_NEAR(b.x1, r.xMax(), 6);
  EXPECT_GT(b.y1, r.yMax() - 10);

  // Markup is shown as it is written: every one of the nine characters is a glyph.
  label->SetText("<b>hi</b>");
  EXPECT_EQ(Measure(Draw(), label->GetGameObject()).quads, 9u);

  // Too long for one line: the words wrap onto a second line below the first.
  label->SetText("Squish squish");
  label->SetAlignment(TextAnchor::UpperLeft);
  float oneLine = Measure(Draw(), label->GetGameObject()).y1 - Measure(Draw(), label->GetGameObject()).y0;
  label->GetRectTransform()->SetSizeDelta({260, 400});
  b = Measure(Draw(), label->GetGameObject());
  EXPECT_GT(b.y1 - b.y0, oneLine * 1.6f);
  EXPECT_LE(b.x1, ScreenRect(label->GetRectTransform()).xMax() + 1);

  // A label made for the reference canvas is sharper, not bigger, in a larger window.
  Screen::SetSize(1080, 1920);
  b = Measure(Draw(), label->GetGameObject());
  EXPECT_GT(b.y1 - b.y0, oneLine * 3.2f);
}

TEST_F(UiTest, MissingFontDrawsPlaceholderBoxesAndLogsOnce) {
  Text* a = UiFactory::CreateText("a", Root(), "ab c", 40, {400, 100});
  Text* b = UiFactory::CreateText("b", Root(), "xyz", 40, {400, 100});
  a->SetFont(nullptr);
  b->SetFont(Font::Load("/nonexistent/font.ttf"));
  EXPECT_TRUE(Log::Contains("/nonexistent/font.ttf"));
  Log::ClearEntries();
  UIDrawList list = Draw();
  EXPECT_EQ(Measure(list, a->GetGameObject()).quads, 3u);
  EXPECT_EQ(Measure(list, b->GetGameObject()).quads, 3u);
  Draw();
  // One line for all of it.
  size_t lines = 0;
  for (const auto& e : Log::Entries()) lines += e.message.find("placeholder boxes") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

TEST_F(UiTest, MissingSpriteShowsThePlaceholderAndWarnsOncePerPath) {
  SpritePtr s = UiArt::LoadSprite("ui/does-not-exist");
  EXPECT_EQ(s, UiArt::Placeholder());
  UiArt::LoadSprite("ui/does-not-exist");
  size_t lines = 0;
  for (const auto& e : Log::Entries()) lines += e.message.find("ui/does-not-exist") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

TEST_F(UiTest, UiSystemDrawsBatchedQuadsOnTheNullBackend) {
  GraphicsOptions o;
  o.backend = GraphicsBackend::Null;
  o.width = 540;
  o.height = 960;
  ASSERT_TRUE(GraphicsDevice::Initialize(o));
  UiFactory::CreatePanel("panel", Root(), {600, 400});
  UiFactory::CreateImage("plain", Root(), {100, 100}, Color::White());
  UiFactory::CreateImage("plain2", Root(), {100, 100}, Color::White());
  GraphicsDevice::Current()->ClearDrawCalls();
  Frame();  // no RenderSystem here, so nothing presents: the frame's draws are still on record
  int quads = 0, calls = 0;
  for (const auto& d : GraphicsDevice::Current()->DrawCalls()) {
    if (d.kind == DrawCallRecord::Kind::Quads) {
      quads += d.instanceCount;
      ++calls;
    }
  }
  EXPECT_EQ(quads, 9 + 1 + 1);
  EXPECT_EQ(calls, 2);  // the panel's texture, then both plain images in one batch
  EXPECT_EQ(static_cast<size_t>(quads), ui_->LastDrawList().QuadCount());
  GraphicsDevice::Shutdown();
}

}  // namespace
}  // namespace engine::testing_ui
