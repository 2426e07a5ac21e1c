// The game's mutable play flags, kept on the engine (engine::Engine::Local) so that each engine,
// and so each test, starts with the values below. Nothing in the game reads or writes them yet.
//
//   PlayFlags::Current().IS_RECORD
//
// PlayFlags holds the play session's flags until the play session component owns them. The ad
// flags live with the ads facade (AdsManager::Flags()).
//
// Main thread, with an engine (Current() throws std::logic_error without one).
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "game/foundation/date_time.h"

struct PlayFlags {
  bool IS_PLAYING_GAME = false;
  bool IS_RECORD = false;
  std::string CurrentScene = "InitScene";
  engine::Vector2 SizeCanvas{0.0f, 0.0f};
  bool IsPlayIngGame = false;
  DateTime DayFirstLogin{};  // the zero date, 0001-01-01 00:00:00, unless set

  static PlayFlags& Current() { return engine::Engine::RequireLocal<PlayFlags>(); }
};
