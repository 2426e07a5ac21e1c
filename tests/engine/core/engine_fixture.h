// A test engine on a manual clock: Step(n, dt) runs whole frames, nothing sleeps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"

namespace engine::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    engine_ = std::make_unique<Engine>(std::move(clock));
  }
  void TearDown() override { engine_.reset(); }

  void Step(int frames = 1, double dt = 0.02) { engine_->Step(frames, dt); }

  // Outlives the engine, so hooks that run while it shuts down can still write here.
  std::vector<std::string> journal_;
  std::unique_ptr<Engine> engine_;
  ManualClock* clock_ = nullptr;
};

// Writes "<name>.<Hook>" for every hook into a shared journal.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>* journal, std::string label = {})
      : journal_(journal), label_(std::move(label)) {}
  std::string Label() const { return label_.empty() ? Name() : label_; }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }

  void Note(const char* hook) {
    if (journal_ != nullptr) journal_->push_back(Label() + "." + hook);
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

// Entries of `journal` that start with `prefix` (e.g. only one object's hooks).
inline std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : journal) {
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

}  // namespace engine::testing
