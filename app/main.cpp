// squish: starts a scene of the build list and runs frames until asked to quit.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/systems.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace {

std::atomic<bool> g_stop{false};
extern "C" void OnSignal(int) { g_stop.store(true); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.Ok()) {
    std::cerr << "squish: " << parsed.error << "\n\n" << app::UsageText("squish");
    return 2;
  }
  const app::AppOptions& options = parsed.options;
  if (options.help) {
    std::cout << app::UsageText("squish");
    return 0;
  }

  app::ConfigureDataFolder(options.dataDir);
  engine::Log::SetCapture(false);  // a long run keeps no lines in memory
  app::RegisterScenes();

  std::string error;
  if (!app::ConfigureServices(options.sandbox, error)) {
    std::cerr << "squish: the sandbox configuration is not valid: " << error << "\n";
    return 1;
  }

  engine::Engine engine;
  if (!app::InstallSystems(engine, options, error)) {
    std::cerr << "squish: " << error << "\n";
    return 1;
  }
  if (!engine::SceneManager::LoadScene(options.scene)) {
    std::cerr << "squish: there is no scene '" << options.scene << "' in the build list\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // About 60 frames a second in real time; a headless run with a frame limit goes as fast as it can.
  const bool paced = !(options.headless && options.frames > 0);
  const auto period = std::chrono::microseconds(16667);
  auto next = std::chrono::steady_clock::now();
  for (int64_t frame = 0; !engine.HasQuit(); ++frame) {
    if (g_stop.load() || (options.frames > 0 && frame == options.frames - 1)) engine.RequestQuit();
    engine.Frame();
    if (paced) {
      next += period;
      auto now = std::chrono::steady_clock::now();
      if (next < now) next = now;  // fell behind: do not try to catch up
      std::this_thread::sleep_until(next);
    }
  }
  engine::Log::Info("squish: quit after " + std::to_string(engine::Time::FrameCount()) + " frames");
  if (!app::Finish(options, error)) {
    std::cerr << "squish: " << error << "\n";
    return 1;
  }
  return 0;
}
