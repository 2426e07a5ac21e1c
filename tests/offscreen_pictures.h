// Pictures that tests draw through the offscreen GL backend: opening the device, reading the
// screen back, comparing colours, and keeping a picture as a PNG for a person to look at. Pictures
// are written only when SQUISH_UI_SHOTS names a folder (made when missing); without it nothing is
// written, so an ordinary run leaves no files behind.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/graphics_device.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture.h"
#include "engine/storage/atomic_write.h"

namespace squish_test {

// Opens the offscreen GL device with a window of `width` x `height` pixels.
inline engine::GraphicsInitResult OpenOffscreen(int width, int height) {
  engine::GraphicsOptions options;
  options.backend = engine::GraphicsBackend::Offscreen;
  options.width = width;
  options.height = height;
  return engine::GraphicsDevice::Initialize(options);
}

// The folder pictures are kept in, or an empty path when none is asked for.
inline std::filesystem::path PictureFolder() {
  const char* folder = std::getenv("SQUISH_UI_SHOTS");
  if (folder == nullptr || *folder == '\0') return {};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

// Keeps `picture` as <folder>/<name>.png when a picture folder is asked for.
inline void KeepPicture(const engine::Texture2D& picture, const std::string& name) {
  const std::filesystem::path folder = PictureFolder();
  if (folder.empty()) return;
  const std::vector<uint8_t> png = picture.EncodeToPNG();
  EXPECT_TRUE(engine::AtomicWrite(folder / (name + ".png"),
                                  std::string_view(reinterpret_cast<const char*>(png.data()), png.size())))
      << "cannot keep the picture " << name;
}

// Keeps the device's last frame (or, when it keeps none, the screen now) as <folder>/<name>.png
// when a picture folder is asked for.
inline void KeepLastFrame(const std::string& name) {
  const std::filesystem::path folder = PictureFolder();
  if (folder.empty()) return;
  std::string error;
  EXPECT_TRUE(engine::SaveScreenshot(folder / (name + ".png"), &error)) << error;
}

// The whole screen now, read back (origin bottom left), and kept under `name`.
inline std::shared_ptr<engine::Texture2D> Shot(const std::string& name) {
  std::shared_ptr<engine::Texture2D> picture = engine::ReadTarget(nullptr);
  KeepPicture(*picture, name);
  return picture;
}

// The whole screen now, kept under `name`; the number of distinct colours in it (a blank or broken
// frame has very few).
inline size_t ShotColours(const std::string& name) {
  std::set<uint32_t> colours;
  for (engine::Color32 c : Shot(name)->GetPixels32()) colours.insert(c.r << 16 | c.g << 8 | c.b);
  return colours.size();
}

// A pixel of the device's last kept frame; (0, 0) is the bottom-left corner, as screen points are.
// A frame that was not kept (GraphicsDevice::SetKeepLastFrame) or a point outside it fails the test.
inline engine::Color LastFramePixel(int x, int y) {
  const engine::GraphicsDevice* device = engine::GraphicsDevice::Current();
  if (device == nullptr || x < 0 || y < 0 || x >= device->LastFrameWidth() || y >= device->LastFrameHeight() ||
      device->LastFramePixels().size() < static_cast<size_t>(device->LastFrameWidth() * device->LastFrameHeight() * 4)) {
    ADD_FAILURE() << "no kept frame holds the pixel (" << x << ", " << y << ")";
    return {};
  }
  const uint8_t* p = &device->LastFramePixels()[static_cast<size_t>((y * device->LastFrameWidth() + x) * 4)];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// How far apart two colours are: the sum of the channels' differences (alpha aside).
inline float ColourDistance(engine::Color a, engine::Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

}  // namespace squish_test
