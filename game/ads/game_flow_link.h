// What the ad network handler asks of the start-up flow (GameFlowHandle): the organic decision
// after each paid impression, the wait for an app-open ad when the game comes back to the
// foreground, and the end of that wait. The start-up flow sits above this module, so it implements
// this interface on its component and registers itself; the handler finds it through Instance()
// and gets by without it (one log line) while none is registered, or once the registered
// component has been destroyed. The flags the flow shares with the advertising are GameFlowFlags.
//
// The registration belongs to the running engine, like the rest of the advertising's run state.
// Main thread only; the handler calls these on the main thread.
#pragma once

#include "engine/core/core.h"

class GameFlowLink {
 public:
  virtual ~GameFlowLink() = default;

  // The organic decision, after every paid impression; `nonRev`: the impression paid nothing.
  virtual void CheckFullAds(bool nonRev) = 0;
  // The game came back to the foreground and no resume app-open ad was loaded in advance: show the
  // wait overlay and show the ad as soon as it is ready.
  virtual void WaitAdsOpen() = 0;
  // The resume app-open ad closed or failed to show: the game's time runs again.
  virtual void ShowAdsOpenDone() = 0;

  // The registered start-up flow, or nullptr.
  static GameFlowLink* Instance();
  // `owner` is the component `link` lives on: the registration ends when it is destroyed. The
  // newest registration replaces an earlier one.
  static void Register(engine::Component* owner, GameFlowLink* link);
  // Ends the registration when `link` is the registered one.
  static void Unregister(const GameFlowLink* link);
};
