#include "game/foundation/helper_manager.h"

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "game/foundation/sc_static.h"
#include "game/foundation/storage_handler.h"

namespace {

// The cached record: filled by the first read, then kept for the life of the engine (the process,
// in the game).
struct PlayerRecordCache {
  std::shared_ptr<::DataPlayer> record;
};

std::shared_ptr<::DataPlayer>& Cached() { return engine::Engine::RequireLocal<PlayerRecordCache>().record; }

}  // namespace

std::shared_ptr<::DataPlayer> HelperManager::DataPlayer() {
  std::shared_ptr<::DataPlayer>& _dataPlayer = Cached();
  if (_dataPlayer) return _dataPlayer;
  StorageHandler handler;
  if (handler.IsExitKey(ScStatic::PLAYERDATA)) {
    ::DataPlayer loaded = handler.LoadData<::DataPlayer>(ScStatic::PLAYERDATA);
    if (handler.IsExitKey(ScStatic::PLAYERDATA)) {
      _dataPlayer = std::make_shared<::DataPlayer>(loaded);
    } else {
      // The store moved an unreadable value aside under "<key>.damaged"; the defaults are stored in
      // its place below, and the kept-aside value is left untouched.
      engine::Log::Warning("HelperManager: the saved player record \"" + ScStatic::PLAYERDATA +
                           "\" could not be read; the defaults are used");
    }
  }
  if (!_dataPlayer) {
    _dataPlayer = std::make_shared<::DataPlayer>();
    Save();
  }
  return _dataPlayer;
}

void HelperManager::SetDataPlayer(std::shared_ptr<::DataPlayer> value) { Cached() = std::move(value); }

void HelperManager::Save() {
  StorageHandler handler;
  const std::string key = ScStatic::PLAYERDATA;
  std::shared_ptr<::DataPlayer> record = DataPlayer();
  handler.SaveData<::DataPlayer>(key, *record);
}

void HelperManager::OnLoadScene(const std::string& scene, engine::LoadSceneMode mode) {
  engine::SceneManager::LoadScene(scene, mode);
}

void HelperManager::ResetCacheForTests() { Cached().reset(); }
