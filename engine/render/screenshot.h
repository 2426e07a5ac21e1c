// Saving what was drawn as PNG files (the program's --screenshot option, captures of targets).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace engine {

// The last frame as PNG: the one kept by the device (GraphicsDevice::SetKeepLastFrame), else what
// the screen's back buffer holds now, written with engine::AtomicWrite (a reader never sees half a
// file). False (with `error` set) when there is no device, nothing to save, or the write fails.
bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);

// The contents of a render target (nullptr: the screen) read back into a new RGBA texture.
std::shared_ptr<Texture2D> ReadTarget(const std::shared_ptr<RenderTexture>& target);

}  // namespace engine
