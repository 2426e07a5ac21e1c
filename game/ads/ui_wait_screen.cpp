/*
 * Runs each wait as a coroutine whose handle stays in enumerator, so a new wait, a forced hide or
 * a disable can stop it. isActive is set when a wait starts and decides at its end whether
 * _onComplete is posted. Calls from other threads post themselves again and return, which keeps
 * this state on the main thread.
 */
#include "game/ads/ui_wait_screen.h"

#include "engine/base/main_thread.h"
#include "game/ads/ads_loading.h"

void UIWaitScreen::_waitForLoading(const std::string& mesage, float _timeWait, std::function<void()> _onStart,
                                   std::function<void()> _onComplete) {
  if (!engine::IsMainThread()) {
    engine::Ref<UIWaitScreen> self(this);
    engine::MainThreadDispatcher::Instance().Enqueue([self, mesage, _timeWait, _onStart, _onComplete] {
      if (UIWaitScreen* screen = self.Get()) screen->_waitForLoading(mesage, _timeWait, _onStart, _onComplete);
    });
    return;
  }
  isActive = true;
  AdsLoading::ShowLoading(mesage, _timeWait, true, true);
  engine::MainThreadDispatcher::Instance().Enqueue([_onStart] {
    if (_onStart) _onStart();
  });
  // The old routine must stop before the new one starts, or its HideLoading would close the new
  // overlay: a 5 s wait replaced after 3 s would hide it 2 s in.
  if (enumerator) StopCoroutine(enumerator);
  enumerator = StartCoroutine(WaitRoutine(_timeWait, std::move(_onComplete)));
}

engine::Routine UIWaitScreen::WaitRoutine(float _timeWait, std::function<void()> _onComplete) {
  co_await engine::WaitForSeconds(_timeWait);
  AdsLoading::HideLoading({});
  if (isActive) {
    engine::MainThreadDispatcher::Instance().Enqueue([_onComplete] {
      if (_onComplete) _onComplete();
    });
  }
  isActive = false;
}

void UIWaitScreen::_forceHide() {
  if (!engine::IsMainThread()) {
    engine::Ref<UIWaitScreen> self(this);
    engine::MainThreadDispatcher::Instance().Enqueue([self] {
      if (UIWaitScreen* screen = self.Get()) screen->_forceHide();
    });
    return;
  }
  if (enumerator) StopCoroutine(enumerator);
  isActive = false;
  AdsLoading::HideLoading({});
}

void UIWaitScreen::OnDisable() {
  isActive = false;
  if (enumerator) StopCoroutine(enumerator);
}
