// Saving what was drawn as PNG files (the program's --screenshot option, captures of targets).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/render/texture.h"

namespace engine {

// Writes `bytes` to `file` through a temporary file in the same folder and a rename, so a reader
// never sees half a file. False (with `error` set) when the folder or file cannot be written.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error = nullptr);

// The last frame as PNG: the one kept by the device (GraphicsDevice::SetKeepLastFrame), else what
// the screen's back buffer holds now. False when there is no device or nothing to save.
bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);

// The contents of a render target (nullptr: the screen) read back into a new RGBA texture.
std::shared_ptr<Texture2D> ReadTarget(const std::shared_ptr<RenderTexture>& target);

}  // namespace engine
