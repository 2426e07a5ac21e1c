/*
 * Picks what the splash scene shows and leaves for the home scene when that ends. Start either
 * subscribes to one popup's _OnClose or runs EmptySplash as a coroutine; both paths meet in
 * OnClose, which lets GoHome run once. Enabling and disabling the component shows and hides the
 * banner.
 */
#include "game/startup/splash_handle.h"

#include "engine/base/log.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/ads/game_native_handle.h"
#include "game/foundation/sc_static.h"
#include "game/startup/game_flow_handle.h"

void SplashHandle::OnEnable() {
  if (GameNativeHandle* orchestrator = GameNativeHandle::Instance()) orchestrator->ShowMrectBanner();
}

void SplashHandle::OnDisable() {
  if (GameNativeHandle* orchestrator = GameNativeHandle::Instance()) orchestrator->HideMrectBanner();
}

void SplashHandle::Start() {
  for (const engine::Ref<SplashPopupBase>& ref : splashPopupBases) {
    SplashPopupBase* popup = ref.Get();
    // _OnInit also loads the stored answer, so it must run before _OnShow; empty entries and
    // answered questions are passed over.
    if (popup == nullptr || !popup->_OnInit()) continue;
    shown_ = ref;
    popup->_OnClose.Add(this, &SplashHandle::OnClose);
    popup->_OnShow();
    if (engine::CanvasGroup* empty = emptyCanvas.Get()) empty->SetAlpha(0);
    return;
  }
  StartCoroutine(EmptySplash());
}

engine::Routine SplashHandle::EmptySplash() {
  engine::CanvasGroup* empty = emptyCanvas.Get();
  if (empty == nullptr) {
    engine::Log::Warning("SplashHandle: emptyCanvas is not set; the plain splash waits without its picture");
    auto wait = engine::WaitForSeconds(timeWaitEmpty);
    co_await wait;
  } else {
    empty->SetAlpha(1);
    engine::Tween fade = engine::DoFade(empty, kEmptyEndAlpha, timeWaitEmpty);
    // The fade doubles as the timer: alpha goes from 1 to 0.5 over timeWaitEmpty, and the hop
    // follows.
    auto done = engine::WaitForCompletion(fade);
    co_await done;
  }
  OnClose();
}

void SplashHandle::OnClose() {
  // A popup may close again (its close button, a submit, a late timer) while the hop runs.
  if (movedHome_) return;
  // Set before GoHome, so a close raised while the hop starts finds it already true.
  movedHome_ = true;
  GoHome();
}

void SplashHandle::GoHome() {
  GameFlowHandle* flow = GameFlowHandle::Instance();
  if (flow == nullptr) {
    engine::Log::Error("SplashHandle: there is no start-up flow, so the splash scene cannot move on to " +
                       ScStatic::HOMESCENE);
    return;
  }
  // On the flow's object: the routine outlives this scene, which the hop unloads.
  flow->StartCoroutine(flow->DoLoadSingleScene(ScStatic::HOMESCENE));
}
