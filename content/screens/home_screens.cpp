// The screens around play: home, settings, mode choice and the loading card.
#include <string>

#include "content/ads/native_content.h"
#include "content/screens/celebration_art.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screens_content.h"
#include "engine/render/camera.h"
#include "game/foundation/sound_and_music_manager.h"
#include "game/screens/audio_home.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_setting.h"

namespace content::screens {

using engine::Color;
using engine::UiFactory;
using engine::UiPalette;
using engine::Vector2;

namespace {

const Vector2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kCentre{0.5f, 0.5f};
const Vector2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f};

// Soft pastel bubbles scattered over a background, for depth.
constexpr Bubble kBubbles[] = {
    {{110, 1560}, 180, UiPalette::Lavender}, {{1010, 1180}, 240, UiPalette::Mint}, {{70, 700}, 140, UiPalette::Lemon},
    {{1010, 420}, 200, UiPalette::Pink},     {{260, 180}, 120, UiPalette::Sky},    {{860, 1830}, 110, UiPalette::Peach}};

// One switch of the settings: a caption and a button showing an "on" or an "off" plate.
engine::Button* SwitchRow(engine::Transform* panel, const std::string& caption, char32_t onGlyph, char32_t offGlyph,
                          engine::GameObject*& on, engine::GameObject*& off) {
  engine::RectTransform* row = UiFactory::CreateRect(caption + " Row", panel, {760, 150});
  Place(Label("Caption", row, caption, 64, {380, 150}, UiPalette::Ink, engine::TextAnchor::MiddleLeft), {0, 0.5f},
        {0, 0.5f}, {10, 0});
  engine::Button* button = engine::UiFactory::CreateButton(caption + " Switch", row, "", {300, 120}, UiPalette::Mint);
  Place(button, {1, 0.5f}, {1, 0.5f}, {0, 0});
  Pulse(button);
  auto plate = [&](const char* name, Color color, char32_t code, const char* word) {
    engine::RectTransform* look = Layer(name, button->GetTransform());
    engine::Image* tint = UiFactory::CreateImage("Tint", look, {}, color);
    engine::UiArt::Apply(tint, engine::UiArt::Button());
    UiFactory::Stretch(tint->GetRectTransform());
    tint->SetRaycastTarget(false);
    Place(Icon("Icon", look, code, 54, Color::White()), kCentre, kCentre, {-62, 6});
    Place(Label("Word", look, word, 52, {140, 100}, Color::White()), kCentre, kCentre, {50, 6});
    return look->GetGameObject();
  };
  on = plate("On", Color(0.30f, 0.74f, 0.60f, 1), onGlyph, "On");
  off = plate("Off", Color(0.72f, 0.70f, 0.78f, 1), offGlyph, "Off");
  return button;
}

}  // namespace

engine::Camera* CreateUICamera(bool clear) {
  engine::GameObject* go = engine::GameObject::Create("UI Camera");
  go->SetTag("UICamera");
  go->GetTransform()->SetPosition({0, 0, -10});
  auto* camera = go->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetCullingMask(0);
  camera->SetDepth(10);
  camera->SetClearFlags(clear ? engine::ClearFlags::SolidColor : engine::ClearFlags::Depth);
  camera->SetBackgroundColor(UiPalette::BackgroundBottom);
  return camera;
}

namespace {

void LayoutHome(UIHome& screen, engine::Transform* t) {
  UiFactory::CreateBackground(t);
  Bubbles(t, kBubbles);

  engine::Text* title = Label("Title", t, "Squish", 230, {1000, 280}, UiPalette::Berry);
  Place(title, kTop, kTop, {0, -190});
  engine::Text* tagline = Label("Tagline", t, "press it, stretch it, love it", 60, {1000, 90},
                                Shade(UiPalette::Ink, 0.15f));
  Place(tagline, kTop, kTop, {0, -460});

  // The ads come at the bottom: the collab card and an MREC there reach some 720 units up from
  // the bottom edge, whatever the screen's height. The slime sits in that band, where an ad may
  // hide it; Play stays clear above it, 40 units over the middle (1000 up on the reference
  // screen, and further on a taller one, whose canvas only grows).
  engine::Image* glow = Disc("Mascot Glow", t, 720, Color(1, 1, 1, 0.35f));
  glow->SetRaycastTarget(false);
  Place(glow, kBottom, kCentre, {0, 400});
  engine::Image* mascot = UiFactory::CreateImage("Mascot", t, {680, 680}, Color::White(), MascotSprite());
  mascot->SetRaycastTarget(false);
  Place(mascot, kBottom, kCentre, {0, 400});
  mascot->GetGameObject()->AddComponent<DollController>();

  engine::Button* start = PillButton("Start", t, "Play", glyph::Play, {600, 190}, UiPalette::Rose, Color::White(),
                                      Click::ByHandler);
  Place(start, kCentre, kCentre, {0, 40});

  engine::Button* setting = IconButton("Settings", t, glyph::Cog, 150, UiPalette::Berry);
  Place(setting, kTopRight, {1, 1}, {-kMargin, -kMargin});

  screen.btnStart = start;
  screen.btnSetting = setting;
}


void LayoutSetting(UISetting& screen, engine::Transform* t) {
  screen.isSpecal = true;  // over the screen it opened from, so the back key closes it

  // Tapping anywhere outside the card closes the settings too.
  engine::Image* dim = UiFactory::CreateImage("Dim", t, {}, Color(0.25f, 0.12f, 0.32f, 0.5f));
  UiFactory::Stretch(dim->GetRectTransform());
  auto* allClose = dim->GetGameObject()->AddComponent<engine::Button>();
  allClose->SetTransition(engine::Selectable::Transition::None);

  // Above the middle: the bottom band the ads take (the collab card, an MREC at the bottom, some
  // 720 units of a 1080 x 1920 screen) stays under the card, so its Home and close buttons are
  // never covered.
  engine::Image* card = Card("Panel", t, {860, 400});
  Place(card, kCentre, kCentre, {0, 130});
  auto* column = card->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
  const float m = engine::UiArt::PanelMargin();
  column->SetPadding({m + 50, m + 50, m + 40, m + 60});
  column->SetSpacing(36);
  column->SetChildAlignment(engine::TextAnchor::UpperCenter);
  card->GetGameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);

  engine::RectTransform* header = UiFactory::CreateRect("Header", card->GetTransform(), {760, 150});
  Label("Title", header, "Settings", 96, {600, 150});
  engine::Button* close = IconButton("Close", header, glyph::Close, 120, UiPalette::Rose, Click::ByHandler);
  Place(close, {1, 0.5f}, kCentre, {-20, 10});

  // The switches' manager comes before their buttons' feedback: its first frame clears the buttons'
  // listeners before it binds its own, and the feedback, binding after it, stays (click and pulse).
  auto* switches = card->GetGameObject()->AddComponent<SoundAndMusicManager>();
  engine::GameObject *onSound = nullptr, *offSound = nullptr, *onMusic = nullptr, *offMusic = nullptr;
  engine::Button* sound = SwitchRow(card->GetTransform(), "Sound", glyph::Volume, glyph::VolumeOff, onSound, offSound);
  engine::Button* music = SwitchRow(card->GetTransform(), "Music", glyph::Music, glyph::Music, onMusic, offMusic);
  switches->Setup(sound, music, onSound, offSound, onMusic, offMusic);

  engine::Button* home = PillButton("Home", card->GetTransform(), "Home", glyph::Home, {520, 160},
                                    UiPalette::Berry, Color::White(), Click::ByHandler);

  screen.btnClose = close;
  screen.btnAllClose = allClose;
  screen.btnHome = home;
  screen.ObjAnim = engine::Ref<engine::Transform>(card->GetTransform());
}


void LayoutChooseMode(UIChooseMode& screen, engine::Transform* t) {
  engine::Image* bg = UiFactory::CreateBackground(t);
  bg->SetColor(Color(1, 1, 1, 0.93f));
  bg->SetRaycastTarget(true);  // the slime behind waits for a mode
  Bubbles(t, kBubbles);

  engine::RectTransform* content = Layer("Content", t);
  engine::RectTransform* header = UiFactory::CreateRect("Header", content, {984, 300});
  Place(header, kTop, kTop, {0, -kMargin});
  Place(Label("Title", header, "Pick a mode", 104, {984, 150}, UiPalette::Berry), kTop, kTop, {0, -30});
  Place(Label("Subtitle", header, "How do you want to play today?", 50, {984, 80}, UiPalette::Ink), kTop, kTop,
        {0, -180});
  // The markers are centre-anchored, so their anchored places compare once both lie under
  // the screen's own rectangle.
  engine::RectTransform* top = UiFactory::CreateRect("p1", header, {10, 10});
  Place(top, kCentre, kCentre, {0, -150});

  // The native ad's slot at the bottom shows a tip until an ad borrows it; the home native card
  // (a compact one) covers it exactly.
  engine::Image* slot = Card("Native Slot", content, content::ads::kNativeCompactSize, Color(1, 1, 1, 0.92f));
  Place(slot, kBottom, kBottom, {0, kMargin - engine::UiArt::PanelMargin()});
  Place(Icon("Tip Icon", slot->GetTransform(), glyph::Heart, 80, UiPalette::Rose), {0, 0.5f}, kCentre, {150, 0});
  Place(Label("Tip", slot->GetTransform(), "Tip: in Take care, hold the slime to keep it happy!", 48,
              {680, 220}, UiPalette::Ink, engine::TextAnchor::MiddleLeft),
        {0, 0.5f}, {0, 0.5f}, {240, 0});
  engine::RectTransform* bottom = UiFactory::CreateRect("p2", slot->GetTransform(), {10, 10});
  Place(bottom, kCentre, kCentre, {0, slot->GetRectTransform()->SizeDelta().y / 2 + 10});

  // From the header's bottom down: the first frame gives the list the height down to the slot, and
  // the cards sit in the middle of it.
  engine::RectTransform* view = UiFactory::CreateRect("Modes", content, {984, 1100});
  Place(view, kTop, kTop, {0, -kMargin - header->SizeDelta().y});
  auto* list = view->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
  list->SetSpacing(40);
  list->SetChildAlignment(engine::TextAnchor::MiddleCenter);

  struct Mode {
    const char* name;
    const char* title;
    const char* line;
    char32_t glyph;
    Color color;
  };
  const Mode modes[] = {{"Free Play", "Free play", "Squish it and dress it up", glyph::Magic, UiPalette::Rose},
                        {"Guided Steps", "Step by step", "Make a slime in three steps", glyph::Check, UiPalette::Berry},
                        {"Take Care", "Take care", "Wash it and keep it happy", glyph::Heart,
                         Color(0.30f, 0.72f, 0.62f, 1)}};
  engine::Button* buttons[3] = {};
  for (int i = 0; i < 3; ++i) {
    const Mode& mode = modes[i];
    engine::Button* card = UiFactory::CreateButton(mode.name, view, "", {900, 270}, mode.color);
    Pulse(card);
    engine::Image* disc = Disc("Badge", card->GetTransform(), 180, Color(1, 1, 1, 0.28f));
    disc->SetRaycastTarget(false);
    Place(disc, {0, 0.5f}, kCentre, {150, 4});
    Place(Icon("Icon", card->GetTransform(), mode.glyph, 92, Color::White()), {0, 0.5f}, kCentre, {150, 8});
    Place(Label("Title", card->GetTransform(), mode.title, 78, {620, 100}, Color::White(),
                engine::TextAnchor::MiddleLeft),
          {0, 0.5f}, {0, 0.5f}, {280, 40});
    Place(Label("Line", card->GetTransform(), mode.line, 44, {620, 70}, Shade(mode.color, 0.75f),
                engine::TextAnchor::MiddleLeft),
          {0, 0.5f}, {0, 0.5f}, {280, -46});
    buttons[i] = card;
  }

  screen.rectView = view;
  screen.p1 = top;
  screen.p2 = bottom;
  screen.nativePos = slot->GetGameObject();
  screen.btnMode_1 = buttons[0];
  screen.btnMode_2 = buttons[1];
  screen.btnMode_3 = buttons[2];
  // The cards pop; the markers stay put so the list can be measured at the end of the first frame.
  screen.ObjAnim = engine::Ref<engine::Transform>(view);
}

}  // namespace

const engine::Template& HomeTemplate() {
  static const engine::Template kTemplate = DialogTemplate<UIHome>("UIHome", &LayoutHome);
  return kTemplate;
}

const engine::Template& SettingTemplate() {
  static const engine::Template kTemplate = DialogTemplate<UISetting>("UISetting", &LayoutSetting);
  return kTemplate;
}

const engine::Template& ChooseModeTemplate() {
  static const engine::Template kTemplate = DialogTemplate<UIChooseMode>("UIChooseMode", &LayoutChooseMode);
  return kTemplate;
}


UILoading* CreateLoadingOverlay(engine::Transform* parent) {
  engine::GameObject* root = ScreenRoot("Loading", parent, kLoadingOrder);
  engine::Transform* t = root->GetTransform();
  engine::Image* bg = UiFactory::CreateBackground(t);
  bg->SetRaycastTarget(true);  // nothing underneath takes presses while it loads
  Bubbles(t, kBubbles);
  engine::Image* mascot = UiFactory::CreateImage("Mascot", t, {440, 440}, Color::White(), MascotSprite());
  mascot->SetRaycastTarget(false);
  Place(mascot, kCentre, kCentre, {0, 160});
  engine::Text* text = Label("Text", t, "Loading", 76, {600, 110}, UiPalette::Berry, engine::TextAnchor::MiddleLeft);
  Place(text, kCentre, {0, 0.5f}, {-150, -160});
  engine::Image* bar = UiFactory::CreateBar("Bar", t, {720, 64}, UiPalette::Rose, Color(1, 1, 1, 0.85f), 0.0f);
  Place(bar->GetTransform()->Parent() != nullptr
            ? dynamic_cast<engine::RectTransform*>(bar->GetTransform()->Parent())
            : bar->GetRectTransform(),
        kCentre, kCentre, {0, -290});
  auto* loading = root->AddComponent<UILoading>();
  loading->loadingValue = bar;
  loading->_text = text;
  return loading;
}

}  // namespace content::screens
