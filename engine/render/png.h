// PNG encoding and decoding through libpng. Decoding never throws and never crashes on bad input:
// a damaged, truncated or empty file gives an error result that says what was wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PngImage {
  int width = 0;
  int height = 0;
  int channels = 4;            // 1 (grey), 3 (RGB) or 4 (RGBA), 8 bits each
  std::vector<uint8_t> pixels; // rows top to bottom, as stored in the file
};

struct PngDecodeResult {
  bool ok = false;
  std::string error;
  PngImage image;
  explicit operator bool() const { return ok; }
};

// Encodes 8-bit pixels (`channels` of 1, 3 or 4), rows top to bottom. Empty on bad arguments.
std::vector<uint8_t> EncodePng(std::span<const uint8_t> pixels, int width, int height, int channels = 4);
// Decodes any PNG (palette, grey, 16-bit and interlaced included) to 8-bit RGBA.
PngDecodeResult DecodePng(std::span<const uint8_t> bytes);
PngDecodeResult LoadPngFile(const std::filesystem::path& path);

}  // namespace engine
