// What the game's screens share: binding a button in code, the click sound, the interstitial
// that stands before many of their actions, and the collab native ad of their first frame.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/ui/controls.h"

namespace screens {

// Removes every click listener of `button` and adds `handler`. An unset button is scene data
// gone wrong: an error names `what` ("UIHome.btnStart") and the screen goes on without it.
void BindButton(const engine::Ref<engine::Button>& button, std::string_view what, std::function<void()> handler);

// The button sound ("TouchingButton"); nothing while sound is off.
void PlayClick();

// Asks the ads facade for an interstitial with `placement`; `then` runs with whatever result
// comes back. Without a facade `then` runs at once, and a warning says that no ad was asked for.
void ShowInterstitialThen(const std::string& placement, std::function<void()> then);

// The freeze and refresh buttons of the three play screens: the click sound, an interstitial
// ("OnFreenzeInGame", "OnRefreshInGame"), then, whatever its result, the play session's
// OnFreezeSlime() (regeneration over time off or on) or OnRefreshSlime() (the sheet rebuilt flat).
void FreezeAfterInterstitial();
void RefreshAfterInterstitial();

// Asks the native-ad orchestrator for the collab native ad, when there is one.
void RequestCollabNative();

// Shows or hides the scene object of a scene reference; an unset one is skipped.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);

}  // namespace screens
