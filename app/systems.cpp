#include "app/systems.h"

#include "content/placeholder/placeholder_scene.h"
#include "engine/base/log.h"
#include "engine/storage/data_path.h"

namespace app {

void ConfigureDataFolder(const std::filesystem::path& dir) {
  engine::DataPath::SetPersistent(dir);
  engine::Log::SetFile(engine::DataPath::Persistent() / "squish.log");
}

void RegisterScenes() { RegisterPlaceholderScene(); }

void InstallSystems(engine::Engine& engine, const AppOptions& options) {
  (void)engine;
  (void)options;
}

}  // namespace app
