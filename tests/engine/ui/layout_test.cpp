/*
 * Checks where rectangles end up, from the anchor arithmetic of one RectTransform, through the
 * scale that turns canvas units into pixels, to the components that place or size rectangles.
 * Tests on bare rectangles build a parentless tree with MakeRect and read the result straight
 * after a setter, in the parent's space through InParent. Tests on a canvas call
 * Canvas::ForceUpdateCanvases before their first measurement, then compare either parent-space
 * rectangles or pixels from ScreenRect. The fixture starts with a 540 x 960 window against a 1080
 * x 1920 reference, so one canvas unit there is half a pixel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_ui {
namespace {

// Absolute tolerance, in canvas units or pixels depending on what is compared. The canvas scaling
// test uses its own, because an error in the scale grows with the size it produces.
constexpr float kEps = 1e-3f;

// The checks are EXPECT, not ASSERT, so one wrong edge still lets the other three report. `what`
// is the only thing in the message that tells apart the several rectangles of one test.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
  EXPECT_NEAR(actual.width, expected.width, kEps) << what;
  EXPECT_NEAR(actual.height, expected.height, kEps) << what;
}

// The child's rectangle in its parent's space.
Rect InParent(const RectTransform* rt) {
  // GetRect() is relative to the pivot and LocalPosition() is where the pivot lies in the parent,
  // so their sum is the lower-left corner. A centred 100 x 50 child has the rect (-50, -25, 100,
  // 50) and position (0, 0). Rotation and scale are left out, so use this only for children that
  // have neither.
  Vector3 lp = rt->LocalPosition();
  Rect r = rt->GetRect();
  return {lp.x + r.x, lp.y + r.y, r.width, r.height};
}

// With a null parent there is no canvas above the rectangle, so window size and scale cannot
// affect the numbers. Several tests rely on the pivot being central until it is set: a 400 x 200
// parent then spans -200..200 by -100..100.
RectTransform* MakeRect(const char* name, Transform* parent) {
  return GameObject::Create<RectTransform>(name, parent)->GetTransformAs<RectTransform>();
}

// The size is the anchors' span of the parent plus sizeDelta; the pivot sits at its own fraction
// of the anchor span plus anchoredPosition. For the top bar: width 400 - 40 = 360, height 0 + 60 =
// 60, pivot at (0, 100 - 10), which puts the lower-left corner at (-180, 30).
struct LayoutCase {
  const char* name;
  Vector2 parentPivot;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // in the parent's space; the parent is 400 x 200
};

// WithParamInterface adds GetParam() to a fixture that already derives from the gtest base, so the
// table cases run with the same set-up as the TEST_F tests.
class RectLayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, AnchorsPivotAndSizeDeltaGiveTheRectangle) {
  const LayoutCase& c = GetParam();
  RectTransform* parent = MakeRect("parent", nullptr);
  parent->SetSizeDelta({400, 200});
  // The parent's pivot is the origin of the space the child is measured in. Moving it from the
  // centre to the bottom-left corner shifts the centred 100 x 50 child from (-50, -25) to (200 -
  // 50, 100 - 25) = (150, 75).
  parent->SetPivot(c.parentPivot);
  RectTransform* child = MakeRect("child", parent);
  child->SetAnchors(c.anchorMin, c.anchorMax);
  child->SetPivot(c.pivot);
  child->SetSizeDelta(c.sizeDelta);
  child->SetAnchoredPosition(c.anchoredPosition);
  ExpectRect(InParent(child), c.expected, c.name);
  // The values read back as set, whatever order they were set in.
  EXPECT_EQ(child->AnchoredPosition(), c.anchoredPosition);
  // Exact comparison on purpose: a setter that worked these values back from the finished
  // rectangle could return them slightly rounded.
  EXPECT_EQ(child->SizeDelta(), c.sizeDelta);

  // Set in the other order (position before size and anchors) the result is the same.
  RectTransform* other = MakeRect("other", parent);
  other->SetAnchoredPosition(c.anchoredPosition);
  other->SetSizeDelta(c.sizeDelta);
  other->SetPivot(c.pivot);
  // Pivot and anchors change after the position and size here, so these setters have to hold
  // anchoredPosition and sizeDelta and move the rectangle instead.
  other->SetAnchors(c.anchorMin, c.anchorMax);
  ExpectRect(InParent(other), c.expected, std::string(c.name) + " (other order)");
}

// gtest allows only letters, digits and underscores in these names, so the suffix is the case's
// index and the readable name appears in the failure message. Inserting a case renumbers those
// after it. In the last case the anchors span x from 0.25 to 0.75 of 400 and y from 0 to 0.5 of
// 200, which with a zero sizeDelta gives (-100, -100, 200, 100).
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"centre, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
                   {-50, -25, 100, 50}},
        LayoutCase{"centre under a bottom-left pivoted parent", {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                   {0, 0}, {100, 50}, {150, 75, 100, 50}},
        LayoutCase{"bottom-left corner, pivot bottom-left", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {10, 20},
                   {100, 50}, {-190, -80, 100, 50}},
        LayoutCase{"top-right corner, pivot top-right", {0.5f, 0.5f}, {1, 1}, {1, 1}, {1, 1}, {-10, -20},
                   {100, 50}, {90, 30, 100, 50}},
        LayoutCase{"stretch with an inset", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40},
                   {-190, -80, 380, 160}},
        LayoutCase{"stretch under a bottom-left pivoted parent", {0, 0}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                   {-20, -40}, {10, 20, 380, 160}},
        LayoutCase{"stretch with a corner pivot and an offset", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0, 0}, {5, 5},
                   {0, 0}, {-195, -95, 400, 200}},
        LayoutCase{"top bar stretched across", {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 60},
                   {-180, 30, 360, 60}},
        LayoutCase{"quarter anchors", {0.5f, 0.5f}, {0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                   {-100, -100, 200, 100}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(UiTest, NestedStretchedRectanglesFollowTheirParentWhenItResizes) {
  RectTransform* parent = MakeRect("parent", nullptr);
  parent->SetSizeDelta({400, 200});
  RectTransform* child = MakeRect("child", parent);
  UiFactory::Stretch(child, 10);
  RectTransform* grandchild = MakeRect("grandchild", child);
  UiFactory::Stretch(grandchild, 10);
  RectTransform* pinned = MakeRect("pinned", child);  // fixed size in the top-right corner
  pinned->SetAnchors({1, 1}, {1, 1});
  pinned->SetPivot({1, 1});
  pinned->SetSizeDelta({30, 30});
  // An inset of 10 takes 20 off each axis per level: 400 x 200, then 380 x 180, then 360 x 160.
  // The pinned square hangs from the child's top-right corner at (190, 90), so its lower-left
  // corner is (160, 60).
  ExpectRect(InParent(child), {-190, -90, 380, 180}, "child");
  ExpectRect(InParent(grandchild), {-180, -80, 360, 160}, "grandchild");
  ExpectRect(InParent(pinned), {160, 60, 30, 30}, "pinned");

  // No canvas update follows, so the change has to reach the grandchildren by the time they are
  // read. The child's corner moves to (290, 140) and takes the pinned square to (260, 110) at its
  // old size.
  parent->SetSizeDelta({600, 300});
  ExpectRect(InParent(child), {-290, -140, 580, 280}, "child after resize");
  ExpectRect(InParent(grandchild), {-280, -130, 560, 260}, "grandchild after resize");
  ExpectRect(InParent(pinned), {260, 110, 30, 30}, "pinned after resize");
  EXPECT_EQ(pinned->SizeDelta(), (Vector2{30, 30}));
}

TEST_F(UiTest, LocalPositionAndAnchoredPositionStayInAgreement) {
  RectTransform* parent = MakeRect("parent", nullptr);
  parent->SetSizeDelta({400, 200});
  RectTransform* child = MakeRect("child", parent);
  child->SetAnchors({0, 0}, {0, 0});
  // A slide tween writes the local position: the anchored one follows...
  child->SetLocalPosition({50, 60, 0});
  // The anchor is the parent's bottom-left corner, (-200, -100) in local space, so the anchored
  // position is (50 + 200, 60 + 100).
  EXPECT_NEAR(child->AnchoredPosition().x, 250, kEps);
  EXPECT_NEAR(child->AnchoredPosition().y, 160, kEps);
  // ...and the parent's resize keeps the anchored place, moving the local one.
  parent->SetSizeDelta({600, 200});
  // The wider parent puts that corner at x = -300, and 250 units from it is local x = -50.
  EXPECT_NEAR(child->LocalPosition().x, -50, kEps);
  EXPECT_NEAR(child->AnchoredPosition().x, 250, kEps);

  // Offsets are the corners relative to the anchors.
  child->SetPivot({0, 0});
  child->SetSizeDelta({100, 40});
  child->SetAnchoredPosition({10, 20});
  // With the pivot at the bottom-left corner the lower offset equals the anchored position, and
  // the upper one adds the size: (10 + 100, 20 + 40).
  EXPECT_EQ(child->OffsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(child->OffsetMax(), (Vector2{110, 60}));
  // Moving the upper corner must leave the lower one in place, so the size takes up the
  // difference: (210 - 10, 80 - 20).
  child->SetOffsetMax({210, 80});
  EXPECT_EQ(child->SizeDelta(), (Vector2{200, 60}));
  EXPECT_EQ(child->OffsetMin(), (Vector2{10, 20}));
}

TEST_F(UiTest, ReparentingKeepsThePlaceOnScreen) {
  // Two markers under different panels, moved under the screen's root as a screen does before it
  // measures the distance between them.
  RectTransform* left = UiFactory::CreateRect("left", Root(), {300, 300}, {60, 100}, {0, 0});
  RectTransform* right = UiFactory::CreateRect("right", Root(), {200, 500}, {-40, -300}, {1, 1});
  RectTransform* top = UiFactory::CreateRect("p1", left, {10, 10}, {0, 120});
  RectTransform* bottom = UiFactory::CreateRect("p2", right, {10, 10}, {30, -90});
  // ScreenRect depends on the canvas scale, so the canvas is brought up to date before the
  // reference rectangles are taken.
  Canvas::ForceUpdateCanvases();
  Rect topBefore = ScreenRect(top), bottomBefore = ScreenRect(bottom);

  // Passing true keeps the place in the world, so the anchored position is rewritten in the new
  // parent's terms.
  top->SetParent(Root(), true);
  bottom->SetParent(Root(), true);
  ExpectRect(ScreenRect(top), topBefore, "p1 on screen");
  ExpectRect(ScreenRect(bottom), bottomBefore, "p2 on screen");
  // Anchored positions are now in the root's units (canvas scale 0.5: twice the pixel distance).
  float pixels = topBefore.center().y - bottomBefore.center().y;
  // The subtraction is meaningful because both markers now share a parent and have the same
  // anchors; under their old parents the two values had different origins.
  EXPECT_NEAR(top->AnchoredPosition().y - bottom->AnchoredPosition().y, pixels * 2, kEps);

  // The moved marker now follows its new parent, not the old one.
  left->SetAnchoredPosition({500, 500});
  ExpectRect(ScreenRect(top), topBefore, "p1 after the old parent moved");

  // Without keeping the world place, the local placement is kept instead.
  Vector3 local = bottom->LocalPosition();
  // The screen place is free to change here, since the same local position is now counted from
  // another parent.
  bottom->SetParent(left, false);
  EXPECT_EQ(bottom->LocalPosition(), local);
}

// canvasSize is the window divided by scale: 1080 / 0.5625 = 1920.
struct ScaleCase {
  int width, height;
  ScreenMatchMode mode;
  float match;
  float scale;
  Vector2 canvasSize;
};

// The two candidate scales are width / 1080 and height / 1920. Expand takes the smaller, Shrink
// the larger, and MatchWidthOrHeight goes from width at 0 to height at 1. A 1080 x 1080 window
// gives 1 and 0.5625; halfway, the geometric blend is sqrt(1 * 0.5625) = 0.75, not the average
// 0.78.
TEST_F(UiTest, CanvasScalesTheReferenceSizeToTheWindow) {
  const ScaleCase cases[] = {
      {540, 960, ScreenMatchMode::Expand, 0, 0.5f, {1080, 1920}},
      {1080, 1920, ScreenMatchMode::Expand, 0, 1.0f, {1080, 1920}},
      {1080, 1080, ScreenMatchMode::Expand, 0, 0.5625f, {1920, 1920}},   // wide: taller canvas fits
      {720, 1920, ScreenMatchMode::Expand, 0, 0.6666667f, {1080, 2880}},  // narrow: more height
      {1080, 1080, ScreenMatchMode::Shrink, 0, 1.0f, {1080, 1080}},
      {1080, 1080, ScreenMatchMode::MatchWidthOrHeight, 0, 1.0f, {1080, 1080}},
      {1080, 1080, ScreenMatchMode::MatchWidthOrHeight, 1, 0.5625f, {1920, 1920}},
      {1080, 1080, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.75f, {1440, 1440}},  // geometric blend
  };
  // The cases share one canvas, so each sets window, mode and match, even where the mode makes no
  // use of match; otherwise a value from the case before would carry over.
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                 std::to_string(static_cast<int>(c.mode)) + " match " + std::to_string(c.match));
    Screen::SetSize(c.width, c.height);
    canvas_->SetScreenMatchMode(c.mode);
    canvas_->SetMatchWidthOrHeight(c.match);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas_->ScaleFactor(), c.scale, 1e-4f);
    Vector2 size = canvas_->GetRectTransform()->Size();
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.05f);
    // The canvas covers the window exactly.
    ExpectRect(ScreenRect(canvas_->GetRectTransform()), {0, 0, float(c.width), float(c.height)}, "canvas on screen");
  }
}

// The holder's offset and doubled scale must not reach the dialog: if they did, the stretched
// child would come out shifted and too large instead of matching the 540 x 960 window.
TEST_F(UiTest, CanvasUnderAMovedParentStillCoversTheScreen) {
  GameObject* holder = GameObject::Create("MenuManager");
  holder->GetTransform()->SetPosition({300, -40, 7});
  holder->GetTransform()->SetLocalScale({2, 2, 2});
  Canvas* dialog = UiFactory::CreateCanvas("Dialog", 999999, holder->GetTransform());
  RectTransform* full = UiFactory::CreateRect("full", dialog->GetTransform(), {});
  UiFactory::Stretch(full);
  Canvas::ForceUpdateCanvases();
  ExpectRect(ScreenRect(full), {0, 0, 540, 960}, "stretched child of a nested dialog canvas");
}

TEST_F(UiTest, LayoutGroupsPlaceChildrenAndFittersSizeTheContent) {
  RectTransform* list = UiFactory::CreateRect("list", Root(), {400, 10}, {0, 0}, {0, 1});
  // With the pivot on the top edge, children are placed at negative y, and the fitter's growth
  // from 10 to 230 units goes downwards without moving that origin.
  list->SetPivot({0, 1});
  auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetPadding({10, 10, 20, 20});
  group->SetSpacing(5);
  group->SetChildAlignment(TextAnchor::UpperCenter);
  list->GetGameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  RectTransform* a = UiFactory::CreateRect("a", list, {100, 50});
  RectTransform* b = UiFactory::CreateRect("b", list, {380, 80});
  RectTransform* hidden = UiFactory::CreateRect("hidden", list, {100, 500});
  hidden->GetGameObject()->SetActive(false);
  RectTransform* c = UiFactory::CreateRect("c", list, {100, 50});
  Canvas::ForceUpdateCanvases();

  EXPECT_NEAR(list->Size().y, 20 + 50 + 5 + 80 + 5 + 50 + 20, kEps);  // inactive children take no room
  // Padding leaves 380 of the 400 units, so a 100-wide child is centred at 10 + 280 / 2 = 150.
  // Going down, the lower edges are 20 + 50 = 70, then 70 + 5 + 80 = 155, then 155 + 5 + 50 = 210.
  ExpectRect(InParent(a), {150, -70, 100, 50}, "a");
  ExpectRect(InParent(b), {10, -155, 380, 80}, "b");
  ExpectRect(InParent(c), {150, -210, 100, 50}, "c");

  RectTransform* grid = UiFactory::CreateRect("grid", Root(), {400, 400}, {0, 0}, {0, 1});
  grid->SetPivot({0, 1});
  auto* cells = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
  cells->SetCellSize({100, 120});
  cells->SetSpacing({10, 20});
  // Three 100-unit columns with their gaps would fit in 400, so the two columns expected below
  // come from the constraint, not from lack of room.
  cells->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  cells->SetConstraintCount(2);
  std::vector<RectTransform*> items;
  // The 7 x 7 size is there to be overridden: the grid gives its children the cell size.
  for (int i = 0; i < 5; ++i) items.push_back(UiFactory::CreateRect("item", grid, {7, 7}));
  Canvas::ForceUpdateCanvases();
  ExpectRect(InParent(items[0]), {0, -120, 100, 120}, "cell 0");
  ExpectRect(InParent(items[1]), {110, -120, 100, 120}, "cell 1");
  // Index 4 is row 2, column 0. Its top is two steps of 120 + 20 down, at -280, and its lower edge
  // at -400. Five items in two columns make three rows, hence the preferred height 3 * 120 + 2 *
  // 20 = 400.
  ExpectRect(InParent(items[4]), {0, -400, 100, 120}, "cell 4 (third row)");
  EXPECT_EQ(cells->PreferredSize(), (Vector2{210, 400}));
}

// The parent is 400 x 200. At aspect 1, fitting inside gives 200 x 200 and enveloping gives 400 x
// 400. In the two modes where one side controls the other, the controlling side of `start` must
// survive: width 300 at aspect 2 gives height 150.
TEST_F(UiTest, AspectRatioFitterModes) {
  struct Case {
    AspectRatioFitter::AspectMode mode;
    float aspect;
    Vector2 start;
    Vector2 size;
  };
  const Case cases[] = {
      {AspectRatioFitter::AspectMode::FitInParent, 1, {10, 10}, {200, 200}},
      {AspectRatioFitter::AspectMode::FitInParent, 4, {10, 10}, {400, 100}},
      {AspectRatioFitter::AspectMode::EnvelopeParent, 1, {10, 10}, {400, 400}},
      {AspectRatioFitter::AspectMode::WidthControlsHeight, 2, {300, 10}, {300, 150}},
      {AspectRatioFitter::AspectMode::HeightControlsWidth, 0.5f, {10, 300}, {150, 300}},
  };
  RectTransform* parent = MakeRect("parent", nullptr);
  parent->SetSizeDelta({400, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // A fresh rectangle for each case, so anchors or sizes set by one mode cannot influence the
    // next.
    RectTransform* rt = MakeRect("fitted", parent);
    rt->SetSizeDelta(c.start);
    auto* fitter = rt->GetGameObject()->AddComponent<AspectRatioFitter>();
    fitter->SetAspectMode(c.mode);
    fitter->SetAspectRatio(c.aspect);
    // Read without a canvas update: the fitter has to have applied both the mode and the ratio by
    // now.
    EXPECT_NEAR(rt->Size().x, c.size.x, kEps);
    EXPECT_NEAR(rt->Size().y, c.size.y, kEps);
  }
}

}  // namespace
}  // namespace engine::testing_ui
