/*
 * Drives buttons, sliders and scroll lists with simulated pointer input and checks what they hit,
 * raise and show. Positions given to Tap, Down, Move and Up are screen pixels with y growing
 * upwards, while widget sizes are canvas units, two to a pixel on this 540 pixel wide screen.
 * Input goes through the event system, which offers it to interface elements before colliders in
 * the scene. Frames are run where a test needs fades or coasting to progress.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/colliders.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing_ui {
namespace {

// Counts the presses and clicks a scene object gets.
class Taps final : public Component, public IPointerDownHandler, public IPointerClickHandler {
 public:
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  int downs = 0, clicks = 0;
};

// Middle of the 540 x 960 screen, where widgets created without a position end up.
constexpr Vector2 kCentre{270, 480};

// Hits come sorted with the topmost first; an empty list becomes null, so a miss can be compared
// like any other result.
GameObject* TopHit(Vector2 p) {
  auto hits = RaycastUI(p);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

TEST_F(UiTest, RaycastFindsTheTopmostTargetByCanvasOrderSiblingOrderAndGroups) {
  Image* below = UiFactory::CreateImage("below", Root(), {400, 400}, Color::White());
  Image* above = UiFactory::CreateImage("above", Root(), {200, 200}, Color::White());
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(TopHit(kCentre), above->GetGameObject());
  EXPECT_EQ(RaycastUI(kCentre).size(), 2u);
  // 200 units are 100 px, so the smaller image reaches 50 px from the centre and the larger one
  // 100 px; 80 px lies between.
  EXPECT_EQ(TopHit(kCentre + Vector2{80, 0}), below->GetGameObject());  // outside the smaller one
  EXPECT_EQ(TopHit({5, 5}), nullptr);

  // One change and the object that must then be on top. The changes build on each other, so the
  // order of the table matters. A null expected stands for onDialog, which does not exist yet when
  // the table is built.
  struct Step {
    const char* what;
    std::function<void()> change;
    GameObject* expected;
  };
  // Filled in by the steps themselves, hence captured by reference and declared before the table.
  CanvasGroup* group = nullptr;
  Canvas* dialog = nullptr;
  Image* onDialog = nullptr;
  const Step steps[] = {
      {"raycast target off", [&] { above->SetRaycastTarget(false); }, below->GetGameObject()},
      {"target back on", [&] { above->SetRaycastTarget(true); }, above->GetGameObject()},
      {"group not blocking", [&] { group = CanvasGroup::GetOrAdd(above->GetGameObject()); group->SetBlocksRaycasts(false); },
       below->GetGameObject()},
      {"group blocking but not interactable", [&] { group->SetBlocksRaycasts(true); group->SetInteractable(false); },
       above->GetGameObject()},
      {"invisible but still a target", [&] { group->SetAlpha(0); }, above->GetGameObject()},
      {"inactive", [&] { above->GetGameObject()->SetActive(false); }, below->GetGameObject()},
      {"a later canvas of lower order stays below",
       [&] {
         // Order -1 puts the dialog under the root canvas at 0, although it was created last and
         // covers the centre too.
         dialog = UiFactory::CreateCanvas("Dialog", -1);
         onDialog = UiFactory::CreateImage("onDialog", dialog->GetTransform(), {100, 100}, Color::White());
         Canvas::ForceUpdateCanvases();
       },
       below->GetGameObject()},
      {"raised to the dialog order", [&] { dialog->SetSortingOrder(999999); }, nullptr},
  };
  for (const Step& s : steps) {
    s.change();
    GameObject* want = s.expected != nullptr ? s.expected : onDialog->GetGameObject();
    EXPECT_EQ(TopHit(kCentre), want) << s.what;
  }
}

TEST_F(UiTest, InterfaceElementsTakeThePointerBeforeCollidersBehindThem) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->SetOrthographic(true);
  // The size is half the height: 10 units over 960 px. The box, 2 units wide, therefore reaches 96
  // px from the centre and the button 50 px, so a tap 80 px to the side meets the box alone.
  camera->SetOrthographicSize(5);  // 96 pixels a unit on the 960 pixel screen
  cam->GetTransform()->SetPosition({0, 0, -10});
  GameObject* box = GameObject::Create("box");
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
  auto* boxTaps = box->AddComponent<Taps>();

  Button* button = UiFactory::CreateButton("button", Root(), "", {172, 172});  // 100 px with its margin
  int clicks = 0;
  button->OnClick().AddListener([&] { ++clicks; });
  Frame();

  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  // The button consumes the press as well as the click; the box behind it must not even see the
  // pointer go down.
  EXPECT_EQ(boxTaps->downs, 0);
  Tap(kCentre + Vector2{80, 0});  // beside the button, still on the box
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(boxTaps->clicks, 1);

  // A move without a press: hovering is enough for the two queries below, once a frame has
  // processed the queued input.
  InputState::Current().QueuePointerMove(0, kCentre);
  Frame();
  EXPECT_TRUE(EventSystem::Current()->IsPointerOverInterface(0));
  InputState::Current().QueuePointerMove(0, kCentre + Vector2{80, 0});
  Frame();
  EXPECT_FALSE(EventSystem::Current()->IsPointerOverInterface(0));
  EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject(0));  // the box
}

// A handler bound as object and method, which lets RemoveListener find it again by the same pair.
class Listener {
 public:
  void OnClick() { ++count; }
  int count = 0;
};

TEST_F(UiTest, ButtonListenersInteractabilityAndPressTint) {
  Button* button = UiFactory::CreateButton("button", Root(), "Play", {400, 160});
  std::vector<std::string> calls;
  button->OnClick().AddListener([&] { calls.push_back("first"); });
  button->OnClick().AddListener([&] { calls.push_back("second"); });
  Frame();
  Tap(kCentre);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

  // A screen binds its buttons on its first frame: all listeners out, its own handler in.
  calls.clear();
  button->OnClick().RemoveAllListeners();
  Listener screen;
  button->OnClick().AddListener(&screen, &Listener::OnClick);
  Tap(kCentre);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(screen.count, 1);
  // Returns true because the pair was found; the tap after it shows that the handler is really
  // out.
  EXPECT_TRUE(button->OnClick().RemoveListener(&screen, &Listener::OnClick));
  Tap(kCentre);
  EXPECT_EQ(screen.count, 1);
  button->OnClick().AddListener(&screen, &Listener::OnClick);

  button->SetInteractable(false);
  Tap(kCentre);
  EXPECT_EQ(screen.count, 1);
  button->SetInteractable(true);
  // The second way to disable a button: its own flag stays true, but a group above it switches it
  // off, and CurrentState reports Disabled just the same.
  CanvasGroup::GetOrAdd(Root()->GetGameObject())->SetInteractable(false);
  Tap(kCentre);
  EXPECT_EQ(screen.count, 1);
  EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
  CanvasGroup::GetOrAdd(Root()->GetGameObject())->SetInteractable(true);
  Tap(kCentre);
  EXPECT_EQ(screen.count, 2);

  // The press tint fades in while held and back out on release (0.1 s of unscaled time).
  Graphic* target = button->TargetGraphic();
  ASSERT_NE(target, nullptr);
  Time::SetTimeScale(0);  // the fade does not depend on the game's time scale
  // Held for six frames, long enough for the 0.1 s fade to end, so the tint can be compared
  // exactly with the target colour.
  Down(kCentre);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(target->Tint(), button->Colors().pressedColor);
  Up(kCentre);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(target->Tint(), button->Colors().normalColor);
  // The time scale is static, so it is put back rather than left at 0 for whatever runs next.
  Time::SetTimeScale(1);
  button->SetInteractable(false);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(target->Tint(), button->Colors().disabledColor);
}

TEST_F(UiTest, SliderValueFollowsTheDragAndRaisesItsEventOnlyOnChange) {
  Slider* slider = UiFactory::CreateSlider("volume", Root(), {600, 60});
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3);  // set while nobody listens: nothing is raised later for it
  std::vector<float> seen;
  slider->OnValueChanged().AddListener([&](float v) { seen.push_back(v); });
  Frame();
  EXPECT_TRUE(seen.empty());
  // Neither call may raise the event: the first changes nothing, the second changes the value
  // silently.
  slider->SetValue(3);
  slider->SetValueWithoutNotify(4);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(slider->Value(), 4);

  // The handle slides over 540 of the 600 units (half a knob in from each end): 135..405 px.
  Down({135, 480});
  Move({200, 480});
  Move({270, 480});
  Move({500, 480});  // past the end: clamped
  Up({500, 480});
  // 270 px of travel over 10 whole steps is 27 px a step. The press at 135 jumps from 4 to 0, 200
  // gives 65 / 27 = 2.4, rounded to 2, 270 gives 5, and 500 is held at 10. The release adds no
  // event.
  EXPECT_EQ(seen, (std::vector<float>{0, 2, 5, 10}));
  EXPECT_NEAR(slider->HandleRect()->AnchorMin().x, 1.0f, 1e-6f);
  EXPECT_NEAR(slider->FillRect()->AnchorMax().x, 1.0f, 1e-6f);

  slider->SetValue(2.6f);
  // Values set from code obey the same rules as a drag: 2.6 is rounded to 3, and -50 is raised to
  // the minimum 0.
  EXPECT_EQ(slider->Value(), 3);
  EXPECT_NEAR(slider->HandleRect()->AnchorMin().x, 0.3f, 1e-6f);
  slider->SetValue(-50);
  EXPECT_EQ(slider->Value(), 0);
  slider->SetInteractable(false);
  seen.clear();
  Down({400, 480});
  Up({400, 480});
  EXPECT_TRUE(seen.empty());
}

class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    // Must run first, since Root() and the screen used below come from the base fixture.
    UiTest::SetUp();
    // 10 rows of 150 with 24 between and around them: content 1764 high in a viewport of 800.
    scroll_ = UiFactory::CreateScrollList("list", Root(), {600, 800}, 24);
    for (int i = 0; i < 10; ++i) UiFactory::CreateImage("row", scroll_->Content(), {560, 150}, UiPalette::Mint);
    Frame();
  }
  // Grows as the content moves up: 0 with the top in view, kHidden with the bottom in view.
  float ContentY() const { return scroll_->Content()->AnchoredPosition().y; }
  ScrollRect* scroll_ = nullptr;
  // The part that does not fit in the viewport, 964 units, which is also the furthest the content
  // can scroll.
  static constexpr float kHidden = 1764 - 800;
};

TEST_F(ScrollTest, NormalisedPositionMapsTheHiddenPartOfTheContent) {
  EXPECT_NEAR(scroll_->Content()->Size().y, 1764, 1e-3f);
  EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 1.0f, 1e-5f);  // top in view
  scroll_->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(ContentY(), kHidden, 1e-3f);
  scroll_->SetVerticalNormalizedPosition(0.25f);
  // The scale runs from 1 at the top to 0 at the bottom, so 0.25 means three quarters of the
  // hidden part have gone by: 723 units.
  EXPECT_NEAR(ContentY(), kHidden * 0.75f, 1e-3f);
  EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 0.25f, 1e-5f);
  // No horizontal room: reads 0 and does not move.
  scroll_->SetHorizontalNormalizedPosition(0.7f);
  EXPECT_EQ(scroll_->HorizontalNormalizedPosition(), 0.0f);
  EXPECT_EQ(scroll_->Content()->AnchoredPosition().x, 0.0f);
}

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsBoundsAndCoastsWithInertia) {
  // Dragging down at the top is clamped: the top edge stays in place.
  Down(kCentre);
  Move(kCentre - Vector2{0, 20});
  Move(kCentre - Vector2{0, 120});
  Up(kCentre - Vector2{0, 120});
  EXPECT_NEAR(ContentY(), 0, 1e-3f);

  // Switched off first, so that the distance dragged can be measured without any movement after
  // the release.
  scroll_->SetInertia(false);
  Down(kCentre);
  Move(kCentre + Vector2{0, 20});   // the drag starts here
  Move(kCentre + Vector2{0, 120});  // 100 px = 200 units up
  // The first 20 px only start the drag and are not made up; otherwise this would read 240.
  EXPECT_NEAR(ContentY(), 200, 1e-3f);
  EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), 1 - 200 / kHidden, 1e-4f);
  Up(kCentre + Vector2{0, 120});
  Frame();
  EXPECT_NEAR(ContentY(), 200, 1e-3f);  // no inertia: it stops where it was let go

  scroll_->SetInertia(true);
  // Continues from the 200 units of the drag before, which leaves room below for the coasting.
  Down(kCentre);
  Move(kCentre + Vector2{0, 20});
  Move(kCentre + Vector2{0, 120});
  Up(kCentre + Vector2{0, 120});
  float released = ContentY();
  for (int i = 0; i < 10; ++i) Frame();
  float coasted = ContentY();
  // Ten frames without a finger on the screen must still carry the content a clear distance.
  EXPECT_GT(coasted, released + 50);
  for (int i = 0; i < 500; ++i) Frame();
  EXPECT_LE(ContentY(), kHidden + 1e-3f);  // never past the bottom
  // Exactly 0: the speed has to be cut off at some point instead of shrinking for ever.
  EXPECT_EQ(scroll_->Velocity().y, 0.0f);  // and it comes to rest
}

}  // namespace
}  // namespace engine::testing_ui
