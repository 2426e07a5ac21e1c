// The canvas pass: every active canvas's graphics in draw order, as screen-pixel quads batched by
// texture (what both graphics backends draw), and the pointer-over-UI raycast, which walks the same
// order from the top down. Needs neither SDL video nor GL.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/render/graphics.h"
#include "engine/ui/graphic.h"

namespace engine {

class Canvas;

// One graphic's quads in the list.
struct UIDrawItem {
  Ref<GameObject> object;
  const Graphic* graphic = nullptr;  // valid while the graphic lives
  int sortingOrder = 0;
  size_t firstVertex = 0, vertexCount = 0;  // into UIDrawList::vertices
};

// Consecutive quads with the same texture, drawn in one call.
struct UIDrawBatch {
  TexturePtr texture;  // null: plain white
  size_t firstVertex = 0, vertexCount = 0;
};

struct UIDrawList {
  std::vector<SpriteVertex> vertices;  // screen pixels, bottom-left origin; four per quad
  std::vector<UIDrawItem> items;
  std::vector<UIDrawBatch> batches;
  void Clear();
  // The items drawn for `object` (tests and tools).
  std::vector<const UIDrawItem*> ItemsFor(const GameObject* object) const;
  size_t QuadCount() const { return vertices.size() / 4; }
};

// Fills `out` with every active canvas as of now (run Canvas::ForceUpdateCanvases first).
void BuildUIDrawList(UIDrawList& out);

struct UIRaycastResult {
  GameObject* gameObject = nullptr;  // the graphic that was hit
  const Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;    // the canvas whose batch it draws in
  int sortingOrder = 0;
  int depth = 0;                     // draw position: higher is nearer the viewer
};

// Every raycast target under `screenPoint`, topmost first. Targets hidden by a canvas group that
// does not block raycasts, inactive or disabled ones, and points outside a mask are left out.
std::vector<UIRaycastResult> RaycastUI(Vector2 screenPoint);

}  // namespace engine
