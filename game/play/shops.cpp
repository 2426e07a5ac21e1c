/*
 * Fills the three shop panels from the catalogue keeper's lists and passes showing and hiding on
 * to the slide component on the same object. A fill needs the keeper to be registered first. A
 * missing slide, keeper or material copy throws at the point of use.
 */
#include "game/play/shops.h"

#include "game/foundation/ui_anim_base.h"

namespace {

// The decoration and colour panels start this far below their resting place.
constexpr float kFillDrop = 500.0f;

UIAnimBase& Slide(engine::Component& shop) {
  auto* slide = shop.GetComponent<UIAnimBase>();
  if (slide == nullptr) throw engine::MissingReferenceException("Shop: its object has no panel slide (UIAnimBase)");
  return *slide;
}

}  // namespace

void ShopBase::OnShowShop() { Slide(*this).Show(); }

void ShopBase::OnHideShop() { Slide(*this).Hide(); }

// Local y grows upwards, so lowering subtracts: a panel at y 100 lowered by 500 units ends at
// -400.
void ShopBase::Lower(float units) {
  const engine::Vector3 p = GetTransform()->LocalPosition();
  GetTransform()->SetLocalPosition({p.x, p.y - units, p.z});
}

DataManager& ShopBase::Keeper() {
  DataManager* keeper = DataManager::instance();
  if (keeper == nullptr) throw engine::MissingReferenceException("Shop: there is no DataManager to list the items of");
  return *keeper;
}

void Prefab3DShop::LoadDataShop() {
  Lower(kFillDrop);
  MakeEntries<UISelect3D>(_uiSelect, Keeper()._prefab3D_Data->listDecorations);
}

void SlimeColorShop::LoadDataShop() {
  Lower(kFillDrop);
  MakeEntries<UISelectSlimeColor>(_uiSelectSlimeColor, Keeper()._slimeColorData->listColors);
}

void SlimeMaterialShop::LoadDataShop() {
  DataManager& keeper = Keeper();
  // InitData has to run before this shop is filled; the list below is reached through this
  // pointer.
  if (!keeper._slimeMaterialData) {
    throw engine::MissingReferenceException("Shop: the materials' run-time copy is not made yet (DataManager::InitData)");
  }
  MakeEntries<UISelectSlime>(_uiSelectSlime, keeper._slimeMaterialData->listSlimeMaterials);
}
