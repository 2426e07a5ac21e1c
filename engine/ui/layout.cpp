/*
 * Sizes and places UI rectangles from the top of a tree downward. RunLayout handles one object
 * completely, fitters before groups, and only then recurses, so a group works with the sizes its
 * children have before their own fitters run in the same pass. Fitters change the rectangle on
 * their own object, while groups change the anchors, size and position of their children. These
 * writes go through RectTransform setters, which also re-place descendants at once, so later steps
 * read up-to-date parent rectangles.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

// An inactive object ends the recursion for its whole subtree. A child that is a plain Transform
// is skipped too, along with anything below it.
void RunLayout(RectTransform* root) {
  if (root == nullptr || !root->GetGameObject()->ActiveInHierarchy()) return;
  GameObject* go = root->GetGameObject();
  for (auto* f : go->GetComponents<AspectRatioFitter>()) {
    if (f->Enabled()) f->Apply();
  }
  for (auto* f : go->GetComponents<ContentSizeFitter>()) {
    if (f->Enabled()) f->Apply();
  }
  for (auto* g : go->GetComponents<LayoutGroup>()) {
    if (g->Enabled()) g->Arrange();
  }
  for (int i = 0; i < root->ChildCount(); ++i) {
    if (auto* c = dynamic_cast<RectTransform*>(root->GetChild(i))) RunLayout(c);
  }
}

// ---- AspectRatioFitter ----

void AspectRatioFitter::Apply() {
  auto* rt = dynamic_cast<RectTransform*>(GetTransform());
  if (rt == nullptr || !Enabled()) return;
  switch (mode_) {
    case AspectMode::None: return;
    case AspectMode::WidthControlsHeight:
      // The setter keeps aspect_ at 0.0001 or more, so this divisor is never zero.
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->Size().x / aspect_);
      return;
    case AspectMode::HeightControlsWidth:
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->Size().y * aspect_);
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      Vector2 p = rt->ParentRect().size();
      // With a 200x100 parent and aspect 1, 200/100 exceeds 1, so the parent is wider: fitting
      // takes the height and gives 100x100, enveloping takes the width and gives 200x200. A parent
      // without height counts as not wider, which avoids dividing by zero.
      bool wider = p.y > 0 && p.x / p.y > aspect_;
      bool byHeight = mode_ == AspectMode::FitInParent ? wider : !wider;
      Vector2 size = byHeight ? Vector2{p.y * aspect_, p.y} : Vector2{p.x, p.x / aspect_};
      rt->SetAnchors({0, 0}, {1, 1});
      rt->SetAnchoredPosition({});
      // The anchors now span the whole parent, so the size delta is the difference from the
      // parent's size: 100x100 inside 200x100 needs (-100, 0).
      rt->SetSizeDelta(size - p);
      return;
    }
  }
}

// ---- LayoutGroup ----

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  RectTransform* self = Self();
  if (self == nullptr) return out;
  for (int i = 0; i < self->ChildCount(); ++i) {
    auto* c = dynamic_cast<RectTransform*>(self->GetChild(i));
    // Inactive children take neither a slot nor spacing, in measuring and in placing alike, since
    // both start from this list.
    if (c != nullptr && c->GetGameObject()->ActiveSelf()) out.push_back(c);
  }
  return out;
}

void LayoutGroup::PlaceTopLeft(RectTransform* child, Vector2 topLeft) {
  // The size must be read before the anchors change. A child stretched over 300 with delta -20 is
  // 280 wide; once its anchors meet in a point the same delta would mean -20, so 280 is written
  // back as the new delta.
  Vector2 size = child->Size();
  if (child->AnchorMin() != Vector2{0, 1} || child->AnchorMax() != Vector2{0, 1}) {
    child->SetAnchors({0, 1}, {0, 1});
  }
  if (child->SizeDelta() != size) child->SetSizeDelta(size);
  Vector2 pv = child->Pivot();
  // topLeft counts downward while anchored y counts upward, hence the negation. A 100x40 child
  // with a centred pivot and topLeft (10, 20) gets (60, -40). The comparison below skips the write
  // when the child is already there.
  Vector2 want{topLeft.x + pv.x * size.x, -topLeft.y - (1 - pv.y) * size.y};
  if (child->AnchoredPosition() != want) child->SetAnchoredPosition(want);
}

namespace {
// Relies on TextAnchor being numbered row by row, three to a row. Value 5 is column 2 and row 1,
// giving factors 1 and 0.5.
float ColFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float RowFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }
}  // namespace

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  auto kids = Children();
  float main = 0, cross = 0;
  for (auto* c : kids) {
    Vector2 s = c->Size();
    main += vertical_ ? s.y : s.x;
    cross = std::max(cross, vertical_ ? s.x : s.y);
  }
  // The size is unsigned, so subtracting 1 from an empty list would wrap around. Three 50-wide
  // children with spacing 10 and padding 5 on both sides need 150 + 20 + 10 = 180.
  if (!kids.empty()) main += spacing_ * static_cast<float>(kids.size() - 1);
  float padMain = vertical_ ? padding_.top + padding_.bottom : padding_.left + padding_.right;
  float padCross = vertical_ ? padding_.left + padding_.right : padding_.top + padding_.bottom;
  return vertical_ ? Vector2{cross + padCross, main + padMain} : Vector2{main + padMain, cross + padCross};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  RectTransform* self = Self();
  if (self == nullptr) return;
  auto kids = Children();
  Vector2 area = self->Size() - Vector2{padding_.left + padding_.right, padding_.top + padding_.bottom};
  Vector2 pref = PreferredSize() - Vector2{padding_.left + padding_.right, padding_.top + padding_.bottom};
  float fx = ColFactor(alignment_), fy = RowFactor(alignment_);
  // Free space along the main axis is shared out once for the whole run: area 200, content 170 and
  // factor 0.5 start at 15. When the content is larger the value goes negative and the run
  // overflows. On the cross axis the children are aligned one by one.
  float pos = vertical_ ? (area.y - pref.y) * fy : (area.x - pref.x) * fx;
  for (auto* c : kids) {
    Vector2 s = c->Size();
    Vector2 tl = vertical_ ? Vector2{padding_.left + (area.x - s.x) * fx, padding_.top + pos}
                           : Vector2{padding_.left + pos, padding_.top + (area.y - s.y) * fy};
    PlaceTopLeft(c, tl);
    pos += (vertical_ ? s.y : s.x) + spacing_;
  }
}

int GridLayoutGroup::Columns(int n) const {
  if (n <= 0) return 1;
  switch (constraint_) {
    case Constraint::FixedColumnCount: return constraintCount_;
    // Rounds up so that the row count is not exceeded: 7 children in 3 rows need (7 + 2) / 3 = 3
    // columns.
    case Constraint::FixedRowCount: return std::max(1, (n + constraintCount_ - 1) / constraintCount_);
    case Constraint::Flexible:
    default: {
      RectTransform* self = Self();
      float w = self != nullptr ? self->Size().x - padding_.left - padding_.right : 0;
      // One extra spacing on the width makes every column cost cell plus spacing: width 320, cell
      // 100 and spacing 10 give 330 / 110 = 3. The small addend keeps an exact fit from being
      // floored to 2 by float rounding.
      int cols = static_cast<int>(std::floor((w + spacing_.x) / (cellSize_.x + spacing_.x) + 0.001f));
      return std::clamp(cols, 1, n);
    }
  }
}

Vector2 GridLayoutGroup::PreferredSize() const {
  int n = static_cast<int>(Children().size());
  // A fixed column count can exceed the number of children, so it is capped here. With no children
  // this still measures one cell of width but no rows, leaving only padding as height. Arrange
  // repeats the same arithmetic and must stay in step.
  int cols = std::min(Columns(n), std::max(n, 1));
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  float w = cols * cellSize_.x + std::max(0, cols - 1) * spacing_.x + padding_.left + padding_.right;
  float h = rows * cellSize_.y + std::max(0, rows - 1) * spacing_.y + padding_.top + padding_.bottom;
  return {w, h};
}

void GridLayoutGroup::Arrange() {
  RectTransform* self = Self();
  if (self == nullptr) return;
  auto kids = Children();
  int n = static_cast<int>(kids.size());
  int cols = std::min(Columns(n), std::max(n, 1));
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  Vector2 used{cols * cellSize_.x + (cols - 1) * spacing_.x, rows * cellSize_.y + std::max(0, rows - 1) * spacing_.y};
  Vector2 area = self->Size() - Vector2{padding_.left + padding_.right, padding_.top + padding_.bottom};
  // The block of cells is aligned as a whole, so a partly filled last row still starts at the left
  // column.
  float ox = padding_.left + (area.x - used.x) * ColFactor(alignment_);
  float oy = padding_.top + (area.y - used.y) * RowFactor(alignment_);
  for (int i = 0; i < n; ++i) {
    RectTransform* c = kids[static_cast<size_t>(i)];
    // Stretched anchors are collapsed first, because only then does a size delta equal to the cell
    // size produce exactly that size, which PlaceTopLeft then reads and preserves.
    if (c->AnchorMin() != c->AnchorMax()) c->SetAnchors({0, 1}, {0, 1});
    if (c->SizeDelta() != cellSize_) c->SetSizeDelta(cellSize_);
    int col = i % cols, row = i / cols;
    PlaceTopLeft(c, {ox + col * (cellSize_.x + spacing_.x), oy + row * (cellSize_.y + spacing_.y)});
  }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::Apply() {
  auto* rt = dynamic_cast<RectTransform*>(GetTransform());
  if (rt == nullptr) return;
  Vector2 pref;
  // An enabled layout group takes precedence over a label; with neither present the rectangle is
  // left alone. The preferred size is measured once, before either axis is written.
  if (auto* g = GetComponent<LayoutGroup>(); g != nullptr && g->Enabled()) pref = g->PreferredSize();
  else if (auto* t = GetComponent<Text>()) pref = t->PreferredSize();
  else return;
  // The tolerance stops tiny float differences from rewriting the size, and re-placing children,
  // on each pass.
  if (horizontal_ == FitMode::PreferredSize && std::fabs(rt->Size().x - pref.x) > 1e-4f) {
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, pref.x);
  }
  if (vertical_ == FitMode::PreferredSize && std::fabs(rt->Size().y - pref.y) > 1e-4f) {
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, pref.y);
  }
}

}  // namespace engine
