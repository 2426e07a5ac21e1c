/*
 * Builds the quads that an image contributes to a canvas, in the local space of its RectTransform.
 * PopulateMesh takes the drawing rectangle, texture coordinates and tinted colour, then emits one
 * plain quad, a grid of up to nine slices, or a part cut by the fill amount. A bar fill with
 * borders goes back through the slicing path on a shortened rectangle. Quads are appended to the
 * mesh, which is not cleared here, and an empty rectangle adds none.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace engine {

void UIMesh::AddQuad(engine::Rect p, engine::Rect uv, engine::Color color) {
  vertices_.push_back({{p.xMin(), p.yMin()}, {uv.xMin(), uv.yMin()}, color});
  vertices_.push_back({{p.xMin(), p.yMax()}, {uv.xMin(), uv.yMax()}, color});
  vertices_.push_back({{p.xMax(), p.yMax()}, {uv.xMax(), uv.yMax()}, color});
  vertices_.push_back({{p.xMax(), p.yMin()}, {uv.xMax(), uv.yMin()}, color});
}

void UIMesh::AddQuad(const UIVertex (&corners)[4]) { vertices_.insert(vertices_.end(), corners, corners + 4); }

// The search starts at the graphic's own object and climbs the parents; a disabled canvas is
// passed over, so an enabled one further up can still be returned.
Canvas* Graphic::GetCanvas() const {
  for (const Transform* t = GetTransform(); t != nullptr; t = t->Parent()) {
    if (auto* c = t->GetGameObject()->GetComponent<Canvas>(); c != nullptr && c->Enabled()) return c;
  }
  return nullptr;
}

bool Graphic::IsRaycastLocationValid(Vector2 /*localPoint*/) const { return true; }

// ---- Image ----

engine::Rect Image::Uv() const { return sprite_ ? sprite_->UvRect() : engine::Rect{0, 0, 1, 1}; }

engine::Rect Image::DrawRect() const {
  RectTransform* rt = GetRectTransform();
  engine::Rect r = rt != nullptr ? rt->GetRect() : engine::Rect{};
  if (!preserveAspect_ || !sprite_ || type_ == ImageType::Sliced) return r;
  engine::Rect sr = sprite_->GetRect();
  if (sr.width <= 0 || sr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = sr.width / sr.height;
  Vector2 pivot = rt->Pivot();
  // The sprite's shape is fitted inside the rectangle, and the pivot decides where the spare space
  // goes. A square sprite in a 200 x 100 rectangle gets w = 100; with pivot.x 0.5, x moves right
  // by 50.
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!sprite_ || rt == nullptr) return;
  engine::Rect sr = sprite_->GetRect();
  // Bringing the anchors together first makes the size delta the full size, with no stretch from
  // the parent added.
  rt->SetAnchorMax(rt->AnchorMin());
  rt->SetSizeDelta({sr.width, sr.height});
}

void Image::PopulateMesh(UIMesh& mesh) {
  engine::Rect r = DrawRect();
  if (r.width <= 0 || r.height <= 0) return;
  engine::Color c = DrawColor();
  engine::Rect uv = Uv();
  switch (type_) {
    case ImageType::Sliced: PopulateSliced(mesh, r, uv, c); break;
    case ImageType::Filled: PopulateFilled(mesh, r, uv, c); break;
    case ImageType::Simple:
    default: mesh.AddQuad(r, uv, c); break;
  }
}

void Image::PopulateSliced(UIMesh& mesh, engine::Rect r, engine::Rect uv, engine::Color c) const {
  if (!sprite_ || (border_.x <= 0 && border_.y <= 0 && border_.z <= 0 && border_.w <= 0)) {
    mesh.AddQuad(r, uv, c);
    return;
  }
  const Texture* tex = sprite_->GetTexture().get();
  float tw = tex != nullptr && tex->Width() > 0 ? static_cast<float>(tex->Width()) : 1.0f;
  float th = tex != nullptr && tex->Height() > 0 ? static_cast<float>(tex->Height()) : 1.0f;
  // Converts border pixels to local units: at 100 pixels per unit and a multiplier of 2, unit is
  // 0.5 and a 20-pixel border is 10 wide.
  float unit = 100.0f / (sprite_->PixelsPerUnit() * ppuMultiplier_);
  float l = border_.x * unit, b = border_.y * unit, rr = border_.z * unit, t = border_.w * unit;
  // A rectangle smaller than its borders shrinks them, all by the same factor so that rounded
  // corners stay round, rather than folding over.
  float k = 1.0f;
  if (l + rr > r.width && l + rr > 0) k = std::min(k, r.width / (l + rr));
  if (b + t > r.height && b + t > 0) k = std::min(k, r.height / (b + t));
  l *= k;
  rr *= k;
  b *= k;
  t *= k;
  float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  // Texture cuts use the unscaled borders, so corners that were shrunk by k still show their whole
  // part of the sprite.
  float us[4] = {uv.xMin(), uv.xMin() + border_.x / tw, uv.xMax() - border_.z / tw, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + border_.y / th, uv.yMax() - border_.w / th, uv.yMax()};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      // Skips empty slices, such as the column of a zero border or a middle squeezed to nothing.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      mesh.AddQuad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                   {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c);
    }
  }
}

namespace {
constexpr float kPi = 3.14159265358979f;

// Point on the square [-1, 1]² in the direction of `deg`.
Vector2 SquarePoint(float deg) {
  // Dividing by the larger component pushes the unit-circle point out to the square's edge: 30
  // degrees gives (0.866, 0.5), then about (1, 0.577). The divisor is never near zero, since sine
  // and cosine cannot both be small.
  float a = deg * kPi / 180.0f;
  float cx = std::cos(a), sy = std::sin(a);
  float m = std::max(std::fabs(cx), std::fabs(sy));
  return {cx / m, sy / m};
}
}  // namespace

void Image::PopulateFilled(UIMesh& mesh, engine::Rect r, engine::Rect uv, engine::Color c) const {
  float f = fillAmount_;
  if (f <= 0) return;
  bool sliced = sprite_ && (border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0);
  if (sliced && fillMethod_ != engine::FillMethod::Radial360) {
    // A sliced bar keeps its rounded ends: the slices are laid over the filled part itself (the
    // corners shrink evenly once it is narrower than its two borders).
    engine::Rect keep = r;
    if (fillMethod_ == engine::FillMethod::Horizontal) {
      keep.width = r.width * f;
      if (fillOrigin_ == 1) keep.x = r.xMax() - keep.width;
    } else {
      keep.height = r.height * f;
      if (fillOrigin_ == 1) keep.y = r.yMax() - keep.height;
    }
    PopulateSliced(mesh, keep, uv, c);
    return;
  }
  if (fillMethod_ == engine::FillMethod::Horizontal) {
    // Position and texture shrink by the same fraction from the same end, so the sprite is cut
    // rather than squashed.
    float w = r.width * f, uw = uv.width * f;
    if (fillOrigin_ == 1) mesh.AddQuad({r.xMax() - w, r.y, w, r.height}, {uv.xMax() - uw, uv.y, uw, uv.height}, c);
    else mesh.AddQuad({r.x, r.y, w, r.height}, {uv.x, uv.y, uw, uv.height}, c);
    return;
  }
  if (fillMethod_ == engine::FillMethod::Vertical) {
    float h = r.height * f, uh = uv.height * f;
    if (fillOrigin_ == 1) mesh.AddQuad({r.x, r.yMax() - h, r.width, h}, {uv.x, uv.yMax() - uh, uv.width, uh}, c);
    else mesh.AddQuad({r.x, r.y, r.width, h}, {uv.x, uv.y, uv.width, uh}, c);
    return;
  }
  if (f >= 1) {
    mesh.AddQuad(r, uv, c);
    return;
  }
  // Radial: the filled arc as counter-clockwise angles [lo, hi] from the origin's direction, cut
  // into the four quadrants around the centre; each piece is a fan of at most four points.
  static const float kOriginAngle[4] = {270.0f, 0.0f, 90.0f, 180.0f};
  // The double modulo wraps any origin into 0 to 3, negatives included: -1 becomes 3.
  float start = kOriginAngle[((fillOrigin_ % 4) + 4) % 4];
  float span = 360.0f * f;
  float lo = fillClockwise_ ? start - span : start;
  float hi = fillClockwise_ ? start : start + span;
  auto toLocal = [&](Vector2 sq) {
    UIVertex v;
    v.position = {r.x + (sq.x + 1) * 0.5f * r.width, r.y + (sq.y + 1) * 0.5f * r.height};
    v.uv = {uv.x + (sq.x + 1) * 0.5f * uv.width, uv.y + (sq.y + 1) * 0.5f * uv.height};
    v.color = c;
    return v;
  };
  for (int q = 0; q < 4; ++q) {
    float qa = 90.0f * q, qb = qa + 90.0f;
    // The arc may run below 0 or past 360 degrees, so it is also tried shifted by whole turns.
    // Origin 1, clockwise, at 0.25 gives -90 to 0; k = 1 turns that into 270 to 360, which fills
    // the last quadrant.
    for (int k = -2; k <= 1; ++k) {
      float s = std::max(qa, lo + 360.0f * k), e = std::min(qb, hi + 360.0f * k);
      if (e - s <= 1e-4f) continue;
      UIVertex v[4];
      v[0] = toLocal({0, 0});
      v[1] = toLocal(SquarePoint(s));
      float corner = qa + 45.0f;
      // When the piece spans the quadrant's diagonal, the rectangle's corner must be a point of
      // the fan, or the edge would cut straight across it. Otherwise a triangle is enough, and its
      // last point is repeated to keep four vertices per quad.
      if (corner > s && corner < e) {
        v[2] = toLocal(SquarePoint(corner));
        v[3] = toLocal(SquarePoint(e));
      } else {
        v[2] = toLocal(SquarePoint(e));
        v[3] = v[2];
      }
      mesh.AddQuad(v);
    }
  }
}

}  // namespace engine
