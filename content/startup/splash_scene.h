// "SplashScene": the splash questions between the start-up and the home scene. The mode question
// (four items with selection marks, the countdown title and a button to go on), the age question
// (minus, the age, plus and a button to confirm), and the plain splash picture shown when no
// question is open. The popups start hidden; the scene's SplashHandle shows one.
#pragma once

#include "engine/core/core.h"
#include "game/startup/splash_age.h"
#include "game/startup/splash_handle.h"
#include "game/startup/splash_mode.h"

namespace content::startup {

// The splash screen's canvas, its popups and the SplashHandle that runs them, under `parent` (a
// root of the scene being built when null). Offered in the order mode, then age.
SplashHandle* CreateSplash(engine::Transform* parent = nullptr);

// Adds "SplashScene" to the build list (the interface camera and CreateSplash).
void RegisterSplashScene();

}  // namespace content::startup
