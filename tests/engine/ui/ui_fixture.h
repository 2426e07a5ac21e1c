// A small UI scene for the tests: an engine on a manual clock with the input and UI systems, a
// 540 x 960 screen (so the 1080 x 1920 reference canvas has scale 0.5), and helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/ui/ui.h"

namespace engine::testing_ui {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    Screen::Reset();
    Screen::SetSize(540, 960);
    InputState::Current().Reset();
    engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>());
    input_ = engine_->AddSystem<InputSystem>();
    ui_ = UISystem::Install(*engine_);
    canvas_ = UiFactory::CreateCanvas("Canvas");
  }
  void TearDown() override {
    engine_.reset();
    InputState::Current().Reset();
    Screen::Reset();
  }

  void Frame(double dt = 0.02) { engine_->Step(1, dt); }
  // A pointer gesture, one frame per step.
  void Down(Vector2 p, int id = 0) {
    InputState::Current().QueuePointerDown(id, p);
    Frame();
  }
  void Move(Vector2 p, int id = 0) {
    InputState::Current().QueuePointerMove(id, p);
    Frame();
  }
  void Up(Vector2 p, int id = 0) {
    InputState::Current().QueuePointerUp(id, p);
    Frame();
  }
  void Tap(Vector2 p) {
    Down(p);
    Up(p);
  }

  // Screen rectangle of a rect transform (axis-aligned bounds of its world corners).
  static Rect ScreenRect(const RectTransform* rt) {
    auto c = rt->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  // Canvas units of the 1080 x 1920 layout to screen pixels (scale 0.5, origin bottom-left).
  static Vector2 Px(float x, float y) { return {x * 0.5f, y * 0.5f}; }

  Transform* Root() const { return canvas_->GetTransform(); }

  std::unique_ptr<Engine> engine_;
  InputSystem* input_ = nullptr;
  UISystem* ui_ = nullptr;
  Canvas* canvas_ = nullptr;
};

}  // namespace engine::testing_ui
