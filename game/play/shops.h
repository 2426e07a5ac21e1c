// Shops: sliding panels that list one catalogue as item entries, in catalogue order, under
// shopContent. The decoration and colour panels move 500 units down when they fill, so their
// first show slides them up into the resting place their slide recorded when they were made; the
// material panel stays where it is. Filling again adds a second full set of entries (and lowers
// the panel again): nothing is removed first.
//
//   shop               entry template (root type)   lists
//   Prefab3DShop       _uiSelect (UISelect3D)        the keeper's decorations
//   SlimeColorShop     _uiSelectSlimeColor           the keeper's colours
//   SlimeMaterialShop  _uiSelectSlime                the keeper's run-time material copy
//
// Showing and hiding go through the panel slide (UIAnimBase) on the shop's own object. Main thread
// only.
#pragma once

#include "engine/core/core.h"
#include "engine/core/template.h"
#include "game/play/data_manager.h"
#include "game/play/ui_select.h"

class ShopBase : public engine::Component {
 public:
  // Where the entries are made.
  engine::Ref<engine::Transform> shopContent;

  // Fills the shop; nothing in the base.
  virtual void LoadDataShop() {}
  // The panel slides in (its slide's Show with no actions).
  virtual void OnShowShop();
  // The panel slides out and is deactivated.
  virtual void OnHideShop();

 protected:
  // One entry of the template's exact type under shopContent for every item, in order.
  template <class Entry, class Item>
  void MakeEntries(const engine::Template& entryTemplate, const std::vector<Item>& items) {
    for (const Item& item : items) {
      Entry* entry = engine::Instantiate<Entry>(entryTemplate, shopContent.Get());
      if (entry == nullptr) {
        throw engine::MissingReferenceException("Shop: the entry template \"" + entryTemplate.Name() + "\" made no " +
                                                engine::TypeName(typeid(Entry)));
      }
      entry->SetData(item);
    }
  }
  // Moves the panel down by `units` (x and z stay).
  void Lower(float units);
  // The registered catalogue keeper; without one, a missing-reference error.
  static DataManager& Keeper();
};

// The shops keep the keeper they found on their first frame (nothing reads it afterwards).
class CatalogueShop : public ShopBase {
 public:
  void OnShowShop() override { ShopBase::OnShowShop(); }
  void OnHideShop() override { ShopBase::OnHideShop(); }

 protected:
  void Start() override { _data = DataManager::instance(); }

 private:
  engine::Ref<DataManager> _data;
};

class Prefab3DShop : public CatalogueShop {
 public:
  engine::Template _uiSelect;
  void LoadDataShop() override;
};

class SlimeColorShop : public CatalogueShop {
 public:
  engine::Template _uiSelectSlimeColor;
  void LoadDataShop() override;
};

class SlimeMaterialShop : public CatalogueShop {
 public:
  engine::Template _uiSelectSlime;
  void LoadDataShop() override;
};
