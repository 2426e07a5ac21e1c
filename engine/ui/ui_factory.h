// Ready-made UI pieces in the house style (generated art, candy pastels, the friendly font), for
// content that builds screens in code. Each function makes one object tree and gives its main
// component; sizes are in canvas units of the 1080 x 1920 reference.
#pragma once

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_art.h"

namespace engine {

struct UiFactory {
  // A root canvas object (screen-space overlay) with the given sorting order.
  static Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr);
  // A RectTransform object under `parent` with the given anchors (both `anchor` by default: a fixed
  // size), size and anchored position.
  static RectTransform* CreateRect(const std::string& name, Transform* parent, Vector2 size,
                                   Vector2 anchoredPosition = {}, Vector2 anchor = {0.5f, 0.5f});
  // Stretches `rt` over its parent, with an inset on every side.
  static void Stretch(RectTransform* rt, float inset = 0);
  // A plain image (no sprite: a solid colour).
  static Image* CreateImage(const std::string& name, Transform* parent, Vector2 size, Color color,
                            SpritePtr sprite = nullptr);
  // A rounded panel with its shadow; `size` is the visible body, the shadow margin is added around it.
  static Image* CreatePanel(const std::string& name, Transform* parent, Vector2 size, Color color = UiPalette::Cream);
  static Text* CreateText(const std::string& name, Transform* parent, const std::string& text, int fontSize,
                          Vector2 size, Color color = UiPalette::Ink, TextAnchor alignment = TextAnchor::MiddleCenter);
  // A label in the icon font.
  static Text* CreateIcon(const std::string& name, Transform* parent, UiIcon icon, int size, Color color);
  // A candy button with a centred label (empty: none).
  static Button* CreateButton(const std::string& name, Transform* parent, const std::string& label, Vector2 size,
                              Color color = UiPalette::Rose, Color labelColor = Color::White());
  // A horizontal slider: pill track, coloured fill, round knob.
  static Slider* CreateSlider(const std::string& name, Transform* parent, Vector2 size, Color fill = UiPalette::Berry,
                              Color track = UiPalette::Lavender);
  // A horizontal bar drawn with a fill amount (a progress or level bar).
  static Image* CreateBar(const std::string& name, Transform* parent, Vector2 size, Color fill, Color track,
                          float amount = 1.0f);
  // A vertical scroll list: viewport with a mask, and a content with a vertical layout group that
  // grows to its children. Add rows under ScrollRect::Content().
  static ScrollRect* CreateScrollList(const std::string& name, Transform* parent, Vector2 size, float spacing = 24);
  // A full-canvas vertical gradient background.
  static Image* CreateBackground(Transform* parent, Color top = UiPalette::BackgroundTop,
                                 Color bottom = UiPalette::BackgroundBottom);
};

}  // namespace engine
