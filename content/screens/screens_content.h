// The game's screens as authored data: the templates of the six dialog screens (home, mode choice,
// settings, free play, guided steps, take care), the loading overlay, the celebration, and the two
// scenes that hold them, "HomeScene" and "Blobmesh".
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/core/template.h"
#include "engine/render/texture.h"
#include "game/screens/action_pass_manager.h"
#include "game/screens/ui_loading.h"

namespace content::screens {

// Dialog templates (root component: the screen class).
const engine::Template& HomeTemplate();
const engine::Template& ChooseModeTemplate();
const engine::Template& SettingTemplate();
const engine::Template& GamePlayTemplate();
const engine::Template& ModeStepTemplate();
const engine::Template& TakeCareTemplate();
// Every dialog template, for a scene's screen stack.
std::vector<engine::Template> DialogTemplates();

// The loading card over everything at sorting order kLoadingOrder; hides itself after a second.
inline constexpr int kLoadingOrder = 2000;
UILoading* CreateLoadingOverlay(engine::Transform* parent = nullptr);
// The celebration of a passed step on a canvas of its own above the screens (hidden until played).
inline constexpr int kCelebrationOrder = 1000001;
ActionPassManager* CreateCelebration(engine::Transform* parent = nullptr);

// The camera of the interface, tagged "UICamera": it draws no objects itself (the canvases are
// drawn over the cameras); `clear` makes it clear the screen to the page colour first.
engine::Camera* CreateUICamera(bool clear);

// "HomeScene" and "Blobmesh" in the build list.
void RegisterScreenScenes();

}  // namespace content::screens
