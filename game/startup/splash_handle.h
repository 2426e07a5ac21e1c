// SplashHandle: runs the splash scene, between the start-up and the home scene.
//
// On its first frame it offers the popups in list order and shows the first whose question is
// still open; when none is, it shows the plain splash picture, fading it from full to half opacity
// over timeWaitEmpty seconds. When the popup closes (or the plain splash has run), it hands over to
// the start-up flow's scene hop to "HomeScene", run on the flow's object so that it survives the
// unloading of this scene. The hop starts once per scene, however often the popup closes or its
// buttons are pressed while the hop runs.
//
// While the scene is enabled, the native-ad orchestrator shows its splash MREC or native splash.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/canvas.h"
#include "game/startup/splash_popup_base.h"

class SplashHandle : public engine::Component {
 public:
  // --- scene data ------------------------------------------------------------------------------

  // Not read: the hop always goes to "HomeScene".
  std::string loadSceneName;
  // The popups, in the order they are offered.
  std::vector<engine::Ref<SplashPopupBase>> splashPopupBases;
  // The plain splash picture, shown when no question is open.
  engine::Ref<engine::CanvasGroup> emptyCanvas;
  // Seconds of the plain splash picture.
  float timeWaitEmpty = 3;

  // The popup is done (or the plain splash has run): the hop to "HomeScene", once.
  void OnClose();

  // --- state, read-only (for tests) --------------------------------------------------------------

  // The popup shown, or nullptr (none yet, or the plain splash).
  SplashPopupBase* ShownPopup() const { return shown_.Get(); }
  // OnClose has run: the hop home was asked for (later closes do nothing).
  bool MovedHome() const { return movedHome_; }

  // The plain splash's fade ends at this alpha.
  static constexpr float kEmptyEndAlpha = 0.5f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Routine EmptySplash();
  // Runs the start-up flow's hop to "HomeScene" on the flow's object.
  void GoHome();

  engine::Ref<SplashPopupBase> shown_;
  bool movedHome_ = false;
};
