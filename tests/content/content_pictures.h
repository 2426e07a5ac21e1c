// Offscreen pictures for the content tests: an offscreen GL device of a chosen size, an engine with
// a manual clock, the input and render systems, the play view, and a way to keep a frame as a PNG
// (written only when SQUISH_UI_SHOTS names a folder, so a person can look at what the tests drew).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/slime/slime_content.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/render_system.h"
#include "tests/offscreen_pictures.h"

namespace content::testing {

struct Rgb {
  float r = 0, g = 0, b = 0;
  float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

class OffscreenPictures : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  // Opens the device and the engine; skips the test where there is no offscreen GL.
  void Open(int width, int height) {
    engine::Log::SetConsole(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const engine::GraphicsInitResult opened = squish_test::OpenOffscreen(width, height);
    if (!opened) GTEST_SKIP() << "no offscreen GL here: " << opened.error;
    device_ = engine::GraphicsDevice::Current();
    device_->SetKeepLastFrame(true);
    engine::Screen::Reset();
    engine::Screen::SetSize(device_->PixelWidth(), device_->PixelHeight());
    engine::InputState::Current().Reset();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine_->AddSystem<engine::InputSystem>();
    engine_->AddSystem<engine::RenderSystem>();
  }

  void TearDown() override {
    engine_.reset();
    engine::InputState::Current().Reset();
    if (device_ != nullptr) engine::GraphicsDevice::Shutdown();
  }

  void Frame(int n = 1) { engine_->Step(n, kDt); }

  int Width() const { return device_->LastFrameWidth(); }
  int Height() const { return device_->LastFrameHeight(); }

  // A pixel of the last frame; (0, 0) is the bottom-left corner, as screen points are.
  Rgb Pixel(int x, int y) const {
    const std::vector<uint8_t>& pixels = device_->LastFramePixels();
    const uint8_t* p = &pixels[static_cast<size_t>((y * Width() + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }

  // The mean colour of a square of the last frame around (x, y).
  Rgb MeanAround(int cx, int cy, int radius) const {
    Rgb sum;
    int count = 0;
    for (int y = std::max(0, cy - radius); y <= std::min(Height() - 1, cy + radius); ++y) {
      for (int x = std::max(0, cx - radius); x <= std::min(Width() - 1, cx + radius); ++x) {
        const Rgb p = Pixel(x, y);
        sum.r += p.r, sum.g += p.g, sum.b += p.b;
        ++count;
      }
    }
    return {sum.r / count, sum.g / count, sum.b / count};
  }

  // The play view: its lighting, an orthographic main camera of size 5 looking along +z from
  // z = -10, and the slime of the game's template filling it.
  Blobmesh::Slime* MakePlayView() {
    content::slime::SetUpPlayLighting();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->SetOrthographic(true);
    camera_->SetOrthographicSize(5);
    auto* slime = engine::Instantiate<Blobmesh::Slime>(content::slime::SlimeTemplate());
    slime->SetCamera(camera_);
    slime->SetAutoGenerateMesh(true);
    return slime;
  }

  // Keeps the last frame as <SQUISH_UI_SHOTS>/<name>.png when that folder is given.
  void Keep(const std::string& name) const { squish_test::KeepLastFrame(name); }

  engine::GraphicsDevice* device_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  engine::Camera* camera_ = nullptr;
};

}  // namespace content::testing
