/*
 * Fits root canvases to the screen, decides the order in which canvases draw, and works out what
 * the groups above an element do to it. Canvases add themselves to a global list for as long as
 * they exist, and ForceUpdateCanvases and DrawOrder filter that list afresh on each call. Parent
 * relations are not cached either: root, scale and sorting order are found by walking up the
 * transforms, so a reparented or disabled canvas counts from the next query on.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/layout.h"

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
  // Built on first use, so it exists before the first Canvas constructor adds itself, whatever the
  // order of static initialisation.
  static std::vector<Canvas*> all;
  return all;
}
uint64_t g_enableSerial = 0;

// The nearest enabled canvas strictly above `t`.
Canvas* CanvasAbove(const Transform* t) {
  // The walk starts at the parent, so a canvas on the object of `t` itself is not found.
  for (const Transform* p = t->Parent(); p != nullptr; p = p->Parent()) {
    if (auto* c = p->GetGameObject()->GetComponent<Canvas>(); c != nullptr && c->Enabled()) return c;
  }
  return nullptr;
}
}  // namespace

Canvas::Canvas() {
  Registry().push_back(this);
  if (dynamic_cast<RectTransform*>(GetTransform()) == nullptr) {
    Log::Error("Canvas on '" + GetGameObject()->Name() +
               "' needs a RectTransform (create the object with GameObject::Create<RectTransform>)");
  }
}

Canvas::~Canvas() { std::erase(Registry(), this); }

// Enabling again takes a new serial, which puts the canvas on top of the others with an equal
// sorting order.
void Canvas::OnEnable() { enableSerial_ = ++g_enableSerial; }

Camera* Canvas::WorldCamera() const { return camera_.Get(); }
void Canvas::SetWorldCamera(Camera* camera) { camera_ = camera != nullptr ? Ref<Camera>(camera) : Ref<Camera>(); }

RectTransform* Canvas::GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }

bool Canvas::IsRootCanvas() const { return CanvasAbove(GetTransform()) == nullptr; }

Canvas* Canvas::RootCanvas() {
  Canvas* c = this;
  while (Canvas* up = CanvasAbove(c->GetTransform())) c = up;
  return c;
}

// Only UpdateRoot writes scale_, and it runs for root canvases alone, so a nested canvas has to
// read the value of its root.
float Canvas::ScaleFactor() const {
  const Canvas* c = this;
  while (const Canvas* up = CanvasAbove(c->GetTransform())) c = up;
  return c->scale_;
}

float Canvas::ComputeScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  float rx = screen.x / reference.x, ry = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::Expand: return std::min(rx, ry);
    case ScreenMatchMode::Shrink: return std::max(rx, ry);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      float m = Clamp01(match);
      // Blending the logarithms treats doubling and halving alike: ratios 2 and 0.5 with match 0.5
      // give 1, where a plain average would give 1.25.
      return std::exp2(std::log2(rx) * (1 - m) + std::log2(ry) * m);
    }
  }
}

engine::Rect Canvas::PixelRect() const {
  if (renderMode_ == RenderMode::ScreenSpaceCamera) {
    if (Camera* cam = camera_.Get(); cam != nullptr && !cam->TargetTexture()) {
      engine::Rect r = cam->PixelRect();
      if (r.width > 0 && r.height > 0) return r;
    }
  }
  return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void Canvas::UpdateRoot() {
  RectTransform* rt = GetRectTransform();
  if (rt == nullptr) return;
  engine::Rect px = PixelRect();
  scale_ = scaleMode_ == ScaleMode::ConstantPixelSize
               ? constantScale_
               : ComputeScaleFactor(px.size(), referenceResolution_, matchMode_, match_);
  // The negated test catches NaN too; the size below is divided by scale_, so it must be positive
  // and finite.
  if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1.0f;
  // With both anchors at one point the size delta is the full size, and with a centred pivot the
  // position is the centre. A 540 x 960 window against the 1080 x 1920 reference gives scale 0.5,
  // size 1080 x 1920 and centre (270, 480).
  if (rt->AnchorMin() != Vector2::Zero() || rt->AnchorMax() != Vector2::Zero()) rt->SetAnchors({}, {});
  if (rt->Pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  Vector2 size{px.width / scale_, px.height / scale_};
  if (rt->SizeDelta() != size) rt->SetSizeDelta(size);
  Vector3 centre{px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0};
  Vector3 scale{scale_, scale_, 1};
  if (rt->LossyScale() != scale) rt->SetLossyScale(scale);
  if (rt->Position() != centre) rt->SetPosition(centre);
  if (rt->Rotation() != Quaternion::Identity()) rt->SetRotation(Quaternion::Identity());
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry()) {
    if (c->IsActiveAndEnabled() && !c->IsDestroyPending()) out.push_back(c);
  }
  return out;
}

int Canvas::EffectiveSortingOrder() const {
  const Canvas* c = this;
  // Below a root with order 10, a nested canvas with order 50 reports 10, or 50 if it overrides
  // the sorting.
  while (!(c->IsRootCanvas() || c->overrideSorting_)) {
    const Canvas* up = CanvasAbove(c->GetTransform());
    if (up == nullptr) break;
    c = up;
  }
  return c->sortingOrder_;
}

std::vector<Canvas*> Canvas::DrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : ActiveCanvases()) {
    if (c->IsRootCanvas() || c->overrideSorting_) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->enableSerial_ < b->enableSerial_;
  });
  return out;
}

void Canvas::ForceUpdateCanvases() {
  auto canvases = ActiveCanvases();
  for (Canvas* c : canvases) {
    // The roots get their size before any layout runs, because the layouts below them depend on
    // it.
    if (c->IsRootCanvas()) c->UpdateRoot();
  }
  // Twice: a controller may resize an element whose parent's controller already ran.
  for (int pass = 0; pass < 2; ++pass) {
    for (Canvas* c : canvases) {
      if (c->IsRootCanvas()) {
        if (RectTransform* rt = c->GetRectTransform()) RunLayout(rt);
      }
    }
  }
}

// ---- CanvasGroup ----

CanvasGroup* CanvasGroup::GetOrAdd(GameObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* g = object->GetComponent<CanvasGroup>()) return g;
  return object->AddComponent<CanvasGroup>();
}

namespace {
template <class F>
void WalkGroups(const Transform* t, F&& f) {
  for (; t != nullptr; t = t->Parent()) {
    bool stop = false;
    for (auto* g : t->GetGameObject()->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      if (!f(*g)) return;
      // Noted rather than returned at once, so that the other groups on the same object still
      // count.
      if (g->IgnoreParentGroups()) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const Transform* t) {
  float a = 1.0f;
  WalkGroups(t, [&](const CanvasGroup& g) {
    a *= g.Alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::AllowsInteraction(const Transform* t) {
  bool ok = true;
  // The assignment both records the answer and ends the walk at the first group that forbids
  // interaction.
  WalkGroups(t, [&](const CanvasGroup& g) { return ok = g.Interactable(); });
  return ok;
}

bool CanvasGroup::AllowsRaycasts(const Transform* t) {
  bool ok = true;
  WalkGroups(t, [&](const CanvasGroup& g) { return ok = g.BlocksRaycasts(); });
  return ok;
}

// ---- RectMask2D ----

engine::Rect RectMask2D::ScreenRect() const {
  auto* rt = dynamic_cast<const RectTransform*>(GetTransform());
  if (rt == nullptr) return {};
  // The result is the box around all four corners, so a mask with sides of 100 pixels turned by 45
  // degrees yields about 141 x 141.
  auto c = rt->GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
