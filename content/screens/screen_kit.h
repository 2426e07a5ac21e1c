// The house style of the game's screens, as small builders: the bold face, icon glyphs, candy
// buttons with an icon or a label, rounded cards and the anchoring helpers the layouts use.
// Sizes are canvas units of the 1080 x 1920 reference; every screen keeps 48 units clear of the
// edges.
#pragma once

#include <span>
#include <string>

#include "engine/core/core.h"
#include "engine/core/template.h"
#include "engine/ui/ui.h"

namespace content::screens {

inline constexpr float kMargin = 48.0f;
inline constexpr engine::Vector2 kReference{1080.0f, 1920.0f};

// Font Awesome code points the screens use beyond engine::UiIcon.
namespace glyph {
inline constexpr char32_t Cog = 0xf013, Camera = 0xf030, Refresh = 0xf021, Snowflake = 0xf2dc, Music = 0xf001,
                          Volume = 0xf028, VolumeOff = 0xf026, Home = 0xf015, Play = 0xf04b, Star = 0xf005,
                          Close = 0xf00d, Check = 0xf00c, Heart = 0xf004, Lock = 0xf023, Shower = 0xf2cc,
                          Smile = 0xf118, ChevronDown = 0xf078, Magic = 0xf0d0, Forward = 0xf04e, Random = 0xf074,
                          Tint = 0xf043, Expand = 0xf065, Leaf = 0xf06c, Gift = 0xf06b, Hand = 0xf25a,
                          Trophy = 0xf091, Diamond = 0xf219;
}  // namespace glyph

// The rounded bold face (Quicksand Bold), else the default face.
engine::FontPtr BoldFont();
// A glyph as UTF-8 for a label in the icon font.
std::string GlyphText(char32_t code);

// A label in the bold face.
engine::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text, int size,
                    engine::Vector2 box, engine::Color color = engine::UiPalette::Ink,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A label in the icon font.
engine::Text* Icon(const std::string& name, engine::Transform* parent, char32_t code, int size, engine::Color color);

// Who plays a button's click sound. Most handlers are silent and the button's feedback clicks
// (ButtonClick); where the handler plays the click itself (at the press, or when an ad's result
// comes back) the button only pulses (ButtonPulse), so that every press is heard once.
enum class Click { ByButton, ByHandler };

// Every press of `button` pulses it; with Click::ByButton it also clicks.
void Pulse(engine::Button* button, Click click = Click::ByButton);

// A square candy button with a white icon, `side` units across. Presses pulse it (see Click).
engine::Button* IconButton(const std::string& name, engine::Transform* parent, char32_t code, float side,
                           engine::Color color, Click click = Click::ByButton);
// A candy button with an icon (none for 0) before its label. Presses pulse it (see Click).
engine::Button* PillButton(const std::string& name, engine::Transform* parent, const std::string& text, char32_t code,
                           engine::Vector2 size, engine::Color color, engine::Color ink = engine::Color::White(),
                           Click click = Click::ByButton);
// A rounded card with its soft shadow; `size` is the visible body.
engine::Image* Card(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                    engine::Color color = engine::UiPalette::Cream);
// A pill-shaped plate (no shadow), for chips, tracks and the markers' looks.
engine::Image* Pill(const std::string& name, engine::Transform* parent, engine::Vector2 size, engine::Color color);
// A disc of `diameter` units.
engine::Image* Disc(const std::string& name, engine::Transform* parent, float diameter, engine::Color color);
// One bubble of a background: its centre in the parent's units from the bottom-left corner.
struct Bubble {
  engine::Vector2 at;
  float diameter;
  engine::Color color;
};
// Soft pastel bubbles scattered over a background, for depth: discs of the colours at 0.55
// alpha that take no presses.
void Bubbles(engine::Transform* parent, std::span<const Bubble> bubbles);

// Places `rt`: both anchors at `anchor`, the pivot at `pivot`, at `position` from the anchor.
engine::RectTransform* Place(engine::RectTransform* rt, engine::Vector2 anchor, engine::Vector2 pivot,
                             engine::Vector2 position);
template <class C>
C* Place(C* component, engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 position) {
  Place(component->GetRectTransform(), anchor, pivot, position);
  return component;
}
// A full-screen root for a screen: a rect object with a canvas (1080 x 1920 reference, expand)
// and a canvas group.
engine::GameObject* ScreenRoot(const std::string& name, engine::Transform* parent, int sortingOrder = 0);
// A dialog template: a full-screen root (ScreenRoot) with the screen component, whose layout
// `build` makes under the root.
template <class Screen>
engine::Template DialogTemplate(const char* name, void (*build)(Screen& screen, engine::Transform* root)) {
  return engine::Template::Make<Screen>(name, [name, build](engine::Transform* parent) {
    engine::GameObject* root = ScreenRoot(name, parent);
    build(*root->AddComponent<Screen>(), root->GetTransform());
    return root;
  });
}

// An empty rect, stretched over its parent.
engine::RectTransform* Layer(const std::string& name, engine::Transform* parent);

// Pastels darkened or lightened by `amount` (-1 .. 1).
engine::Color Shade(engine::Color c, float amount);

}  // namespace content::screens
