// SplashPopupBase: one question of the splash scene, in a popup.
//
// A popup starts hidden (its object inactive). The splash scene shows the first popup whose
// question is still open (_OnInit, then _OnShow, which fades the popup in). The popup runs its own
// timers while shown and raises _OnClose when it is done: after a choice and a short wait, by its
// close button, or by itself when it has been left alone too long. It keeps its answer in
// currentSave (-1: none) and stores it when it is disabled with its scene, so only the popup that
// was shown writes a value, and a popup closed without an answer stores -1 (asked again next time).
//
// Main thread only; the timers count the frame's scaled time.
#pragma once

#include "engine/core/core.h"
#include "engine/core/event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/startup/splash_helper.h"

class SplashPopupBase : public engine::Component {
 public:
  // --- scene data ------------------------------------------------------------------------------

  // Which question this popup asks.
  SplashPopupType saveKey = SplashPopupType::SelectMode;
  // Optional: closes the popup (with whatever answer it holds).
  engine::Ref<engine::Button> closeBtn;
  // Faded in when the popup is shown; taken from the popup's own object on its first frame.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // Seconds before an unanswered popup closes by itself.
  float maxTimeIdle = 10;
  // Seconds a popup stays after a choice.
  float hideAfterSelected = 5;

  // Raised when the popup closes.
  engine::Event<> _OnClose;

  // --- operations ------------------------------------------------------------------------------

  // Reads the stored answer into currentSave and resets the shown state; true when the question is
  // still open (the stored value is -1).
  virtual bool _OnInit();
  // After every choice: asks the native-ad orchestrator for a fresh native splash.
  virtual void OnItemSelected();

  // Shows the popup: activates its object and fades its canvas group in to 1 over 1 s, stopping a
  // fade still running (without completing it). Without a canvas group the popup shows at once,
  // with a warning.
  void _OnShow();
  // Stops the timers and raises _OnClose.
  void OnClose();
  // Stores currentSave under saveKey.
  void SaveData();
  // The same as SaveData.
  void _OnHide();
  // The question has no answer yet.
  bool ForceUse() const { return currentSave == -1; }

  // --- state, read-only (for the scene's readers and tests) ------------------------------------

  int CurrentSave() const { return currentSave; }
  bool Showing() const { return IsShow; }
  float Timer() const { return timer; }

  // The fade of _OnShow.
  static constexpr float kFadeInSeconds = 1.0f;

 protected:
  SplashPopupBase() = default;

  // First frame: binds the close button, takes the canvas group. Derived popups call it first.
  void Start() override;
  // Stores the answer, once the popup has been shown.
  void OnDisable() override;

  int currentSave = -1;
  bool IsShow = false;
  float timer = 0;

 private:
  // _OnShow has run: only a popup that was shown stores its answer.
  bool wasShown_ = false;
};
