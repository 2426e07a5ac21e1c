/*
 * Opens and closes small test screens through a MenuManager and checks its dialog list, the canvas
 * order, the pop animation, the back key and the menu stack. The fixture makes the manager
 * inactive, so that a test can change its templates first and then call Wake(). After that a
 * screen's static Show() makes a copy from the template of its class, and Hide() runs the pop-out
 * before the copy leaves the list. Animations move only while Step() or Run() passes time, so most
 * checks follow a wait of 0.4 s for opening or 0.3 s for closing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "game/foundation/menu_manager.h"
#include "ui_fixture.h"

// Screen classes of the tests. Each counts the calls the stack makes into it.
template <int N>
class TestScreen : public Dialog<TestScreen<N>> {
 public:
  // The base class depends on N, so its members are not found by an unqualified name and the call
  // has to spell the base out.
  static void Show() { Dialog<TestScreen<N>>::Open(); }
  static void Hide() { Dialog<TestScreen<N>>::Close(); }
  // Counts before it throws, so a failing call is still counted.
  void OnDialogBecameVisible() override {
    ++visible;
    if (failWhenVisible) throw std::runtime_error("the screen failed to show");
  }
  // One counter for each N, shared by all copies of that screen. It outlives a destroyed copy and
  // the test itself, which is why the fixture sets it back to zero.
  inline static int visible = 0;
  // Belongs to a single copy, so it can be set only after the screen has been opened.
  bool failWhenVisible = false;
};
using PlainScreen = TestScreen<0>;
using OtherPlainScreen = TestScreen<1>;
using SpecialScreen = TestScreen<2>;
using OtherSpecialScreen = TestScreen<3>;

// A subclass of a screen class: its template must not serve the base class.
class DerivedPlainScreen : public PlainScreen {};

// No template is ever registered for this class, so opening it must fail.
class LonelyScreen : public Dialog<LonelyScreen> {
 public:
  static void Show() { Open(); }
};

// Counts both directions: a menu is told when it is shown, and also when another menu or a dialog
// covers it.
class TestMenu : public SimpleMenu<TestMenu> {
 public:
  void OnMenuBecameVisible() override { ++visible; }
  void OnMenuBecameInvisible() override { ++invisible; }
  inline static int visible = 0, invisible = 0;
};
class OtherMenu : public SimpleMenu<OtherMenu> {};

namespace foundation_test {
namespace {

// Screen classes inside namespaces: the messages name them without.
namespace shop {
class ShopScreen : public Dialog<ShopScreen> {
 public:
  static void Show() { Open(); }
};
class ShopMenu : public SimpleMenu<ShopMenu> {};
}  // namespace shop

// How a template sets up its screen.
struct ScreenSetup {
  // Without a panel ObjAnim stays unset, and the screen then opens and closes at once with no
  // animation.
  bool withPanel = true;
  // When false, closing only deactivates the object, and the next opening uses the same copy
  // again.
  bool destroyWhenClosed = true;
  // When false, the back key leaves the screen open.
  bool cancelable = true;
  // Marks the kind of dialog that the back key may close; in the cases below plain ones stay open.
  bool special = false;
};

// A full-screen dialog: its own canvas, a dimmed backdrop and a centred panel that pops.
template <class T>
engine::Template ScreenTemplate(const std::string& name, ScreenSetup setup) {
  // The name and the setup are captured by value because the template runs the function later,
  // when a screen is opened, long after the arguments of this call are gone.
  return engine::Template::Make<T>(name, [name, setup](engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>(name, parent);
    root->AddComponent<engine::Canvas>();
    T* screen = root->AddComponent<T>();
    screen->DestroyWhenClosed = setup.destroyWhenClosed;
    screen->Cancelable = setup.cancelable;
    screen->isSpecal = setup.special;
    if (setup.withPanel) {
      engine::Image* panel = engine::UiFactory::CreateImage("Panel", root->GetTransform(), {600, 400}, engine::Color::White());
      // This is the transform that the pop animation scales. The root with its canvas and anything
      // else on it stays at full size.
      screen->ObjAnim = engine::Ref<engine::Transform>(panel->GetTransform());
    }
    return root;
  });
}

template <class T>
engine::Template MenuTemplate(const std::string& name, int ownOrder) {
  return engine::Template::Make<T>(name, [name, ownOrder](engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>(name, parent);
    // The order set here does not last: opening the menu replaces it. A menu made with 5 ends up
    // at 1000000 when it is the first on the stack.
    root->AddComponent<engine::Canvas>()->SetSortingOrder(ownOrder);
    root->AddComponent<T>();
    return root;
  });
}

class DialogTest : public UiFoundationTest {
 protected:
  void SetUp() override {
    UiFoundationTest::SetUp();
    // These counters are static and would carry over from the test that ran before.
    PlainScreen::visible = OtherPlainScreen::visible = SpecialScreen::visible = OtherSpecialScreen::visible = 0;
    TestMenu::visible = TestMenu::invisible = 0;
    engine::GameObject* main = engine::GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    mainCamera_ = main->AddComponent<engine::Camera>();
    // The tag decides which camera a dialog's canvas gets. The main camera is there as a second
    // candidate, so a wrong choice shows.
    engine::GameObject* ui = engine::GameObject::Create("UI Camera");
    ui->SetTag("UICamera");
    uiCamera_ = ui->AddComponent<engine::Camera>();
    managerObject_ = engine::GameObject::Create("Screens");
    // The fields are scene data: set them before the manager wakes.
    managerObject_->SetActive(false);
    manager_ = managerObject_->AddComponent<MenuManager>();
    // The positions matter: SetTemplate() replaces by index, with 0 and 1 for the plain screens
    // and 2 and 3 for the special ones.
    manager_->dialogPrefabs = {
        ScreenTemplate<PlainScreen>("Plain", {}),
        ScreenTemplate<OtherPlainScreen>("OtherPlain", {}),
        ScreenTemplate<SpecialScreen>("Special", {.special = true}),
        ScreenTemplate<OtherSpecialScreen>("OtherSpecial", {.special = true}),
    };
  }
  // Call it once the templates are final. Activating the object wakes the manager, and the step
  // gives it a first frame and completes any destruction asked for before.
  void Wake() {
    managerObject_->SetActive(true);
    Step();
  }
  // The index is not checked, so it has to be one of the four slots filled in SetUp.
  void SetTemplate(size_t i, engine::Template t) { manager_->dialogPrefabs[i] = std::move(t); }

  static engine::Transform* Panel(Dialog<>* d) { return d->ObjAnim.Get(); }
  static engine::Canvas* CanvasOf(Dialog<>* d) { return d->GetComponent<engine::Canvas>(); }
  // Gives the names in list order, the first opened at the front. A destroyed screen that is still
  // listed appears as <dead>, so a stale entry fails the comparison instead of being dereferenced.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const auto& d : manager_->dialogs()) names.push_back(d ? d->GetGameObject()->Name() : "<dead>");
    return names;
  }

  engine::Camera* mainCamera_ = nullptr;
  engine::Camera* uiCamera_ = nullptr;
  engine::GameObject* managerObject_ = nullptr;
  MenuManager* manager_ = nullptr;
};

TEST_F(DialogTest, FirstOpenMakesTheScreenUnderTheManagerWithItsCanvasOrderAndCamera) {
  Wake();
  EXPECT_EQ(MenuManager::Instance(), manager_);
  PlainScreen::Show();
  SpecialScreen::Show();
  PlainScreen* plain = PlainScreen::Instance();
  SpecialScreen* special = SpecialScreen::Instance();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(special, nullptr);
  EXPECT_EQ(plain->GetTransform()->Parent(), managerObject_->GetTransform());
  // The values are exact on purpose: the plain dialog opened first gets 999999 and the special one
  // over it 1000000, so the second is drawn above the first.
  EXPECT_EQ(CanvasOf(plain)->SortingOrder(), 999999);
  EXPECT_EQ(CanvasOf(special)->SortingOrder(), 1000000);
  EXPECT_EQ(CanvasOf(plain)->GetRenderMode(), engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(CanvasOf(plain)->WorldCamera(), uiCamera_);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Plain", "Special"}));
  EXPECT_EQ(PlainScreen::visible, 1);
  // The template adds no CanvasGroup itself, yet an opened screen must have one, fully opaque.
  EXPECT_FLOAT_EQ(plain->GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
  EXPECT_EQ(OtherPlainScreen::Instance(), nullptr);
}

TEST_F(DialogTest, WithoutAUICameraTheCanvasTakesAnyCameraOfTheScene) {
  // Done before the manager wakes. By the time the dialog opens, the main camera is the only one
  // left to fall back on.
  engine::Destroy(uiCamera_->GetGameObject());
  Wake();
  PlainScreen::Show();
  EXPECT_EQ(CanvasOf(PlainScreen::Instance())->WorldCamera(), mainCamera_);
}

// The pop-in runs on unscaled time: a time scale of 0 (a full-screen advertisement) does not hold it.
class DialogPopTest : public DialogTest, public ::testing::WithParamInterface<float> {};

// Follows the scale through its three parts: 0 to 1 in 0.2 s with an overshoot, down to 0.95 by
// 0.3 s, and back to 1 by 0.4 s. The panel must be at zero before the first frame, or it would
// flash at full size.
TEST_P(DialogPopTest, OpenPopsFromZeroThroughOneAndNinetyFiveBackToOneInFourTenths) {
  Wake();
  engine::Time::SetTimeScale(GetParam());
  PlainScreen::Show();
  engine::Transform* panel = Panel(PlainScreen::Instance());
  EXPECT_EQ(panel->LocalScale(), engine::Vector3::Zero());
  // The overshoot lies between frames 1 and 10 and is over again at 0.2 s, so the largest value
  // has to be collected frame by frame.
  float peak = 0.0f;
  for (int frame = 1; frame <= 10; ++frame) {
    Step();
    peak = std::max(peak, ScaleX(panel));
  }
  EXPECT_GT(peak, 1.05f) << "OutBack overshoots on the way up";
  EXPECT_NEAR(ScaleX(panel), 1.0f, 1e-4f);  // 0.2 s
  Run(0.1);
  EXPECT_NEAR(ScaleX(panel), 0.95f, 1e-4f);  // 0.3 s
  Run(0.1);
  EXPECT_EQ(panel->LocalScale(), engine::Vector3::One());  // 0.4 s
  // A tween still active here would go on changing the panel after the animation should have
  // ended.
  EXPECT_FALSE(engine::TweenManager::Instance().ActiveCount() > 0);
}

// The panel swells to 1.05 in 0.1 s and shrinks to 0 by 0.3 s. At 0.28 s the dialog must still be
// listed; the last 0.02 s takes it off the list and destroys it.
TEST_P(DialogPopTest, ClosePopsToOneOhFiveThenZeroInThreeTenthsThenUnlistsAndDestroys) {
  Wake();
  engine::Time::SetTimeScale(GetParam());
  PlainScreen::Show();
  Run(0.4);
  // Held as a Ref so that the destruction can be seen after the pop-out without touching a dead
  // object.
  const engine::Ref<PlainScreen> first(PlainScreen::Instance());
  engine::Transform* panel = Panel(first.Get());
  PlainScreen::Hide();
  Run(0.1);
  EXPECT_NEAR(ScaleX(panel), 1.05f, 1e-4f);
  Run(0.18);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Plain"})) << "listed until the pop-out ends";
  Run(0.02);
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(first) << "destroyed at the end of the frame in which the pop-out ended";
  EXPECT_EQ(PlainScreen::Instance(), nullptr);

  PlainScreen::Show();
  ASSERT_NE(PlainScreen::Instance(), nullptr);
  EXPECT_EQ(Panel(PlainScreen::Instance())->LocalScale(), engine::Vector3::Zero()) << "a fresh copy pops in";
}

// Runs each pop test at normal speed and with scaled time standing still; the timings must be the
// same in both.
INSTANTIATE_TEST_SUITE_P(TimeScales, DialogPopTest, ::testing::Values(1.0f, 0.0f));

// The reused copy was last left shrunk and inactive. Opening it has to activate it, put it back on
// the list and run the pop-in from zero again.
TEST_F(DialogTest, AKeptDialogIsDeactivatedOnCloseAndReusedByTheNextOpen) {
  SetTemplate(0, ScreenTemplate<PlainScreen>("Plain", {.destroyWhenClosed = false}));
  Wake();
  // A second dialog stays open meanwhile, to show that closing the kept one takes only that entry
  // off the list.
  OtherPlainScreen::Show();
  PlainScreen::Show();
  PlainScreen* kept = PlainScreen::Instance();
  Run(0.4);
  PlainScreen::Hide();
  Run(0.3);
  EXPECT_EQ(PlainScreen::Instance(), kept);
  EXPECT_FALSE(kept->GetGameObject()->ActiveSelf());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"OtherPlain"}));

  OtherPlainScreen::Hide();
  Run(0.3);
  PlainScreen::Show();
  EXPECT_EQ(PlainScreen::Instance(), kept);
  EXPECT_TRUE(kept->GetGameObject()->ActiveSelf());
  EXPECT_EQ(Panel(kept)->LocalScale(), engine::Vector3::Zero());
  Run(0.4);
  EXPECT_EQ(Panel(kept)->LocalScale(), engine::Vector3::One());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Plain"}));
}

// Closing a class that has no copy must not fall back on whichever dialog happens to be on top.
TEST_F(DialogTest, CloseOfAScreenThatIsNotOpenDoesNothing) {
  Wake();
  OtherPlainScreen::Show();
  PlainScreen::Hide();
  Run(0.4);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"OtherPlain"}));
  EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error));
}

TEST_F(DialogTest, AScreenWithoutAPanelShowsAndHidesAtOnce) {
  // With nothing to animate, the list changes inside Show() and Hide() themselves, so the checks
  // below need no frame in between.
  SetTemplate(0, ScreenTemplate<PlainScreen>("Plain", {.withPanel = false}));
  Wake();
  PlainScreen::Show();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Plain"}));
  const engine::Ref<PlainScreen> first(PlainScreen::Instance());
  PlainScreen::Hide();
  EXPECT_TRUE(Listed().empty()) << "closed through the stack at once";
  // Opened again in the same frame: the copy on its way out is replaced by a fresh one, and the
  // old copy's destruction leaves the new registration alone.
  PlainScreen::Show();
  const engine::Ref<PlainScreen> second(PlainScreen::Instance());
  EXPECT_NE(second.Get(), first.Get());
  Step();
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(PlainScreen::Instance(), second.Get());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Plain"}));
}

// The search goes by the exact class. A derived screen would also pass as its base, and a looser
// test would open the wrong template.
TEST_F(DialogTest, OpeningWithoutATemplateOfExactlyThatClassRaisesTheMissingPrefabError) {
  // The subclass's template comes first and must not be taken for its base class.
  manager_->dialogPrefabs = {ScreenTemplate<DerivedPlainScreen>("Derived", {})};
  Wake();
  // The expected texts keep template arguments, as in TestScreen<0>, but drop the namespace, so
  // shop::ShopScreen is reported as ShopScreen.
  const std::pair<void (*)(), const char*> cases[] = {
      {PlainScreen::Show, "Prefab not found for type TestScreen<0>"},
      {LonelyScreen::Show, "Prefab not found for type LonelyScreen"},
      {shop::ShopScreen::Show, "Prefab not found for type ShopScreen"},
  };
  for (const auto& [show, message] : cases) {
    try {
      show();
      // Reached only when show() returns normally, which is the failure looked for here.
      ADD_FAILURE() << "no error: " << message;
    } catch (const engine::MissingReferenceException& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
  // A failed opening must leave nothing half done: no list entry, no registered instance and no
  // object under the manager.
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(PlainScreen::Instance(), nullptr);
  EXPECT_EQ(managerObject_->GetTransform()->ChildCount(), 0);
}

// Which screens stay open after the back key, by the order they were opened in.
struct BackKeyCase {
  const char* name;
  std::vector<int> open;  // 0 plain, 1 other plain, 2 special, 3 other special
  bool specialCancelable;
  std::vector<std::string> left;
};
// The test library finds this by the type of its argument and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const BackKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class DialogBackKeyTest : public DialogTest, public ::testing::WithParamInterface<BackKeyCase> {};

// Opens the screens in the order given, presses the back key once and compares what is left. One
// press closes at most one dialog.
TEST_P(DialogBackKeyTest, BackKeyClosesTheLastDialogAboveTheFirst) {
  const BackKeyCase& c = GetParam();
  // Slot 2 is rebuilt for each case, and special has to be given again because the new template
  // replaces the whole setup from SetUp.
  SetTemplate(2, ScreenTemplate<SpecialScreen>("Special", {.cancelable = c.specialCancelable, .special = true}));
  Wake();
  // The order must match the numbers used in BackKeyCase::open, since these serve as indexes here.
  const std::vector<std::function<void()>> show = {PlainScreen::Show, OtherPlainScreen::Show, SpecialScreen::Show,
                                                   OtherSpecialScreen::Show};
  for (int i : c.open) show[static_cast<size_t>(i)]();
  // Lets the pop-ins finish before the key is pressed. The same wait after it is longer than the
  // 0.3 s pop-out, so a closing dialog is off the list by then.
  Run(0.4);
  BackKey();
  Run(0.4);
  EXPECT_EQ(Listed(), c.left);
}

// The first dialog is never closed by the key, even a special one, as PlainOverSpecial shows. In
// LastSpecialWins the order 0, 2, 1, 3 leaves 0, 2 and 1: only the special dialog opened last
// goes, and the earlier one stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogBackKeyTest,
    ::testing::Values(BackKeyCase{"OnePlain", {0}, true, {"Plain"}},
                      BackKeyCase{"TwoPlain", {0, 1}, true, {"Plain", "OtherPlain"}},
                      BackKeyCase{"SpecialOverPlain", {0, 2}, true, {"Plain"}},
                      BackKeyCase{"SpecialNotCancelable", {0, 2}, false, {"Plain", "Special"}},
                      BackKeyCase{"PlainOverSpecial", {2, 0}, true, {"Special", "Plain"}},
                      BackKeyCase{"LastSpecialWins", {0, 2, 1, 3}, true, {"Plain", "Special", "OtherPlain"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DialogTest, ClosingTheTopDialogTellsTheLastListedOneAboveTheFirst) {
  Wake();
  PlainScreen::Show();
  SpecialScreen::Show();
  OtherSpecialScreen::Show();
  Run(0.4);
  // Opening has already raised these counters, so they are cleared to count only the calls that
  // closing causes.
  PlainScreen::visible = SpecialScreen::visible = 0;
  OtherSpecialScreen::Hide();
  Run(0.3);
  EXPECT_EQ(SpecialScreen::visible, 1);
  EXPECT_EQ(PlainScreen::visible, 0);
  // Now only the first dialog is left. It is not told that it is uncovered, so its counter stays
  // at zero.
  SpecialScreen::Hide();
  Run(0.3);
  EXPECT_EQ(PlainScreen::visible, 0) << "nothing lies above the first dialog";
}

TEST_F(DialogTest, AScreenFailingWhileADialogClosesIsLoggedAndTheCloseStands) {
  Wake();
  PlainScreen::Show();
  SpecialScreen::Show();
  OtherSpecialScreen::Show();
  Run(0.4);
  // Set after the opening, so that the throw comes from the notice sent while the dialog above
  // closes.
  SpecialScreen::Instance()->failWhenVisible = true;
  engine::Log::ClearEntries();
  OtherSpecialScreen::Hide();
  // The exception must not escape from this run. It is logged, and the closing dialog still leaves
  // the list and is destroyed.
  Run(0.3);
  EXPECT_TRUE(engine::Log::Contains("the screen failed to show", engine::LogLevel::Exception));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Plain", "Special"}));
  EXPECT_EQ(OtherSpecialScreen::Instance(), nullptr);
}

// Only the menu on top may close. A menu pushed over another deactivates it, and closing the upper
// one activates the lower one again.
TEST_F(DialogTest, MenusStackAboveTheDialogsAndRefuseOutOfOrderCloses) {
  manager_->menuPrefabs = {MenuTemplate<TestMenu>("Menu", 5), MenuTemplate<OtherMenu>("Other", 0)};
  Wake();
  PlainScreen::Show();
  TestMenu::Show();
  EXPECT_TRUE(engine::Log::Contains("OpenMenu: Menu", engine::LogLevel::Info));
  EXPECT_EQ(TestMenu::Instance()->GetComponent<engine::Canvas>()->SortingOrder(), 1000000);
  OtherMenu::Show();
  EXPECT_EQ(OtherMenu::Instance()->GetComponent<engine::Canvas>()->SortingOrder(), 1000001);
  EXPECT_FALSE(TestMenu::Instance()->GetGameObject()->ActiveSelf()) << "hidden under the new menu";
  EXPECT_EQ(TestMenu::invisible, 1);

  // Refused because OtherMenu lies above it. The stack must keep both entries, with nothing closed
  // in its place.
  TestMenu::Hide();
  EXPECT_TRUE(engine::Log::Contains("TestMenu cannot be closed because it is not on top of stack", engine::LogLevel::Error));
  EXPECT_EQ(manager_->menuStack().size(), 2u);

  OtherMenu::Hide();
  EXPECT_TRUE(TestMenu::Instance()->GetGameObject()->ActiveSelf());
  EXPECT_EQ(manager_->menuStack().size(), 1u);
  TestMenu::Hide();
  EXPECT_TRUE(manager_->menuStack().empty());
  // The refusal above is still in the log, and the comparison below expects exactly two errors.
  engine::Log::ClearEntries();
  manager_->CloseMenu(TestMenu::Instance());
  // Added by hand without going through a template, so it was never on the stack. It also shows
  // that the message leaves out the namespace.
  manager_->CloseMenu(engine::GameObject::Create("shop")->AddComponent<shop::ShopMenu>());
  std::vector<std::string> errors;
  // Picks out the error entries alone, so messages of other levels cannot upset the exact
  // comparison.
  for (const auto& e : engine::Log::Entries()) {
    if (e.level == engine::LogLevel::Error) errors.push_back(e.message);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{"TestMenu cannot be closed because menu stack is empty",
                                              "ShopMenu cannot be closed because menu stack is empty"}));
}

TEST_F(DialogTest, TheMainMenuIsMadeUnderTheManagerAndOpenedWhenItWakes) {
  // Has to be set before Wake(), because the manager makes and opens its main menu when it wakes,
  // without any Show().
  manager_->mainMenu = MenuTemplate<TestMenu>("Main", 0);
  Wake();
  ASSERT_NE(TestMenu::Instance(), nullptr);
  EXPECT_EQ(TestMenu::Instance()->GetTransform()->Parent(), managerObject_->GetTransform());
  EXPECT_EQ(manager_->menuStack().size(), 1u);
  EXPECT_EQ(TestMenu::visible, 1);
  EXPECT_TRUE(engine::Log::Contains("OpenMenu: Main", engine::LogLevel::Info));
  // A dialog opened over the menu tells the menu that it is covered.
  PlainScreen::Show();
  EXPECT_EQ(TestMenu::invisible, 1);
}

}  // namespace
}  // namespace foundation_test
