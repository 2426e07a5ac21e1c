#include "engine/render/screenshot.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/render/graphics_device.h"
#include "engine/render/png.h"

namespace engine {

bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = message;
    return false;
  };
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write '" + temp.string() + "'");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return fail("cannot write '" + temp.string() + "'");
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return fail("cannot replace '" + file.string() + "'");
  }
  return true;
}

std::shared_ptr<Texture2D> ReadTarget(const std::shared_ptr<RenderTexture>& target) {
  auto previous = RenderTexture::Active();
  int w = 0, h = 0;
  if (target) {
    w = target->Width();
    h = target->Height();
  } else if (auto* dev = GraphicsDevice::Current()) {
    w = dev->PixelWidth();
    h = dev->PixelHeight();
  }
  auto tex = std::make_shared<Texture2D>(std::max(w, 1), std::max(h, 1));
  RenderTexture::SetActive(target);
  tex->ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  RenderTexture::SetActive(previous);
  return tex;
}

bool SaveScreenshot(const std::filesystem::path& file, std::string* error) {
  auto* dev = GraphicsDevice::Current();
  if (!dev) {
    if (error) *error = "no graphics device";
    return false;
  }
  std::vector<uint8_t> png;
  if (!dev->LastFramePixels().empty()) {
    // Kept frames are bottom row first; PNG rows go top to bottom.
    int w = dev->LastFrameWidth(), h = dev->LastFrameHeight();
    std::vector<uint8_t> rows(dev->LastFramePixels().size());
    size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
      std::memcpy(rows.data() + stride * (h - 1 - y), dev->LastFramePixels().data() + stride * y, stride);
    png = EncodePng(rows, w, h, 4);
  } else {
    png = ReadTarget(nullptr)->EncodeToPNG();
  }
  if (png.empty()) {
    if (error) *error = "nothing to save";
    return false;
  }
  return WriteFileAtomically(file, png, error);
}

}  // namespace engine
