// One frame of the bare slime ("SlimePlay": the slime with its stars, nothing over it) as a
// headless run started in that scene plays it: the game's own work with drawing off (the null
// backend's stand-in), beside the same frame drawn by Mesa's software GL and read back, as a saved
// frame is. Both with the sheet at rest and while a pointer drags across it. The CPU column counts
// every thread of the process (slime jobs, the GL's own threads).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/options.h"
#include "app/systems.h"
#include "content/slime/slime_content.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/graphics_device.h"

namespace {

enum class Touch { None, Drag };

// The program's wiring for a headless run that can draw (as one that saves pictures does), started
// in the bare slime's scene as `--scene SlimePlay` starts it: the program's default scene is the
// start-up, whose frames are not the slime's.
class HeadlessGame {
 public:
  HeadlessGame() : engine_(std::make_unique<engine::ManualClock>()) {
    app::AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.screenshot = "unused.png";  // a run that saves pictures opens the offscreen GL
    options.scene = content::slime::kSlimePlayScene;
    std::string error;
    ok_ = app::InstallSystems(engine_, options, error) && engine::SceneManager::LoadScene(options.scene);
    if (!ok_) error_ = error.empty() ? "the scene cannot be loaded" : error;
    device_ = engine::GraphicsDevice::Current();
  }
  ~HeadlessGame() { app::Finish(false); }

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }

  void Frame(bool draw, Touch touch) {
    device_->SetDrawing(draw);
    device_->SetKeepLastFrame(draw);
    if (touch == Touch::Drag) {
      // Back and forth across the middle of the 540 x 960 screen, a step a frame.
      const float x = 200.0f + static_cast<float>(step_++ % 140);
      engine::InputState::Current().QueuePointerMove(0, {x, 480});
    }
    engine_.Step(1, 1.0 / 60.0);
  }
  void Press() { engine::InputState::Current().QueuePointerDown(0, {200, 480}); }

 private:
  engine::Engine engine_;
  engine::GraphicsDevice* device_ = nullptr;
  bool ok_ = false;
  std::string error_;
  int step_ = 0;
};

bool Prepare() {
  static const bool ready = [] {
    engine::Log::SetConsole(false);
    engine::Log::SetCapture(false);
    app::RegisterScenes();
    std::string error;
    return app::ConfigureServices({}, error);
  }();
  return ready;
}

void BM_Frame(benchmark::State& state, bool draw, Touch touch) {
  if (!Prepare()) {
    state.SkipWithError("the sandbox configuration cannot be loaded");
    return;
  }
  engine::Random::InitState(app::kHeadlessSeed);
  HeadlessGame game;
  if (!game.Ok()) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  // Past the start: the scene built, the decorations placed, the first upload done.
  for (int i = 0; i < 10; ++i) game.Frame(true, Touch::None);
  if (touch == Touch::Drag) game.Press();
  for (int i = 0; i < 5; ++i) game.Frame(draw, touch);
  for (auto _ : state) game.Frame(draw, touch);
}

BENCHMARK_CAPTURE(BM_Frame, GameOnly_AtRest, false, Touch::None)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Drawn_AtRest, true, Touch::None)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, GameOnly_Dragging, false, Touch::Drag)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Drawn_Dragging, true, Touch::Drag)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
