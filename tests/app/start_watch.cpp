// squish_start_watch: the squish program itself (the same wiring, scene list and run) with a
// watcher that writes, after every frame where it changed, the active scene, the loading overlay's
// text and whether the game counts as loaded. The cold-start tests read these lines.
//
//   squish_start_watch [--settle SECONDS] [--hop-first SCENE] [squish options...]
//
// Each line is "watch: frame N time T WHAT", with WHAT one of
//   scene NAME          the active scene is now NAME
//   overlay TEXT        the overlay is shown with TEXT (or shows another text)
//   overlay hidden      the overlay is hidden
//   step TEXT           a progress step was put on the overlay (heard as it is set, so a step
//                       that another replaces within the same frame is told too)
//   loaded on|off       the start-up flag that the first scene after start-up is active
//   splash WHAT         the splash scene shows the question WHAT ("SelectMode", "SelectAge") or
//                       the plain splash picture ("plain")
// With --settle, the run ends SECONDS of game time after the game is loaded with "HomeScene"
// active (so what comes right after the start-up is seen too), else as the options say. With
// --hop-first, the start-up flow's scene hop is asked for SCENE as soon as the splash scene is
// active, before the splash scene's own hop home (a hop to a scene that may not exist).
#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "engine/base/printable.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/ads/ads_loading.h"
#include "game/ads/game_flow_flags.h"
#include "game/startup/game_flow_handle.h"
#include "game/startup/splash_handle.h"
#include "game/startup/splash_helper.h"

namespace {

class Watcher {
 public:
  Watcher(std::optional<double> settle, std::string hopFirst) : settle_(settle), hopFirst_(std::move(hopFirst)) {}

  void operator()(int64_t frame, double time) {
    if (frame_) *frame_ = frame;
    auto say = [&](const std::string& what) {
      std::cout << "watch: frame " << frame << " time " << time << " " << engine::PrintableText(what) << std::endl;
    };
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    const std::string scene = active != nullptr ? active->Name() : "(none)";
    if (scene != scene_) say("scene " + (scene_ = scene));
    if (!hopFirst_.empty() && scene == "SplashScene") {
      if (GameFlowHandle* flow = GameFlowHandle::Instance()) flow->LoadSingleScene(hopFirst_);
      hopFirst_.clear();
    }

    AdsLoading* loading = AdsLoading::instance();
    if (loading != nullptr && loading != heard_) Listen(*loading, frame);
    std::string overlay = "hidden";
    if (loading != nullptr && loading->content && loading->content->ActiveInHierarchy()) {
      overlay = loading->message ? loading->message->GetText() : std::string();
    }
    if (overlay != overlay_) say("overlay " + (overlay_ = overlay));

    // The splash scene's choice is made on its first frame, so it is read from its second on.
    std::string splash;
    SplashHandle* handle = engine::FindObjectOfType<SplashHandle>();
    if (handle != nullptr && handle == splashHandle_) {
      if (const SplashPopupBase* popup = handle->ShownPopup()) splash = SplashPopupKey(popup->saveKey);
      else if (handle->emptyCanvas && handle->emptyCanvas->Alpha() > 0) splash = "plain";
    }
    splashHandle_ = handle;
    if (!splash.empty() && splash != splash_) say("splash " + (splash_ = splash));

    const bool loaded = GameFlowFlags::gameLoaded();
    if (loaded != loaded_) say(std::string("loaded ") + ((loaded_ = loaded) ? "on" : "off"));

    if (settle_ && !settledFrom_ && loaded && scene == "HomeScene") settledFrom_ = time;
    if (settledFrom_ && time >= *settledFrom_ + *settle_) engine::Engine::Current()->RequestQuit();
  }

 private:
  // Hears the overlay's progress steps from the next frame on (as the frame after `frame`); an
  // earlier listener keeps hearing them.
  void Listen(AdsLoading& loading, int64_t frame) {
    heard_ = &loading;
    frame_ = std::make_shared<int64_t>(frame);
    loading.callbackSetText = [before = loading.callbackSetText, at = frame_](const std::string& text) {
      std::cout << "watch: frame " << *at + 1 << " time " << static_cast<double>(*at + 1) / 60.0 << " step "
                << engine::PrintableText(text) << std::endl;
      if (before) before(text);
    };
  }

  AdsLoading* heard_ = nullptr;
  std::shared_ptr<int64_t> frame_;
  std::optional<double> settle_;
  std::string hopFirst_;
  std::optional<double> settledFrom_;
  std::string scene_ = "(none)";
  std::string overlay_ = "hidden";
  std::string splash_;
  const SplashHandle* splashHandle_ = nullptr;
  bool loaded_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  app::InstallStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<double> settle;
  std::string hopFirst;
  while (args.size() >= 2 && (args[0] == "--settle" || args[0] == "--hop-first")) {
    const std::string& text = args[1];
    if (args[0] == "--hop-first") {
      hopFirst = text;
    } else {
      double seconds = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0) {
        std::cerr << "squish_start_watch: --settle needs seconds, not '" << engine::PrintableText(text) << "'\n";
        return app::kExitUsage;
      }
      settle = seconds;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.Ok()) {
    std::cerr << "squish_start_watch: " << engine::PrintableText(parsed.error) << "\n";
    return app::kExitUsage;
  }
  return app::Run(parsed.options, Watcher(settle, hopFirst));
}
