// The player record's cache and save, and the game's scene load.
//
// The record is loaded (or created with its defaults and stored at once) on the first read of
// DataPlayer() and then lives until the process ends; changes reach the store only at Save().
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "game/foundation/data_player.h"

class HelperManager {
 public:
  HelperManager() = delete;

  // The cached record, loaded or created first when the cache is empty. Never null.
  static std::shared_ptr<::DataPlayer> DataPlayer();
  // Replaces the cached record without storing it.
  static void SetDataPlayer(std::shared_ptr<::DataPlayer> value);
  // Stores the cached record under ScStatic::PLAYERDATA.
  static void Save();

  static void OnBackHomeScene() {}
  // Asks the engine to load the scene by name in the given mode.
  static void OnLoadScene(const std::string& scene, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);

  // Empties the cache, as a new process would start (tests of a restart).
  static void ResetCacheForTests();

 private:
  static inline std::shared_ptr<::DataPlayer> _dataPlayer;
};
