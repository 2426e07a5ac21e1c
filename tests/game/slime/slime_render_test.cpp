// The slime drawn through the offscreen GL backend: where a finger presses, the jelly turns
// darker and more saturated than the same spot was before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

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

namespace Blobmesh::testing {
namespace {

// 135 / 240 = 0.5625, so the orthographic camera of size 5 sees 5.625 x 10 world units.
constexpr int kWidth = 135;
constexpr int kHeight = 240;

struct Shade {
  float luma = 0;
  float saturation = 0;
};

// Mean luma and saturation ((max - min) / max) of a square of the last frame around (x, y).
Shade ShadeAround(const engine::GraphicsDevice& device, int cx, int cy, int radius) {
  // The whole square has to lie inside the frame, since the pixel index is not checked against its
  // edges.
  const std::vector<uint8_t>& pixels = device.LastFramePixels();
  Shade sum;
  int count = 0;
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      // Four bytes per pixel, row after row; the fourth is not read.
      const uint8_t* p = &pixels[static_cast<size_t>((y * device.LastFrameWidth() + x) * 4)];
      const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
      const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
      sum.luma += 0.299f * r + 0.587f * g + 0.114f * b;
      // A black pixel has hi = 0 and counts as unsaturated, which avoids dividing by zero.
      sum.saturation += hi > 0 ? (hi - lo) / hi : 0;
      ++count;
    }
  }
  return {sum.luma / static_cast<float>(count), sum.saturation / static_cast<float>(count)};
}

TEST(SlimeRender, ThePressedRegionIsDarkerAndMoreSaturated) {
  engine::Log::SetConsole(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const engine::GraphicsInitResult opened = squish_test::OpenOffscreen(kWidth, kHeight);
  if (!opened) GTEST_SKIP() << "no offscreen GL here: " << opened.error;
  engine::GraphicsDevice* device = engine::GraphicsDevice::Current();
  // ShadeAround reads the last frame back, so the device has to keep it from before the first
  // step.
  device->SetKeepLastFrame(true);
  engine::Screen::Reset();
  engine::Screen::SetSize(device->PixelWidth(), device->PixelHeight());
  engine::InputState::Current().Reset();
  {
    // The inner block ends the engine and its objects before the graphics device is shut down
    // below.
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    engine.AddSystem<engine::InputSystem>();
    engine.AddSystem<engine::RenderSystem>();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    Slime* slime = engine::Instantiate<Slime>(content::slime::SlimeTemplate());
    ASSERT_NE(slime, nullptr);
    slime->SetCamera(camera);
    slime->SetAutoGenerateMesh(true);

    // Pixel (67, 80) serves both as the pointer position and as the centre of the sampled square,
    // so the shade is read right where the finger lands.
    const int px = kWidth / 2, py = kHeight / 3;
    // Two frames are drawn before the finger comes down, which gives the resting shade to compare
    // with.
    engine.Step(2, 1.0 / 60);
    const Shade before = ShadeAround(*device, px, py, 3);
    engine::InputState::Current().QueuePointerDown(0, {static_cast<float>(px), static_cast<float>(py)});
    // 40 frames are two thirds of a second with the finger held still, time for the dent to form.
    engine.Step(40, 1.0 / 60);
    // One tracked pointer shows that the press reached the slime; without it the shade comparison
    // would say nothing about pressing.
    ASSERT_EQ(slime->Pointers().size(), 1u);
    const Shade pressed = ShadeAround(*device, px, py, 3);
    EXPECT_LT(pressed.luma, before.luma - 0.03f);
    EXPECT_GT(pressed.saturation, before.saturation + 0.03f);
    // Far from the finger the jelly looks as it did.
    const Shade far = ShadeAround(*device, px, kHeight - 30, 3);
    engine.Step(1, 1.0 / 60);
    EXPECT_NEAR(ShadeAround(*device, px, kHeight - 30, 3).luma, far.luma, 0.01f);
  }
  // The input state is shared by the process and would carry the held finger into the next test.
  engine::InputState::Current().Reset();
  engine::GraphicsDevice::Shutdown();
}

}  // namespace
}  // namespace Blobmesh::testing
