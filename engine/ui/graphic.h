// Drawable UI elements: the Graphic base, Image, and the local-space quad mesh they fill.
//
// A graphic fills a UIMesh with quads in its RectTransform's local space; the canvas draw pass
// (ui_draw.h) moves them to screen pixels, multiplies their colour by the canvas groups' alpha,
// clips them to the masks above and batches them by texture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;

// One corner of a quad: position in the graphic's local space, texture coordinate and colour.
struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color = Color::White();
};

// Quads, four vertices each: bottom-left, top-left, top-right, bottom-right.
class UIMesh {
 public:
  void AddQuad(engine::Rect position, engine::Rect uv, Color color);
  void AddQuad(const UIVertex (&corners)[4]);
  void Clear() { vertices_.clear(); }
  const std::vector<UIVertex>& Vertices() const { return vertices_; }
  size_t QuadCount() const { return vertices_.size() / 4; }

 private:
  std::vector<UIVertex> vertices_;
};

class Graphic : public Component {
 public:
  // The colour named `color` by the editor: multiplied with the texture.
  engine::Color Color() const { return color_; }
  void SetColor(engine::Color c) { color_ = c; }
  // Shortcut for the colour's alpha.
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  // Extra multiplier that selectables drive for their press tint.
  engine::Color Tint() const { return tint_; }
  void SetTint(engine::Color c) { tint_ = c; }
  // Whether the pointer-over-UI raycast can hit it.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(GetTransform()); }
  // The nearest enabled canvas at or above this object.
  Canvas* GetCanvas() const;

  // Fills `mesh` with this graphic's quads (colours already include Color() and Tint()).
  virtual void PopulateMesh(UIMesh& mesh) = 0;
  // The texture the quads sample (nullptr: plain white).
  virtual Texture* MainTexture() const { return nullptr; }
  // Keeps the texture alive while a draw list holds it.
  virtual TexturePtr MainTextureShared() const { return nullptr; }
  // The texture of one quad of the last PopulateMesh (labels spread over several atlas pages).
  virtual TexturePtr QuadTexture(size_t /*quad*/) const { return MainTextureShared(); }
  // Whether a hit at `localPoint` (inside the rectangle) counts; the whole rectangle by default.
  virtual bool IsRaycastLocationValid(Vector2 localPoint) const;

 protected:
  engine::Color DrawColor() const { return color_ * tint_; }

 private:
  engine::Color color_ = engine::Color::White();
  engine::Color tint_ = engine::Color::White();
  bool raycastTarget_ = true;
};

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial360 0 = bottom, 1 = right, 2 = top, 3 = left (clockwise by default).
// A Filled image cuts its sprite at the fill amount; one with slice borders and a horizontal or
// vertical fill lays its slices over the filled part instead, so a rounded bar stays rounded.

class Image : public Graphic {
 public:
  const SpritePtr& GetSprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  ImageType Type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  engine::FillMethod FillMethod() const { return fillMethod_; }
  void SetFillMethod(engine::FillMethod m) { fillMethod_ = m; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Clamp01(f); }
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on) { fillClockwise_ = on; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  // Nine-slice borders in sprite pixels: x = left, y = bottom, z = right, w = top.
  Vector4 SliceBorder() const { return border_; }
  void SetSliceBorder(Vector4 b) { border_ = b; }
  // Borders are drawn at border pixels × 100 / (sprite pixels per unit × this): a larger
  // multiplier draws thinner borders.
  float PixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0 ? m : 1.0f; }
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on) { fillCenter_ = on; }

  // Sizes the rectangle to the sprite's pixels (at 100 pixels per unit).
  void SetNativeSize();

  void PopulateMesh(UIMesh& mesh) override;
  Texture* MainTexture() const override { return sprite_ ? sprite_->GetTexture().get() : nullptr; }
  TexturePtr MainTextureShared() const override { return sprite_ ? sprite_->GetTexture() : nullptr; }

 private:
  engine::Rect DrawRect() const;  // the rectangle, narrowed when the aspect is preserved
  engine::Rect Uv() const;
  void PopulateSliced(UIMesh& mesh, engine::Rect r, engine::Rect uv, engine::Color c) const;
  void PopulateFilled(UIMesh& mesh, engine::Rect r, engine::Rect uv, engine::Color c) const;

  SpritePtr sprite_;
  ImageType type_ = ImageType::Simple;
  engine::FillMethod fillMethod_ = engine::FillMethod::Horizontal;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  Vector4 border_{};
  float ppuMultiplier_ = 1.0f;
  bool fillCenter_ = true;
};

}  // namespace engine
