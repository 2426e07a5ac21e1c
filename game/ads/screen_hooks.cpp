/*
 * Turns enable, disable and first-frame callbacks into show, hide and request calls on the ad
 * singletons, which are looked up again at each call and tested for null instead of being kept.
 * The collab overlay also listens in the other direction: its MREC handles report a shown banner
 * through _onBannerShow, and that report is what brings the background up. The home holder
 * registers itself per engine in Awake, before Start subscribes it to its panel, and lends its
 * native object to screens by reparenting it.
 */
#include "game/ads/screen_hooks.h"

#include "game/ads/ads_manager.h"
#include "game/ads/game_native_handle.h"
#include "game/ads/native_ad_bridge.h"

// --- banners --------------------------------------------------------------------------------------

void UISmallBannerHelper::OnEnable() { Show(showOnEnable); }
// showOnEnable is read again here, so it should stay the same while the screen is up: true at
// enable and false at disable would call show both times.
void UISmallBannerHelper::OnDisable() { Show(!showOnEnable); }

void UISmallBannerHelper::Show(bool show) {
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) return;
  if (show) {
    ads->ShowSmallBanner();
  } else {
    ads->HideSmallBanner();
  }
}

void UIMrecDefaultHelper::OnEnable() { Show(true); }
void UIMrecDefaultHelper::OnDisable() { Show(false); }

void UIMrecDefaultHelper::Show(bool show) {
  AdsManager* ads = AdsManager::Instance();
  GameNativeHandle* handle = GameNativeHandle::Instance();
  // Organic users get neither the MREC nor the library's banner.
  if (ads == nullptr || handle == nullptr || GameNativeHandle::useOrganic()) return;
  // The mode is read at show and again at hide, so it must not change while the screen is up, or
  // the hide goes to the other kind of banner.
  if (handle->useNativeBridge) {
    NativeAdBridge* bridge = NativeAdBridge::Instance();
    if (bridge == nullptr) return;
    if (show) {
      bridge->ShowNativeBanner(NativeAdBridge::NativePosition::BottomCenter, 0, 100);
    } else {
      bridge->HideNativeBanner();
    }
  } else if (show) {
    // None and (0, 0): the configured position and offset.
    ads->ShowMrectDefault(RectanglePosition::None, {0, 0}, "everyWhere");
  } else {
    ads->HideMrectDefault();
  }
}

void UIBannerCollabHelper::OnEnable() {
  if (AdBannerFakeCollab* overlay = AdBannerFakeCollab::Instance()) overlay->_HideBanner();
}

// --- the collab MREC overlay ----------------------------------------------------------------------

bool AdBannerFakeCollab::UseMrecBanner() const {
  const AdsManager* ads = AdsManager::Instance();
  return ads != nullptr && ads->UseMrecBanner();
}

void AdBannerFakeCollab::Start() {
  if (IsDuplicate()) return;
  if (engine::Button* button = closeBtn.Get()) {
    // Clearing first leaves OnCloseClick as the button's one listener, so a click hides the banner
    // once.
    button->OnClick().RemoveAllListeners();
    button->OnClick().AddListener(this, &AdBannerFakeCollab::OnCloseClick);
  }
  _Init();
}

void AdBannerFakeCollab::_Init() {
  if (!UseMrecBanner()) return;
  // Both handles are initialised before either is subscribed to, so a show reported from inside
  // these _Init calls does not bring up the background.
  for (const engine::Ref<AdmobMrectHandle>& banner : {homeBanner, gameBanner}) {
    if (AdmobMrectHandle* handle = banner.Get()) handle->_Init();
  }
  for (const engine::Ref<AdmobMrectHandle>& banner : {homeBanner, gameBanner}) {
    if (AdmobMrectHandle* handle = banner.Get()) handle->_onBannerShow.Add(this, &AdBannerFakeCollab::ShowBackGround);
  }
}

void AdBannerFakeCollab::ShowBackGround() {
  if (engine::GameObject* background = backGround.Get()) background->SetActive(true);
}

void AdBannerFakeCollab::OnCloseClick() { _HideBanner(); }

void AdBannerFakeCollab::_HideBanner() {
  if (engine::GameObject* background = backGround.Get()) background->SetActive(false);
  if (AdmobMrectHandle* current = currentMrect.Get()) current->HideBanner();
}

void AdBannerFakeCollab::_ShowBanner(bool _useHome) {
  if (!UseMrecBanner()) return;
  // Only a change of side hides the old handle: with useHome false and _useHome true, the
  // background and the current banner go first, then the home banner is asked to show and its
  // _onBannerShow brings the background back. Asking for the same side again just repeats
  // ShowBanner.
  if (_useHome != useHome) {
    if (AdmobMrectHandle* current = currentMrect.Get()) {
      if (engine::GameObject* background = backGround.Get()) background->SetActive(false);
      current->HideBanner();
    }
  }
  currentMrect = _useHome ? homeBanner : gameBanner;
  useHome = _useHome;
  if (AdmobMrectHandle* current = currentMrect.Get()) current->ShowBanner();
}

// --- the home native-ad holder --------------------------------------------------------------------

namespace {

// Kept as an engine local instead of a static. Instance and OnDestroy accept that it does not
// exist yet; Awake requires it.
struct HomeHolderRegistration {
  engine::Ref<AdNativeGame> instance;
};

}  // namespace

AdNativeGame* AdNativeGame::Instance() {
  const HomeHolderRegistration* r = engine::Engine::CurrentLocal<HomeHolderRegistration>();
  return r != nullptr ? r->instance.Get() : nullptr;
}

bool AdNativeGame::UseNativeBanner() const {
  const AdsManager* ads = AdsManager::Instance();
  return ads != nullptr && ads->UseNative() && !GameNativeHandle::useOrganic();
}

void AdNativeGame::Awake() {
  HomeHolderRegistration& r = engine::Engine::RequireLocal<HomeHolderRegistration>();
  // A registered holder that is already waiting to be destroyed does not count, so a new one
  // arriving in the same frame takes its place instead of removing itself.
  if (AdNativeGame* registered = r.instance.Get();
      registered != nullptr && registered != this && !registered->GetGameObject()->IsDestroyPending()) {
    // A scene loaded again brings a second holder: it goes with its native object, the first stays.
    if (engine::GameObject* native = nativeHomeParent.Get()) engine::Destroy(native);
    engine::Destroy(GetGameObject());
    return;
  }
  r.instance = engine::Ref<AdNativeGame>(this);
  engine::DontDestroyOnLoad(GetGameObject());
}

void AdNativeGame::OnDestroy() {
  // A duplicate removed in Awake also ends here; the comparison keeps it from clearing the
  // registration of the holder that stays.
  if (HomeHolderRegistration* r = engine::Engine::CurrentLocal<HomeHolderRegistration>();
      r != nullptr && r->instance.Get() == this) {
    r->instance.Reset();
  }
}

void AdNativeGame::Start() {
  // The first test stops a duplicate from subscribing. The switch and the organic state are read
  // once here, so with native ads off on the first frame neither panel event is followed.
  if (Instance() != this || !UseNativeBanner()) return;
  if (AdmobNativePanel* panel = nativeHome.Get()) {
    // A click or the reload timer brings a new ad.
    panel->_OnNativeClick.Add(this, &AdNativeGame::RequestNativeHome);
    panel->_OnRequireReload.Add(this, &AdNativeGame::RequestNativeHome);
  }
}

void AdNativeGame::RequestNativeHome() {
  AdsManager* ads = AdsManager::Instance();
  if (AdmobNativePanel* panel = nativeHome.Get(); panel != nullptr && ads != nullptr) ads->RequestNativeAds(panel);
}

void AdNativeGame::SetNativeHomeParent(engine::Transform* slot) {
  engine::GameObject* native = nativeHomeParent.Get();
  if (slot != nullptr) {
    // The request comes before the null test, so a new ad is asked for even when there is no
    // native object to place; canShow then keeps its old value.
    RequestNativeHome();
    if (native == nullptr) return;
    // Passing false keeps the local transform instead of the world one; the scale and the anchored
    // position are then reset so that nothing from the previous parent shifts or resizes the ad in
    // the slot.
    native->GetTransform()->SetParent(slot, false);
    native->GetTransform()->SetLocalScale(engine::Vector3::One());
    if (auto* rt = native->GetTransformAs<engine::RectTransform>()) rt->SetAnchoredPosition({0, 0});
    canShow = true;
    native->SetActive(true);
    return;
  }
  if (native == nullptr) return;
  // The object goes back under the holder, which survives scene loads, so that it does not depend
  // on the screen that borrowed it.
  native->GetTransform()->SetParent(GetTransform(), false);
  canShow = false;
  native->SetActive(false);
}

// Changes visibility alone: the parent and canShow stay, so an ad hidden this way keeps its slot.
void AdNativeGame::ShowNativeHome(bool show) {
  if (engine::GameObject* native = nativeHomeParent.Get()) native->SetActive(show);
}

// --- the bottom native ad -------------------------------------------------------------------------

void InitNativeHelper::Start() {
  if (IsDuplicate()) return;
  if (GameNativeHandle* handle = GameNativeHandle::Instance()) handle->_InitOnHome();
}

void NativeBottomHellper::OnEnable() {
  if (IsDuplicate()) return;
  isShow = true;
  if (!_OnNativeBottomShow.Empty()) _OnNativeBottomShow.Invoke(true);
}

void NativeBottomHellper::OnDisable() {
  // A duplicate stays silent here as in OnEnable, so its removal does not tell followers that the
  // bottom ad has gone.
  if (IsDuplicate()) return;
  isShow = false;
  if (!_OnNativeBottomShow.Empty()) _OnNativeBottomShow.Invoke(false);
}
