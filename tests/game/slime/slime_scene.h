// An engine with the input system, a 540 x 960 screen and an orthographic main camera of size 5
// looking along +z from z = -10, for the component tests of the slime and its decorations.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "game/slime/decoration_spawner.h"
#include "game/slime/slime.h"

namespace Blobmesh::testing {

class SlimeScene : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Screen::Reset();
    engine::Screen::SetSize(540, 960);
    engine::InputState::Current().Reset();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine_->AddSystem<engine::InputSystem>();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->SetOrthographic(true);
    camera_->SetOrthographicSize(5);
    cam->GetTransform()->SetPosition({0, 0, -10});
  }
  void TearDown() override {
    engine_.reset();
    engine::InputState::Current().Reset();
  }

  // A slime under the camera, rebuilt automatically; its companions come from the component.
  Slime* MakeSlime(engine::Vector3 position = {}) {
    engine::GameObject* go = engine::GameObject::Create("Slime");
    go->GetTransform()->SetPosition(position);
    Slime* slime = go->AddComponent<Slime>();
    slime->SetCamera(camera_);
    slime->SetAutoGenerateMesh(true);
    return slime;
  }

  // A source with a five-second clip made in code, that plays nothing on its own.
  engine::AudioSource* MakeSource(const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(engine::AudioClip::Create(name, std::vector<float>(44100 * 5, 0.1f), 1, 44100));
    return source;
  }

  // Screen pixel of a world point on the z = 0 plane.
  engine::Vector2 ScreenOf(engine::Vector3 world) const {
    const engine::Vector3 p = camera_->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  void Frame(int n = 1) { engine_->Step(n, kDt); }

  std::unique_ptr<engine::Engine> engine_;
  engine::Camera* camera_ = nullptr;
};

// The vertex nearest to a local x-y point.
inline int NearestVertex(const Slime& slime, engine::Vector2 p) {
  int best = -1;
  float bestSq = 1e30f;
  const auto rest = slime.OriginalPositions();
  for (int v = 0; v < static_cast<int>(rest.size()); ++v) {
    const float dx = rest[v].x - p.x, dy = rest[v].y - p.y;
    if (dx * dx + dy * dy < bestSq) bestSq = dx * dx + dy * dy, best = v;
  }
  return best;
}

}  // namespace Blobmesh::testing
