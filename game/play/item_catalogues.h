// The three item catalogues the player dresses the slime from (materials, colours, decorations):
// ordered lists of item records, authored as assets and only read by the game. In every list the
// item at position i has `index` i; ForceData() restores that after an edit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/template.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

// How an item is unlocked. Only Ads has an effect: the item carries an ad badge in its shop and is
// applied only after a rewarded video, at every choice.
enum class TypeUnlock : int32_t { None = 0, Normal = 1, Ads = 2, DayUnlock = 3, VipUnlock = 4 };

class ItemModelBase {
 public:
  // The item's position in its catalogue, from 0; the play session uses it as a list index
  // (materials, colours) or as a child index (decorations).
  int32_t index = 0;
  TypeUnlock typeUnlock = TypeUnlock::None;
  // Nothing reads it.
  int32_t dayUnlock = 0;
  // The item's picture in its shop; may be absent.
  engine::SpritePtr icon;
};

class Prefab_3D_Model : public ItemModelBase {
 public:
  // The decoration object; it carries a decoration spawner.
  engine::Template _decoration;
};

class SlimeColorModel : public ItemModelBase {
 public:
  // Written into the slime material's "_Color".
  engine::Color slimeColor = engine::Color::White();
};

class SlimeMaterialModel : public ItemModelBase {
 public:
  // The material the slime mesh is drawn with.
  engine::MaterialPtr _slimeMaterial;
};

namespace catalogue_detail {
// Sets each item's index to its position.
template <class Item>
void Renumber(std::vector<Item>& items) {
  for (size_t i = 0; i < items.size(); ++i) items[i].index = static_cast<int32_t>(i);
}
}  // namespace catalogue_detail

class Prefab_3D_Data {
 public:
  std::vector<Prefab_3D_Model> listDecorations;
  void ForceData() { catalogue_detail::Renumber(listDecorations); }
};

class SlimeColorData {
 public:
  std::vector<SlimeColorModel> listColors;
  void ForceData() { catalogue_detail::Renumber(listColors); }
};

class SlimeMaterialData {
 public:
  std::vector<SlimeMaterialModel> listSlimeMaterials;
  void ForceData() { catalogue_detail::Renumber(listSlimeMaterials); }
};
