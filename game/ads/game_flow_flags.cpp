#include "game/ads/game_flow_flags.h"

#include "engine/core/engine.h"

namespace {

struct GameFlowState {
  bool gameLoaded = false;
  bool _canUseSplashPopup = false;
  bool waitSplashLoad = false;
  bool useFullAds = false;
  bool waitSplashAds = false;
};

// The current engine's flags; the first values while no engine exists.
GameFlowState Read() {
  const GameFlowState* state = engine::Engine::CurrentLocal<GameFlowState>();
  return state != nullptr ? *state : GameFlowState{};
}

GameFlowState& Write() { return engine::Engine::RequireLocal<GameFlowState>(); }

}  // namespace

bool GameFlowFlags::gameLoaded() { return Read().gameLoaded; }
void GameFlowFlags::SetGameLoaded(bool value) { Write().gameLoaded = value; }

bool GameFlowFlags::_canUseSplashPopup() { return Read()._canUseSplashPopup; }
void GameFlowFlags::Set_canUseSplashPopup(bool value) { Write()._canUseSplashPopup = value; }

bool GameFlowFlags::waitSplashLoad() { return Read().waitSplashLoad; }
void GameFlowFlags::SetWaitSplashLoad(bool value) { Write().waitSplashLoad = value; }

bool GameFlowFlags::useFullAds() { return Read().useFullAds; }
void GameFlowFlags::SetUseFullAds(bool value) { Write().useFullAds = value; }

bool GameFlowFlags::waitSplashAds() { return Read().waitSplashAds; }
void GameFlowFlags::SetWaitSplashAds(bool value) { Write().waitSplashAds = value; }
