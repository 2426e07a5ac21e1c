// UIWaitScreen: the ad-wait screen. It shows the loading overlay for a fixed time while an ad
// loads on demand ("Time to break!" before an interstitial, "Wait a minute!" before a rewarded
// video), starts the load through a start action and reports the end of the time, unless it was
// told to stop first. It draws nothing of its own: what shows is the overlay (AdsLoading).
//
// One wait at a time: a new wait replaces the running one, whose end is then never reported. The
// start and completion actions reach the main thread through the main-thread dispatcher. Both
// operations may be called from any thread (the ad SDK's load results call _forceHide): off the
// main thread they are handed to the dispatcher.
#pragma once

#include <functional>
#include <string>

#include "engine/core/core.h"
#include "game/foundation/singleton.h"

class UIWaitScreen : public PersistentSingleton<UIWaitScreen> {
 public:
  // A wait is running whose end is still to be reported.
  bool isActive = false;
  // The running wait routine.
  engine::RoutineHandle enumerator;

  // Shows `mesage` on the overlay (with its picture and the ad-break panel, the bar filling over
  // `_timeWait` seconds), posts `_onStart`, and after `_timeWait` seconds of scaled time hides the
  // overlay and posts `_onComplete`.
  void _waitForLoading(const std::string& mesage, float _timeWait, std::function<void()> _onStart,
                       std::function<void()> _onComplete);
  // Ends the running wait at once: the overlay hides and `_onComplete` never runs.
  void _forceHide();

 protected:
  // An interrupted wait reports nothing.
  void OnDisable() override;

 private:
  engine::Routine WaitRoutine(float _timeWait, std::function<void()> _onComplete);
};
