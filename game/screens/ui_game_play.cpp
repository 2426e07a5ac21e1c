/*
 * Connects the free-play controls to the play session, the two shop panels and the bottom native
 * ad. Start takes the session reference, presets the sliders, binds the buttons, places the bottom
 * bar and fills the shops. After that the handlers pass each input on to the session or a shop,
 * and skip it when that reference is null. A tab tap must first pass the session's gate; then the
 * tab looks change, the other panel is hidden and the chosen one shown.
 */
#include "game/screens/ui_game_play.h"

#include "engine/base/log.h"
#include "game/play/game_slime_manager.h"
#include "game/play/shops.h"
#include "game/ads/screen_hooks.h"
#include "game/screens/screen_support.h"
#include "game/screens/ui_setting.h"

namespace {

// Shows child `index` of the button's object, when it has one.
void ShowChild(engine::Button* button, int index) {
  // The button must not be null; SelectTab tests it before calling. An index past the last child
  // is skipped.
  engine::Transform* t = button->GetTransform();
  if (index < t->ChildCount()) t->GetChild(index)->GetGameObject()->SetActive(true);
}

void HideChildren(engine::Button* button) {
  engine::Transform* t = button->GetTransform();
  for (int i = 0; i < t->ChildCount(); ++i) t->GetChild(i)->GetGameObject()->SetActive(false);
}

}  // namespace

void UIGamePlay::OnEnable() {
  if (NativeBottomHellper* bottom = NativeBottomHellper::Instance()) {
    // Subscribed only while the screen is enabled; OnDisable must remove the same object and
    // method pair, or the event would go on calling a closed screen.
    bottom->_OnNativeBottomShow.Add(this, &UIGamePlay::ReLocateBottom);
  }
}

void UIGamePlay::OnDisable() {
  if (NativeBottomHellper* bottom = NativeBottomHellper::Instance()) {
    bottom->_OnNativeBottomShow.Remove(this, &UIGamePlay::ReLocateBottom);
  }
}

void UIGamePlay::Start() {
  GameSlimeManager = ::GameSlimeManager::instance();
  isCanChangeShop = true;
  // Set before the handlers are attached, so the slime keeps its own values.
  if (engine::Slider* s = scalingSlider.Get()) s->SetValue(1.0f);
  if (engine::Slider* s = regenerateSpeedSlider.Get()) s->SetValue(0.3f);
  if (engine::Slider* s = scalingSlider.Get()) s->OnValueChanged().AddListener(this, &UIGamePlay::OnChangeScaling);
  if (engine::Slider* s = regenerateSpeedSlider.Get()) {
    s->OnValueChanged().AddListener(this, &UIGamePlay::OnChangeRegenerateSpeed);
  }

  screens::BindButton(btnFreenze, "UIGamePlay.btnFreenze", [this] { OnFreenze(); });
  screens::BindButton(btnRefresh, "UIGamePlay.btnRefresh", [this] { OnRefresh(); });
  screens::BindButton(btnNextSlime, "UIGamePlay.btnNextSlime", [this] { OnNextSlime(); });
  screens::BindButton(btnNextItem, "UIGamePlay.btnNextItem", [this] { OnNextItem(); });
  screens::BindButton(btnSlimeColorShop, "UIGamePlay.btnSlimeColorShop", [this] { OnSlimeColorShop(); });
  screens::BindButton(btnItemShop, "UIGamePlay.btnItemShop", [this] { OnPrefab3DShop(); });
  screens::BindButton(btnCamera, "UIGamePlay.btnCamera", [this] { OnCamera(); });
  screens::BindButton(btnSetting, "UIGamePlay.btnSetting", [this] { OnSetting(); });

  // An unset tab button leaves its image null, and the later uses of colorBg and itemBg skip a
  // null image.
  colorBg = btnSlimeColorShop ? btnSlimeColorShop->GetComponent<engine::Image>() : nullptr;
  itemBg = btnItemShop ? btnItemShop->GetComponent<engine::Image>() : nullptr;

  screens::RequestCollabNative();
  NativeBottomHellper* bottom = NativeBottomHellper::Instance();
  // The event tells only of later changes, so an ad that is already up has to be read here once.
  // No helper counts as no ad, which puts the bar at noBanner.
  ReLocateBottom(bottom != nullptr && bottom->isShow);
  LoadDataShop();
}

void UIGamePlay::ReLocateBottom(bool showAds) {
  engine::Transform* bar = bottomContent.Get();
  engine::Transform* place = showAds ? haveBanner.Get() : noBanner.Get();
  if (bar == nullptr || place == nullptr) return;
  // Copies a local position, so the bar lands on the marker only if both have the same parent or
  // parents placed alike.
  bar->SetLocalPosition(place->LocalPosition());
}

void UIGamePlay::LoadDataShop() {
  // Filling uses _slimeShop and _Prefab3DShop, while the tabs slide slimeMaterialShop and
  // Prefab3DShop. Swapping a shop in the scene means updating both references.
  if (SlimeMaterialShop* shop = _slimeShop.Get()) shop->LoadDataShop();
  if (::Prefab3DShop* shop = _Prefab3DShop.Get()) shop->LoadDataShop();
}

void UIGamePlay::ResetBtnShop() {
  if (engine::Image* bg = colorBg.Get()) bg->SetEnabled(false);
  if (engine::Image* bg = itemBg.Get()) bg->SetEnabled(false);
  for (engine::Button* tab : {btnSlimeColorShop.Get(), btnItemShop.Get()}) {
    if (tab != nullptr) tab->SetEnabled(true);
  }
  for (engine::Button* tab : {btnSlimeColorShop.Get(), btnItemShop.Get()}) {
    if (tab != nullptr) HideChildren(tab);
  }
}

bool UIGamePlay::TakeTabGate() {
  ::GameSlimeManager* session = GameSlimeManager.Get();
  if (session == nullptr) return true;  // no session holds the tabs
  if (!session->isCanChangeShop) return false;
  // Testing and clearing in one call lets just the first of two quick taps through. A caller that
  // gets true must go on to show a panel, since a completed show is what opens the gate again.
  session->isCanChangeShop = false;
  return true;
}

void UIGamePlay::SelectTab(engine::Button* selected, engine::Image* background, engine::Button* other) {
  // Starts from the neutral look, so only the differences need setting. Choosing the material tab
  // turns its button off, its background on and its child 0 on; the decoration tab keeps its
  // button on and shows child 1.
  ResetBtnShop();
  // A disabled button cannot be tapped again, so the open shop is not reopened until the other tab
  // has been chosen.
  if (selected != nullptr) selected->SetEnabled(false);
  if (background != nullptr) background->SetEnabled(true);
  if (selected != nullptr) ShowChild(selected, 0);
  if (other != nullptr) ShowChild(other, 1);
}

void UIGamePlay::OnSlimeColorShop() {
  // The gate comes before any change: a refused tap leaves the tab looks and both panels as they
  // are.
  if (!TakeTabGate()) return;
  SelectTab(btnSlimeColorShop.Get(), colorBg.Get(), btnItemShop.Get());
  if (::Prefab3DShop* shop = Prefab3DShop.Get()) shop->OnHideShop();
  if (SlimeMaterialShop* shop = slimeMaterialShop.Get()) shop->OnShowShop();
}

void UIGamePlay::OnPrefab3DShop() {
  if (!TakeTabGate()) return;
  SelectTab(btnItemShop.Get(), itemBg.Get(), btnSlimeColorShop.Get());
  // The material panel is told to leave before the decoration panel comes in; OnSlimeColorShop
  // does the same the other way round.
  if (SlimeMaterialShop* shop = slimeMaterialShop.Get()) shop->OnHideShop();
  if (::Prefab3DShop* shop = Prefab3DShop.Get()) shop->OnShowShop();
}

void UIGamePlay::OnFreenze() { screens::FreezeAfterInterstitial(); }

void UIGamePlay::OnRefresh() { screens::RefreshAfterInterstitial(); }

void UIGamePlay::OnNextSlime() {
  // Acts at once, with neither a click sound nor an interstitial, unlike freeze and refresh.
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->NextMaterial();
}

void UIGamePlay::OnNextItem() {
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->NextDecoration();
}

void UIGamePlay::OnCamera() { screens::PlayClick(); }

void UIGamePlay::OnSetting() {
  screens::PlayClick();
  UISetting::Show();
}

void UIGamePlay::OnChangeScaling(float value) {
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->ChangeSlimeScaling(value);
}

void UIGamePlay::OnChangeRegenerateSpeed(float value) {
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->ChangeSlimeRegenerateSpeed(value);
}

engine::Routine UIGamePlay::DelayCanChangeShop() {
  const engine::WaitForSeconds wait(0.4f);
  co_await wait;
  isCanChangeShop = true;
}
