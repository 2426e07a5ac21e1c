/*
 * Builds the shared parts of the screens on top of UiFactory, then adds the game's fonts, press
 * feedback and placement. The button builders create a plain button with empty text, lay their own
 * icon and label over it and finish with Pulse, which attaches the feedback. Layouts then position
 * the result with Place, which overwrites the anchors, pivot and position a builder left. Apart
 * from the bold font, which is looked up once and kept, no state is shared between calls.
 */
#include "content/screens/screen_kit.h"

#include <filesystem>

#include "engine/resources/resources.h"
#include "game/foundation/button_click.h"

namespace content::screens {

using engine::Color;
using engine::Vector2;

engine::FontPtr BoldFont() {
  // The search runs on the first call and its result is kept, even when it is the default face.
  // The game's own font folder is tried before the system one.
  static engine::FontPtr font = [] {
    const std::filesystem::path candidates[] = {engine::Resources::Root() / "fonts" / "Quicksand-Bold.ttf",
                                                "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"};
    for (const auto& path : candidates) {
      std::error_code ec;
      // With an error code, a path that can't be examined counts as missing and doesn't throw. A
      // file that exists but fails to load also lets the search go on.
      if (std::filesystem::exists(path, ec)) {
        if (auto f = engine::Font::Load(path.string())) return f;
      }
    }
    return engine::Font::Default();
  }();
  return font;
}

std::string GlyphText(char32_t c) {
  std::string out;
  // Writes the three-byte form of UTF-8, which is right just for code points from 0x800 to 0xFFFF.
  // The cog, 0xf013, becomes EF 80 93.
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text, int size,
                    Vector2 box, Color color, engine::TextAnchor alignment) {
  engine::Text* label = engine::UiFactory::CreateText(name, parent, text, size, box, color, alignment);
  label->SetFont(BoldFont());
  return label;
}

engine::Text* Icon(const std::string& name, engine::Transform* parent, char32_t code, int size, Color color) {
  // The box is 1.4 times the font size, so a 40 unit icon gets 56 by 56. Overflow keeps a wider
  // glyph from being wrapped out of its box.
  engine::Text* label = engine::UiFactory::CreateText(name, parent, GlyphText(code), size,
                                                      {size * 1.4f, size * 1.4f}, color);
  label->SetFont(engine::Font::Icons());
  label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  return label;
}

void Pulse(engine::Button* button, Click click) {
  // One component or the other is added, never both. Calling this twice for the same button would
  // double its feedback.
  if (click == Click::ByButton) {
    button->GetGameObject()->AddComponent<ButtonClick>();
  } else {
    button->GetGameObject()->AddComponent<ButtonPulse>();
  }
}

engine::Button* IconButton(const std::string& name, engine::Transform* parent, char32_t code, float side,
                           Color color, Click click) {
  engine::Button* button = engine::UiFactory::CreateButton(name, parent, "", {side, side}, color);
  // The icon takes 46 percent of the side, cut to a whole number: 120 gives 55. It sits 4 units
  // above the centre.
  Icon("Icon", button->GetTransform(), code, static_cast<int>(side * 0.46f), Color::White())
      ->GetRectTransform()
      ->SetAnchoredPosition({0, 4});
  Pulse(button, click);
  return button;
}

engine::Button* PillButton(const std::string& name, engine::Transform* parent, const std::string& text, char32_t code,
                           Vector2 size, Color color, Color ink, Click click) {
  engine::Button* button = engine::UiFactory::CreateButton(name, parent, "", size, color);
  const int fontSize = static_cast<int>(size.y * 0.4f);
  // The label is made before the icon because its measured width decides where both go.
  engine::Text* label = Label("Text", button->GetTransform(), text, fontSize, {size.x, size.y}, ink);
  if (code != 0) {
    const float textWidth = label->PreferredSize().x;
    const float iconSize = fontSize * 1.05f;
    const float gap = fontSize * 0.45f;
    // Icon, gap and text are centred as one group. For a height of 140 the font is 56, the icon
    // 58.8 and the gap 25.2; with text 200 wide the total is 284, so the icon's centre is at
    // -112.6 and the label's at 42.
    const float total = iconSize + gap + textWidth;
    engine::Text* icon = Icon("Icon", button->GetTransform(), code, static_cast<int>(iconSize), ink);
    icon->GetRectTransform()->SetAnchoredPosition({-total / 2 + iconSize / 2, 4});
    label->GetRectTransform()->SetAnchoredPosition({-total / 2 + iconSize + gap + textWidth / 2, 4});
  } else {
    label->GetRectTransform()->SetAnchoredPosition({0, 4});
  }
  Pulse(button, click);
  return button;
}

engine::Image* Card(const std::string& name, engine::Transform* parent, Vector2 size, Color color) {
  return engine::UiFactory::CreatePanel(name, parent, size, color);
}

engine::Image* Pill(const std::string& name, engine::Transform* parent, Vector2 size, Color color) {
  engine::Image* image = engine::UiFactory::CreateImage(name, parent, size, color);
  engine::UiArt::Apply(image, engine::UiArt::Pill());
  return image;
}

engine::Image* Disc(const std::string& name, engine::Transform* parent, float diameter, Color color) {
  return engine::UiFactory::CreateImage(name, parent, {diameter, diameter}, color, engine::UiArt::Circle());
}

void Bubbles(engine::Transform* parent, std::span<const Bubble> bubbles) {
  for (const Bubble& b : bubbles) {
    // The bubble's own alpha is ignored.
    engine::Image* disc = Disc("Bubble", parent, b.diameter, Color(b.color.r, b.color.g, b.color.b, 0.55f));
    disc->SetRaycastTarget(false);
    Place(disc, {0, 0}, {0.5f, 0.5f}, b.at);
  }
}

engine::RectTransform* Place(engine::RectTransform* rt, Vector2 anchor, Vector2 pivot, Vector2 position) {
  // Equal anchors pin the rect to one point, so it keeps its size when the parent is resized. This
  // undoes an earlier Stretch.
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::GameObject* ScreenRoot(const std::string& name, engine::Transform* parent, int sortingOrder) {
  engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>(name, parent);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  canvas->SetReferenceResolution(kReference);
  root->AddComponent<engine::CanvasGroup>();
  return root;
}

engine::RectTransform* Layer(const std::string& name, engine::Transform* parent) {
  // The empty size doesn't matter, as Stretch ties the rect to its parent's edges.
  engine::RectTransform* rt = engine::UiFactory::CreateRect(name, parent, {});
  engine::UiFactory::Stretch(rt);
  return rt;
}

Color Shade(Color c, float amount) {
  // Lightening moves each channel part of the way to 1: 0.6 by 0.5 gives 0.8. Darkening scales it
  // down: 0.4 by -0.25 gives 0.3. Alpha is kept, and amounts outside -1 to 1 leave the colour
  // range, as nothing is clamped.
  if (amount >= 0) return Color(c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a);
  const float k = 1 + amount;
  return Color(c.r * k, c.g * k, c.b * k, c.a);
}

}  // namespace content::screens
