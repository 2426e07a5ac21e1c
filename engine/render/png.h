// PNG encoding and decoding through libpng. Decoding never throws and never crashes on bad input:
// a damaged, truncated or empty file gives an error result that says what was wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The largest picture decoded: what the game shows (flag pictures, ad pictures, its own art) with
// room to spare. The caps are checked against the header, before anything is allocated.
inline constexpr int kPngMaxSide = 4096;
inline constexpr int64_t kPngMaxPixels = 16 * 1024 * 1024;

enum class PngRowOrder { TopFirst, BottomFirst };

struct PngImage {
  int width = 0;
  int height = 0;
  int channels = 4;            // 1 (grey), 3 (RGB) or 4 (RGBA), 8 bits each
  std::vector<uint8_t> pixels; // rows in the order asked for; top first as stored in the file
};

struct PngDecodeResult {
  bool ok = false;
  std::string error;
  PngImage image;
  explicit operator bool() const { return ok; }
};

// Encodes 8-bit pixels (`channels` of 1, 3 or 4), rows top to bottom. Empty on bad arguments.
std::vector<uint8_t> EncodePng(std::span<const uint8_t> pixels, int width, int height, int channels = 4);
// Decodes any PNG (palette, grey, 16-bit and interlaced included) to 8-bit RGBA, straight into
// rows of the order asked for (BottomFirst is a texture's layout, so no second copy is needed).
// Refused before any pixel memory is allocated: a side above kPngMaxSide, more than kPngMaxPixels,
// and a file too short to hold its pixels even at the best compression the format allows.
PngDecodeResult DecodePng(std::span<const uint8_t> bytes, PngRowOrder order = PngRowOrder::TopFirst);
PngDecodeResult LoadPngFile(const std::filesystem::path& path);

}  // namespace engine
