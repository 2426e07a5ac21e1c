#include "app/run.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "app/systems.h"
#include "engine/base/log.h"
#include "engine/base/printable.h"
#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/render/graphics_device.h"
#include "engine/render/screenshot.h"
#include "engine/resources/resources.h"
#include "engine/storage/data_path.h"
#include "engine/storage/save_file.h"
#include "engine/storage/text_file.h"
#include "services/sandbox/sdk_thread.h"

namespace app {
namespace {

// Written by the signal handler, so a lock-free atomic and nothing else.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int) { g_stop.store(true); }

// A message for the person who started the program, with anything quoted from a file made safe
// for the terminal.
void Tell(std::string_view message) { std::cerr << "squish: " << engine::PrintableText(message, true) << "\n"; }

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string Seconds(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}

std::string SceneList() {
  std::string list;
  for (const std::string& name : engine::SceneManager::RegisteredScenes()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// The input script, read and checked before anything opens. Nullptr with `error` set otherwise.
std::unique_ptr<engine::ScriptedInputSource> LoadScript(const std::filesystem::path& file, std::string& error) {
  std::string why;
  std::optional<std::string> text = engine::ReadWholeFile(file, why);
  if (!text) {
    error = "cannot read the input script " + Quoted(file) + ": " + why;
    return nullptr;
  }
  auto script = engine::ScriptedInputSource::Parse(*text, file.string(), why);
  if (!script) error = "the input script is not valid: " + why;
  return script;
}

bool SaveFrame(const std::filesystem::path& file) {
  std::string error;
  if (engine::SaveScreenshot(file, &error)) return true;
  Tell("cannot save the picture " + Quoted(file) + ": " + error);
  return false;
}

// The stand-ins' clock in a headless run: game seconds, set by the main thread before each frame
// and read by the SDK threads. In place before the stand-ins start, so every delay they post counts
// game time; the real clock is back when the run is over.
class ServicesOnGameTime {
 public:
  ServicesOnGameTime() {
    // Shared with the clock source, which an SDK thread may still hold while the source changes.
    services::SdkClock::SetSource([seconds = seconds_] { return seconds->load(); });
  }
  ~ServicesOnGameTime() { services::SdkClock::SetReal(); }
  ServicesOnGameTime(const ServicesOnGameTime&) = delete;
  ServicesOnGameTime& operator=(const ServicesOnGameTime&) = delete;

  // Moves the stand-ins to `time` and lets them run what is due, so that what they hand to the
  // game arrives in the same frame on every run. What the game asked of them during the last frame
  // runs first, at that frame's time: otherwise an SDK thread that gets to it only after the clock
  // has moved would start its delays a frame late, on some runs.
  void Advance(double time) {
    services::SdkThread::WaitAllIdle();
    seconds_->store(time);
    services::SdkClock::Notify();
    services::SdkThread::WaitAllIdle();
  }

 private:
  std::shared_ptr<std::atomic<double>> seconds_ = std::make_shared<std::atomic<double>>(0.0);
};

// Headless: fixed steps, drawing only the frames that are saved. False when a picture failed.
bool RunHeadless(engine::Engine& engine, HeadlessSchedule& schedule, ServicesOnGameTime& services,
                 const FrameWatch& watch) {
  engine::GraphicsDevice* device = engine::GraphicsDevice::Current();
  bool ok = true;
  while (!engine.HasQuit()) {
    HeadlessSchedule::Frame frame = schedule.Next(StopRequested());
    services.Advance(frame.time);
    if (device != nullptr) {
      device->SetDrawing(frame.draw);
      device->SetKeepLastFrame(frame.draw);
    }
    if (frame.last) engine.RequestQuit();
    engine.Step(1, frame.delta);
    for (const auto& file : frame.saves) ok = SaveFrame(file) && ok;
    if (watch) watch(frame.number, frame.time);
  }
  return ok;
}

// In a window: about 60 frames a second of real time. False when a picture failed.
bool RunWindow(engine::Engine& engine, const AppOptions& options, const FrameWatch& watch) {
  std::vector<bool> taken(options.captures.size(), false);
  bool ok = true;
  const auto period = std::chrono::microseconds(16667);
  auto next = std::chrono::steady_clock::now();
  for (int64_t frame = 1; !engine.HasQuit(); ++frame) {
    if (StopRequested() || frame == options.frames) engine.RequestQuit();
    engine.Frame();
    for (size_t i = 0; i < options.captures.size(); ++i) {
      if (taken[i] || options.captures[i].time > engine::Time::UnscaledTime()) continue;
      taken[i] = true;
      ok = SaveFrame(options.captures[i].file) && ok;
    }
    if (watch) watch(frame, engine::Time::UnscaledTime());
    next += period;
    const auto now = std::chrono::steady_clock::now();
    if (next < now) next = now;  // fell behind: do not try to catch up
    std::this_thread::sleep_until(next);
  }
  if (!options.screenshot.empty()) ok = SaveFrame(options.screenshot) && ok;
  return ok;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESETHAND;  // a second signal ends the process the usual way
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Whoever started us may have blocked them; a signal that is already waiting arrives now.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

bool StopRequested() { return g_stop.load(); }

HeadlessSchedule::HeadlessSchedule(const AppOptions& options, double scriptEnd)
    : captures_(options.captures), screenshot_(options.screenshot), taken_(options.captures.size(), false) {
  if (options.frames > 0) {
    lastFrame_ = options.frames;
  } else {
    const double end = std::max(scriptEnd, 0.0) + 1.0;
    lastFrame_ = std::max<int64_t>(1, static_cast<int64_t>(end * 60.0));
    while (TimeOf(lastFrame_) < end) ++lastFrame_;
    while (lastFrame_ > 1 && TimeOf(lastFrame_ - 1) >= end) --lastFrame_;
  }
}

const Capture* HeadlessSchedule::CaptureAfterEnd() const {
  for (const Capture& c : captures_)
    if (c.time > TimeOf(lastFrame_)) return &c;
  return nullptr;
}

HeadlessSchedule::Frame HeadlessSchedule::Next(bool stop) {
  Frame f;
  f.number = ++number_;
  f.time = TimeOf(f.number);
  f.delta = f.time - TimeOf(f.number - 1);  // exact: the two are within a factor of two
  f.last = stop || f.number >= lastFrame_;
  for (size_t i = 0; i < captures_.size(); ++i) {
    if (taken_[i] || captures_[i].time > f.time) continue;
    taken_[i] = true;
    f.saves.push_back(captures_[i].file);
  }
  if (f.last && !screenshot_.empty()) f.saves.push_back(screenshot_);
  f.draw = !f.saves.empty();
  return f;
}

int Run(const AppOptions& options, const FrameWatch& watch) {
  std::string problem;
  const bool keepData = ConfigureDataFolder(options.dataDir, problem);
  if (!keepData) {
    Tell("the data folder " + Quoted(engine::DataPath::Persistent()) + " cannot be written (" + problem +
         "): nothing will be kept this run");
    // The game still saves its player record as it plays; said once, the saves stay quiet.
    engine::SaveFile::Instance().SetWritesEnabled(false);
  }
  engine::Log::SetCapture(false);  // a long run keeps no lines in memory

  const std::filesystem::path assets = engine::Resources::Root();
  if (std::error_code ec; !std::filesystem::is_directory(assets, ec)) {
    Tell("there is no assets folder at " + Quoted(assets) +
         "; run the squish built in the source tree, or set SQUISH_ASSETS to the assets folder");
    return kExitFailed;
  }

  RegisterScenes();
  if (!engine::SceneManager::IsRegistered(options.scene)) {
    Tell("there is no scene '" + options.scene + "'; the scenes are: " + SceneList());
    return kExitUsage;
  }

  std::unique_ptr<engine::ScriptedInputSource> script;
  if (!options.inputScript.empty()) {
    script = LoadScript(options.inputScript, problem);
    if (!script) {
      Tell(problem);
      return kExitFailed;
    }
  }
  HeadlessSchedule schedule(options, script ? script->EndTime() : -1.0);
  if (const Capture* late = options.headless ? schedule.CaptureAfterEnd() : nullptr) {
    Tell("the capture at " + Seconds(late->time) + " s comes after the run's last frame (frame " +
         std::to_string(schedule.LastFrame()) + ", at " + Seconds(HeadlessSchedule::TimeOf(schedule.LastFrame())) +
         " s)");
    return kExitUsage;
  }

  std::optional<ServicesOnGameTime> gameTime;
  if (options.headless) gameTime.emplace();
  if (!ConfigureServices(options.sandbox, problem)) {
    Tell("the sandbox configuration cannot be used: " + problem);
    return kExitFailed;
  }

  // Seeded before the scene is built: decorations take their places as it starts.
  if (options.seed || options.headless) engine::Random::InitState(options.seed.value_or(kHeadlessSeed));

  std::unique_ptr<engine::Clock> clock;
  if (options.headless) {
    // Wall time starts at the real date, then moves with game time.
    engine::RealClock real;
    const double utc = real.UtcSeconds();
    clock = std::make_unique<engine::ManualClock>(utc, real.UtcOffsetSeconds(utc));
  }
  engine::Engine engine(std::move(clock));
  if (!InstallSystems(engine, options, problem)) {
    Tell(problem);
    return kExitFailed;
  }
  if (script) engine.GetSystem<engine::InputSystem>()->SetScript(std::move(script));
  // Every scene the run enters is told in the log, so a scripted run shows where it went.
  engine::SceneManager::SceneLoaded().Add([](engine::Scene& scene, engine::LoadSceneMode) {
    engine::Log::Info("squish: in the scene \"" + scene.Name() + "\"");
  });
  if (!engine::SceneManager::LoadScene(options.scene)) {
    Tell("the scene '" + options.scene + "' cannot be loaded (see the log)");
    Finish(false);
    return kExitFailed;
  }

  const bool picturesOk = gameTime ? RunHeadless(engine, schedule, *gameTime, watch) : RunWindow(engine, options, watch);
  engine::Log::Info("squish: quit after " + std::to_string(engine::Time::FrameCount()) + " frames");
  Finish(keepData);
  return picturesOk ? kExitOk : kExitFailed;
}

}  // namespace app
