/*
 * Drives pointer and key input through whole engine frames and checks which objects hear about it,
 * and in what order. A test queues events on the current InputState or plays a script file, then
 * steps the engine; the input system routes the events to interface elements or colliders, and the
 * handler components append a line to one shared journal. The tests compare that journal with
 * literal lists, so the order of delivery counts as much as the content. Pointer events and mouse
 * events share the journal and are told apart by the word "mouse". The input state, the screen,
 * the log and the journal are static, so they are reset between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/input/colliders.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/platform_setup.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

// One list for the whole process, created on first use. Handlers can reach it without being handed
// a pointer, but it has to be cleared before a test that reads it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}
// Writes "<object> <what> <id>", for example "near down 0"; expected lists use this exact form.
void Note(const Component& c, const char* what, int id) {
  Journal().push_back(c.Name() + " " + what + " " + std::to_string(id));
}

// Takes every pointer event.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
 public:
  void OnPointerDown(PointerEventData& e) override { Note(*this, "down", e.pointerId); }
  void OnPointerUp(PointerEventData& e) override { Note(*this, "up", e.pointerId); }
  void OnPointerClick(PointerEventData& e) override { Note(*this, "click", e.pointerId); }
  void OnBeginDrag(PointerEventData& e) override { Note(*this, "begin", e.pointerId); }
  void OnDrag(PointerEventData& e) override { Note(*this, "drag", e.pointerId); }
  void OnEndDrag(PointerEventData& e) override { Note(*this, "end", e.pointerId); }
};

// A list item: pressed and clicked, never dragged; its scroll view drags.
class ItemButton final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  void OnPointerDown(PointerEventData& e) override { Note(*this, "down", e.pointerId); }
  void OnPointerUp(PointerEventData& e) override { Note(*this, "up", e.pointerId); }
  void OnPointerClick(PointerEventData& e) override { Note(*this, "click", e.pointerId); }
};
// It has no press handlers, so a press on a child item stays with the item while the drag goes up
// to this component.
class ScrollView final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData& e) override { Note(*this, "begin", e.pointerId); }
  void OnDrag(PointerEventData& e) override { Note(*this, "drag", e.pointerId); }
  void OnEndDrag(PointerEventData& e) override { Note(*this, "end", e.pointerId); }
};

// These callbacks carry no pointer data, so the id is always written as 0. The "mouse-" prefix is
// what the table tests filter on, so object names must not contain "mouse".
class MouseRecorder final : public Component, public IMouseEventHandler {
 public:
  void OnMouseDown() override { Note(*this, "mouse-down", 0); }
  void OnMouseDrag() override { Note(*this, "mouse-drag", 0); }
  void OnMouseUp() override { Note(*this, "mouse-up", 0); }
  void OnMouseUpAsButton() override { Note(*this, "mouse-up-as-button", 0); }
};

class BackKeyWatcher final : public Component {
 public:
  // The key is polled in Update, after the input phase, so "back" comes after the pointer lines of
  // the same frame.
  void Update() override {
    if (Input::GetKeyUp(KeyCode::Escape)) Note(*this, "back", 0);
  }
};

// Stands in for the user interface: screen rectangles over objects, at a sorting order.
class FakeInterface final : public IPointerRaycaster {
 public:
  struct Element {
    Rect area;
    GameObject* object;
    int order;
  };
  // The group ranks these hits ahead of collider hits, although both kinds are collected for the
  // same point.
  int RaycasterGroup() const override { return Interface; }
  // Hits are appended, since the list may already hold those of other raycasters. The distance is
  // 0 for every element, which leaves the sorting order to rank them.
  void Raycast(Vector2 p, std::vector<PointerHit>& hits) override {
    for (const Element& e : elements)
      if (e.area.Contains(p)) hits.push_back({e.object, 0, {}, e.order});
  }
  std::vector<Element> elements;
};

// Screen points of the scene below (540 x 960 pixels, 96 pixels per world unit, origin at the centre).
constexpr Vector2 kCentre{270, 480};  // the panel, over the near box, over the far box
// (318 - 270) / 96 = 0.5 units right of the centre: within the near box's half width of 1 and the
// far box's 2, and right of the panel, which ends at x = 290.
constexpr Vector2 kNear{318, 480};    // the near box over the far box
// (414 - 270) / 96 = 1.5 units, past the near box's edge at 1 but inside the far box's at 2.
constexpr Vector2 kFar{414, 480};     // the far box only
// About (2.4, 4) in world units, the centre of the 2D box and outside the far box, which ends at
// 2.
constexpr Vector2 kFlat{500, 864};    // a 2D box, no 3D one
constexpr Vector2 kEmpty{20, 20};     // nothing

// An engine with the input system and an orthographic main camera looking down +z from z = -10:
//  - "near": a box at z = 0, 2 x 2 units around the centre, on a child "near/model", so pointer
//    events bubble up to the parent's handlers, while mouse events stay on the collider's object;
//  - "far": a box at z = 5, 4 x 4 units;
//  - "flat": a 2D box at (2.4, 4);
//  - "panel": an interface element over the centre, 40 x 40 pixels.
class PointerScene : public ::testing::Test {
 protected:
  // The static state is reset before the engine is built, so nothing left by an earlier test is
  // routed in the first frame. The screen goes back to 540 x 960, on which the pixel constants
  // above rest.
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    Screen::Reset();
    InputState::Current().Reset();
    Journal().clear();
    engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>());
    input_ = engine_->AddSystem<InputSystem>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographic(true);
    // The size is half the view height: 960 pixels over 10 units gives the 96 pixels per unit used
    // above.
    camera->SetOrthographicSize(5);
    cam->GetTransform()->SetPosition({0, 0, -10});

    near_ = GameObject::Create("near");
    near_->AddComponent<Recorder>();
    // The collider sits on the child, so this recorder stays silent; a "near mouse-..." line would
    // mean that mouse events had bubbled up.
    near_->AddComponent<MouseRecorder>();
    near_->AddComponent<BackKeyWatcher>();
    GameObject* model = GameObject::Create("near/model", near_->GetTransform());
    model->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    model->AddComponent<MouseRecorder>();

    far_ = GameObject::Create("far");
    far_->GetTransform()->SetPosition({0, 0, 5});
    far_->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
    far_->AddComponent<Recorder>();
    far_->AddComponent<MouseRecorder>();

    flat_ = GameObject::Create("flat");
    flat_->GetTransform()->SetPosition({2.4f, 4, 0});
    flat_->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    flat_->AddComponent<Recorder>();

    panel_ = GameObject::Create("panel");
    panel_->AddComponent<Recorder>();
    // Covers x from 250 to 290 and y from 460 to 500, so it takes the centre point but not the
    // near point at x = 318.
    ui_.elements.push_back({Rect{250, 460, 40, 40}, panel_, 10});
    EventSystem::AddRaycaster(&ui_);
  }
  void TearDown() override {
    // The raycaster was registered by address and belongs to this fixture, so it has to be taken
    // out before the fixture goes away.
    EventSystem::RemoveRaycaster(&ui_);
    engine_.reset();
    InputState::Current().Reset();
  }
  // One frame of 0.1 s; the script test below depends on this length to know in which frame an
  // event falls due.
  void Frame() { engine_->Step(1, 0.1); }

  std::unique_ptr<Engine> engine_;
  InputSystem* input_ = nullptr;
  FakeInterface ui_;
  GameObject *near_ = nullptr, *far_ = nullptr, *flat_ = nullptr, *panel_ = nullptr;
};

struct Ev {
  InputEvent::Type type;
  int id;
  Vector2 at;
};
using Frames = std::vector<std::vector<Ev>>;
// Each inner list of frames holds the events queued before one step; an empty list is a frame
// without new input.
struct RouteCase {
  const char* name;
  Frames frames;
  std::vector<std::string> journal;
};

class PointerRouting : public PointerScene, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PointerRouting, DeliversToTheTopmostHit) {
  for (const auto& frame : GetParam().frames) {
    // All events of a frame are queued before the step, so a press and a release can land in the
    // same frame.
    for (const Ev& e : frame) InputState::Current().Queue({e.type, e.id, e.at});
    Frame();
  }
  std::vector<std::string> pointerEvents;
  // The same clicks also produce mouse callbacks on the colliders; those lines are dropped here
  // and checked by MouseEvents.
  for (const std::string& line : Journal())
    if (line.find("mouse") == std::string::npos) pointerEvents.push_back(line);
  EXPECT_EQ(pointerEvents, GetParam().journal);
}

using T = InputEvent::Type;
constexpr auto D = T::PointerDown;
constexpr auto M = T::PointerMove;
constexpr auto U = T::PointerUp;

// The object pressed first keeps the pointer: it gets the drag and the release wherever they
// happen, and a press on nothing sends nothing even if the pointer later moves onto a box. A click
// needs the release to be over the pressed object, and it falls between "up" and "end". A move of
// 6 pixels is below the drag threshold, one of 30 is above it. Crossing it sends "begin" and
// "drag" in the same frame. Pointer ids are tracked apart, so two fingers can hold two objects.
const RouteCase kRouteCases[] = {
    {"InterfaceOverColliders", {{{D, 0, kCentre}}, {{U, 0, kCentre}}}, {"panel down 0", "panel up 0", "panel click 0"}},
    {"NearestColliderWinsAndHitsBubbleToTheParent",
     {{{D, 0, kNear}}, {{U, 0, kNear}}},
     {"near down 0", "near up 0", "near click 0"}},
    {"FarBoxWhereItIsAlone", {{{D, 0, kFar}, {U, 0, kFar}}}, {"far down 0", "far up 0", "far click 0"}},
    {"FlatBoxWhereNoBoxIs", {{{D, 3, kFlat}}, {{U, 3, kFlat}}}, {"flat down 3", "flat up 3", "flat click 3"}},
    {"NothingHitNothingSent", {{{D, 0, kEmpty}}, {{M, 0, kNear}}, {{U, 0, kNear}}}, {}},
    {"DragLeavingTheColliderStaysWithTheFirst",
     {{{D, 0, kNear}}, {{M, 0, kFar}}, {{M, 0, kEmpty}}, {{U, 0, kEmpty}}},
     {"near down 0", "near begin 0", "near drag 0", "near drag 0", "near up 0", "near end 0"}},
    {"DraggedBackOntoTheFirstStillNoClickOtherThanItsOwn",
     {{{D, 0, kNear}}, {{M, 0, kFar}}, {{M, 0, kNear}, {U, 0, kNear}}},
     {"near down 0", "near begin 0", "near drag 0", "near drag 0", "near up 0", "near click 0", "near end 0"}},
    {"ReleasedOverAnotherObjectNoClick",
     {{{D, 0, kNear}}, {{U, 0, kFar}}},
     {"near down 0", "near up 0"}},
    {"SmallMovesBelowTheThresholdAreNoDrag",
     {{{D, 0, kNear}}, {{M, 0, kNear + Vector2{6, 0}}}, {{U, 0, kNear + Vector2{6, 0}}}},
     {"near down 0", "near up 0", "near click 0"}},
    {"TwoFingersOnTwoObjectsAtOnce",
     {{{D, 1, kNear}, {D, 2, kFar}},
      {{M, 1, kNear + Vector2{30, 0}}, {M, 2, kFar + Vector2{-30, 0}}},
      {{U, 2, kFar}},
      {{U, 1, kNear}}},
     {"near down 1", "far down 2", "near begin 1", "near drag 1", "far begin 2", "far drag 2", "far up 2",
      "far click 2", "far end 2", "near up 1", "near click 1", "near end 1"}},
    {"FingerReleasedOnTheOtherFingersObject",
     {{{D, 1, kNear}, {D, 2, kFar}}, {{U, 1, kFar}, {U, 2, kNear}}},
     {"near down 1", "far down 2", "near up 1", "far up 2"}},
};

INSTANTIATE_TEST_SUITE_P(Table, PointerRouting, ::testing::ValuesIn(kRouteCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The pressed item and the dragged scroll view are different objects here. When the drag begins
// the item gets an early "up", and no click follows although the pointer is released where it went
// down. A Recorder that handles both press and drag does keep its click, as the table above shows.
TEST_F(PointerScene, DragAwayFromAButtonInAScrollViewCancelsItsPress) {
  GameObject* scroll = GameObject::Create("scroll");
  // The child item inherits z = -5, which puts its box nearer to the camera than the near box at z
  // = 0.
  scroll->GetTransform()->SetPosition({0, 0, -5});
  scroll->AddComponent<ScrollView>();
  GameObject* item = GameObject::Create("item", scroll->GetTransform());
  item->AddComponent<ItemButton>();
  item->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
  auto q = [](T type, Vector2 at) { InputState::Current().Queue({type, 0, at}); };
  // y = 520 is past the panel's top at 500 and 40 / 96 = 0.42 units from the centre, inside the
  // item's half height of 0.5.
  q(D, kCentre + Vector2{0, 40});  // above the panel, on the item (the nearest box)
  Frame();
  // 50 pixels further up, which is over the drag threshold and, at 0.94 units, off the item.
  q(M, kCentre + Vector2{0, 90});
  Frame();
  q(U, kCentre + Vector2{0, 40});
  Frame();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"item down 0", "scroll begin 0", "item up 0", "scroll drag 0",
                                                 "scroll end 0"}));
}

TEST_F(PointerScene, HandlersOnlyOnEnabledComponentsOfActiveObjects) {
  // The near box itself stays, so it still covers the far box: the press is expected to reach
  // neither recorder.
  near_->GetComponent<Recorder>()->SetEnabled(false);
  InputState::Current().QueuePointerDown(0, kNear);
  InputState::Current().QueuePointerUp(0, kNear);
  Frame();
  far_->SetActive(false);  // its collider leaves the scene with it
  InputState::Current().QueuePointerDown(0, kFar);
  InputState::Current().QueuePointerUp(0, kFar);
  Frame();
  std::vector<std::string> pointerEvents;
  for (const std::string& line : Journal())
    if (line.find("mouse") == std::string::npos) pointerEvents.push_back(line);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(pointerEvents.empty()) << pointerEvents.front();
}

// A pressed object destroyed mid-press gets nothing more, and nothing crashes.
TEST_F(PointerScene, PressedObjectDestroyedWhileHeld) {
  InputState::Current().QueuePointerDown(0, kNear);
  Frame();
  // Destruction takes effect after the next frame's input has been handled: that frame still
  // delivers the one mouse-drag in the expected list. The move and release that follow find no
  // pressed object, and the far box under the pointer is not given them either.
  Destroy(near_);
  Frame();
  InputState::Current().QueuePointerMove(0, kFar);
  InputState::Current().QueuePointerUp(0, kFar);
  Frame();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"near/model mouse-down 0", "near down 0", "near/model mouse-drag 0"}));
  EXPECT_EQ(input_->Events().PressedObject(0), nullptr);
}

// A click handler that throws is logged; the object's other handlers still get the click, and the
// press ends, so the next tap is a tap of its own.
class ThrowingClick final : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { throw std::runtime_error("the screen is missing"); }
};

TEST_F(PointerScene, AThrowingHandlerIsLoggedAndThePressStillEnds) {
  // This is added between the fixture's Recorder and the ItemButton below, so there is a working
  // click handler on both sides of the one that throws.
  panel_->AddComponent<ThrowingClick>();
  panel_->AddComponent<ItemButton>();
  for (int tap = 0; tap < 2; ++tap) {
    InputState::Current().QueuePointerDown(0, kCentre);
    InputState::Current().QueuePointerUp(0, kCentre);
    Frame();
    // The press must be over after each tap; an object still held here would spoil the second one.
    EXPECT_EQ(input_->Events().PressedObject(0), nullptr);
  }
  EXPECT_TRUE(Log::Contains("the screen is missing", LogLevel::Exception));
  // Recorder and ItemButton write the same text, so 2 handlers times 2 taps give 4 lines.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "panel click 0"), 4) << "both handlers, both taps";
}

TEST_F(PointerScene, PointerOverObjectsAndInterface) {
  const EventSystem* es = EventSystem::Current();
  ASSERT_EQ(es, &input_->Events());
  struct Over {
    Vector2 at;
    bool any, ui;
  };
  for (Over o : {Over{kCentre, true, true}, Over{kNear, true, false}, Over{kFlat, true, false}, Over{kEmpty, false, false}}) {
    SCOPED_TRACE(o.at.x);
    // A move without a press is enough: pointer 0 is known while it hovers.
    InputState::Current().QueuePointerMove(0, o.at);
    Frame();
    EXPECT_EQ(es->IsPointerOverGameObject(), o.any);
    // The id -1 gives the same answer as the call without an argument.
    EXPECT_EQ(es->IsPointerOverGameObject(-1), o.any);
    EXPECT_EQ(es->IsPointerOverInterface(0), o.ui);
  }
  EXPECT_FALSE(es->IsPointerOverGameObject(5));  // no such finger
  std::vector<RaycastResult> all;
  es->RaycastAll(kCentre, all);
  // The list holds all hits at the point, covered ones included: the interface element first, then
  // the colliders from near to far.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].hit.gameObject, panel_);
  EXPECT_EQ(all[1].hit.gameObject->Name(), "near/model");
  EXPECT_NEAR(all[1].hit.distance, 9.2f, 1e-4);  // from the near plane (0.3 in front of the camera) to z = -0.5
  EXPECT_EQ(all[2].hit.gameObject, far_);
}

// A program whose own system polls the window and begins the input frame before the input system
// runs: the frame is begun once, and its events are still routed.
TEST(InputSystemAlongsideAnother, FrameBegunElsewhereIsRoutedNotBegunAgain) {
  struct OwnWindowEvents final : EngineSystem {
    // This system is added first, so its OnInput runs before the input system's. A second
    // BeginFrame in the same step would clear the down and up marks before they were routed.
    void OnInput() override { InputState::Current().BeginFrame(); }
  };
  Log::SetConsole(false);
  InputState::Current().Reset();
  Journal().clear();
  Engine engine(std::make_unique<ManualClock>());
  engine.AddSystem<OwnWindowEvents>();
  engine.AddSystem<InputSystem>();
  GameObject* box = GameObject::Create("box");
  // The box is large enough to lie under the pointer without the orthographic set-up of
  // PointerScene.
  box->AddComponent<BoxCollider>()->SetSize({100, 100, 1});
  box->AddComponent<Recorder>();
  box->AddComponent<BackKeyWatcher>();
  GameObject::Create("Main Camera")->AddComponent<Camera>()->GetTransform()->SetPosition({0, 0, -10});
  InputState::Current().QueuePointerDown(0, {270, 480});
  InputState::Current().QueuePointerUp(0, {270, 480});
  InputState::Current().QueueKeyTap(KeyCode::Escape);
  engine.Step(1, 0.1);
  // One set of lines shows that the events were routed exactly once; "back" is last because Update
  // follows the input phase.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"box down 0", "box up 0", "box click 0", "box back 0"}));
  InputState::Current().Reset();
}

// --- mouse-over-collider events ----------------------------------------------------------------

struct MouseCase {
  const char* name;
  Frames frames;
  std::vector<std::string> journal;
};

class MouseEvents : public PointerScene, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseEvents, OverFrames) {
  for (const auto& frame : GetParam().frames) {
    for (const Ev& e : frame) InputState::Current().Queue({e.type, e.id, e.at});
    Frame();
  }
  std::vector<std::string> mouse;
  for (const std::string& line : Journal())
    if (line.find("mouse") != std::string::npos) mouse.push_back(line);
  EXPECT_EQ(mouse, GetParam().journal);
}

// The callbacks belong to pointer 0 and to the collider that was pressed. Frames after the press
// send "mouse-drag" while the button is held, moved or not: in the first case frames 2, 3 and 4
// give three drags, and frame 5 gives "mouse-up" without a drag. "mouse-up-as-button" needs the
// release to be over the same collider and comes before "mouse-up". A press taken by the interface
// gives the boxes nothing, even when it is released over one.
const MouseCase kMouseCases[] = {
    {"DownDraggedEveryHeldFrameUp",
     {{{D, 0, kNear}}, {}, {{M, 0, kEmpty}}, {}, {{U, 0, kEmpty}}, {}},
     {"near/model mouse-down 0", "near/model mouse-drag 0", "near/model mouse-drag 0", "near/model mouse-drag 0",
      "near/model mouse-up 0"}},
    {"ReleasedOverItIsAlsoAButtonRelease",
     {{{D, 0, kFar}}, {{U, 0, kFar}}},
     {"far mouse-down 0", "far mouse-up-as-button 0", "far mouse-up 0"}},
    {"PressAndReleaseInOneFrameHasNoDrag",
     {{{D, 0, kNear}, {U, 0, kNear}}, {}},
     {"near/model mouse-down 0", "near/model mouse-up-as-button 0", "near/model mouse-up 0"}},
    {"InterfaceTakesThePress", {{{D, 0, kCentre}}, {}, {{U, 0, kNear}}}, {}},
    {"FingersAreNotTheMouse", {{{D, 1, kNear}}, {}, {{U, 1, kNear}}}, {}},
    {"PressOnNothingDragsNothing", {{{D, 0, kEmpty}}, {{M, 0, kNear}}, {{U, 0, kNear}}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, MouseEvents, ::testing::ValuesIn(kMouseCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- a script played through real frames --------------------------------------------------------

class TempFile {
 public:
  explicit TempFile(const std::string& text) {
    // The process id keeps parallel test processes apart. Within one process the name is the same
    // for every instance, so two must not exist at once.
    path_ = std::filesystem::temp_directory_path() / ("squish-input-" + std::to_string(getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // script is loaded from the path.
    std::ofstream(path_) << text;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Frames end at 0.1, 0.2 and so on, and an event falls due in the first frame that reaches its
// time: 0.25 in frame 3, 0.45 in 5, 0.65 in 7 and 0.85 in 9. The times lie midway between frames,
// so rounding cannot shift an event to a neighbouring one.
TEST_F(PointerScene, ScriptDrivesAPointerOntoAColliderThroughFrames) {
  TempFile script(
      "at 0.25 down 0 318 480   # onto the near box\n"
      "at 0.45 move 0 414 480   # across to the far one\n"
      "at 0.65 up 0 414 480\n"
      "at 0.85 key escape\n");
  PlatformSetupOptions o;
  o.inputScript = script.Path();
  // With polling and audio off, the script is the only source of input and no sound device is
  // needed.
  o.pollWindowEvents = false;
  o.openAudio = false;
  ASSERT_TRUE(SetUpInputAndAudio(*engine_, o));
  // The script hangs on the input system the fixture added, so the set-up used that one.
  ASSERT_NE(input_->Script(), nullptr);
  std::vector<std::string> byFrame;
  for (int i = 1; i <= 10; ++i) {
    // Cleared per frame, so each line left afterwards belongs to frame i and can be labelled with
    // it.
    Journal().clear();
    Frame();
    for (const std::string& line : Journal()) byFrame.push_back(std::to_string(i) + " " + line);
  }
  // There is no "click" in frame 7, because the pointer is released over the far box. In the press
  // frame the mouse line comes first, while held frames and the release put the pointer lines
  // first.
  EXPECT_EQ(byFrame, (std::vector<std::string>{"3 near/model mouse-down 0", "3 near down 0", "4 near/model mouse-drag 0",
                                               "5 near begin 0", "5 near drag 0", "5 near/model mouse-drag 0",
                                               "6 near/model mouse-drag 0", "7 near up 0", "7 near end 0",
                                               "7 near/model mouse-up 0", "9 near back 0"}));
  EXPECT_TRUE(input_->Script()->Finished());
}

TEST_F(PointerScene, BadScriptIsLoggedAndReportedButInputStillRuns) {
  TempFile script("at 0.5 down 0 10 10\nat 0.4 up 0 10 10\n");
  PlatformSetupOptions o;
  o.inputScript = script.Path();
  o.pollWindowEvents = false;
  o.openAudio = false;
  EXPECT_FALSE(SetUpInputAndAudio(*engine_, o));
  EXPECT_TRUE(Log::Contains(script.Path().string() + ":2: time 0.4 is before the previous event's 0.5"));
  // One bad line rejects the whole script: the valid first event is not kept, and the input system
  // stays in place without a script.
  EXPECT_EQ(input_->Script(), nullptr);
  EXPECT_EQ(engine_->GetSystem<InputSystem>(), input_);

  PlatformSetupOptions missing = o;
  missing.inputScript = "/no/such/script.txt";
  EXPECT_FALSE(SetUpInputAndAudio(*engine_, missing));
  EXPECT_TRUE(Log::Contains("/no/such/script.txt"));
}

}  // namespace
}  // namespace engine
