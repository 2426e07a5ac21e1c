/*
 * Builds UI objects and cameras on a test engine, lets frames pass, and checks the scales,
 * positions and texts that come out. Each test starts from one fresh canvas, adds components, sets
 * their fields and only then calls Step or Run, because the components do their work in those
 * frames. A default frame lasts 0.02 s, and the animation checks are worked out from that. The
 * geometry suites keep their cases in tables whose expected values follow from the sizes of
 * screen, canvas and object.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/foundation/audio.h"
#include "game/foundation/bg_game_canvas.h"
#include "game/foundation/button_click.h"
#include "game/foundation/camera_bg.h"
#include "game/foundation/helper_manager.h"
#include "game/foundation/scale_object_with_canvas.h"
#include "game/foundation/text_mesh_loading.h"
#include "ui_fixture.h"

namespace foundation_test {
namespace {

// The base SetUp has to come first, since it prepares the engine that the canvas is created on.
// gtest makes a new fixture object for each test, so canvas_ is not carried over; it is a plain
// pointer that nothing here deletes.
class LayoutTest : public UiFoundationTest {
 protected:
  void SetUp() override {
    UiFoundationTest::SetUp();
    canvas_ = engine::UiFactory::CreateCanvas("Canvas");
  }
  engine::Canvas* canvas_ = nullptr;
};

// ---- button feedback ----

class ButtonClickTest : public LayoutTest {
 protected:
  // A press before the first frame would reach no handler, so that frame belongs to the setup and
  // the tests can press at once.
  void SetUp() override {
    LayoutTest::SetUp();
    button_ = engine::UiFactory::CreateButton("Start", canvas_->GetTransform(), "", {300, 120});
    button_->GetGameObject()->AddComponent<ButtonClick>();
    Step();  // the first frame binds the press handler
  }
  float Scale() const { return button_->GetTransform()->LocalScale().x; }
  engine::Button* button_ = nullptr;
};

// The grow lasts 0.05 s. Frames after the press bring it to 0.02, 0.04 and 0.06 s, where it is
// held at 1.1 without overshooting. The return takes another 0.05 s and is over after three more
// frames. Turning the sound off silences the click but leaves the pulse as it is.
TEST_F(ButtonClickTest, APressPlaysTheClickAndPulsesByATenthOverTwoTwentieths) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    Audio::SetSoundEnabled(sound);
    // Stopping and stepping between the passes keeps the click of the first pass out of the second
    // pass's check for silence.
    Audio::Stop(std::nullopt);
    Step();
    button_->Press();
    Step();
    EXPECT_EQ(Audio::IsSoundPlaying("TouchingButton"), sound);
    Step(2);  // 0.06 s: the grow has ended; the way back starts on the next frame
    EXPECT_FLOAT_EQ(Scale(), 1.1f);
    Step(3);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
  }
}

// Two frames of 0.025 s add up to exactly 0.05 s, which pins the length of the grow. With frames
// of 0.02 s a grow of 0.06 s would look the same.
TEST_F(ButtonClickTest, TheGrowReachesItsTopAfterTheFirstTwentieth) {
  button_->Press();
  // Frames of 0.025 s: the grow ends on the second frame.
  Step(1, 0.025);
  EXPECT_GT(Scale(), 1.0f);
  EXPECT_LT(Scale(), 1.1f);
  Step(1, 0.025);
  EXPECT_NEAR(Scale(), 1.1f, 1e-5f);
}

// A press takes the scale of that moment as its base and returns there, not to 1.0. One frame into
// the first pulse the scale is already above 1.0, so the button stays enlarged by that amount.
TEST_F(ButtonClickTest, ASecondPressDuringAPulseEndsOnTheEnlargedBaseOfTheLastPulse) {
  button_->Press();
  Step();
  const float base = Scale();
  ASSERT_GT(base, 1.0f);
  button_->Press();
  // Three times the 0.1 s of a full pulse, so nothing is still moving when the scale is read.
  Run(0.3);
  EXPECT_NEAR(Scale(), base, 1e-5f);
}

// The quiet pulse: the same grow and return, and no sound of its own (the button's handler clicks).
TEST_F(LayoutTest, AQuietPulseGrowsAndReturnsWithoutASound) {
  engine::Button* button = engine::UiFactory::CreateButton("Freeze", canvas_->GetTransform(), "", {120, 120});
  button->GetGameObject()->AddComponent<ButtonPulse>();
  Step();
  Audio::SetSoundEnabled(true);
  button->Press();
  Step();
  EXPECT_FALSE(Audio::IsSoundPlaying("TouchingButton"));
  Step(2);
  EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1.1f);
  Step(3);
  EXPECT_FLOAT_EQ(button->GetTransform()->LocalScale().x, 1.0f);
}

// ---- camera fitting ----

struct CameraCase {
  int w, h;
  float scale;  // of the background object
  float z;
};
// gtest finds PrintTo through the namespace of its argument, so it has to stay beside CameraCase.
// A failure then names the screen and scale instead of dumping bytes.
void PrintTo(const CameraCase& c, std::ostream* os) {
  *os << c.w << "x" << c.h << " scale " << c.scale;
}

// LayoutTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CameraBgTest : public LayoutTest, public ::testing::WithParamInterface<CameraCase> {};

// The mesh is 20 x 10 x 1, with half extents 10, 5 and 0.5. At 1080 x 1920 the aspect is 0.5625:
// the width needs 10 / (0.5625 × 0.577) = 30.79, the height 5 / 0.577 = 8.66. The larger distance
// wins, and z = 0.5 - 30.79 = -30.29. At scale 2 the width needs 61.58, while the 0.5 stays
// because z is not scaled.
TEST_P(CameraBgTest, TheCameraMovesBackUntilTheBackgroundFits) {
  const CameraCase& c = GetParam();
  engine::Screen::SetSize(c.w, c.h);
  engine::GameObject* bg = engine::GameObject::Create("Background");
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetBounds(engine::Bounds({0, 0, 0}, {20, 10, 1}));
  bg->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  bg->AddComponent<engine::MeshRenderer>();
  // The background's x and y differ from the camera's, so the checks below would notice a fit that
  // also centred the camera.
  bg->GetTransform()->SetPosition({3, 2, 0});
  bg->GetTransform()->SetLocalScale({c.scale, c.scale, 1});
  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  engine::Camera* cam = camObject->AddComponent<engine::Camera>();
  cam->SetFieldOfView(60);
  cam->GetTransform()->SetPosition({1, 4, -10});
  CameraBg* fit = engine::GameObject::Create("Fit")->AddComponent<CameraBg>();
  fit->background = engine::Ref<engine::GameObject>(bg);
  Step();
  const engine::Vector3 p = cam->GetTransform()->Position();
  EXPECT_NEAR(p.z, c.z, 0.01f);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.y, 4.0f);
  EXPECT_EQ(fit->camera.Get(), cam) << "the main camera when none is set";
}

// z = 0.5 - max(ey / tan 30°, ex / (aspect × tan 30°)).
INSTANTIATE_TEST_SUITE_P(Screens, CameraBgTest,
                         ::testing::Values(CameraCase{1080, 1920, 1, -30.29f},   // the width decides
                                           CameraCase{1920, 1080, 1, -9.24f},    // landscape: still the width
                                           CameraCase{3840, 1080, 1, -8.16f},    // very wide: the height
                                           CameraCase{1080, 1920, 2, -61.08f}));  // world bounds, scaled

// Without a renderer there are no bounds to fit, so the camera keeps its place and a warning tells
// why.
TEST_F(LayoutTest, CameraBgWithoutABackgroundRendererLeavesTheCamera) {
  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  engine::Camera* cam = camObject->AddComponent<engine::Camera>();
  cam->GetTransform()->SetPosition({0, 0, -5});
  CameraBg* fit = engine::GameObject::Create("Fit")->AddComponent<CameraBg>();
  fit->background = engine::Ref<engine::GameObject>(engine::GameObject::Create("Empty"));
  Step();
  EXPECT_EQ(cam->GetTransform()->Position().z, -5.0f);
  EXPECT_TRUE(engine::Log::Contains("CameraBg", engine::LogLevel::Warning));
}

// ---- canvas-relative scaling ----

struct CanvasScaleCase {
  const char* name;
  int screenW, screenH;  // the canvas is the 1080 x 1920 reference expanded to the screen's shape
  engine::Vector2 rect;
  int kind;  // 0 BgGameCanvas cover, 1 BgGameCanvas fit, 2 ScaleObjectWithCanvas
  // Read for kind 2 only. With isWidh false the height ratio decides alone; with both true the
  // width ratio does.
  bool isWidh = true, isFlowWidh = false;
  // Added to the rect's width before the ratio is taken: 1000 + 80 on a canvas 1080 wide gives 1.
  float xAdd = 0;
  // Comes last and has no default, so each row must spell out the fields before it.
  float expected;  // uniform scale; the preset scale is 0.7
};
void PrintTo(const CanvasScaleCase& c, std::ostream* os) {
  *os << c.name;
}

class CanvasScaleTest : public LayoutTest, public ::testing::WithParamInterface<CanvasScaleCase> {};

// A ratio is canvas size over rect size. For a 1080 x 2400 rect on a 1080 x 1920 canvas the ratios
// are 1 and 0.8: cover takes the larger, fit the smaller. Fit leaves the preset scale alone when
// the rect already fits, as 720 x 1280 does with ratios of 1.5.
TEST_P(CanvasScaleTest, TheRectScalesByTheCanvasRatios) {
  const CanvasScaleCase& c = GetParam();
  engine::Screen::SetSize(c.screenW, c.screenH);
  engine::RectTransform* rt = engine::UiFactory::CreateRect("Bg", canvas_->GetTransform(), c.rect);
  // No row gets 0.7 from a ratio, so 0.7 means the scale was left alone. The other results show
  // that the ratio replaces the preset and is not multiplied with it.
  rt->SetLocalScale({0.7f, 0.7f, 0.7f});
  engine::GameObject* go = rt->GetGameObject();
  if (c.kind == 2) {
    auto* s = go->AddComponent<ScaleObjectWithCanvas>();
    s->canvas = engine::Ref<engine::Canvas>(canvas_);
    s->isWidh = c.isWidh;
    s->isFlowWidh = c.isFlowWidh;
    s->xAdd = c.xAdd;
  } else {
    auto* b = go->AddComponent<BgGameCanvas>();
    b->_canvas = engine::Ref<engine::Canvas>(canvas_);
    b->IsUseMaxSize = c.kind == 0;
  }
  Step();
  const engine::Vector3 s = rt->LocalScale();
  EXPECT_NEAR(s.x, c.expected, 1e-4f);
  EXPECT_EQ(s.x, s.y);
  EXPECT_EQ(s.x, s.z);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScaleTest,
    ::testing::Values(
        CanvasScaleCase{"CoverTallRect", 540, 960, {1080, 2400}, 0, true, false, 0, 1.0f},
        CanvasScaleCase{"FitTallRect", 540, 960, {1080, 2400}, 1, true, false, 0, 0.8f},
        CanvasScaleCase{"FitSmallRectKeepsScale", 540, 960, {720, 1280}, 1, true, false, 0, 0.7f},
        CanvasScaleCase{"CoverOnTallPhone", 1080, 2340, {1080, 1920}, 0, true, false, 0, 2340.0f / 1920.0f},
        CanvasScaleCase{"FitOnTallPhoneKeepsScale", 1080, 2340, {1080, 1920}, 1, true, false, 0, 0.7f},
        CanvasScaleCase{"CoverOnLandscape", 1920, 1080, {1080, 1920}, 0, true, false, 0, (1920.0f * 1920.0f / 1080.0f) / 1080.0f},
        CanvasScaleCase{"WidthAndHeight", 540, 960, {2160, 1920}, 2, true, false, 0, 0.5f},
        CanvasScaleCase{"WidthAlone", 540, 960, {2160, 1920}, 2, true, true, 0, 0.5f},
        CanvasScaleCase{"HeightAlone", 540, 960, {2160, 1920}, 2, false, false, 0, 1.0f},
        CanvasScaleCase{"XAddWidensTheRect", 540, 960, {1000, 960}, 2, true, false, 80, 1.0f},
        CanvasScaleCase{"XAddWidthAlone", 540, 960, {460, 960}, 2, true, true, 80, 2.0f},
        CanvasScaleCase{"HeightOnLandscape", 1920, 1080, {1080, 960}, 2, false, false, 0, 2.0f}),
    [](const auto& p) { return std::string(p.param.name); });

// The canvas scale is the smaller of width / 1080 and height / 1920, so neither side drops below
// the reference. A 1920 x 1080 screen gives 1.78 and 0.5625, and dividing by 0.5625 makes a canvas
// of 3413.33 x 1920.
TEST_F(LayoutTest, CanvasSizeFollowsTheScreenShape) {
  struct Case {
    int w, h;
    engine::Vector2 size;
  };
  for (const Case& c : {Case{540, 960, {1080, 1920}}, Case{1080, 2340, {1080, 2340}}, Case{1920, 1080, {1920.0f * 1920.0f / 1080.0f, 1920}}}) {
    engine::Screen::SetSize(c.w, c.h);
    Step();
    const engine::Vector2 size = HelperManager::GetSizeOfCanvas(canvas_);
    EXPECT_NEAR(size.x, c.size.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(size.y, c.size.y, 0.01f) << c.w << "x" << c.h;
  }
}

// Canvas points count from the canvas centre. An orthographic size of 5 is half the view's height,
// so 2.5 is a quarter of 10 units, and a quarter of 1920 is 480.
TEST_F(LayoutTest, WorldPointsConvertToCanvasPointsThroughTheMainCamera) {
  engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  engine::Camera* cam = camObject->AddComponent<engine::Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5);
  cam->GetTransform()->SetPosition({0, 0, -10});
  Step();
  const engine::Vector2 centre = HelperManager::ConvertWorldToCanvasPoint(canvas_, {0, 0, 0});
  EXPECT_NEAR(centre.x, 0.0f, 0.01f);
  EXPECT_NEAR(centre.y, 0.0f, 0.01f);
  // A quarter of the view's height above the centre is a quarter of the canvas's height.
  const engine::Vector2 up = HelperManager::ConvertWorldToCanvasPoint(canvas_, {0, 2.5f, 0});
  EXPECT_NEAR(up.x, 0.0f, 0.01f);
  EXPECT_NEAR(up.y, 480.0f, 0.01f);
}

// ---- scroll into view ----

struct ScrollCase {
  bool horizontal, immediately, contentActive;
  engine::Vector2 target;
};
void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << (c.horizontal ? "horizontal" : "vertical") << (c.immediately ? " at once" : "") << (c.contentActive ? "" : " inactive");
}

class BringIntoViewTest : public LayoutTest, public ::testing::WithParamInterface<ScrollCase> {};

// The target on the moving axis is the negated sum of the viewport's and the child's local
// positions: -(10 + 300) = -310 across, -(-20 - 400) = 420 upwards. The content's start of 5, 7
// does not enter that sum; it only survives on the axis that is not scrolled.
TEST_P(BringIntoViewTest, TheContentReachesTheSameTargetAnimatedOrAtOnce) {
  const ScrollCase& c = GetParam();
  engine::RectTransform* viewport = engine::UiFactory::CreateRect("Viewport", canvas_->GetTransform(), {800, 600});
  viewport->SetLocalPosition({10, -20, 0});
  engine::RectTransform* content = engine::UiFactory::CreateRect("Content", viewport, {3000, 3000});
  content->SetLocalPosition({5, 7, 0});
  engine::RectTransform* child = engine::UiFactory::CreateRect("Item", content, {100, 100});
  child->SetLocalPosition({300, -400, 0});
  content->GetGameObject()->SetActive(c.contentActive);
  HelperManager::BringChildIntoView(child, content, viewport, nullptr, c.horizontal, c.immediately);
  // Inactive content is placed within the call even when an animation was asked for, so no frame
  // is needed before the check.
  if (c.immediately || !c.contentActive) {
    EXPECT_EQ(content->LocalPosition(), (engine::Vector3{c.target.x, c.target.y, 0}));
  } else {
    EXPECT_EQ(content->LocalPosition(), (engine::Vector3{5, 7, 0})) << "animated from where it is";
    // After 0.2 s the move is still under way and after 0.5 s it is over. The exact comparison at
    // the end requires it to land on the target itself.
    Run(0.2);
    EXPECT_NE(content->LocalPosition(), (engine::Vector3{c.target.x, c.target.y, 0}));
    Run(0.3);
  }
  EXPECT_EQ(content->LocalPosition(), (engine::Vector3{c.target.x, c.target.y, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BringIntoViewTest,
                         ::testing::Values(ScrollCase{true, false, true, {-310, 7}},
                                           ScrollCase{true, true, true, {-310, 7}},
                                           ScrollCase{true, false, false, {-310, 7}},
                                           ScrollCase{false, false, true, {5, 420}},
                                           ScrollCase{false, true, true, {5, 420}},
                                           ScrollCase{false, false, false, {5, 420}}));

// Twelve rows 200 high exceed the view of 1000, and the last row lies at the end of the range,
// where an overshoot would show. The limits are checked in each frame because a wrong value
// halfway would be gone by the end.
TEST_F(LayoutTest, BringIntoViewKeepsTheScrollPositionsWithinRange) {
  engine::ScrollRect* scroll = engine::UiFactory::CreateScrollList("List", canvas_->GetTransform(), {800, 1000});
  for (int i = 0; i < 12; ++i) engine::UiFactory::CreateRect("Row" + std::to_string(i), scroll->Content(), {700, 200});
  Step();
  engine::RectTransform* last = dynamic_cast<engine::RectTransform*>(scroll->Content()->GetChild(11));
  HelperManager::BringChildIntoView(last, scroll->Content(), scroll->Viewport(), scroll, false, false, 0.2f);
  for (int i = 0; i < 15; ++i) {
    Step();
    EXPECT_GE(scroll->VerticalNormalizedPosition(), 0.0f);
    EXPECT_LE(scroll->VerticalNormalizedPosition(), 1.0f);
  }
}

// ---- loading text ----

TEST_F(LayoutTest, LoadingTextCyclesFreezesWithTheTimeScaleAndStopsForGood) {
  engine::Text* text = engine::UiFactory::CreateText("Label", canvas_->GetTransform(), "", 48, {400, 80});
  TextMeshLoading* loading = text->GetGameObject()->AddComponent<TextMeshLoading>();
  loading->_text = engine::Ref<engine::Text>(text);
  Step();
  EXPECT_EQ(text->GetText(), "Loading");
  std::vector<std::string> seen{text->GetText()};
  std::vector<int> frames{0};
  // Five changes of at most 15 frames take 75 frames, so 80 are enough. The limit also ends the
  // loop if the label stops changing.
  for (int frame = 1; frame <= 80 && seen.size() < 6; ++frame) {
    Step();
    if (text->GetText() != seen.back()) {
      seen.push_back(text->GetText());
      frames.push_back(frame);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading."}));
  // A wait of 0.25 s is over on the 13th frame, at 0.26 s, and one more frame makes 0.28 s. The
  // bounds of 0.27 and 0.31 s admit 14 or 15 frames; 1e-9 absorbs rounding.
  for (size_t i = 1; i < frames.size(); ++i) {
    const double gap = (frames[i] - frames[i - 1]) * 0.02;
    EXPECT_GE(gap, 0.25 + 0.02 - 1e-9) << "a quarter second and a frame";
    EXPECT_LE(gap, 0.25 + 0.06 + 1e-9);
  }

  // Frames go on at time scale 0, but the wait counts scaled time and never ends. At normal speed
  // 2 s would bring about seven changes.
  engine::Time::SetTimeScale(0.0f);
  const std::string frozen = text->GetText();
  Run(2.0);
  EXPECT_EQ(text->GetText(), frozen);
  engine::Time::SetTimeScale(1.0f);

  // No frame runs between restoring the time scale and this toggle, so the label still holds the
  // frozen text that the last check compares with.
  text->GetGameObject()->SetActive(false);
  text->GetGameObject()->SetActive(true);
  Run(2.0);
  EXPECT_EQ(text->GetText(), frozen) << "deactivating stopped the routine and nothing starts it again";
}

}  // namespace
}  // namespace foundation_test
