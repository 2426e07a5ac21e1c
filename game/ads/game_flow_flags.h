// The start-up flow's flags that the advertising reads. The start-up flow sits above this module
// (it calls the facade), so it keeps them here, where the facade and the providers can see them;
// they belong to the running engine like the rest of the advertising's run state. Main thread only.
#pragma once

class GameFlowFlags {
 public:
  GameFlowFlags() = delete;

  // The first scene after start-up is active (the small banner and the default MREC show only then).
  static bool gameLoaded();
  static void SetGameLoaded(bool value);
};
