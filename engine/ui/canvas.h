// Canvases, canvas groups and rectangular masks.
//
// A Canvas sits on an object with a RectTransform and draws the UI elements below it. A root
// canvas (no enabled canvas above it) covers the screen, or its camera's pixel rectangle, and lays
// its elements out in screen pixels: world space of a UI element is the pixel space of the screen,
// origin bottom-left. Its own rectangle is the covered area divided by the scale factor, so a layout
// made for the reference size (1080 x 1920) fills any window.
//
// Scale factor (ScaleWithScreenSize): with s = screen size, r = reference size,
//  - Expand (the default): min(s.x / r.x, s.y / r.y); the whole reference rectangle stays visible
//    and the canvas grows along the longer axis;
//  - Shrink: max(s.x / r.x, s.y / r.y);
//  - MatchWidthOrHeight: a logarithmic blend, 2^lerp(log2(s.x / r.x), log2(s.y / r.y), match);
//    match 0 follows the width, 1 the height.
// ConstantPixelSize uses the factor set with SetScaleFactor (1 by default).
//
// Draw order: lower sorting order first, whatever the render mode (so a dialog at 999999 covers
// everything below it); equal orders in the order the canvases were enabled. Inside a canvas, the hierarchy is drawn
// depth first by sibling index, so later siblings cover earlier ones. A nested canvas draws with its
// parent canvas unless it overrides the sorting, in which case it is placed by its own order.
// The pointer-over-UI raycast walks the same order backwards.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;

enum class RenderMode : uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  // The camera a screen-space-camera canvas covers (null: the whole screen).
  Camera* WorldCamera() const;
  void SetWorldCamera(Camera* camera);
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // Nested canvases: place this one by its own sorting order instead of drawing with its parent.
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }

  // Scaling to the screen.
  ScaleMode UiScaleMode() const { return scaleMode_; }
  void SetUiScaleMode(ScaleMode m) { scaleMode_ = m; }
  Vector2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 r) { referenceResolution_ = r; }
  ScreenMatchMode GetScreenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); }
  // Canvas units to pixels (as of the last update for a root canvas; its root's for a nested one).
  float ScaleFactor() const;
  void SetScaleFactor(float f) { constantScale_ = f > 0 ? f : 1.0f; }
  static float ComputeScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  RectTransform* GetRectTransform() const;
  // The screen pixels a root canvas covers.
  engine::Rect PixelRect() const;
  // Enabled when it was last enabled (ties of sorting order go by this).
  uint64_t EnableSerial() const { return enableSerial_; }

  // Places and scales root canvases to the screen and runs the layout controllers (fitters, layout
  // groups) of every active canvas.
  static void ForceUpdateCanvases();
  // Enabled canvases on active objects.
  static std::vector<Canvas*> ActiveCanvases();
  // The canvases that start a draw batch (roots and overriding nested ones), in draw order.
  static std::vector<Canvas*> DrawOrder();
  // Sorting order used for drawing and hits: its own when it starts a batch, else its batch's.
  int EffectiveSortingOrder() const;

 protected:
  void OnEnable() override;

 private:
  void UpdateRoot();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> camera_;
  float planeDistance_ = 100.0f;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution_{1080.0f, 1920.0f};
  ScreenMatchMode matchMode_ = ScreenMatchMode::Expand;
  float match_ = 0.0f;
  float constantScale_ = 1.0f;
  float scale_ = 1.0f;
  uint64_t enableSerial_ = 0;
};

// Alpha, interactability and raycast blocking for a subtree. Groups multiply down the hierarchy
// until one ignores its parents.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = Clamp01(a); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // The object's group, added when it has none.
  static CanvasGroup* GetOrAdd(GameObject* object);
  // Products of the enabled groups from `t` upwards (stopping after one that ignores its parents).
  static float EffectiveAlpha(const Transform* t);
  static bool AllowsInteraction(const Transform* t);
  static bool AllowsRaycasts(const Transform* t);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// Clips the graphics below it to its rectangle (axis-aligned on screen); scroll viewports use one.
class RectMask2D : public Component {
 public:
  // The rectangle in screen pixels.
  engine::Rect ScreenRect() const;
};

}  // namespace engine
