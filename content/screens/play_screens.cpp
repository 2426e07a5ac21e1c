// The three play screens: free play, guided steps and take care, their shop panels, and the
// celebration of a passed step.
#include <string>

#include "content/screens/celebration_art.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screens_content.h"
#include "content/slime/shop_content.h"
#include "engine/render/texture.h"
#include "game/foundation/ui_anim_base.h"
#include "game/play/shops.h"
#include "game/screens/capture_screen_shot.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_game_play_mode_step.h"
#include "game/screens/ui_game_play_take_care.h"

namespace content::screens {

using engine::Color;
using engine::UiFactory;
using engine::UiPalette;
using engine::Vector2;

namespace {

const Vector2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kCentre{0.5f, 0.5f};
const Vector2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f};
constexpr float kButton = 150.0f;
// Deeper pastels where white writing sits on them.
constexpr Color kMintDeep{0.30f, 0.74f, 0.60f, 1};
constexpr Color kSkyDeep{0.38f, 0.64f, 0.96f, 1};
constexpr Color kGoldDeep{0.96f, 0.62f, 0.18f, 1};  // the round buttons of the top row
constexpr float kGap = 24.0f;
// The shop panels' size, and how far below their resting place they start and end their slides.
// The bottom area of a play screen: the shop panels (resting content::slime::kShopBottom above its
// bottom edge, 300 high) and a row of buttons over them.
constexpr float kBottomHeight = 560.0f;
// Height of the button row's centre above the bottom edge: 300 for the panel, then 110 more, so a
// row 150 high (75 each way) clears the resting panel by 35.
const float kRowY = content::slime::kShopBottom + 300 + 110;

// The top row's button `index` from the left (negative: from the right, -1 the rightmost). Their
// handlers (freeze, refresh, settings, camera) play the click themselves.
engine::Button* TopButton(engine::Transform* parent, const char* name, char32_t code, Color color, int index) {
  engine::Button* button = IconButton(name, parent, code, kButton, color, Click::ByHandler);
  // Distance from one button to the next. It comes to 150 + 24 - 20 = 154 plus two art margins.
  const float step = kButton + engine::UiArt::ButtonMargin() * 2 + kGap - 20;
  if (index >= 0) {
    // Index 0 starts at 48 less the art margin, so the margin around the button's art doesn't push
    // it further in; index 1 lies one step to the right.
    Place(button, kTopLeft, kTopLeft, {kMargin - engine::UiArt::ButtonMargin() + index * step, -kMargin});
  } else {
    // Counting from the right needs index + 1: -1 gives no shift and stays at the right margin, -2
    // gives one step to the left.
    Place(button, kTopRight, kTopRight, {-kMargin + engine::UiArt::ButtonMargin() + (index + 1) * step, -kMargin});
  }
  return button;
}

// The top row every play screen shares: freeze and refresh on the left, settings on the right.
template <class Screen>
void TopRow(Screen& screen, engine::Transform* t) {
  // The screens need no common base for this: the template compiles for any type with these three
  // button fields. Slots 0, 1 and -1 are taken here, so a screen that adds its own button must
  // pick another index, as free play does with -2.
  screen.btnFreenze = TopButton(t, "Freeze", glyph::Snowflake, UiPalette::Sky, 0);
  screen.btnRefresh = TopButton(t, "Refresh", glyph::Refresh, kMintDeep, 1);
  screen.btnSetting = TopButton(t, "Settings", glyph::Cog, UiPalette::Berry, -1);
}

// A shop tab: the button's own image is the selected background; child 0 is the selected look
// (white icon and word on it), child 1 the other look (a pale plate with ink).
engine::Button* Tab(engine::Transform* parent, const std::string& name, const std::string& word, char32_t code,
                    Color color, bool selected) {
  const Vector2 size{330, 116};
  // The button is put together by hand on a pill image, because the image itself has to be
  // switched off for the unselected look while the button and its children stay.
  engine::Image* bg = UiFactory::CreateImage(name, parent, size, color);
  engine::UiArt::Apply(bg, engine::UiArt::Pill());
  auto* button = bg->GetGameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(bg);
  Pulse(button);
  // Builds one look as a layer over the whole tab. The calls below fix the child order, Selected
  // first and Other second, and code that switches looks by child index depends on it.
  auto look = [&](const char* lookName, Color ink, bool plate) {
    engine::RectTransform* layer = Layer(lookName, bg->GetTransform());
    if (plate) {
      // The plate is made before the icon and the word so that they lie on top of it.
      engine::Image* pale = UiFactory::CreateImage("Plate", layer, {}, Color(1, 1, 1, 0.88f));
      engine::UiArt::Apply(pale, engine::UiArt::Pill());
      UiFactory::Stretch(pale->GetRectTransform());
    }
    // Icon and word are set from the tab's centre. The icon's box is 40 * 1.4 = 56 wide, so it
    // spans -152 to -96, and the word starts at -94 whatever its length.
    Place(Icon("Icon", layer, code, 40, ink), kCentre, kCentre, {-124, 2});
    engine::Text* label = Label("Word", layer, word, 42, {250, 100}, ink, engine::TextAnchor::MiddleLeft);
    label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    Place(label, kCentre, {0, 0.5f}, {-94, 2});
    return layer->GetGameObject();
  };
  // The two looks get opposite states, so exactly one shows. Code that changes the selection later
  // has to flip both, and the background image with them.
  look("Selected", Color::White(), false)->SetActive(selected);
  look("Other", Shade(color, -0.25f), true)->SetActive(!selected);
  // Disables just the image component. Deactivating the object instead would hide the Other look
  // as well, since it is a child of this one.
  bg->SetEnabled(selected);
  return button;
}

// A slider row: an icon, a caption and the slider.
engine::Slider* SliderRow(engine::Transform* parent, const std::string& caption, char32_t code, float y, float min,
                          float max, Color fill) {
  // The caption also names the row object. `y` is measured from the parent's top edge, so rows
  // further down take more negative values.
  engine::RectTransform* row = UiFactory::CreateRect(caption, parent, {900, 90});
  Place(row, kTop, kTop, {0, y});
  Place(Icon("Icon", row, code, 44, fill), {0, 0.5f}, kCentre, {30, 0});
  Place(Label("Caption", row, caption, 44, {220, 90}, UiPalette::Ink, engine::TextAnchor::MiddleLeft), {0, 0.5f},
        {0, 0.5f}, {72, 0});
  // Across the 900 units of the row the icon is centred at 30, the caption starts at 72 and the
  // slider covers 290 to 890. A longer caption would run into the slider.
  engine::Slider* slider = UiFactory::CreateSlider("Slider", row, {600, 70}, fill);
  Place(slider, {1, 0.5f}, {1, 0.5f}, {-10, 0});
  // Sets the range but not the current value.
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  return slider;
}

// The white card behind a screen's status rows, under the top row of buttons.
engine::Image* StatusCard(engine::Transform* parent, const std::string& name, float height) {
  engine::Image* card = Card(name, parent, {984, height}, Color(1.0f, 0.98f, 0.96f, 0.92f));
  // The card's top comes 48 + 150 + 10 = 208 units below the parent's top. The panel margin is
  // added back because the card's rect is larger than its visible body by that margin.
  Place(card, kTop, kTop, {0, -kMargin - kButton - 10 + engine::UiArt::PanelMargin()});
  return card;
}

// Builds the free play screen and hands its parts to the screen's fields. The screen component
// already exists at this point, but its fields are filled only as this runs.
void LayoutGamePlay(UIGamePlay& screen, engine::Transform* t) {

  TopRow(screen, t);
  screen.btnCamera = TopButton(t, "Camera", glyph::Camera, Color(1.0f, 0.62f, 0.45f, 1), -2);

  engine::Image* status = StatusCard(t, "Sliders", 220);
  // The rows start 18 and 118 units below the card's visible top and are 90 high, so they cover 18
  // to 108 and 118 to 208 of its 220 units.
  screen.scalingSlider =
      SliderRow(status->GetTransform(), "Size", glyph::Expand, -engine::UiArt::PanelMargin() - 18, 0.5f, 2.0f,
                UiPalette::Rose);
  screen.regenerateSpeedSlider = SliderRow(status->GetTransform(), "Bounce", glyph::Refresh,
                                            -engine::UiArt::PanelMargin() - 118, 0.05f, 1.0f, UiPalette::Berry);

  // The bottom bar and its two places.
  engine::RectTransform* noBanner = UiFactory::CreateRect("No Banner", t, {10, 10});
  // The two small rects are empty markers for where the bottom bar may rest: on the edge, or 170
  // units up. They share the bar's anchor and pivot, so a marker's anchored position can be given
  // to the bar unchanged.
  Place(noBanner, kBottom, kBottom, {0, 0});
  engine::RectTransform* haveBanner = UiFactory::CreateRect("Have Banner", t, {10, 10});
  Place(haveBanner, kBottom, kBottom, {0, 170});
  engine::RectTransform* bottom = UiFactory::CreateRect("Bottom", t, {1080, kBottomHeight});
  Place(bottom, kBottom, kBottom, {0, 0});

  // Both shops and the tab row are children of the bottom bar, so moving the bar carries them
  // along together.
  auto* materials = engine::Instantiate<SlimeMaterialShop>(content::slime::MaterialShopTemplate(), bottom);
  auto* decorations = engine::Instantiate<::Prefab3DShop>(content::slime::DecorationShopTemplate(), bottom);

  engine::RectTransform* tabs = UiFactory::CreateRect("Tabs", bottom, {1080, 140});
  Place(tabs, kBottom, kCentre, {0, kRowY});
  engine::Button* nextSlime = IconButton("Next Slime", tabs, glyph::Random, 120, UiPalette::Rose);
  Place(nextSlime, {0, 0.5f}, {0, 0.5f}, {kMargin - engine::UiArt::ButtonMargin(), 0});
  engine::Button* nextItem = IconButton("Next Item", tabs, glyph::Forward, 120, UiPalette::Berry);
  Place(nextItem, {1, 0.5f}, {1, 0.5f}, {-kMargin + engine::UiArt::ButtonMargin(), 0});
  // One tab starts selected and the other doesn't; the pair must keep opposite states. At 330 wide
  // and centred on -176 and 176, they leave a gap of 22 between them.
  engine::Button* jellyTab = Tab(tabs, "Material Tab", "Materials", glyph::Tint, UiPalette::Berry, true);
  Place(jellyTab, kCentre, kCentre, {-176, 0});
  engine::Button* toppingTab = Tab(tabs, "Decoration Tab", "Decorations", glyph::Star, kGoldDeep, false);
  Place(toppingTab, kCentre, kCentre, {176, 0});

  // Each shop is stored in two fields of the screen. Both must point at the same instance, so a
  // change to one assignment needs the same change in the other.
  screen._slimeShop = materials;
  screen.slimeMaterialShop = materials;
  screen._Prefab3DShop = decorations;
  screen.Prefab3DShop = decorations;
  screen.btnNextSlime = nextSlime;
  screen.btnNextItem = nextItem;
  screen.btnSlimeColorShop = jellyTab;
  screen.btnItemShop = toppingTab;
  screen.bottomContent = bottom;
  screen.haveBanner = haveBanner;
  screen.noBanner = noBanner;
}


// Builds the guided steps screen from back to front: the step markers, the bottom area with its
// three shops and the pass button, then the finish overlay, which comes last so that it lies over
// the rest.
void LayoutModeStep(UIGamePlayModeStep& screen, engine::Transform* t) {
  TopRow(screen, t);

  // The three step markers on a track.
  engine::Image* status = StatusCard(t, "Steps", 230);
  engine::Transform* s = status->GetTransform();
  // The track runs from -280 to 280 while the outer markers sit at -290 and 290, so its ends are
  // hidden under their discs.
  engine::Image* track = Pill("Track", s, {560, 16}, Color(0.85f, 0.82f, 0.9f, 1));
  Place(track, kCentre, kCentre, {0, 22});
  const char* names[] = {"Material", "Colour", "Decoration"};
  for (int i = 0; i < 3; ++i) {
    engine::RectTransform* marker = UiFactory::CreateRect(std::string("Step ") + names[i], s, {200, 200});
    // Steps 0, 1 and 2 land at -290, 0 and 290, with the middle one on the card's centre.
    Place(marker, kCentre, kCentre, {(i - 1) * 290.0f, 0});
    // This disc is the base look and is never switched off here. The current disc (120) and the
    // passed disc (108) are larger than its 104 and share its centre, so whichever is active
    // covers it.
    engine::Image* locked = Disc("Locked", marker, 104, Color(0.86f, 0.84f, 0.9f, 1));
    Place(locked, kCentre, kCentre, {0, 22});
    Place(Label("Number", locked->GetTransform(), std::to_string(i + 1), 54, {100, 100}, Color(0.6f, 0.56f, 0.66f, 1)),
          kCentre, kCentre, {0, 2});
    Place(Label("Name", marker, names[i], 38, {220, 60}, UiPalette::Ink), kBottom, kBottom, {0, -4});
    engine::Image* current = Disc("Current", marker, 120, UiPalette::Rose);
    Place(current, kCentre, kCentre, {0, 22});
    Place(Label("Number", current->GetTransform(), std::to_string(i + 1), 62, {110, 110}, Color::White()), kCentre,
          kCentre, {0, 2});
    engine::Image* passed = Disc("Passed", marker, 108, kMintDeep);
    Place(passed, kCentre, kCentre, {0, 22});
    Place(Icon("Check", passed->GetTransform(), glyph::Check, 54, Color::White()), kCentre, kCentre, {0, 2});
    auto* step = marker->GetGameObject()->AddComponent<StepUI>();
    // Ids count from 0 although the player sees 1 to 3. Markers are appended in the same order, so
    // an id is also the marker's index in listSteps.
    step->id = i;
    step->inStep = current->GetGameObject();
    step->passStep = passed->GetGameObject();
    // The screen opens on the first step, with none passed yet.
    current->GetGameObject()->SetActive(i == 0);
    passed->GetGameObject()->SetActive(false);
    screen.listSteps.emplace_back(step);
  }

  engine::RectTransform* bottom = UiFactory::CreateRect("Bottom", t, {1080, kBottomHeight});
  Place(bottom, kBottom, kBottom, {0, 0});
  // The three shops, one for each step, share the same bottom area. This layout doesn't choose
  // which of them is shown.
  screen.slimeShop = engine::Instantiate<SlimeMaterialShop>(content::slime::MaterialShopTemplate(), bottom);
  screen.SlimeColorShop = engine::Instantiate<::SlimeColorShop>(content::slime::ColorShopTemplate(), bottom);
  screen.Prefab3DShop = engine::Instantiate<::Prefab3DShop>(content::slime::DecorationShopTemplate(), bottom);
  // Uses the default click mode, so the button plays the click itself and its handler should stay
  // silent, or the press would be heard twice.
  engine::Button* pass = PillButton("Pass", bottom, "Done!", glyph::Check, {440, 140},
                                    kMintDeep);
  Place(pass, kBottom, kCentre, {0, kRowY});
  screen.btnPassAction = pass;

  // The finish overlay: a dim backdrop and a card with the picture of the slime.
  engine::Image* dim = UiFactory::CreateImage("Finish Background", t, {}, Color(0.25f, 0.12f, 0.32f, 0.55f));
  UiFactory::Stretch(dim->GetRectTransform());
  engine::Image* card = Card("Finish", t, {900, 1500});
  Place(card, kCentre, kCentre, {0, 0});
  engine::Transform* c = card->GetTransform();
  Place(Icon("Trophy", c, glyph::Trophy, 90, UiPalette::Gold), kTop, kTop, {0, -110});
  Place(Label("Title", c, "Ta-da!", 110, {800, 140}, UiPalette::Berry), kTop, kTop, {0, -210});
  engine::Image* frame = Card("Frame", c, {470, 820}, Color(1, 0.9f, 0.95f, 1));
  Place(frame, kCentre, kCentre, {0, 20});
  // 440 by 782 is close to 9:16, the shape of the 540 by 960 capture below, so the picture fills
  // the frame with a rim of 15 units at the sides and 19 above and below. Change the two sizes
  // together.
  engine::Image* picture = UiFactory::CreateImage("Picture", frame->GetTransform(), {440, 782}, Color(1, 1, 1, 0.3f));
  picture->SetPreserveAspect(true);
  picture->SetRaycastTarget(false);
  engine::Button* again = PillButton("Tap To Start", c, "Play again", glyph::Play, {560, 160}, UiPalette::Rose,
                                     Color::White(), Click::ByHandler);  // clicks when the ad's result is back
  Place(again, kBottom, kBottom, {0, 150});
  Place(Label("Saved", c, "Your slime's picture is saved", 40, {800, 60}, Shade(UiPalette::Ink, 0.2f)), kBottom,
        kBottom, {0, 96});
  // The capture component sits on the screen's root and shares ownership of its render texture.
  // Its target is the picture inside the finish card, which is why the card must be built first.
  auto* capture = t->GetGameObject()->AddComponent<CaptureScreenShot>();
  capture->renderTexture = std::make_shared<engine::RenderTexture>(540, 960, 24);
  capture->targetImage = picture;
  screen.captureScreenShot = capture;
  screen.finishBg = dim->GetGameObject();
  screen.finishObj = card->GetGameObject();
  screen.btnTapToStart = again;
}


// Builds the take care screen: two need bars at the top, a shop that can fold away, and a row of
// actions that stays in place.
void LayoutTakeCare(UIGamePlayTakeCare& screen, engine::Transform* t) {

  TopRow(screen, t);

  engine::Image* status = StatusCard(t, "Needs", 220);
  // Makes a row laid out like SliderRow, but with a bar that just displays a value. It returns the
  // fill image, the part that the screen changes as a need rises or falls.
  auto bar = [&](const char* name, char32_t code, Color color, float y, Color iconColor) {
    engine::RectTransform* row = UiFactory::CreateRect(name, status->GetTransform(), {900, 90});
    Place(row, kTop, kTop, {0, y});
    Place(Icon("Icon", row, code, 46, iconColor), {0, 0.5f}, kCentre, {30, 0});
    Place(Label("Caption", row, name, 44, {220, 90}, UiPalette::Ink, engine::TextAnchor::MiddleLeft), {0, 0.5f},
          {0, 0.5f}, {72, 0});
    engine::Image* fill = UiFactory::CreateBar("Bar", row, {600, 56}, color, Color(0.9f, 0.88f, 0.94f, 1));
    // CreateBar returns the fill inside the bar, so it is the fill's parent that gets placed. This
    // relies on that parent having a RectTransform, since Place uses the pointer without a check.
    Place(dynamic_cast<engine::RectTransform*>(fill->GetTransform()->Parent()), {1, 0.5f}, {1, 0.5f}, {-10, 0});
    return fill;
  };
  const float m = engine::UiArt::PanelMargin();
  // The screen calls this need a shower but the player reads "Dirt". The rows use the same offsets
  // of 18 and 118 as the sliders of free play.
  screen._fillShower = bar("Dirt", glyph::Tint, Color(0.62f, 0.45f, 0.32f, 1), -m - 18, Color(0.55f, 0.4f, 0.3f, 1));
  screen._fillHappy = bar("Happy", glyph::Heart, UiPalette::Rose, -m - 118, UiPalette::Rose);

  engine::RectTransform* bottom = UiFactory::CreateRect("Bottom", t, {1080, kBottomHeight});
  Place(bottom, kBottom, kBottom, {0, 0});
  // The shop area folds down to its bottom edge.
  engine::RectTransform* area = UiFactory::CreateRect("Shop Area", bottom, {1080, kRowY - 70});
  Place(area, kBottom, kBottom, {0, 0});
  screen._shop = engine::Instantiate<SlimeMaterialShop>(content::slime::MaterialShopTemplate(), area);
  // This field holds the folding area, not the shop inside it; the shop component itself goes to
  // _shop.
  screen._shopSlime = area;

  // The actions belong to the bottom rect and not to the shop area. Otherwise the fold button
  // would go away with the shop and could not bring it back.
  engine::RectTransform* actions = UiFactory::CreateRect("Actions", bottom, {1080, 150});
  Place(actions, kBottom, kCentre, {0, kRowY});
  engine::Button* wash = PillButton("Wash", actions, "Wash", glyph::Shower, {340, 130}, kSkyDeep, Color::White(),
                                    Click::ByHandler);
  // The pair is set left of centre to make room for the fold button: Wash covers -370 to -30 and
  // Cuddle 0 to 340.
  Place(wash, kCentre, kCentre, {-200, 0});
  engine::Button* cuddle = PillButton("Cuddle", actions, "Cuddle", glyph::Heart, {340, 130}, UiPalette::Rose,
                                      Color::White(), Click::ByHandler);
  Place(cuddle, kCentre, kCentre, {170, 0});
  engine::Button* fold = IconButton("Fold Shop", actions, glyph::ChevronDown, 120, UiPalette::Lavender);
  Place(fold, {1, 0.5f}, {1, 0.5f}, {-kMargin + engine::UiArt::ButtonMargin(), 0});
  screen._btnShower = wash;
  screen.btnHappyMode = cuddle;
  screen.btnShowShop = fold;
}

}  // namespace

const engine::Template& GamePlayTemplate() {
  // Built on the first call and kept for the rest of the run, so callers share one template.
  // DialogTemplate keeps the name as a bare pointer, so it must outlive the template, as a string
  // literal does.
  static const engine::Template kTemplate = DialogTemplate<UIGamePlay>("UIGamePlay", &LayoutGamePlay);
  return kTemplate;
}

const engine::Template& ModeStepTemplate() {
  // The type given here decides which component is added to the root, and the layout function must
  // take that same type.
  static const engine::Template kTemplate = DialogTemplate<UIGamePlayModeStep>("UIGamePlayModeStep", &LayoutModeStep);
  return kTemplate;
}

const engine::Template& TakeCareTemplate() {
  static const engine::Template kTemplate = DialogTemplate<UIGamePlayTakeCare>("UIGamePlayTakeCare", &LayoutTakeCare);
  return kTemplate;
}


std::vector<engine::Template> DialogTemplates() {
  // The list holds copies of the templates, while the originals stay in their functions. A screen
  // left out here is not among the dialogs the menu manager is given.
  return {HomeTemplate(),     ChooseModeTemplate(), SettingTemplate(),
          GamePlayTemplate(), ModeStepTemplate(),   TakeCareTemplate()};
}

ActionPassManager* CreateCelebration(engine::Transform* parent) {
  // The celebration gets a root canvas of its own with its own sorting order, so its place among
  // the screens doesn't depend on when it was created.
  engine::GameObject* root = ScreenRoot("Celebration", parent, kCelebrationOrder);
  auto* celebration = root->AddComponent<ActionPassManager>();
  engine::RectTransform* anim = Layer("Anim", root->GetTransform());
  engine::Image* face = UiFactory::CreateImage("Emoji", anim, {380, 380}, Color::White());
  Place(face, kCentre, kCentre, {0, 160});
  // Neither picture takes presses, so the buttons beneath keep working while the celebration
  // plays.
  face->SetRaycastTarget(false);
  engine::Image* caption = UiFactory::CreateImage("Caption", anim, {760, 190}, Color::White());
  caption->SetPreserveAspect(true);
  caption->SetRaycastTarget(false);
  Place(caption, kCentre, kCentre, {0, -110});
  // The manager sits on the root and switches the Anim layer below it. Keeping the two apart lets
  // the manager stay active while the pictures are hidden.
  celebration->anim = anim->GetGameObject();
  celebration->emoji = face;
  celebration->emojiTxt = caption;
  celebration->emojiSprite = EmojiSprites();
  celebration->emojiTxtSprite = CaptionSprites();
  // Hidden from the start, so nothing shows until a step is passed.
  anim->GetGameObject()->SetActive(false);
  return celebration;
}

}  // namespace content::screens
