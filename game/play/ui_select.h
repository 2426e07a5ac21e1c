// Shop entries: one per catalogue item, showing its icon and, for items unlocked by a rewarded
// video, an ad badge. Choosing an entry applies its item to the slime through the play session,
// never at once: an Ads item only after a rewarded video has earned its reward (at every choice;
// nothing about an unlock is kept), any other item after an interstitial has had its chance to
// show, whatever its result. Only then is the entry marked as chosen (it grows to 1.1, its
// siblings go back to 1) and the click sound plays.
//
//   entry             click handler   rewarded placement      interstitial placement     applies
//   UISelect3D        OnChooseItem    OnChangeDecorationAds   OnChangeDecorationNormal   OnChangeDecoration
//   UISelectSlime     OnChooseSlime   OnChangeSlimeAds        OnChangeSlimeNormal        OnChangeSlimeMaterial
//   UISelectSlimeColor OnChooseSlime  OnChangeSlimeAds        OnChangeSlimeNormal        OnChangeColorSlime
//
// An answer that arrives after the entry is gone does nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/play/item_catalogues.h"

class GameSlimeManager;

class UISelectBase : public engine::Component {
 public:
  // The `index` of the item shown.
  int32_t _index = 0;
  engine::Ref<engine::Image> _iconImage;
  // The ad badge, shown for items unlocked by a rewarded video.
  engine::Ref<engine::GameObject> _iconAds;

  // The index, the icon (without one: the icon area dimmed to black at 0.45) and the badge.
  virtual void SetData(const ItemModelBase& model);
  // Marks this entry as chosen: every entry under the same parent back to scale 1, this one 1.1,
  // and the click sound.
  virtual void OnChooseSlime();
  virtual void OnChooseItem();
  // Hides the ad badge; the item stays an Ads item.
  void OnUnlockItem();

 protected:
  void MarkChosen();
  // Asks the ads facade for the rewarded video (Ads items) or the interstitial (the others) and,
  // when the answer lets the item through, unlocks (Ads), marks this entry and runs `apply` with
  // the play session and the index.
  void Choose(TypeUnlock unlock, const char* rewardedPlacement, const char* interstitialPlacement,
              void (*apply)(GameSlimeManager& session, int index));
};

// The entries proper: each binds its button on its first frame and keeps its typed item record.
template <class Model>
class UISelectEntry : public UISelectBase {
 public:
  engine::Ref<engine::Button> btnSelect;
  Model _itemModel;

  using UISelectBase::SetData;
  void SetData(const Model& model) {
    _itemModel = model;
    UISelectBase::SetData(model);
  }
};

class UISelect3D : public UISelectEntry<Prefab_3D_Model> {
 public:
  void OnChooseItem() override;

 protected:
  void Start() override;
};

class UISelectSlime : public UISelectEntry<SlimeMaterialModel> {
 public:
  void OnChooseSlime() override;

 protected:
  void Start() override;
};

class UISelectSlimeColor : public UISelectEntry<SlimeColorModel> {
 public:
  void OnChooseSlime() override;

 protected:
  void Start() override;
};
