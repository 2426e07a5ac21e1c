/*
 * Builds the splash screen and registers its scene. CreateSplash stacks a background, a plain
 * picture and two hidden question popups under one root, then hands them to a SplashHandle, which
 * runs them. Each popup is made the same way: PopupFrame gives a dimmed layer with a card, the
 * widgets are placed on the card, and the popup's component goes on the layer and receives
 * pointers to the widgets it drives. Nothing here reacts to a press itself; the code only lays out
 * and wires.
 */
#include "content/startup/splash_scene.h"

#include <string>

#include "content/screens/celebration_art.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screens_content.h"
#include "engine/ui/ui.h"
#include "game/foundation/sc_static.h"

namespace content::startup {

using content::screens::Bubbles;
using content::screens::Card;
using content::screens::Disc;
using content::screens::Icon;
using content::screens::Label;
using content::screens::Layer;
using content::screens::Place;
using content::screens::Shade;
using engine::Color;
using engine::UiFactory;
using engine::UiPalette;
using engine::Vector2;
namespace glyph = content::screens::glyph;

namespace {

// Used both as the point of the parent to hang from and as the item's own pivot. With kTop for
// both, an offset of {0, -300} puts the item's top edge 300 below the parent's.
const Vector2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kCentre{0.5f, 0.5f}, kLeft{0.0f, 0.5f}, kRight{1.0f, 0.5f};
constexpr char32_t kMinus = 0xf068, kPlus = 0xf067;
// The popups' cards sit above the middle, clear of the splash advertisement at the bottom.
constexpr float kCardLift = 150;

// Soft pastel bubbles behind everything, as on the other screens.
constexpr content::screens::Bubble kBubbles[] = {
    {{140, 1620}, 200, UiPalette::Mint}, {{1000, 1040}, 240, UiPalette::Lavender}, {{60, 860}, 150, UiPalette::Peach},
    {{1020, 560}, 190, UiPalette::Lemon}, {{220, 240}, 130, UiPalette::Sky},        {{900, 130}, 150, UiPalette::Pink}};

// The picture of a launch with no open question: the mascot and the game's name.
engine::CanvasGroup* PlainSplash(engine::Transform* parent) {
  // The whole picture hangs under one canvas group, which is what the caller gets, so it can be
  // faded as a single thing.
  engine::RectTransform* layer = Layer("Plain Splash", parent);
  auto* group = engine::CanvasGroup::GetOrAdd(layer->GetGameObject());
  // The picture is only to look at; with this off, no part of it can catch a press.
  group->SetBlocksRaycasts(false);
  engine::Text* title = Label("Title", layer, "Squish", 240, {1000, 300}, UiPalette::Berry);
  Place(title, kTop, kTop, {0, -300});
  // Made before the mascot so that it lies behind it. Both share a centre, and 760 against 660
  // leaves a rim of 50 all round.
  engine::Image* glow = Disc("Mascot Glow", layer, 760, Color(1, 1, 1, 0.4f));
  glow->SetRaycastTarget(false);
  Place(glow, kCentre, kCentre, {0, 40});
  engine::Image* mascot =
      UiFactory::CreateImage("Mascot", layer, {660, 660}, Color::White(), content::screens::MascotSprite());
  mascot->SetRaycastTarget(false);
  Place(mascot, kCentre, kCentre, {0, 40});
  engine::Text* line = Label("Tagline", layer, "your slime is waking up", 62, {1000, 100}, Shade(UiPalette::Ink, 0.15f));
  Place(line, kBottom, kBottom, {0, 380});
  return group;
}

// A popup's frame: a full-screen layer (inactive, transparent until shown) that dims the splash and
// holds a card; returns the card.
engine::Image* PopupFrame(const std::string& name, engine::Transform* parent, Vector2 cardSize,
                          engine::GameObject*& root) {
  // The caller gets two things: the card to put widgets on, and through `root` the layer, which
  // carries the popup's component and is what gets switched on and off.
  engine::RectTransform* layer = Layer(name, parent);
  root = layer->GetGameObject();
  root->SetActive(false);  // hidden until the splash shows it
  // Activating the layer is not enough to see it: the alpha has to be raised too, which lets the
  // popup fade in.
  engine::CanvasGroup::GetOrAdd(root)->SetAlpha(0);
  // Created before the card, so it darkens the splash but not the card. The empty size does not
  // matter, as the stretch below fills the layer.
  engine::Image* dim = UiFactory::CreateImage("Dim", layer, {}, Color(0.36f, 0.22f, 0.46f, 0.28f));
  UiFactory::Stretch(dim->GetRectTransform());
  dim->SetRaycastTarget(true);  // the popup takes every press while it is up
  engine::Image* card = Card("Card", layer, cardSize);
  // On the 1920 high reference the centre moves from 960 to 1110, so the 1500 high mode card spans
  // 360 to 1860 and the 900 high age card 660 to 1560.
  Place(card, kCentre, kCentre, {0, kCardLift});
  return card;
}

// One choice of the mode question: a candy row with its badge and words, and a check mark that
// shows when it is the chosen one.
ItemSelectSplash* ModeItem(engine::Transform* parent, const char* name, const char* title, const char* line,
                           char32_t code, Color color) {
  // The button's own caption is left empty because the row brings its own title and line.
  engine::Button* row = UiFactory::CreateButton(name, parent, "", {820, 176}, color);
  content::screens::Pulse(row);
  engine::Transform* t = row->GetTransform();
  engine::Image* badge = Disc("Badge", t, 128, Color(1, 1, 1, 0.3f));
  badge->SetRaycastTarget(false);
  // Centred 110 from the left, the 128 wide badge covers 46 to 174; the words start at 200, clear
  // of it.
  Place(badge, kLeft, kCentre, {110, 4});
  Place(Icon("Icon", t, code, 64, Color::White()), kLeft, kCentre, {110, 8});
  Place(Label("Title", t, title, 62, {520, 80}, Color::White(), engine::TextAnchor::MiddleLeft), kLeft, {0, 0.5f},
        {200, 28});
  Place(Label("Line", t, line, 38, {520, 56}, Shade(color, 0.78f), engine::TextAnchor::MiddleLeft), kLeft,
        {0, 0.5f}, {200, -36});

  // The ring and the check share this parent, so switching one object shows or hides the whole
  // mark.
  engine::RectTransform* mark = UiFactory::CreateRect("Selected", t, {112, 112});
  Place(mark, kRight, kCentre, {-100, 4});
  engine::Image* ring = Disc("Ring", mark, 112, Color::White());
  ring->SetRaycastTarget(false);
  Place(Icon("Check", mark, glyph::Check, 60, Shade(color, -0.25f)), kCentre, kCentre, {0, 2});

  auto* item = row->GetGameObject()->AddComponent<ItemSelectSplash>();
  item->m_button = row;
  item->selectObject = mark->GetGameObject();
  return item;
}

// The popup's component must be added before the countdown label is made, because the label's
// first text is worked out from the component's idle time.
SplashMode* ModeQuestion(engine::Transform* parent) {
  engine::GameObject* root = nullptr;
  engine::Image* card = PopupFrame("Mode Question", parent, {940, 1500}, root);
  engine::Transform* t = card->GetTransform();
  Place(Label("Title", t, "What shall we play?", 80, {860, 110}, UiPalette::Berry), kTop, kTop, {0, -80});
  Place(Label("Subtitle", t, "Pick one to start. Try them all later!", 42, {860, 70},
              Shade(UiPalette::Ink, 0.1f)),
        kTop, kTop, {0, -190});

  // Four rows of 176 with three gaps of 18 take 758 of the 900, so a fifth row (952) would not fit
  // without a taller list. The list ends 1190 below the card's top and the countdown begins at
  // 1204.
  engine::RectTransform* list = UiFactory::CreateRect("Items", t, {860, 900});
  Place(list, kTop, kTop, {0, -290});
  auto* column = list->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->SetSpacing(18);
  column->SetChildAlignment(engine::TextAnchor::UpperCenter);

  auto* mode = root->AddComponent<SplashMode>();
  mode->saveKey = SplashPopupType::SelectMode;
  // A braced list is evaluated from left to right, so the rows are created, and therefore stacked
  // by the column, in the same order as they stand in itemList. Reordering the entries changes
  // both together.
  mode->itemList = {
      ModeItem(list, "Free Play", "Free play", "Squish it and dress it up", glyph::Magic, UiPalette::Rose),
      ModeItem(list, "Step By Step", "Step by step", "Make a slime in three steps", glyph::Check, UiPalette::Berry),
      ModeItem(list, "Take Care", "Take care", "Wash it and keep it happy", glyph::Heart, Color(0.30f, 0.72f, 0.62f, 1)),
      ModeItem(list, "Just Squish", "Just squish", "Press, poke and stretch", glyph::Hand, Color(0.36f, 0.62f, 0.95f, 1)),
  };

  // The component's own formatter and starting time give the first text, so the label agrees with
  // the countdown before it has ticked.
  engine::Text* countdown = Label("Countdown", t, SplashMode::SkipTitleText(mode->maxTimeIdle), 40, {860, 60},
                                  Shade(UiPalette::Ink, 0.3f));
  Place(countdown, kBottom, kBottom, {0, 236});
  mode->skipTitle = countdown;

  engine::Button* go = content::screens::PillButton("Go On", t, "Let's go", glyph::Play, {520, 140}, UiPalette::Rose);
  Place(go, kBottom, kBottom, {0, 50});
  mode->closeBtn = go;
  return mode;
}

SplashAge* AgeQuestion(engine::Transform* parent) {
  engine::GameObject* root = nullptr;
  engine::Image* card = PopupFrame("Age Question", parent, {900, 900}, root);
  engine::Transform* t = card->GetTransform();
  Place(Icon("Cake", t, glyph::Gift, 96, UiPalette::Gold), kTop, kTop, {0, -70});
  Place(Label("Title", t, "How old are you?", 80, {820, 110}, UiPalette::Berry), kTop, kTop, {0, -190});
  Place(Label("Subtitle", t, "So the fun fits you just right", 42, {820, 70}, Shade(UiPalette::Ink, 0.1f)), kTop,
        kTop, {0, -295});

  // The 160 wide buttons sit at the ends of the 760 and the 320 wide plate in the middle, which
  // leaves (760 - 320) / 2 - 160 = 60 between the plate and each button.
  engine::RectTransform* row = UiFactory::CreateRect("Age Row", t, {760, 200});
  Place(row, kCentre, kCentre, {0, -30});
  engine::Button* minus = content::screens::IconButton("Minus", row, kMinus, 160, UiPalette::Sky);
  Place(minus, kLeft, kLeft, {0, 0});
  engine::Button* plus = content::screens::IconButton("Plus", row, kPlus, 160, UiPalette::Rose);
  Place(plus, kRight, kRight, {0, 0});
  engine::Image* plate = content::screens::Pill("Age Plate", row, {320, 180}, Color(1, 1, 1, 1));
  plate->SetRaycastTarget(false);
  Place(plate, kCentre, kCentre, {0, 0});
  // Starts with the component's text for no age, so the player sees that nothing has been chosen
  // yet.
  engine::Text* age = Label("Age", plate->GetTransform(), SplashAge::kNoAgeText, 110, {300, 170}, UiPalette::Ink);
  Place(age, kCentre, kCentre, {0, 4});

  // The row ends 130 below the card's centre and the hint covers 155 to 215; the submit button
  // starts at 250, so the three do not touch.
  Place(Label("Hint", t, "Tap the buttons to set your age", 38, {820, 60}, Shade(UiPalette::Ink, 0.35f)), kCentre,
        kCentre, {0, -185});

  engine::Button* submit = content::screens::PillButton("Submit", t, "That's me", glyph::Check, {520, 140},
                                                        Color(0.30f, 0.72f, 0.62f, 1));
  Place(submit, kBottom, kBottom, {0, 60});

  auto* popup = root->AddComponent<SplashAge>();
  // The two popups carry different keys; a further popup needs one of its own to be told apart
  // from them.
  popup->saveKey = SplashPopupType::SelectAge;
  popup->previousBtn = minus;
  popup->nextBtn = plus;
  popup->submitBtn = submit;
  popup->ageTxt = age;
  return popup;
}

}  // namespace

// Later children are drawn over earlier ones, so the order of the calls is the stacking order:
// background, bubbles, plain picture, then the popups on top.
SplashHandle* CreateSplash(engine::Transform* parent) {
  engine::GameObject* root = content::screens::ScreenRoot("Splash", parent);
  engine::Transform* t = root->GetTransform();
  UiFactory::CreateBackground(t);
  Bubbles(t, kBubbles);
  engine::CanvasGroup* plain = PlainSplash(t);
  SplashMode* mode = ModeQuestion(t);
  SplashAge* age = AgeQuestion(t);

  // Added last, when the picture and both popups exist, so all its references can be set at once.
  auto* handle = root->AddComponent<SplashHandle>();
  handle->loadSceneName = ScStatic::HOMESCENE;
  // The handle gets the mode question before the age question; the popups stay inactive until it
  // shows them.
  handle->splashPopupBases = {mode, age};
  handle->emptyCanvas = plain;
  return handle;
}

void RegisterSplashScene() {
  // Registering stores the builder only. Each load of the scene runs it and makes a new camera and
  // a new splash, with no parent for its root.
  engine::SceneManager::RegisterScene(ScStatic::SPLASH_SCENE, [](engine::Scene&) {
    content::screens::CreateUICamera(true);
    CreateSplash();
  });
}

}  // namespace content::startup
