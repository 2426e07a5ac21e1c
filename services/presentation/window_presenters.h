// Puts the window presenters in place of the stand-ins' headless ones, and back.
//
// The program installs them when it opens a window; a headless run keeps the sandbox's automatic
// behaviour (full-screen ads close after their showDuration, forms answer the sandbox's answer,
// the native library closes its full ads after showSeconds), so scripted runs need no clicks.
// Main thread; the engine's UI system must be installed for anything to be drawn or pressed.
#pragma once

#include <memory>

#include "services/presentation/window_ad_presenter.h"
#include "services/presentation/window_consent_presenter.h"
#include "services/presentation/window_native_library_presenter.h"

namespace services::presentation {

struct WindowPresenters {
  std::shared_ptr<WindowAdPresenter> ads;
  std::shared_ptr<WindowConsentFormPresenter> consent;
  std::shared_ptr<WindowNativeLibraryPresenter> nativeLibrary;

  // Makes the three presenters and hands them to the ad SDK, the consent library and the native
  // library.
  static WindowPresenters Install();
  // Gives the stand-ins their headless presenters back and takes what these drew off the screen.
  void Uninstall();
};

}  // namespace services::presentation
