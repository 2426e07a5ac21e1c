/*
 * Two function templates do the building here: one makes an entry card, the other a shop panel,
 * and each is instantiated for three component types. Every public accessor makes its template on
 * the first call, keeps it in a function-local static and returns a reference to that same object
 * from then on. A shop accessor passes a `fill` callback that hands the matching entry template to
 * the shop component, so asking for a panel is enough to get its cards as well.
 */
#include "content/slime/shop_content.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/foundation/ui_anim_base.h"

namespace content::slime {

using engine::Color;
using engine::RectTransform;
using engine::UiFactory;
using engine::UiPalette;
using engine::Vector2;

namespace {

// The strip inside is kEntrySize + 44 = 244 high, which leaves 56 of the 300. Its shift of 14 down
// splits that into 42 above and 14 below, and the 42 clears the 36 units of the tab that hang into
// the body.
constexpr Vector2 kPanelBody{1000, 300};
constexpr float kEntrySpacing = 26;
constexpr float kIconSize = 164;
constexpr float kBadgeSize = 66;

// A card with the icon, the badge and the entry component of type Entry, its fields set.
template <class Entry>
engine::Template EntryTemplate(const char* name) {
  // The builder keeps only the pointer `name`, so the string must outlive the template; the
  // callers pass literals.
  return engine::Template::Make<Entry>(name, [name](engine::Transform* parent) {
    RectTransform* root = UiFactory::CreateRect(name, parent, {kEntrySize, kEntrySize});
    engine::Button* card = UiFactory::CreateButton("Card", root, "", {kEntrySize - 12, kEntrySize - 12}, Color::White());
    // The negative inset lets the button art's margin spill outside the root, and the 6 keeps the
    // card's body that far inside on each side: 200 - 12 = 188.
    UiFactory::Stretch(card->GetGameObject()->GetTransformAs<RectTransform>(), -engine::UiArt::ButtonMargin() + 6);
    engine::Image* icon = UiFactory::CreateImage("Icon", card->GetTransform(), {kIconSize, kIconSize}, Color::White());
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    icon->GetRectTransform()->SetAnchoredPosition({0, 3});
    // The ad badge: a rose disc with a white play sign, over the card's top-right corner.
    engine::Image* badge = UiFactory::CreateImage("Ad Badge", root, {kBadgeSize, kBadgeSize}, UiPalette::Rose,
                                                  engine::UiArt::Circle());
    // The badge is a sibling of the card and lies over it. As a raycast target it would take the
    // presses on that corner away from the button.
    badge->SetRaycastTarget(false);
    RectTransform* badgeRect = badge->GetRectTransform();
    badgeRect->SetAnchors({1, 1}, {1, 1});
    // Measured from the root's top-right corner to the badge's centre: with a radius of 33 the
    // disc sticks out 33 - 14 = 19 units past the card's square.
    badgeRect->SetAnchoredPosition({-14, -14});
    engine::Text* play = UiFactory::CreateIcon("Play", badge->GetTransform(), engine::UiIcon::Play, 30, Color::White());
    play->GetRectTransform()->SetAnchoredPosition({3, 0});
    auto* entry = root->GetGameObject()->AddComponent<Entry>();
    entry->btnSelect = card;
    entry->_iconImage = icon;
    entry->_iconAds = badge->GetGameObject();
    return root->GetGameObject();
  });
}

// The panel: its slide, the name tab, and a sideways scrolling strip whose content is the shop's
// shopContent. `fill` sets the shop's entry template.
template <class Shop, class Fill>
engine::Template ShopTemplate(const char* name, const char* title, Color tab, Fill fill) {
  return engine::Template::Make<Shop>(name, [name, title, tab, fill](engine::Transform* parent) {
    engine::Image* panel = UiFactory::CreatePanel(name, parent, kPanelBody, UiPalette::Cream);
    RectTransform* rect = panel->GetRectTransform();
    rect->SetAnchors({0.5f, 0}, {0.5f, 0});
    rect->SetPivot({0.5f, 0});
    // The panel image is larger than its visible body by the art's margin, so the margin is
    // subtracted to rest the body itself, not the image, at kShopBottom.
    rect->SetAnchoredPosition({0, kShopBottom - engine::UiArt::PanelMargin()});

    engine::Image* tabImage = UiFactory::CreateImage("Tab", rect, {300, 72}, tab);
    engine::UiArt::Apply(tabImage, engine::UiArt::Pill());
    RectTransform* tabRect = tabImage->GetRectTransform();
    tabRect->SetAnchors({0, 1}, {0, 1});
    tabRect->SetPivot({0, 0.5f});
    // The margin again leads from the image's corner to the body's. With the pivot at mid-height,
    // the tab straddles the body's top edge, 36 units above and 36 below.
    tabRect->SetAnchoredPosition({engine::UiArt::PanelMargin() + 28, -engine::UiArt::PanelMargin()});
    UiFactory::CreateText("Title", tabRect, title, 38, {280, 64}, Color::White());

    // The strip: a masked viewport over the body, a content that grows sideways with its cards.
    RectTransform* strip = UiFactory::CreateRect("Strip", rect, {kPanelBody.x - 40, kEntrySize + 44});
    strip->SetAnchoredPosition({0, -14});
    auto* scroll = strip->GetGameObject()->AddComponent<engine::ScrollRect>();
    // Alpha 0 hides the image, but it stays a raycast target, so a drag that starts in a gap
    // between two cards still reaches the scroll rect.
    engine::Image* viewportImage = UiFactory::CreateImage("Viewport", strip, {}, Color{1, 1, 1, 0});
    RectTransform* viewport = viewportImage->GetRectTransform();
    UiFactory::Stretch(viewport);
    viewport->GetGameObject()->AddComponent<engine::RectMask2D>();
    RectTransform* content = UiFactory::CreateRect("Content", viewport, {0, 0});
    // Pinned to the viewport's left edge and stretched to its height. With the pivot on the left
    // too, added cards push the content's right end outwards and the first card stays put.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({});
    auto* row = content->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    row->SetSpacing(kEntrySpacing);
    row->SetChildAlignment(engine::TextAnchor::MiddleLeft);
    row->SetPadding({20, 20, 0, 0});
    // The width follows the cards: n of them need 40 + 200n + 26(n - 1). Four take 918 and fit the
    // 960 wide viewport; five take 1144 and scroll.
    content->GetGameObject()->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);

    auto* slide = panel->GetGameObject()->AddComponent<UIAnimBase>();
    // Far enough to clear the parent's bottom edge: the body's top rests at 96 + 300 = 396 and the
    // tab reaches 432, both less than 520.
    slide->offsetIn = {0, -520};
    slide->offsetOut = {0, -520};
    slide->timeIn = 0.32f;
    slide->timeOut = 0.22f;
    auto* shop = panel->GetGameObject()->AddComponent<Shop>();
    shop->shopContent = content;
    fill(*shop);
    return panel->GetGameObject();
  });
}

}  // namespace

// Being made on first use, the template does not depend on the order in which other files' globals
// are set up.
const engine::Template& MaterialEntryTemplate() {
  static const engine::Template kTemplate = EntryTemplate<UISelectSlime>("Material Entry");
  return kTemplate;
}

const engine::Template& ColorEntryTemplate() {
  static const engine::Template kTemplate = EntryTemplate<UISelectSlimeColor>("Colour Entry");
  return kTemplate;
}

const engine::Template& DecorationEntryTemplate() {
  static const engine::Template kTemplate = EntryTemplate<UISelect3D>("Decoration Entry");
  return kTemplate;
}

const engine::Template& MaterialShopTemplate() {
  // The entry template is fetched by a call inside the callback, so it exists whenever a panel is
  // filled, whichever accessor is called first.
  static const engine::Template kTemplate = ShopTemplate<SlimeMaterialShop>(
      "Material Shop", "Materials", UiPalette::Berry,
      [](SlimeMaterialShop& shop) { shop._uiSelectSlime = MaterialEntryTemplate(); });
  return kTemplate;
}

const engine::Template& ColorShopTemplate() {
  static const engine::Template kTemplate = ShopTemplate<SlimeColorShop>(
      "Colour Shop", "Colours", UiPalette::Rose,
      [](SlimeColorShop& shop) { shop._uiSelectSlimeColor = ColorEntryTemplate(); });
  return kTemplate;
}

const engine::Template& DecorationShopTemplate() {
  static const engine::Template kTemplate = ShopTemplate<Prefab3DShop>(
      "Decoration Shop", "Decorations", UiPalette::Gold,
      [](Prefab3DShop& shop) { shop._uiSelect = DecorationEntryTemplate(); });
  return kTemplate;
}

}  // namespace content::slime
