/*
 * Runs the take-care mode, where dirt builds up over time and the player switches a washing mode
 * on and off. FixedUpdate keeps two clocks: dirtyScale counts the wait outside washing mode, and
 * timer drives the build-up once isDirty is set. The dirt goes to both the bar and the session.
 * The shower and happy buttons change isOnShower and show or hide the session's sponge, and
 * leaving washing mode resets both clocks.
 */
#include "game/screens/ui_game_play_take_care.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/tween/engine_tweens.h"
#include "game/play/game_slime_manager.h"
#include "game/play/shops.h"
#include "game/screens/screen_support.h"
#include "game/screens/ui_setting.h"

namespace {

// Seconds outside washing mode before the dirt starts to build up.
constexpr float kDirtWait = 3.6f;

void SetFill(const engine::Ref<engine::Image>& bar, float amount) {
  if (engine::Image* image = bar.Get()) image->SetFillAmount(amount);
}

}  // namespace

void UIGamePlayTakeCare::Start() {
  GameSlimeManager = ::GameSlimeManager::instance();
  // Matches a shop area that starts open, so the first tap on the shop button folds it.
  isShowShop = true;
  screens::BindButton(btnFreenze, "UIGamePlayTakeCare.btnFreenze", [this] { OnFreenze(); });
  screens::BindButton(btnRefresh, "UIGamePlayTakeCare.btnRefresh", [this] { OnRefresh(); });
  screens::BindButton(btnSetting, "UIGamePlayTakeCare.btnSetting", [this] { OnSetting(); });
  screens::BindButton(btnShowShop, "UIGamePlayTakeCare.btnShowShop", [this] { OnShop(); });
  screens::BindButton(_btnShower, "UIGamePlayTakeCare._btnShower", [this] { OnShower(); });
  screens::BindButton(btnHappyMode, "UIGamePlayTakeCare.btnHappyMode", [this] { OnHappy(); });
  if (::GameSlimeManager* session = GameSlimeManager.Get()) {
    session->DirtySpaw();
    session->OnSponeSpaw();
  } else {
    engine::Log::Error("UIGamePlayTakeCare: there is no play session; no dirt and no sponge");
  }
  // These set only the pictures, clean and fully happy; the session's own values are not written
  // here.
  SetFill(_fillShower, 0.0f);
  SetFill(_fillHappy, 1.0f);
  LoadData();
  screens::RequestCollabNative();
}

void UIGamePlayTakeCare::FixedUpdate() {
  ::GameSlimeManager* session = GameSlimeManager.Get();
  if (session == nullptr) return;
  const float dt = engine::Time::DeltaTime();
  if (isDirty) {
    timer += dt;
    const float t = std::clamp(timer / duration, 0.0f, 1.0f);
    // Moves from the session's level towards 1: with _showerValue 0.2 and t = 0.5 the dirt is 0.6.
    const float dirt = session->_showerValue + (1.0f - session->_showerValue) * t;
    currentValue = dirt;
    SetFill(_fillShower, dirt);
    session->ChangeFillDirty(dirt);
    if (t >= 1.0f) isDirty = false;
  }
  if (isOnShower) return;
  dirtyScale += dt;
  // Stays true after the wait is over, so isDirty is set again after a finished build-up; timer is
  // then past duration, and the dirt simply holds at 1.
  if (dirtyScale > kDirtWait) isDirty = true;
}

void UIGamePlayTakeCare::OnFreenze() { screens::FreezeAfterInterstitial(); }

void UIGamePlayTakeCare::OnRefresh() { screens::RefreshAfterInterstitial(); }

void UIGamePlayTakeCare::OnSetting() {
  screens::PlayClick();
  UISetting::Show();
}

void UIGamePlayTakeCare::OnShop() {
  engine::Transform* area = _shopSlime.Get();
  const bool wasShown = isShowShop;
  // Flipped before the null test, so the flag follows the taps even without an area to scale.
  isShowShop = !isShowShop;
  if (area == nullptr) return;
  // Folds by height alone: a scale of 0 closes the area and 1 opens it.
  engine::DoScaleY(area, wasShown ? 0.0f : 1.0f, 0.42f).SetEase(engine::Ease::InOutSine);
}

void UIGamePlayTakeCare::OnShower() {
  screens::PlayClick();
  isOnShower = !isOnShower;
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->OnShowSpone(isOnShower);
  // Only leaving washing mode restarts the clocks; entering it keeps their values.
  if (!isOnShower) EndShower();
}

void UIGamePlayTakeCare::OnHappy() {
  screens::PlayClick();
  // Outside washing mode a tap just clicks; going on would restart the clocks and let repeated
  // taps hold the dirt off.
  if (!isOnShower) return;
  isOnShower = false;
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->OnShowSpone(false);
  EndShower();
}

// Switches the mode without the click and without telling the session, so the sponge's visibility
// is left to the caller.
void UIGamePlayTakeCare::ToggleShower() {
  isOnShower = !isOnShower;
  if (!isOnShower) EndShower();
}

void UIGamePlayTakeCare::EndShower() {
  // Both are needed: this one starts a new 3.6 s wait, and timer makes the next build-up begin at
  // t = 0.
  dirtyScale = 0.0f;
  timer = 0.0f;
}

void UIGamePlayTakeCare::LoadData() {
  if (SlimeMaterialShop* shop = _shop.Get()) shop->LoadDataShop();
}

// Changes the bar alone; the session's happiness has to be set by whoever calls this.
void UIGamePlayTakeCare::UpdateHappyMode(float value) { SetFill(_fillHappy, value); }
