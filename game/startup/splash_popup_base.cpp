/*
 * Carries a popup from its stored answer to the saved one. _OnInit loads currentSave and reports
 * whether the question is open, _OnShow marks the popup as shown and fades it in, and OnDisable
 * writes currentSave back. Derived classes drive the timer and set the answer in between.
 */
#include "game/startup/splash_popup_base.h"

#include <string>

#include "engine/base/log.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/ads/game_native_handle.h"

bool SplashPopupBase::_OnInit() {
  currentSave = SplashHelper::GetSaveData(saveKey);
  IsShow = false;
  return currentSave == -1;
}

void SplashPopupBase::OnItemSelected() {
  if (GameNativeHandle* orchestrator = GameNativeHandle::Instance()) orchestrator->RequestNativeSplash();
}

void SplashPopupBase::_OnShow() {
  IsShow = true;
  wasShown_ = true;
  GetGameObject()->SetActive(true);
  engine::CanvasGroup* group = canvasGroup.Get();
  if (group == nullptr) {
    // The first frame would take the object's own group; the popup may be shown before that.
    group = GetComponent<engine::CanvasGroup>();
    if (group != nullptr) canvasGroup = engine::Ref<engine::CanvasGroup>(group);
  }
  if (group == nullptr) {
    engine::Log::Warning("SplashPopupBase: the popup \"" + GetGameObject()->Name() +
                         "\" has no canvas group; it is shown without its fade");
    return;
  }
  engine::KillTweens(group, false);
  engine::DoFade(group, 1.0f, kFadeInSeconds);
}

void SplashPopupBase::OnClose() {
  IsShow = false;
  _OnClose.Invoke();
}

void SplashPopupBase::_OnHide() { SaveData(); }

void SplashPopupBase::SaveData() { SplashHelper::SaveData(saveKey, currentSave); }

void SplashPopupBase::Start() {
  if (engine::Button* button = closeBtn.Get()) {
    // Listeners bound to the close button before this point are dropped.
    button->OnClick().RemoveAllListeners();
    button->OnClick().AddListener(this, &SplashPopupBase::OnClose);
  }
  if (auto* group = GetComponent<engine::CanvasGroup>()) canvasGroup = engine::Ref<engine::CanvasGroup>(group);
}

void SplashPopupBase::OnDisable() {
  // SplashHandle stops at the first open question, so later popups still hold the initial -1;
  // saving that would erase a stored answer.
  if (wasShown_) SaveData();
}
