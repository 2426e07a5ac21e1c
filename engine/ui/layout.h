// Layout controllers: aspect-ratio fitters, horizontal / vertical / grid layout groups and the
// content size fitter. They run in the canvas update (Canvas::ForceUpdateCanvases, and each frame
// before drawing), top-down over each canvas's active hierarchy: an object's fitters first, then
// its layout group places its children.
//
// Layout groups place their active children by their current sizes (the grid sets each child to
// its cell size); children are anchored to the group's top-left corner so a group that grows
// (a content size fitter on a scroll list) keeps them in place.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// Runs every layout controller under `root` (the canvas update calls it).
void RunLayout(RectTransform* root);

class AspectRatioFitter : public Component {
 public:
  enum class AspectMode : uint8_t { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  AspectMode GetAspectMode() const { return mode_; }
  void SetAspectMode(AspectMode m) { mode_ = m; Apply(); }
  // Width over height.
  float AspectRatio() const { return aspect_; }
  void SetAspectRatio(float a) { aspect_ = a > 0.0001f ? a : 0.0001f; Apply(); }
  void Apply();

 private:
  AspectMode mode_ = AspectMode::None;
  float aspect_ = 1.0f;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  RectOffset Padding() const { return padding_; }
  void SetPadding(RectOffset p) { padding_ = p; }
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) { alignment_ = a; }
  // Places the children now.
  virtual void Arrange() = 0;
  // The size that holds every child with the padding and spacing.
  virtual Vector2 PreferredSize() const = 0;

 protected:
  std::vector<RectTransform*> Children() const;
  RectTransform* Self() const { return dynamic_cast<RectTransform*>(GetTransform()); }
  // Puts `child`'s rectangle with its top-left corner at `topLeft` (relative to the group's top-left).
  static void PlaceTopLeft(RectTransform* child, Vector2 topLeft);
  RectOffset padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

// Children in a row (Horizontal) or a column (Vertical), in sibling order.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  void Arrange() override;
  Vector2 PreferredSize() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  float spacing_ = 0;
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells filled left to right, then top to bottom.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(Vector2 s) { cellSize_ = s; }
  Vector2 Spacing() const { return spacing_; }
  void SetSpacing(Vector2 s) { spacing_ = s; }
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint c) { constraint_ = c; }
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n) { constraintCount_ = n > 0 ? n : 1; }
  void Arrange() override;
  Vector2 PreferredSize() const override;

 private:
  int Columns(int childCount) const;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{};
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

// Sizes its rectangle to the preferred size of the layout group or label on the same object.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode : uint8_t { Unconstrained, PreferredSize };
  FitMode HorizontalFit() const { return horizontal_; }
  void SetHorizontalFit(FitMode m) { horizontal_ = m; }
  FitMode VerticalFit() const { return vertical_; }
  void SetVerticalFit(FitMode m) { vertical_ = m; }
  void Apply();

 private:
  FitMode horizontal_ = FitMode::Unconstrained;
  FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
