// The whole game, headless, as the program runs it: the start-up from "InitScene" through the
// services to the home screen, then the gameplay scene "Blobmesh" with everything on (the slime and
// its decorations, the play screens, tweens, the ads started by the start-up, a finger dragging
// across the sheet). Game time moves 1/60 s a frame and the service stand-ins count that time, as
// in a headless run; nothing is drawn.
//
//   BM_GameplayFrame       one gameplay frame (the services' frame work included)
//   BM_Reference_BareSlime the same frame of the bare slime scene, started directly: the
//                          reference measured in the same run
//   BM_ColdStart           the start-up itself; counter "frames": frames until home is active
//                          and the game counts as loaded
//   BM_TwoMinutePlay       the program itself (a child process) playing two minutes of game time
//                          from a cold start; counter "peak_rss_MB": its peak resident memory
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "app/systems.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/ads/game_flow_flags.h"
#include "services/consent/consent.h"
#include "services/sandbox/sdk_thread.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kStartLimit = 120 * 60;  // frames a start-up may take before it counts as stuck

// A folder of its own under the temporary folder, removed afterwards.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "squish-game-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The program's headless wiring in this process: a fresh data folder, the default sandbox, the
// stand-ins on game time, the engine on a manual clock, no drawing.
class HeadlessGame {
 public:
  HeadlessGame() {
    engine::Log::SetConsole(false);
    engine::Log::SetCapture(false);
    std::string error;
    if (folder_.Path().empty() || !app::ConfigureDataFolder(folder_.Path() / "data", error)) {
      error_ = "no data folder: " + error;
      return;
    }
    services::ump::ConsentLibrary::Reload();  // the consent of this data folder
    services::SdkClock::SetSource([seconds = seconds_] { return seconds->load(); });
    app::RegisterScenes();
    if (!app::ConfigureServices({}, error)) {
      error_ = "the sandbox cannot be used: " + error;
      return;
    }
    engine::Random::InitState(app::kHeadlessSeed);
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    app::AppOptions options;
    options.headless = true;
    if (!app::InstallSystems(*engine_, options, error)) error_ = error;
  }
  ~HeadlessGame() {
    engine_.reset();
    app::Finish(false);
    services::SdkClock::SetReal();
  }

  const std::string& Error() const { return error_; }

  bool Load(const std::string& scene) {
    if (!error_.empty()) return false;
    if (!engine::SceneManager::IsRegistered(scene)) {
      error_ = "there is no scene " + scene;
      return false;
    }
    if (!engine::SceneManager::LoadScene(scene)) error_ = scene + " cannot be loaded";
    return error_.empty();
  }

  // One headless frame as the program runs it: the stand-ins move to the frame's time and run what
  // is due, then the engine steps.
  void Frame() {
    ++frame_;
    services::SdkThread::WaitAllIdle();  // what the last frame asked runs at that frame's time
    const double time = app::HeadlessSchedule::TimeOf(frame_);
    seconds_->store(time);
    services::SdkClock::Notify();
    services::SdkThread::WaitAllIdle();
    // The program's step: game time is exactly frame / 60 however 1/60 rounds.
    engine_->Step(1, time - app::HeadlessSchedule::TimeOf(frame_ - 1));
  }
  int64_t FrameNumber() const { return frame_; }

  static bool InScene(const std::string& name) {
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active != nullptr && active->Name() == name;
  }

  // From "InitScene" to home with the game loaded; the frames it took, or -1.
  int64_t ColdStart() {
    if (!Load("InitScene")) return -1;
    while (frame_ < kStartLimit) {
      Frame();
      if (InScene("HomeScene") && GameFlowFlags::gameLoaded()) return frame_;
    }
    error_ = "the start-up did not reach HomeScene in " + std::to_string(kStartLimit) + " frames";
    return -1;
  }

  // A finger down in the middle of the sheet, then moving back and forth a step a frame.
  void PressSheet() { engine::InputState::Current().QueuePointerDown(0, {200, 480}); }
  void Drag() {
    const float x = 200.0f + static_cast<float>(drag_++ % 140);
    engine::InputState::Current().QueuePointerMove(0, {x, 480});
  }

 private:
  Folder folder_;
  std::shared_ptr<std::atomic<double>> seconds_ = std::make_shared<std::atomic<double>>(0.0);
  std::unique_ptr<engine::Engine> engine_;
  std::string error_;
  int64_t frame_ = 0;
  int drag_ = 0;
};

void Settle(HeadlessGame& game, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) game.Frame();
}

void DragFrames(benchmark::State& state, HeadlessGame& game) {
  game.PressSheet();
  for (int i = 0; i < 5; ++i) {
    game.Drag();
    game.Frame();
  }
  for (auto _ : state) {
    game.Drag();
    game.Frame();
  }
}

void BM_GameplayFrame(benchmark::State& state) {
  HeadlessGame game;
  if (game.ColdStart() < 0 || !game.Load("Blobmesh")) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  Settle(game, 2.0);  // the scene built, the decorations placed, the play screen open
  DragFrames(state, game);
}

void BM_Reference_BareSlime(benchmark::State& state) {
  HeadlessGame game;
  if (!game.Load("SlimePlay")) {
    state.SkipWithError(game.Error().c_str());
    return;
  }
  Settle(game, 2.0);
  DragFrames(state, game);
}

void BM_ColdStart(benchmark::State& state) {
  int64_t frames = 0;
  for (auto _ : state) {
    HeadlessGame game;
    frames = game.ColdStart();
    if (frames < 0) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["game_seconds"] = static_cast<double>(frames) / 60.0;
}

// --- two minutes of play, in a child process ---------------------------------------------------------

// The input of the play: Play on the home screen once its loading card has gone (it stays clear of
// the collab ad), then a drag across the sheet every two seconds until the end.
std::string PlayScript(double homeAt, double end) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(3);
  const double play = homeAt + 1.5;
  s << "at " << play << " down 0 270 500\nat " << play + 0.05 << " up 0 270 500\n";
  for (double t = play + 3.0; t + 1.5 < end; t += 2.0) {
    s << "at " << t << " down 0 200 480\n";
    for (int i = 1; i <= 20; ++i) s << "at " << t + 0.05 * i << " move 0 " << 200 + 7 * i << " " << 480 + 3 * i << "\n";
    s << "at " << t + 1.1 << " up 0 340 540\n";
  }
  return s.str();
}

void BM_TwoMinutePlay(benchmark::State& state) {
  int64_t homeFrame = 0;
  {
    HeadlessGame game;
    homeFrame = game.ColdStart();
    if (homeFrame < 0) {
      state.SkipWithError(game.Error().c_str());
      return;
    }
  }
  constexpr double kPlaySeconds = 120.0;
  long peakKb = 0;
  double childCpu = 0;
  for (auto _ : state) {
    Folder folder;
    const fs::path script = folder.Path() / "play.txt";
    std::ofstream(script) << PlayScript(static_cast<double>(homeFrame) / 60.0, kPlaySeconds);
    std::vector<std::string> args = {SQUISH_PROGRAM, "--headless", "--scene", "InitScene", "--input", script.string(),
                                     "--frames", std::to_string(static_cast<int>(kPlaySeconds * 60)),
                                     "--data-dir", (folder.Path() / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SQUISH_PROGRAM, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      state.SkipWithError("cannot start the program");
      return;
    }
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program's two-minute play did not end well");
      return;
    }
    // The play really went to the gameplay scene (the program's log says where it went).
    std::ifstream log(folder.Path() / "data" / "squish.log");
    std::stringstream text;
    text << log.rdbuf();
    if (text.str().find("in the scene \"Blobmesh\"") == std::string::npos) {
      state.SkipWithError("the two-minute play never reached the gameplay scene");
      return;
    }
    peakKb = usage.ru_maxrss;
    childCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["cpu_seconds"] = childCpu;
}

BENCHMARK(BM_GameplayFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_BareSlime)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStart)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoMinutePlay)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
