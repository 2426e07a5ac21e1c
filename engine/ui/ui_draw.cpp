/*
 * Turns the live canvas hierarchy into flat vertex, item and batch lists, and answers which
 * graphics lie under a screen point. Both jobs start from the same depth-first walk, which records
 * each enabled graphic with the mask rectangles above it, so drawing order and hit order agree.
 * Drawing goes through that list forwards, moves each quad to world space, clips it and merges it
 * into the last batch where possible. Hit testing goes through it backwards, so the frontmost
 * graphic comes first.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace engine {

void UIDrawList::Clear() {
  vertices.clear();
  items.clear();
  batches.clear();
}

// The returned pointers refer to elements of `items` and become invalid once the list is cleared
// or rebuilt.
std::vector<const UIDrawItem*> UIDrawList::ItemsFor(const GameObject* object) const {
  std::vector<const UIDrawItem*> out;
  for (const auto& it : items) {
    if (it.object.Get() == object) out.push_back(&it);
  }
  return out;
}

namespace {

// Holds its own copy of the clips because the walk keeps pushing to and popping from its shared
// stack.
struct Visit {
  Graphic* graphic;
  const Canvas* canvas;
  int order;
  std::vector<engine::Rect> clips;  // screen rectangles of the masks above
};

// Depth-first walk of one batch's hierarchy; nested canvases that override sorting are batches of
// their own and are skipped here.
void Collect(Transform* t, const Canvas* batch, std::vector<engine::Rect>& clips, std::vector<Visit>& out) {
  GameObject* go = t->GetGameObject();
  // Returning here drops the children too.
  if (!go->ActiveInHierarchy() || go->IsDestroyPending()) return;
  // The comparison with `batch` lets the walk enter its own root. A nested canvas that is disabled
  // or does not override sorting stays in the surrounding batch.
  if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c != batch && c->Enabled() && c->OverrideSorting()) return;
  size_t pushed = 0;
  for (auto* m : go->GetComponents<RectMask2D>()) {
    if (!m->Enabled()) continue;
    // Each mask is intersected with the one above, so the last entry is the tightest. x ranges
    // 0..100 and 60..160 give 60..100; disjoint masks give size zero, not a negative one.
    engine::Rect r = m->ScreenRect();
    if (!clips.empty()) {
      const engine::Rect& o = clips.back();
      float x0 = std::max(r.xMin(), o.xMin()), y0 = std::max(r.yMin(), o.yMin());
      float x1 = std::min(r.xMax(), o.xMax()), y1 = std::min(r.yMax(), o.yMax());
      r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips.push_back(r);
    ++pushed;
  }
  // Runs after the masks are pushed, so a mask also clips graphics on its own object. Parents are
  // recorded before children and therefore lie beneath them.
  for (auto* g : go->GetComponents<Graphic>()) {
    if (g->Enabled()) out.push_back({g, batch, batch->SortingOrder(), clips});
  }
  for (int i = 0; i < t->ChildCount(); ++i) Collect(t->GetChild(i), batch, clips, out);
  // Removes just this object's masks, so its siblings are not clipped by them.
  clips.resize(clips.size() - pushed);
}

std::vector<Visit> CollectAll() {
  std::vector<Visit> out;
  std::vector<engine::Rect> clips;
  // Each walk leaves `clips` as it found it, so every canvas here starts unclipped, even one
  // nested under a mask.
  for (Canvas* c : Canvas::DrawOrder()) Collect(c->GetTransform(), c, clips, out);
  return out;
}

bool AxisAligned(const SpriteVertex* v) {
  // Corners run bottom-left, top-left, top-right, bottom-right. The comparison is exact, so even a
  // slight rotation makes a quad count as not aligned.
  return v[0].position.x == v[1].position.x && v[2].position.x == v[3].position.x &&
         v[0].position.y == v[3].position.y && v[1].position.y == v[2].position.y;
}

// Clips one quad to `clip`. Axis-aligned quads are cut exactly (texture coordinates follow);
// other quads are kept whole when they overlap and dropped when they do not.
bool ClipQuad(SpriteVertex* v, const engine::Rect& clip) {
  float x0 = v[0].position.x, x1 = v[0].position.x, y0 = v[0].position.y, y1 = v[0].position.y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, v[i].position.x);
    x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    y1 = std::max(y1, v[i].position.y);
  }
  // Merely touching an edge counts as outside.
  if (x1 <= clip.xMin() || x0 >= clip.xMax() || y1 <= clip.yMin() || y0 >= clip.yMax()) return false;
  if (x0 >= clip.xMin() && x1 <= clip.xMax() && y0 >= clip.yMin() && y1 <= clip.yMax()) return true;
  if (!AxisAligned(v)) return true;
  // v[0] bottom-left, v[2] top-right (possibly mirrored: work from the actual corners).
  auto cut = [](float p0, float p1, float t0, float t1, float lo, float hi, float& np0, float& np1, float& nt0,
                float& nt1) {
    // Each end is clamped on its own, which also works for mirrored quads where p0 > p1. A quad
    // from 0 to 100 with u from 0 to 1, clipped to 25..200, becomes 25..100 with u from 0.25 to 1.
    // A zero-length side keeps t0 instead of dividing by zero.
    float len = p1 - p0;
    auto at = [&](float p) { return len != 0 ? t0 + (t1 - t0) * (p - p0) / len : t0; };
    float a = std::clamp(p0, std::min(lo, hi), std::max(lo, hi));
    float b = std::clamp(p1, std::min(lo, hi), std::max(lo, hi));
    np0 = a;
    np1 = b;
    nt0 = at(a);
    nt1 = at(b);
  };
  float nx0, nx1, nu0, nu1, ny0, ny1, nv0, nv1;
  cut(v[0].position.x, v[2].position.x, v[0].uv.x, v[2].uv.x, clip.xMin(), clip.xMax(), nx0, nx1, nu0, nu1);
  cut(v[0].position.y, v[2].position.y, v[0].uv.y, v[2].uv.y, clip.yMin(), clip.yMax(), ny0, ny1, nv0, nv1);
  v[0].position = {nx0, ny0, v[0].position.z};
  v[1].position = {nx0, ny1, v[1].position.z};
  v[2].position = {nx1, ny1, v[2].position.z};
  v[3].position = {nx1, ny0, v[3].position.z};
  v[0].uv = {nu0, nv0};
  v[1].uv = {nu0, nv1};
  v[2].uv = {nu1, nv1};
  v[3].uv = {nu1, nv0};
  return true;
}

}  // namespace

void BuildUIDrawList(UIDrawList& out) {
  out.Clear();
  UIMesh mesh;
  for (const Visit& vis : CollectAll()) {
    Graphic* g = vis.graphic;
    mesh.Clear();
    g->PopulateMesh(mesh);
    float alpha = CanvasGroup::EffectiveAlpha(g->GetTransform());
    const Matrix4x4& m = g->GetTransform()->LocalToWorldMatrix();
    UIDrawItem item;
    item.object = Ref<GameObject>(g->GetGameObject());
    item.graphic = g;
    item.sortingOrder = vis.order;
    // The item is stored even if all its quads are dropped; its vertexCount is then 0.
    item.firstVertex = out.vertices.size();
    const auto& src = mesh.Vertices();
    // Four vertices make a quad; an incomplete group at the end is ignored.
    for (size_t q = 0; q + 3 < src.size(); q += 4) {
      SpriteVertex v[4];
      for (int i = 0; i < 4; ++i) {
        const UIVertex& u = src[q + static_cast<size_t>(i)];
        Vector3 p = m.MultiplyPoint3x4({u.position.x, u.position.y, 0});
        v[i].position = {p.x, p.y, 0};
        v[i].uv = u.uv;
        v[i].color = {u.color.r, u.color.g, u.color.b, u.color.a * alpha};
      }
      // A quad whose four corners are fully transparent, for instance through its canvas group, is
      // dropped before any clipping.
      bool keep = v[0].color.a > 0 || v[1].color.a > 0 || v[2].color.a > 0 || v[3].color.a > 0;
      for (const auto& clip : vis.clips) {
        if (!keep) break;
        keep = ClipQuad(v, clip);
      }
      if (!keep) continue;
      // The index counts quads of the graphic's own mesh, including dropped ones, so the remaining
      // quads keep their textures.
      TexturePtr tex = g->QuadTexture(q / 4);
      size_t first = out.vertices.size();
      out.vertices.insert(out.vertices.end(), v, v + 4);
      // Only the last batch may grow, which preserves the drawing order, and it may span several
      // graphics. Quads with textures A, A, B, A give three batches of 8, 4 and 4 vertices.
      if (!out.batches.empty() && out.batches.back().texture == tex &&
          out.batches.back().firstVertex + out.batches.back().vertexCount == first) {
        out.batches.back().vertexCount += 4;
      } else {
        out.batches.push_back({tex, first, 4});
      }
    }
    item.vertexCount = out.vertices.size() - item.firstVertex;
    out.items.push_back(std::move(item));
  }
}

std::vector<UIRaycastResult> RaycastUI(Vector2 screenPoint) {
  std::vector<UIRaycastResult> hits;
  auto all = CollectAll();
  // Counts down to 0 inclusive: the test happens before the decrement, so the unsigned index never
  // wraps inside the loop.
  for (size_t i = all.size(); i-- > 0;) {
    const Visit& vis = all[i];
    Graphic* g = vis.graphic;
    if (!g->RaycastTarget()) continue;
    bool inClip = true;
    for (const auto& c : vis.clips) {
      // Points exactly on a mask's edge still count as inside.
      if (!(screenPoint.x >= c.xMin() && screenPoint.x <= c.xMax() && screenPoint.y >= c.yMin() &&
            screenPoint.y <= c.yMax())) {
        inClip = false;
        break;
      }
    }
    if (!inClip) continue;
    RectTransform* rt = g->GetRectTransform();
    Vector2 local;
    if (rt == nullptr || !RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, nullptr, local)) {
      continue;
    }
    engine::Rect r = rt->GetRect();
    if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) continue;
    if (!g->IsRaycastLocationValid(local)) continue;
    if (!CanvasGroup::AllowsRaycasts(g->GetTransform())) continue;
    // `i` is the graphic's place in drawing order, so larger values lie further in front.
    hits.push_back({g->GetGameObject(), g, vis.canvas, vis.order, static_cast<int>(i)});
  }
  return hits;
}

}  // namespace engine
