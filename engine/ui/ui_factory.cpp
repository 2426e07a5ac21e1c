/*
 * Builds small trees of UI objects in code and returns the component the caller goes on to use.
 * Everything but the canvas starts as a rect from CreateRect; CreateImage and CreateText put a
 * graphic on it, and panels, buttons, sliders, bars and lists are composed from those two and from
 * Stretch. Nothing is remembered between calls. Steps that set anchors, sizes and art build on one
 * another, so a later call in a method may replace what a helper has just set.
 */
#include "engine/ui/ui_factory.h"

namespace engine {

Canvas* UiFactory::CreateCanvas(const std::string& name, int sortingOrder, Transform* parent) {
  GameObject* go = GameObject::Create<RectTransform>(name, parent);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  return canvas;
}

RectTransform* UiFactory::CreateRect(const std::string& name, Transform* parent, Vector2 size,
                                     Vector2 anchoredPosition, Vector2 anchor) {
  GameObject* go = GameObject::Create<RectTransform>(name, parent);
  auto* rt = go->GetTransformAs<RectTransform>();
  // Both anchors sit on one point, so they span nothing and the size delta below is the whole size
  // of the rect.
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(anchoredPosition);
  return rt;
}

// With the anchors on the parent's corners, the size delta is the difference from the parent's
// size. An inset of 10 gives -20 on both axes, so a 300 x 200 parent leaves 280 x 180.
void UiFactory::Stretch(RectTransform* rt, float inset) {
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({-2 * inset, -2 * inset});
  rt->SetAnchoredPosition({});
}

Image* UiFactory::CreateImage(const std::string& name, Transform* parent, Vector2 size, Color color, SpritePtr sprite) {
  RectTransform* rt = CreateRect(name, parent, size);
  auto* image = rt->GetGameObject()->AddComponent<Image>();
  image->SetColor(color);
  image->SetSprite(std::move(sprite));
  return image;
}

Image* UiFactory::CreatePanel(const std::string& name, Transform* parent, Vector2 size, Color color) {
  float m = UiArt::PanelMargin();
  // The art carries its shadow inside the rect, so the rect grows by the margin on both sides:
  // with a margin of 12, a 400 x 300 body gets a 424 x 324 rect. A child stretched over the panel
  // therefore covers the shadow as well.
  Image* image = CreateImage(name, parent, {size.x + 2 * m, size.y + 2 * m}, color);
  UiArt::Apply(image, UiArt::Panel());
  return image;
}

Text* UiFactory::CreateText(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                            Vector2 size, Color color, TextAnchor alignment) {
  RectTransform* rt = CreateRect(name, parent, size);
  auto* label = rt->GetGameObject()->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetAlignment(alignment);
  // Labels take no pointer hits, so a press on a button's text lands on the button's image behind
  // it.
  label->SetRaycastTarget(false);
  return label;
}

Text* UiFactory::CreateIcon(const std::string& name, Transform* parent, UiIcon icon, int size, Color color) {
  // An icon is one glyph of text in a box 1.3 times its font size: size 100 gives 130 x 130. The
  // overflow mode below keeps a glyph wider than that from being wrapped.
  Text* label = CreateText(name, parent, UiArt::IconText(icon), size, {size * 1.3f, size * 1.3f}, color);
  label->SetFont(Font::Icons());
  label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  return label;
}

Button* UiFactory::CreateButton(const std::string& name, Transform* parent, const std::string& label, Vector2 size,
                                Color color, Color labelColor) {
  float m = UiArt::ButtonMargin();
  Image* image = CreateImage(name, parent, {size.x + 2 * m, size.y + 2 * m}, color);
  UiArt::Apply(image, UiArt::Button());
  auto* button = image->GetGameObject()->AddComponent<Button>();
  button->SetTargetGraphic(image);
  if (!label.empty()) {
    // The font size is 42% of the visible height with the fraction dropped: a height of 120 gives
    // 50. The label's box is the visible body, not the enlarged rect.
    Text* text = CreateText("Text", image->GetTransform(), label, static_cast<int>(size.y * 0.42f), size, labelColor);
    text->GetRectTransform()->SetAnchoredPosition({0, 3});  // optically centred above the lip
  }
  return button;
}

Slider* UiFactory::CreateSlider(const std::string& name, Transform* parent, Vector2 size, Color fill, Color track) {
  RectTransform* root = CreateRect(name, parent, size);
  float h = size.y;
  Image* back = CreateImage("Background", root, {}, track);
  UiArt::Apply(back, UiArt::Pill());
  Stretch(back->GetRectTransform());
  // Replaces the zero size delta that Stretch has set: the track keeps the slider's width but 65%
  // of its height, so 40 becomes 26. The fill area below must use the same figure to lie exactly
  // on the track.
  back->GetRectTransform()->SetSizeDelta({0, -h * 0.35f});
  RectTransform* fillArea = CreateRect("Fill Area", root, {});
  Stretch(fillArea);
  fillArea->SetSizeDelta({0, -h * 0.35f});
  Image* fillImage = CreateImage("Fill", fillArea, {}, fill);
  UiArt::Apply(fillImage, UiArt::Pill());
  fillImage->SetRaycastTarget(false);
  RectTransform* handleArea = CreateRect("Handle Slide Area", root, {});
  Stretch(handleArea);
  // The handle area is one slider height narrower than the slider, so the knob's centre stops half
  // a height before either end: at 400 x 40 it runs from 20 to 380.
  handleArea->SetSizeDelta({-h, 0});
  Image* knob = CreateImage("Handle", handleArea, {h * 1.25f, 0}, Color::White(), UiArt::Knob());
  auto* slider = root->GetGameObject()->AddComponent<Slider>();
  slider->SetTargetGraphic(knob);
  RectTransform* fillRt = fillImage->GetRectTransform();
  fillRt->SetSizeDelta({h * 0.65f, 0});  // reaches under the knob's centre at both ends
  slider->SetFillRect(fillRt);
  RectTransform* knobRt = knob->GetRectTransform();
  // The second figure is an excess over the handle area's height. With a slider height of 40 the
  // knob is 50 wide and, once its vertical anchors span the area, 40 + 10 = 50 tall, so it stays
  // round.
  knobRt->SetSizeDelta({h * 1.25f, h * 0.25f});
  slider->SetHandleRect(knobRt);
  return slider;
}

// Returns the inner fill, on which the amount is changed later. The track is its parent, so moving
// or removing the whole bar has to go through that parent.
Image* UiFactory::CreateBar(const std::string& name, Transform* parent, Vector2 size, Color fill, Color track,
                            float amount) {
  Image* back = CreateImage(name + " Track", parent, size, track);
  UiArt::Apply(back, UiArt::Pill());
  Image* bar = CreateImage(name, back->GetTransform(), {}, fill);
  UiArt::Apply(bar, UiArt::Pill());
  // The inset is 12% of the height on every side: a bar 50 high gets a gap of 6 and a fill 38
  // high.
  Stretch(bar->GetRectTransform(), size.y * 0.12f);
  bar->SetType(ImageType::Filled);
  bar->SetFillMethod(FillMethod::Horizontal);
  bar->SetFillAmount(amount);
  bar->SetRaycastTarget(false);
  return bar;
}

ScrollRect* UiFactory::CreateScrollList(const std::string& name, Transform* parent, Vector2 size, float spacing) {
  RectTransform* root = CreateRect(name, parent, size);
  auto* scroll = root->GetGameObject()->AddComponent<ScrollRect>();
  // Fully transparent, yet a graphic: it gives pointer raycasts something to hit between the rows,
  // so a drag can start there too.
  Image* viewportImage = CreateImage("Viewport", root, {}, Color{1, 1, 1, 0});
  RectTransform* viewport = viewportImage->GetRectTransform();
  Stretch(viewport);
  viewport->GetGameObject()->AddComponent<RectMask2D>();
  RectTransform* content = CreateRect("Content", viewport, {0, 0});
  // The content hangs from the viewport's top edge over its full width. With the pivot at its top,
  // the height that the fitter sets grows downwards and the first row stays in place.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({});
  auto* group = content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetSpacing(spacing);
  group->SetChildAlignment(TextAnchor::UpperCenter);
  group->SetPadding({0, 0, spacing, spacing});
  content->GetGameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  scroll->SetViewport(viewport);
  scroll->SetContent(content);
  scroll->SetHorizontal(false);
  return scroll;
}

Image* UiFactory::CreateBackground(Transform* parent, Color top, Color bottom) {
  Image* bg = CreateImage("Background", parent, {}, Color::White(), UiArt::Gradient(top, bottom));
  Stretch(bg->GetRectTransform());
  // It covers the whole parent, so as a raycast target it would catch presses meant for what lies
  // behind it.
  bg->SetRaycastTarget(false);
  return bg;
}

}  // namespace engine
