// "InitScene": the scene the program opens first. It holds the start-up objects, every one kept
// across scene loads: the start-up flow, the analytics handler, the consent controller, the ads
// facade (its provider and configuration asset), the native-ad orchestrator with its bridge, the
// ad-wait screen, the loading overlay, the notification receiver and the attribution helper. On
// screen there is only the overlay over a plain background.
#pragma once

#include "game/startup/game_flow_handle.h"

namespace content::startup {

// Registers "InitScene" in the build list.
void RegisterInitScene();

// Builds the start-up objects into the scene being built (each only when none is registered yet)
// and gives the flow. Tests call it to set values before the flow's first frame.
GameFlowHandle* BuildStartupObjects();

}  // namespace content::startup
