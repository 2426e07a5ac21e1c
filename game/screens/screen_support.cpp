/*
 * Small helpers for the screens: button wiring, sounds, ad-gated actions and scene-object
 * switching. The freeze and refresh helpers play the click at once, then hand their action to
 * ShowInterstitialThen as a continuation. A null facade, session or scene reference is tested at
 * each use, so a missing one never stops the calling screen.
 */
#include "game/screens/screen_support.h"

#include <utility>

#include "engine/base/log.h"
#include "game/ads/ads_manager.h"
#include "game/foundation/audio.h"
#include "game/foundation/sc_static.h"
#include "game/play/game_slime_manager.h"
#include "game/ads/game_native_handle.h"

namespace screens {

void BindButton(const engine::Ref<engine::Button>& button, std::string_view what, std::function<void()> handler) {
  engine::Button* b = button.Get();
  if (b == nullptr) {
    engine::Log::Error(std::string(what) + " is not set: that button does nothing");
    return;
  }
  // Clearing first means that binding the same button twice replaces the handler instead of
  // running two on one click.
  b->OnClick().RemoveAllListeners();
  b->OnClick().AddListener(std::move(handler));
}

void PlayClick() { Audio::Play(ScStatic::SFX_BUTTONSOUND); }

void ShowInterstitialThen(const std::string& placement, std::function<void()> then) {
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) {
    engine::Log::Warning("Screens: there is no ads facade, so \"" + placement + "\" goes on without an interstitial");
    if (then) then();
    return;
  }
  // The result flag is ignored, so a failed ad still lets the player's action go on.
  ads->ShowInterstitial([then = std::move(then)](bool) {
    if (then) then();
  }, placement);
}

void FreezeAfterInterstitial() {
  PlayClick();
  ShowInterstitialThen("OnFreenzeInGame", [] {
    // Looked up when the ad returns, not when the button was pressed, because the session may have
    // changed meanwhile.
    if (GameSlimeManager* session = GameSlimeManager::instance()) session->OnFreezeSlime();
  });
}

void RefreshAfterInterstitial() {
  PlayClick();
  ShowInterstitialThen("OnRefreshInGame", [] {
    if (GameSlimeManager* session = GameSlimeManager::instance()) session->OnRefreshSlime();
  });
}

void RequestCollabNative() {
  if (GameNativeHandle* orchestrator = GameNativeHandle::Instance()) orchestrator->_DelayShowCollab();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

}  // namespace screens
