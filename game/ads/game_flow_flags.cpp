#include "game/ads/game_flow_flags.h"

#include "game/ads/engine_local.h"

namespace {

struct GameFlowState {
  bool gameLoaded = false;
};

}  // namespace

bool GameFlowFlags::gameLoaded() {
  const GameFlowState* state = EngineLocal<GameFlowState>::Find();
  return state != nullptr && state->gameLoaded;
}

void GameFlowFlags::SetGameLoaded(bool value) { EngineLocal<GameFlowState>::Get().gameLoaded = value; }
