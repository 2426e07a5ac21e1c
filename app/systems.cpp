#include "app/systems.h"

#include <SDL.h>

#include <cstdlib>

#include "app/window_events.h"
#include "content/placeholder/placeholder_scene.h"
#include "content/screens/screens_content.h"
#include "content/slime/slime_content.h"
#include "content/startup/init_scene.h"
#include "content/startup/splash_scene.h"
#include "engine/audio/audio_device.h"
#include "engine/input/input_system.h"
#include "engine/input/platform_setup.h"
#include "engine/base/log.h"
#include "engine/input/screen.h"
#include "engine/render/graphics_device.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/storage/data_path.h"
#include "engine/storage/player_prefs.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/ui_system.h"
#include "services/presentation/window_presenters.h"
#include "services/sandbox/sandbox.h"
#include "services/standins/standins.h"

namespace app {

bool ConfigureDataFolder(const std::filesystem::path& dir, std::string& problem) {
  engine::DataPath::SetPersistent(dir);
  if (!engine::DataPath::CheckWritable(problem)) return false;
  engine::Log::SetFile(engine::DataPath::Persistent() / "squish.log");
  return true;
}

void RegisterScenes() {
  RegisterPlaceholderScene();
  content::slime::RegisterSlimePlayScene();
  content::screens::RegisterScreenScenes();
  content::startup::RegisterSplashScene();
  content::startup::RegisterInitScene();
}

bool ConfigureServices(const std::filesystem::path& chosen, std::string& error) {
  services::RegisterStandInSections();
  services::SandboxResult loaded = services::Sandbox::LoadStartup(engine::Resources::Root() / "sandbox", chosen);
  if (!loaded.ok) {
    error = loaded.error;
    return false;
  }
  services::ApplyStandInSections();
  return true;
}

bool InstallSystems(engine::Engine& engine, const AppOptions& options, std::string& error) {
  engine::GraphicsOptions graphics;
  graphics.backend = !options.headless         ? engine::GraphicsBackend::Window
                     : options.SavesPictures() ? engine::GraphicsBackend::Offscreen
                                               : engine::GraphicsBackend::Null;
  engine::GraphicsInitResult opened = engine::GraphicsDevice::Initialize(graphics);
  if (!opened) {
    error = "cannot open the graphics device: " + opened.error;
    return false;
  }
  engine::GraphicsDevice* device = engine::GraphicsDevice::Current();
  if (options.headless) device->SetDrawing(false);
  else if (options.SavesPictures()) device->SetKeepLastFrame(true);
  UpdateScreenMetrics(*device);

  // A headless run has nobody to listen: unless told otherwise, SDL's silent driver keeps it
  // independent of the machine's sound set-up.
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::PlatformSetupOptions platform;
  platform.pollWindowEvents = true;
  platform.audioClockFollowsFrames = options.headless;  // sound keeps to game time
  engine::SetUpInputAndAudio(engine, platform);
  engine.AddSystem<WindowEventsSystem>(engine, *engine.GetSystem<engine::InputSystem>());
  engine::TweenSystem::Install(engine);
  engine.AddSystem<engine::RenderSystem>();
  engine::UISystem::Install(engine);  // draws the canvases over the cameras, then presents
  // In a window the stand-ins' ads and forms are drawn and wait for the player's clicks. A headless
  // run keeps the sandbox's automatic behaviour (ads close after their showDuration, forms answer
  // the sandbox's answer), so scripted runs need no clicks. The stand-ins keep the presenters.
  if (!options.headless) services::presentation::WindowPresenters::Install();
  return true;
}

void Finish(bool saveData) {
  if (saveData) engine::PlayerPrefs::Instance().Save();
  engine::GraphicsDevice::Shutdown();
}

}  // namespace app
