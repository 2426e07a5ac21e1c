/*
 * Builds the visible parts of test ads as UI object trees: canvases, badges, close buttons,
 * in-screen cards and full-screen cards. The two card builders work out positions from the card's
 * top-left corner with y down, and AtTopLeft() turns these into anchors, pivot and offset. Their
 * call-to-action buttons are anchored to the right or bottom edge instead. Sizes are computed once
 * while building, so a card whose parent changes size later has to be built again. Pictures and
 * icons that are absent are left out, and in the in-screen layouts the text beside a missing icon
 * moves left to use its space.
 */
#include "services/presentation/ad_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace services::presentation {
namespace {

using engine::Color;
using engine::RectTransform;
using engine::UiFactory;
using engine::UiPalette;
using engine::Vector2;

constexpr Color kCardWhite{1, 1, 1, 1};
constexpr Color kSubtle{0.55f, 0.5f, 0.62f, 1};
constexpr Color kStar{1.0f, 0.72f, 0.18f, 1};

// Puts `rt` at (x, y) from its parent's top-left corner (y down), `size` units large.
void AtTopLeft(RectTransform* rt, float x, float y, Vector2 size) {
  // With both anchors on one point the size delta is the size itself. UI y grows upwards, so the
  // offset is negated: (10, 20) becomes an anchored position of (10, -20).
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetPivot({0, 1});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition({x, -y});
}

// The font size is rounded to a whole number, so 0.22 of a 40-unit strip, 8.8, becomes 9.
engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, float fontSize,
                    Color color, engine::TextAnchor alignment, float x, float y, Vector2 size) {
  engine::Text* label = UiFactory::CreateText(name, parent, text, static_cast<int>(std::lround(fontSize)), size, color,
                                              alignment);
  AtTopLeft(label->GetRectTransform(), x, y, size);
  return label;
}

// Keeps a label on one line inside `maxWidth`: the text is cut at a character and ends in "...".
void FitOneLine(engine::Text* label, float maxWidth) {
  // Wrapping is turned off before measuring, so that PreferredSize() gives the width of the text
  // on a single line.
  label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  if (label->PreferredSize().x <= maxWidth) return;
  // Each pass removes one character and any spaces before it, then measures again with the dots:
  // "Word game" cut back to "Word " is shown as "Word...". If nothing fits, the label ends as
  // "..." alone, even when that is wider than `maxWidth`.
  std::string text = label->GetText();
  while (!text.empty()) {
    // One whole UTF-8 character: its continuation bytes, then its lead byte.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // The loop above has removed the continuation bytes, so this takes the lead byte or a plain
    // ASCII character. For "é" (C3 A9) the loop drops A9 and this drops C3; stopping between them
    // would leave invalid UTF-8.
    if (!text.empty()) text.pop_back();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    label->SetText(text + "...");
    if (label->PreferredSize().x <= maxWidth) return;
  }
}

// Returns null when there is no image, so a caller that uses the result has to allow for that.
// Raycasts are off so that presses reach the card beneath.
engine::Image* Picture(engine::Transform* parent, const std::string& name, const ads::AdImagePtr& image, float x,
                       float y, Vector2 size) {
  if (!image) return nullptr;
  engine::Image* picture = UiFactory::CreateImage(name, parent, size, Color::White(), SpriteFromAdImage(*image));
  picture->SetPreserveAspect(true);
  picture->SetRaycastTarget(false);
  AtTopLeft(picture->GetRectTransform(), x, y, size);
  return picture;
}

// "4.5" and five stars, the last ones pale.
std::string RatingText(double rating) {
  char number[16];
  std::snprintf(number, sizeof number, "%.1f", rating);
  return number;
}

void Stars(engine::Transform* parent, double rating, float x, float y, float size) {
  // Only whole stars are drawn, with halves rounded up: 4.5 lights five and 4.4 lights four.
  // Clamping keeps the count between 0 and 5 for ratings outside that range.
  const int full = static_cast<int>(std::lround(std::clamp(rating, 0.0, 5.0)));
  for (int i = 0; i < 5; ++i) {
    engine::Text* star = UiFactory::CreateIcon("Star", parent, engine::UiIcon::Star, static_cast<int>(size),
                                               i < full ? kStar : Color{0.85f, 0.83f, 0.88f, 1});
    // Stars are 1.05 sizes apart, so the row is 5.25 sizes wide; the callers place the rating
    // number just beyond that.
    AtTopLeft(star->GetRectTransform(), x + static_cast<float>(i) * size * 1.05f, y, {size * 1.05f, size * 1.2f});
  }
}

engine::Button* CallToAction(engine::Transform* parent, const std::string& text, float height, float width,
                             std::function<void()> clicked) {
  engine::Button* button = UiFactory::CreateButton("Call To Action", parent, text, {width, height}, UiPalette::Rose);
  // An empty function is not added as a listener, since calling an empty std::function throws.
  if (clicked) button->OnClick().AddListener(std::move(clicked));
  return button;
}

}  // namespace

engine::SpritePtr SpriteFromAdImage(const ads::AdImage& image) {
  auto texture = std::make_shared<engine::Texture2D>(image.Width(), image.Height());
  std::vector<engine::Color32> pixels(static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()));
  const std::vector<uint8_t>& raw = image.Pixels();
  // The source holds four bytes per pixel, copied in order. The second condition stops at the end
  // of a buffer shorter than width x height x 4, and the remaining pixels keep their initial
  // value.
  for (size_t i = 0; i < pixels.size() && i * 4 + 3 < raw.size(); ++i)
    pixels[i] = {raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3]};
  texture->SetPixels32(pixels);
  texture->SetName(image.Name());
  texture->Apply();
  return engine::Sprite::Create(texture, {0, 0, static_cast<float>(image.Width()), static_cast<float>(image.Height())},
                                {0.5f, 0.5f});
}

engine::Canvas* CreateOverlayCanvas(const std::string& name, int sortingOrder, bool pixelUnits) {
  engine::Canvas* canvas = UiFactory::CreateCanvas(name, sortingOrder);
  if (pixelUnits) {
    canvas->SetUiScaleMode(engine::ScaleMode::ConstantPixelSize);
    canvas->SetScaleFactor(1.0f);
  }
  // The canvas outlives scene changes, so whoever asked for it has to destroy it when the ad is
  // gone.
  engine::DontDestroyOnLoad(canvas->GetGameObject());
  return canvas;
}

void PlaceTopLeft(RectTransform* rt, engine::Rect r) { AtTopLeft(rt, r.x, r.y, {r.width, r.height}); }

engine::Image* CreateInputBlocker(engine::Transform* parent, Color color) {
  engine::Image* blocker = UiFactory::CreateImage("Input Blocker", parent, {}, color);
  UiFactory::Stretch(blocker->GetRectTransform());
  blocker->SetRaycastTarget(true);
  return blocker;
}

// The badge is returned with the position CreateImage() gave it. The card builders move it with
// AtTopLeft(), passing its own SizeDelta() back so that the 3.1 : 1 shape stays.
RectTransform* CreateTestAdBadge(engine::Transform* parent, float height) {
  const float width = height * 3.1f;
  engine::Image* pill = UiFactory::CreateImage("Test Ad Badge", parent, {width, height}, UiPalette::Lemon);
  engine::UiArt::Apply(pill, engine::UiArt::Pill());
  pill->SetRaycastTarget(false);
  engine::Text* text = UiFactory::CreateText("Text", pill->GetTransform(), "Test Ad", static_cast<int>(height * 0.6f),
                                             {width, height}, UiPalette::Ink);
  text->GetRectTransform()->SetAnchoredPosition({0, height * 0.03f});
  return pill->GetRectTransform();
}

engine::Button* CreateCloseButton(engine::Transform* parent, float size) {
  engine::Image* disc = UiFactory::CreateImage("Close Button", parent, {size, size}, Color{1, 1, 1, 0.92f},
                                               engine::UiArt::Circle());
  auto* button = disc->GetGameObject()->AddComponent<engine::Button>();
  // The disc is the graphic of the button and takes the press; the icon on top ignores raycasts so
  // that it does not get in the way.
  button->SetTargetGraphic(disc);
  engine::Text* icon = UiFactory::CreateIcon("Icon", disc->GetTransform(), engine::UiIcon::Close,
                                             static_cast<int>(size * 0.5f), UiPalette::Ink);
  icon->SetRaycastTarget(false);
  return button;
}

// Chooses between a strip and a medium rectangle by the shape of `parent`, whose size is read
// straight away. Both the card and the call-to-action button get `clicked`, so it is copied to the
// first and must not be moved from there.
void BuildInScreenAd(RectTransform* parent, const ads::NativeAd::Assets& assets, std::function<void()> clicked) {
  const Vector2 size = parent->Size();
  const float w = size.x, h = size.y;
  // The card itself is the click area: a press anywhere on the ad is a click on it.
  engine::Image* card = UiFactory::CreateImage("Card", parent, {}, kCardWhite);
  UiFactory::Stretch(card->GetRectTransform());
  auto* cardButton = card->GetGameObject()->AddComponent<engine::Button>();
  cardButton->SetTargetGraphic(card);
  cardButton->SetTransition(engine::Selectable::Transition::None);
  if (clicked) cardButton->OnClick().AddListener(clicked);
  engine::Image* edge = UiFactory::CreateImage("Edge", card->GetTransform(), {}, Color{0.86f, 0.82f, 0.92f, 1});
  UiFactory::Stretch(edge->GetRectTransform());
  edge->GetRectTransform()->SetSizeDelta({0, 0});
  // The anchors span the parent's bottom side, so a width delta of 0 means full width and the
  // height delta is the line's thickness: 2 units on a 50-unit card, 3 on a 250-unit one.
  edge->GetRectTransform()->SetAnchors({0, 0}, {1, 0});
  edge->GetRectTransform()->SetPivot({0.5f, 0});
  edge->GetRectTransform()->SetSizeDelta({0, std::max(2.0f, h * 0.012f)});
  edge->SetRaycastTarget(false);
  engine::Transform* c = card->GetTransform();

  // For 320 x 50 the limit is 176, so it becomes a strip; for 300 x 250 the limit is 165, so it
  // gets the picture layout.
  const bool tall = h >= w * 0.55f;  // MREC-like: room for the picture
  if (!tall) {
    // A strip: icon | badge over headline, advertiser | call to action.
    const float pad = h * 0.12f;
    // On a 320 x 50 strip the pad is 6 and the icon 38, so the text starts at x = 50, or at 6
    // without an icon.
    const float icon = h - 2 * pad;
    float x = pad;
    if (assets.icon) {
      Picture(c, "Icon", assets.icon, x, pad, {icon, icon});
      x += icon + pad;
    }
    // The first limit applies on ordinary strips (83.2 of 320 x 50); the second keeps the button
    // from growing too long on very wide ones (120 of 1000 x 50).
    const float buttonW = std::min(w * 0.26f, h * 2.4f), buttonH = h * 0.5f;
    // The text gets what the icon, the button with its margins and the pads leave over. The floor
    // of 10 keeps the width positive on narrow strips.
    const float textW = std::max(10.0f, w - x - buttonW - 2 * engine::UiArt::ButtonMargin() - 2 * pad);
    RectTransform* badge = CreateTestAdBadge(c, h * 0.22f);
    // The rows are fractions of the height that do not overlap: the badge ends at about 0.29, the
    // headline runs from 0.30 to 0.62 and the advertiser from 0.62 to 0.88.
    AtTopLeft(badge, x, pad * 0.6f, badge->SizeDelta());
    FitOneLine(Label(c, "Headline", assets.headline, h * 0.22f, UiPalette::Ink, engine::TextAnchor::MiddleLeft, x,
                     h * 0.30f, {textW, h * 0.32f}),
               textW);
    FitOneLine(Label(c, "Advertiser", assets.advertiser, h * 0.17f, kSubtle, engine::TextAnchor::MiddleLeft, x,
                     h * 0.62f, {textW, h * 0.26f}),
               textW);
    engine::Button* cta = CallToAction(c, assets.callToAction, buttonH, buttonW, clicked);
    auto* ctaRt = cta->GetRectTransform();
    ctaRt->SetAnchors({1, 0.5f}, {1, 0.5f});
    ctaRt->SetPivot({1, 0.5f});
    ctaRt->SetAnchoredPosition({-pad * 0.6f, 0});
    return;
  }
  // A medium rectangle: badge and advertiser, picture, icon with headline and rating, call to action.
  const float pad = w * 0.04f;
  const float badgeH = h * 0.075f;
  RectTransform* badge = CreateTestAdBadge(c, badgeH);
  AtTopLeft(badge, pad, pad * 0.8f, badge->SizeDelta());
  FitOneLine(Label(c, "Advertiser", assets.advertiser, badgeH * 0.62f, kSubtle, engine::TextAnchor::MiddleRight,
                   w * 0.45f, pad * 0.8f, {w * 0.55f - pad, badgeH}),
             w * 0.55f - pad);
  // On a 300 x 250 card the pad is 12 and the badge 18.75 high, so the picture starts at 36.75.
  // Its height is the smaller of 100 and 144.5, which makes it 191 x 100, and the icon row starts
  // at about 144.
  const float pictureTop = pad * 1.5f + badgeH;
  // The picture at its own 1.91 : 1, centred, as large as the card allows.
  const float pictureH = std::min(h * 0.40f, (w - 2 * pad) / 1.91f), pictureW = pictureH * 1.91f;
  if (!assets.images.empty()) {
    engine::Image* picture =
        Picture(c, "Picture", assets.images.front(), (w - pictureW) * 0.5f, pictureTop, {pictureW, pictureH});
    picture->SetPreserveAspect(false);
  }
  const float rowTop = pictureTop + pictureH + pad * 0.6f;
  const float icon = h * 0.15f;
  float x = pad;
  if (assets.icon) {
    Picture(c, "Icon", assets.icon, x, rowTop, {icon, icon});
    x += icon + pad * 0.8f;
  }
  FitOneLine(Label(c, "Headline", assets.headline, icon * 0.36f, UiPalette::Ink, engine::TextAnchor::MiddleLeft, x,
                   rowTop - icon * 0.02f, {w - x - pad, icon * 0.55f}),
             w - x - pad);
  Stars(c, assets.starRating, x, rowTop + icon * 0.52f, icon * 0.34f);
  // The five stars take about 1.79 icon widths (5 x 1.05 x 0.34), so the number at 1.85 stands
  // just clear of them.
  Label(c, "Rating", RatingText(assets.starRating), icon * 0.3f, kSubtle, engine::TextAnchor::MiddleLeft,
        x + icon * 1.85f, rowTop + icon * 0.52f, {icon * 1.2f, icon * 0.42f});
  const float buttonH = h * 0.105f;
  engine::Button* cta =
      CallToAction(c, assets.callToAction, buttonH, w - 2 * pad - 2 * engine::UiArt::ButtonMargin(), clicked);
  auto* ctaRt = cta->GetRectTransform();
  ctaRt->SetAnchors({0.5f, 0}, {0.5f, 0});
  ctaRt->SetPivot({0.5f, 0});
  ctaRt->SetAnchoredPosition({0, pad * 0.3f});
}

// Lays the card out from top to bottom in fixed units of the reference canvas, with `y` as the
// running position. Unlike the in-screen card, only the call-to-action button runs `clicked`.
RectTransform* BuildFullScreenCard(engine::Transform* parent, const std::string& formatName,
                                   const ads::NativeAd::Assets& assets, engine::Image** progress,
                                   std::function<void()> clicked) {
  const float w = 920, h = 1420;
  engine::Image* panel = UiFactory::CreatePanel("Card", parent, {w, h}, UiPalette::Cream);
  // The panel takes presses on its empty areas, so they do not fall through to whatever lies
  // behind the card.
  panel->SetRaycastTarget(true);
  engine::Transform* p = panel->GetTransform();
  // The panel's rectangle includes its shadow margin; the layout goes in a body of the card's size.
  engine::Transform* b = UiFactory::CreateRect("Body", p, {w, h});

  RectTransform* badge = CreateTestAdBadge(b, 64);
  AtTopLeft(badge, 48, 44, badge->SizeDelta());
  Label(b, "Title", "Test Ad", 92, UiPalette::Ink, engine::TextAnchor::MiddleCenter, 0, 120, {w, 120});
  Label(b, "Format", formatName, 52, UiPalette::Berry, engine::TextAnchor::MiddleCenter, 0, 236, {w, 70});

  const float pictureTop = 340, pictureW = w - 96, pictureH = pictureW / 1.91f;
  // The frame is drawn before the picture and at the same place, so it shows as a plain tinted box
  // when the ad has no picture.
  engine::Image* frame = UiFactory::CreateImage("Picture Frame", b, {pictureW, pictureH}, Color{0.9f, 0.88f, 0.95f, 1});
  AtTopLeft(frame->GetRectTransform(), 48, pictureTop, {pictureW, pictureH});
  frame->SetRaycastTarget(false);
  if (!assets.images.empty()) {
    engine::Image* picture = Picture(b, "Picture", assets.images.front(), 48, pictureTop, {pictureW, pictureH});
    if (picture) picture->SetPreserveAspect(false);
  }
  float y = pictureTop + pictureH;
  if (progress) {
    engine::Image* bar = UiFactory::CreateBar("Progress", b, {pictureW, 22}, UiPalette::Rose, UiPalette::Lavender, 0);
    // The returned bar is a child of its track, so the track is what gets placed, while the caller
    // receives the bar itself to show progress.
    RectTransform* track = dynamic_cast<RectTransform*>(bar->GetTransform()->Parent());
    AtTopLeft(track, 48, y + 20, {pictureW, 22});
    *progress = bar;
  }
  // Added with or without a progress bar, so everything below stays at the same height in both
  // cases.
  y += 76;
  const float icon = 150;
  if (assets.icon) Picture(b, "Icon", assets.icon, 48, y, {icon, icon});
  // The text column starts at 234 and is 638 wide. It does not move when the icon is missing.
  const float textX = 48 + icon + 36, textW = w - textX - 48;
  FitOneLine(Label(b, "Headline", assets.headline, 50, UiPalette::Ink, engine::TextAnchor::MiddleLeft, textX, y + 4,
                   {textW, 64}),
             textW);
  FitOneLine(Label(b, "Advertiser", assets.advertiser, 38, kSubtle, engine::TextAnchor::MiddleLeft, textX, y + 60,
                   {textW, 50}),
             textW);
  Stars(b, assets.starRating, textX, y + 108, 38);
  Label(b, "Rating", RatingText(assets.starRating), 36, kSubtle, engine::TextAnchor::MiddleLeft, textX + 210, y + 106,
        {textW - 210, 46});
  // The body text starts at about 1037 and its box ends near 1187, above the button, whose top is
  // about 1230 (1420 - 40 - 150).
  y += icon + 40;
  Label(b, "Body", assets.body, 44, UiPalette::Ink, engine::TextAnchor::UpperLeft, 48, y, {w - 96, 150});

  engine::Button* cta = CallToAction(b, assets.callToAction, 150, w - 200, std::move(clicked));
  auto* ctaRt = cta->GetRectTransform();
  ctaRt->SetAnchors({0.5f, 0}, {0.5f, 0});
  ctaRt->SetPivot({0.5f, 0});
  ctaRt->SetAnchoredPosition({0, 40});
  return panel->GetRectTransform();
}

}  // namespace services::presentation
