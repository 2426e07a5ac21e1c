/*
 * Lets the player pick a mode, sizes the list of mode buttons and lends a slot to the home native
 * ad. Start binds the buttons and leaves the sizing to a coroutine at the end of the frame. The ad
 * holder gets the slot on enable and a null parent on disable. A mode button records the take-care
 * flag in the play session before it opens the next screen and closes this one.
 */
#include "game/screens/ui_choose_mode.h"

#include <cmath>

#include "engine/base/log.h"
#include "game/play/game_slime_manager.h"
#include "game/ads/screen_hooks.h"
#include "game/screens/screen_support.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_game_play_mode_step.h"
#include "game/screens/ui_game_play_take_care.h"

namespace {

// The home native-ad holder when it may show its ad, else nullptr.
AdNativeGame* UsableHomeHolder() {
  AdNativeGame* holder = AdNativeGame::Instance();
  return holder != nullptr && holder->UseNativeBanner() ? holder : nullptr;
}

}  // namespace

void UIChooseMode::OnEnable() {
  AdNativeGame* holder = UsableHomeHolder();
  engine::GameObject* slot = nativePos.Get();
  // Without a usable holder the slot is not activated, so it stays as the scene left it.
  if (holder == nullptr || slot == nullptr) return;
  holder->SetNativeHomeParent(slot->GetTransform());
  slot->SetActive(true);
}

void UIChooseMode::OnDisable() {
  if (AdNativeGame* holder = UsableHomeHolder()) holder->SetNativeHomeParent(nullptr);
}

void UIChooseMode::Start() {
  screens::BindButton(btnMode_1, "UIChooseMode.btnMode_1", [this] { OnPlayMode_1(); });
  screens::BindButton(btnMode_2, "UIChooseMode.btnMode_2", [this] { OnPlayMode_2(); });
  screens::BindButton(btnMode_3, "UIChooseMode.btnMode_3", [this] { OnPlayMode_3(); });
  StartCoroutine(Delaycc());
}

engine::Routine UIChooseMode::Delaycc() {
  // Measuring this late takes in marker positions that were still changing during the first frame.
  co_await engine::WaitForEndOfFrame{};
  ResizeObjectContence();
}

void UIChooseMode::ResizeObjectContence() {
  engine::RectTransform* top = p1.Get();
  engine::RectTransform* bottom = p2.Get();
  engine::RectTransform* view = rectView.Get();
  if (top == nullptr || bottom == nullptr || view == nullptr) {
    engine::Log::Error("UIChooseMode: rectView, p1 or p2 is not set; the mode list keeps its size");
    return;
  }
  // Anchored positions are relative to the parent, so the two can be subtracted only once both
  // markers share one.
  top->SetParent(GetTransform(), true);
  bottom->SetParent(GetTransform(), true);
  // The absolute value makes the order of the markers irrelevant: y of 300 and -500 gives a height
  // of 800.
  const float height = std::fabs(top->AnchoredPosition().y - bottom->AnchoredPosition().y);
  view->SetSizeDelta({view->SizeDelta().x, height});
}

void UIChooseMode::SetTakeCare(bool on) {
  if (GameSlimeManager* session = GameSlimeManager::instance()) {
    session->_isModeTakeCare = on;
  } else {
    // Only logged: the caller still opens its screen, with no flag set.
    engine::Log::Error("UIChooseMode: there is no play session to set the take-care mode on");
  }
}

void UIChooseMode::OnPlayMode_1() {
  SetTakeCare(false);
  UIGamePlay::Show();
  Hide();
}

void UIChooseMode::OnPlayMode_2() {
  SetTakeCare(false);
  UIGamePlayModeStep::Show();
  Hide();
}

void UIChooseMode::OnPlayMode_3() {
  // Set before Show(), so the session already holds the flag when the take-care screen starts.
  SetTakeCare(true);
  UIGamePlayTakeCare::Show();
  Hide();
}
