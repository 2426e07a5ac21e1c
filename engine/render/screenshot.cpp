/*
 * Turns the last frame or a render target into an image and writes it as PNG. SaveScreenshot
 * prefers the frame the device kept and otherwise reads the screen through ReadTarget; both ways
 * end in one encoded buffer, which is checked before writing. ReadTarget switches the active
 * target for its read and then puts the previous one back.
 */
#include "engine/render/screenshot.h"

#include <cstring>
#include <string_view>

#include "engine/render/graphics_device.h"
#include "engine/render/png.h"
#include "engine/storage/atomic_write.h"

namespace engine {

std::shared_ptr<Texture2D> ReadTarget(const std::shared_ptr<RenderTexture>& target) {
  auto previous = RenderTexture::Active();
  int w = 0, h = 0;
  TargetPixelSize(target.get(), w, h);
  // A target of size zero still gets a 1 x 1 texture.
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
    // With h = 3, kept rows 0, 1 and 2 land in rows 2, 1 and 0.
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
  // Through a temporary file and a rename, so a reader never sees half a picture.
  if (!AtomicWrite(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    if (error) *error = "cannot write '" + file.string() + "' (see the log)";
    return false;
  }
  return true;
}

}  // namespace engine
