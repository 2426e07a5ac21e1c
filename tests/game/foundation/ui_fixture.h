// The foundation fixture with what the screens and panels need: the input, tween and UI systems on
// a 540 x 960 screen (the 1080 x 1920 reference canvas at scale 0.5), frames of 0.02 s.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/ui.h"
#include "foundation_fixture.h"

namespace foundation_test {

class UiFoundationTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::Screen::Reset();
    engine::Screen::SetSize(540, 960);
    engine::InputState::Current().Reset();
    engine::Time::SetTimeScale(1.0f);
    engine_->AddSystem<engine::InputSystem>();
    engine::TweenSystem::Install(*engine_);
    engine::UISystem::Install(*engine_);
  }
  void TearDown() override {
    FoundationTest::TearDown();
    engine::TweenManager::Instance().Clear();
    engine::InputState::Current().Reset();
    engine::Screen::Reset();
    engine::Time::SetTimeScale(1.0f);
  }

  // Frames of 0.02 s until `seconds` have passed (rounded to whole frames).
  void Run(double seconds) { Step(static_cast<int>(std::lround(seconds / 0.02))); }
  void BackKey() {
    engine::InputState::Current().QueueKeyTap(engine::KeyCode::Escape);
    Step();
  }
};

inline float ScaleX(const engine::Transform* t) { return t->LocalScale().x; }

}  // namespace foundation_test
