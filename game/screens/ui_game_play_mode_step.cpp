/*
 * Leads the player through the steps of the guided mode and ends with the finish overlay.
 * currentStep drives it: the markers compare their ids with it, and it picks the shop that
 * currentShop points to. A pass goes from the button through an interstitial to OnPassStep, which
 * advances the number, updates the markers and swaps the shops. When the number reaches the size
 * of listSteps, the Finish coroutine takes over.
 */
#include "game/screens/ui_game_play_mode_step.h"

#include "engine/base/log.h"
#include "game/foundation/audio.h"
#include "game/foundation/sc_static.h"
#include "game/play/game_slime_manager.h"
#include "game/play/shops.h"
#include "game/screens/capture_screen_shot.h"
#include "game/screens/screen_support.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_setting.h"

// Sets both objects on each call, so a marker changing state never keeps part of its former look.
void StepUI::Look(bool current, bool passed) {
  screens::SetShown(inStep, current);
  screens::SetShown(passStep, passed);
}

void StepUI::CurrentStep() { Look(true, false); }
void StepUI::OnPass() { Look(false, true); }
void StepUI::OnLock() { Look(false, false); }

void UIGamePlayModeStep::Start() {
  GameSlimeManager = ::GameSlimeManager::instance();
  currentStep = 0;
  // The first pass hides whatever currentShop holds, so it has to start as the material shop.
  currentShop = slimeShop.Get();
  CheckStep();
  LoadDataShop();
  screens::SetShown(finishObj, false);
  screens::SetShown(finishBg, false);
  screens::BindButton(btnPassAction, "UIGamePlayModeStep.btnPassAction", [this] { OnPassStepClick(); });
  screens::BindButton(btnTapToStart, "UIGamePlayModeStep.btnTapToStart", [this] { OnTapToStart(); });
  screens::BindButton(btnRefresh, "UIGamePlayModeStep.btnRefresh", [this] { OnRefresh(); });
  screens::BindButton(btnFreenze, "UIGamePlayModeStep.btnFreenze", [this] { OnFreenze(); });
  screens::BindButton(btnSetting, "UIGamePlayModeStep.btnSetting", [this] { OnSetting(); });
  screens::RequestCollabNative();
}

void UIGamePlayModeStep::CheckStep() {
  // Equality is let through on purpose: with three markers, currentStep is 3 after the last pass,
  // and ids 0 to 2 must still turn to passed.
  if (static_cast<int32_t>(listSteps.size()) < currentStep) return;
  for (const engine::Ref<StepUI>& marker : listSteps) {
    StepUI* step = marker.Get();
    if (step == nullptr) continue;
    // Compared by id, not by place in the list, so the order of listSteps does not matter but the
    // ids must count from 0.
    if (step->id == currentStep) {
      step->CurrentStep();
    } else if (step->id < currentStep) {
      step->OnPass();
    } else {
      step->OnLock();
    }
  }
}

void UIGamePlayModeStep::LoadDataShop() {
  if (::Prefab3DShop* shop = Prefab3DShop.Get()) shop->LoadDataShop();
  if (::SlimeColorShop* shop = SlimeColorShop.Get()) shop->LoadDataShop();
  if (SlimeMaterialShop* shop = slimeShop.Get()) shop->LoadDataShop();
}

void UIGamePlayModeStep::OnPassStepClick() {
  // The screen may be gone when the result comes back (the scene changed meanwhile).
  engine::Ref<UIGamePlayModeStep> self(this);
  screens::ShowInterstitialThen("OnPassStepInGame", [self] {
    if (UIGamePlayModeStep* screen = self.Get()) screen->OnPassStep();
  });
}

void UIGamePlayModeStep::OnPassStep() {
  Audio::Play(ScStatic::SFX_END_STEP);
  currentStep += 1;
  if (::GameSlimeManager* session = GameSlimeManager.Get()) session->AnimPassAciton();
  CheckStep();
  // Must come before currentShop is reassigned, or the new shop would be hidden and the old one
  // left open.
  if (ShopBase* shop = currentShop.Get()) shop->OnHideShop();
  if (currentStep == 1) currentShop = SlimeColorShop.Get();
  if (currentStep == 2) currentShop = Prefab3DShop.Get();
  // With three markers, passes to 1 and 2 show the colour and then the decoration shop; the pass
  // to 3 fails this test and falls through to the finish.
  if (currentStep < static_cast<int32_t>(listSteps.size())) {
    if (ShopBase* shop = currentShop.Get()) shop->OnShowShop();
    return;
  }
  // With its object inactive the button takes no more clicks, so no pass can be started from it
  // during the finish.
  if (engine::Button* pass = btnPassAction.Get()) pass->GetGameObject()->SetActive(false);
  if (ShopBase* shop = currentShop.Get()) shop->OnHideShop();
  StartCoroutine(Finish());
}

engine::Routine UIGamePlayModeStep::Finish() {
  const engine::WaitForSeconds second(1.0f);
  co_await second;
  screens::SetShown(finishBg, true);
  screens::SetShown(finishObj, true);
  Audio::Play(ScStatic::SFX_Win);
  // Comes last, so an unset capture component costs only the picture; overlay and sound have
  // already run.
  if (CaptureScreenShot* capture = captureScreenShot.Get()) {
    capture->CaptureAndApply();
  } else {
    engine::Log::Error("UIGamePlayModeStep: captureScreenShot is not set; the finish shows no picture");
  }
}

void UIGamePlayModeStep::OnTapToStart() {
  // Captures nothing, because Show() and Hide() are static; unlike OnPassStepClick it needs no
  // reference to a screen that may be gone.
  screens::ShowInterstitialThen("OnCompleteMode_1", [] {
    screens::PlayClick();
    UIChooseMode::Show();
    Hide();
  });
}

void UIGamePlayModeStep::OnFreenze() { screens::FreezeAfterInterstitial(); }

void UIGamePlayModeStep::OnRefresh() { screens::RefreshAfterInterstitial(); }

void UIGamePlayModeStep::OnSetting() {
  screens::PlayClick();
  UISetting::Show();
}

void UIGamePlayModeStep::OnCaptureShot() {
  if (CaptureScreenShot* capture = captureScreenShot.Get()) capture->CaptureAndApply();
}
