#include "game/ads/game_flow_flags.h"

#include "engine/core/engine.h"

namespace {

struct GameFlowState {
  bool gameLoaded = false;
  bool _canUseSplashPopup = false;
  bool waitSplashLoad = false;
};

// The current engine's flags; the first values while no engine exists.
GameFlowState Read() {
  const GameFlowState* state = engine::Engine::CurrentLocal<GameFlowState>();
  return state != nullptr ? *state : GameFlowState{};
}

}  // namespace

bool GameFlowFlags::gameLoaded() { return Read().gameLoaded; }
void GameFlowFlags::SetGameLoaded(bool value) { engine::Engine::RequireLocal<GameFlowState>().gameLoaded = value; }

bool GameFlowFlags::_canUseSplashPopup() { return Read()._canUseSplashPopup; }
void GameFlowFlags::Set_canUseSplashPopup(bool value) {
  engine::Engine::RequireLocal<GameFlowState>()._canUseSplashPopup = value;
}

bool GameFlowFlags::waitSplashLoad() { return Read().waitSplashLoad; }
void GameFlowFlags::SetWaitSplashLoad(bool value) { engine::Engine::RequireLocal<GameFlowState>().waitSplashLoad = value; }
