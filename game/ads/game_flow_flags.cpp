#include "game/ads/game_flow_flags.h"

#include "engine/core/engine.h"

namespace {

struct GameFlowState {
  bool gameLoaded = false;
};

}  // namespace

bool GameFlowFlags::gameLoaded() {
  const GameFlowState* state = engine::Engine::CurrentLocal<GameFlowState>();
  return state != nullptr && state->gameLoaded;
}

void GameFlowFlags::SetGameLoaded(bool value) {
  engine::Engine::RequireLocal<GameFlowState>().gameLoaded = value;
}
