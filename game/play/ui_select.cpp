/*
 * Turns a tap on a shop entry into a change on the slime. Start binds the button to the entry's
 * handler, which gives Choose the unlock type, two ad placements and a small function naming the
 * session call. Choose runs that function only from the ad's answer, so marking and applying
 * happen in the callback and not in the tap itself. The session is looked up at that moment, not
 * when the entry is tapped.
 */
#include "game/play/ui_select.h"

#include <string>

#include "game/ads/ad_placements.h"
#include "game/ads/ads_manager.h"
#include "game/foundation/audio.h"
#include "game/foundation/sc_static.h"
#include "game/play/game_slime_manager.h"

namespace {

constexpr float kChosenScale = 1.1f;

AdsManager& RequireAds() {
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) throw engine::MissingReferenceException("Shop entry: there is no AdsManager to ask for the ad");
  return *ads;
}

GameSlimeManager& RequireSession() {
  GameSlimeManager* session = GameSlimeManager::instance();
  if (session == nullptr) throw engine::MissingReferenceException("Shop entry: there is no play session to apply the item");
  return *session;
}

}  // namespace

void UISelectBase::SetData(const ItemModelBase& model) {
  _index = model.index;
  if (model.icon) {
    _iconImage->SetSprite(model.icon);
  } else {
    _iconImage->SetColor(engine::Color(0, 0, 0, 0.45f));
  }
  _iconAds->SetActive(model.typeUnlock == TypeUnlock::Ads);
}

void UISelectBase::OnChooseSlime() { MarkChosen(); }

void UISelectBase::OnChooseItem() { MarkChosen(); }

void UISelectBase::OnUnlockItem() { _iconAds->SetActive(false); }

void UISelectBase::MarkChosen() {
  // The siblings are reset first because this entry is among them: in the other order its own 1.1
  // would be overwritten with 1. An entry without a parent is simply scaled.
  if (engine::Transform* parent = GetTransform()->Parent()) {
    for (int i = 0; i < parent->ChildCount(); ++i) parent->GetChild(i)->SetLocalScale(engine::Vector3::One());
  }
  GetTransform()->SetLocalScale({kChosenScale, kChosenScale, kChosenScale});
  Audio::Play(ScStatic::SFX_BUTTONSOUND);
}

void UISelectBase::Choose(TypeUnlock unlock, const char* rewardedPlacement, const char* interstitialPlacement,
                          void (*apply)(GameSlimeManager& session, int index)) {
  AdsManager& ads = RequireAds();
  // The answer may come after the entry has been destroyed. The callbacks therefore capture this
  // Ref, which then tests false, and not the bare pointer.
  const engine::Ref<UISelectBase> self(this);
  if (unlock == TypeUnlock::Ads) {
    ads.ShowRewardBasedVideo(
        [self, apply](bool hasReward) {
          // Without a reward the badge, the scales and the slime stay as they were.
          if (!hasReward || !self) return;
          self->OnUnlockItem();
          self->MarkChosen();
          apply(RequireSession(), self->_index);
        },
        rewardedPlacement);
  } else {
    ads.ShowInterstitial(
        [self, apply](bool) {
          if (!self) return;
          self->MarkChosen();
          apply(RequireSession(), self->_index);
        },
        interstitialPlacement);
  }
}

void UISelect3D::Start() {
  // Clearing first leaves this handler as the button's single script listener, so one tap makes
  // one ad request.
  btnSelect->OnClick().RemoveAllListeners();
  btnSelect->OnClick().AddListener(this, &UISelect3D::OnChooseItem);
}

void UISelect3D::OnChooseItem() {
  // The lambda captures nothing, so it converts to the plain function pointer Choose takes, and
  // the ad callback can keep a copy with no lifetime to manage.
  Choose(_itemModel.typeUnlock, AdPlacements::OnChangeDecorationAds, AdPlacements::OnChangeDecorationNormal,
         [](GameSlimeManager& session, int index) { session.OnChangeDecoration(index); });
}

void UISelectSlime::Start() {
  btnSelect->OnClick().RemoveAllListeners();
  btnSelect->OnClick().AddListener(this, &UISelectSlime::OnChooseSlime);
}

void UISelectSlime::OnChooseSlime() {
  Choose(_itemModel.typeUnlock, AdPlacements::OnChangeSlimeAds, AdPlacements::OnChangeSlimeNormal,
         [](GameSlimeManager& session, int index) { session.OnChangeSlimeMaterial(index); });
}

void UISelectSlimeColor::Start() {
  btnSelect->OnClick().RemoveAllListeners();
  btnSelect->OnClick().AddListener(this, &UISelectSlimeColor::OnChooseSlime);
}

void UISelectSlimeColor::OnChooseSlime() {
  Choose(_itemModel.typeUnlock, AdPlacements::OnChangeSlimeAds, AdPlacements::OnChangeSlimeNormal,
         [](GameSlimeManager& session, int index) { session.OnChangeColorSlime(index); });
}
