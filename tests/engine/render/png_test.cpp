/*
 * Checks the PNG encoder and decoder against each other, against damaged or hand-built files, and
 * through Texture2D. Synthetic pixels are encoded, decoded to RGBA and compared byte by byte,
 * including the row order. Bad input has to come back as a result with an error text and no
 * pixels, and a texture given such input must stay as it was. No image files are needed on disk,
 * as every input is built in memory.
 */
#include "engine/render/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Fills the buffer with a repeatable byte pattern. Multiplying by 37 alone would repeat every 256
// bytes; adding i / 7 shifts each such repeat, so displaced data does not match by chance. Byte 7,
// for example, is 259 + 1 = 260, stored as 4. The cast comes first so that the size is multiplied
// as size_t.
std::vector<uint8_t> Gradient(int w, int h, int channels) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * channels);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
  return px;
}

TEST(PngTest, RoundTripKeepsEveryPixel) {
  struct Case {
    int w, h, channels;
  };
  // Covers the smallest picture, an odd width, and the three channel counts used here: RGBA, RGB
  // and grey.
  for (Case c : {Case{1, 1, 4}, Case{17, 5, 4}, Case{8, 9, 3}, Case{6, 3, 1}}) {
    auto px = Gradient(c.w, c.h, c.channels);
    auto png = EncodePng(px, c.w, c.h, c.channels);
    ASSERT_FALSE(png.empty());
    auto decoded = DecodePng(png);
    ASSERT_TRUE(decoded) << decoded.error;
    ASSERT_EQ(decoded.image.width, c.w);
    ASSERT_EQ(decoded.image.height, c.h);
    // Decoding always gives RGBA; grey expands to equal channels, missing alpha is opaque.
    for (int i = 0; i < c.w * c.h; ++i) {
      const uint8_t* d = &decoded.image.pixels[i * 4];
      // The two buffers advance at different rates: pixel 2 of an RGB picture starts at byte 6
      // here and at byte 8 in the decoded one.
      const uint8_t* s = &px[i * c.channels];
      // With one channel, s[1] would already be the next pixel, so grey is taken from s[0] for all
      // three colours.
      uint8_t r = s[0], g = c.channels >= 3 ? s[1] : s[0], b = c.channels >= 3 ? s[2] : s[0];
      uint8_t a = c.channels == 4 ? s[3] : 255;
      ASSERT_EQ(d[0], r) << i;
      ASSERT_EQ(d[1], g) << i;
      ASSERT_EQ(d[2], b) << i;
      ASSERT_EQ(d[3], a) << i;
    }
  }
}

TEST(PngTest, EncodeRefusesBadArguments) {
  std::vector<uint8_t> px(16);
  EXPECT_TRUE(EncodePng(px, 0, 4).empty());
  // 2 x 2 with 2 channels needs just 8 of the 16 bytes, so it is the channel count that is
  // refused.
  EXPECT_TRUE(EncodePng(px, 2, 2, 2).empty());
  EXPECT_TRUE(EncodePng(px, 4, 4).empty());  // too few bytes for 4 x 4 RGBA
}

TEST(PngTest, DamagedImagesGiveAnErrorNotACrash) {
  auto good = EncodePng(Gradient(32, 32, 4), 32, 32);
  // Keeps the fixed cuts and byte positions below inside the file.
  ASSERT_GT(good.size(), 100u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a png", std::vector<uint8_t>(200, 'x')});
  cases.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)});
  // The signature takes 8 bytes and the chunk's length and type 8 more, so 20 bytes end right
  // after the width.
  cases.push_back({"truncated in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
  cases.push_back({"truncated in the data", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)});
  auto flipped = good;
  flipped[40] ^= 0x5A;  // inside the image data: a CRC or inflate failure
  cases.push_back({"corrupted data", flipped});
  auto huge = good;
  // Width field of the header (bytes 16..19) set to 2^30: must be refused before allocation.
  huge[16] = 0x40; huge[17] = 0; huge[18] = 0; huge[19] = 0;
  cases.push_back({"absurd size", huge});
  for (const auto& c : cases) {
    auto r = DecodePng(c.bytes);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    // A failed decode must not hand over partly filled pixels.
    EXPECT_TRUE(r.image.pixels.empty()) << c.name;
  }
}

// A PNG file with a sound header claiming `w` x `h` RGBA pixels and a few bytes of image data.
std::vector<uint8_t> ClaimingPng(uint32_t w, uint32_t h) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // PNG stores numbers with the high byte first: 4097 is written as 00 00 10 01.
  auto put32 = [&out](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    put32(static_cast<uint32_t>(data.size()));
    // Marks the chunk type, just after the length. The CRC covers type and data but not the
    // length, while the length counts the data alone.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
  };
  std::vector<uint8_t> header;
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  chunk("IHDR", header);
  const std::vector<uint8_t> zeros(16, 0);
  std::vector<uint8_t> packed(64);
  // Goes into compress2 as the room available and comes out as the bytes written, which is why
  // packed is cut to it afterwards.
  uLongf size = packed.size();
  compress2(packed.data(), &size, zeros.data(), zeros.size(), 9);
  packed.resize(size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return out;
}

TEST(PngTest, OversizedPicturesAreRefusedFromTheirHeader) {
  struct Case {
    uint32_t w, h;
    const char* error;
  };
  // The second and third cases are one pixel over on a single side, so width and height are each
  // checked. The last needs 4096 x 4096 x 4 = 67,108,864 bytes; deflate shrinks data about 1032
  // times at best, so some 65,000 bytes would be required, and the built file has at most 121.
  const Case cases[] = {
      {16384, 16384, "PNG image refused: the picture has 16384 x 16384 pixels, more than the 4096 x 4096 read"},
      {4097, 1, "PNG image refused: the picture has 4097 x 1 pixels"},
      {1, 4097, "PNG image refused: the picture has 1 x 4097 pixels"},
      {4096, 4096, "PNG image refused: a file of"},  // within the caps, but 16 M pixels cannot fit in the file
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = ClaimingPng(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " in " + std::to_string(file.size()) + " bytes");
    const PngDecodeResult r = DecodePng(file);
    EXPECT_FALSE(r);
    // Searching backwards from position 0 can match only at the start, so this compares a prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
  }
  // A picture at the largest side is read.
  const std::vector<uint8_t> wide = EncodePng(Gradient(kPngMaxSide, 2, 4), kPngMaxSide, 2);
  // The limit is inclusive. A height of 2 keeps the buffer small while the width sits right on it.
  const PngDecodeResult r = DecodePng(wide);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.width, kPngMaxSide);
}

TEST(PngTest, RowsComeInTheOrderAskedFor) {
  const std::vector<uint8_t> px = Gradient(3, 4, 4);
  const std::vector<uint8_t> png = EncodePng(px, 3, 4);
  const PngDecodeResult top = DecodePng(png), bottom = DecodePng(png, PngRowOrder::BottomFirst);
  ASSERT_TRUE(top && bottom);
  EXPECT_EQ(top.image.pixels, px);
  const size_t row = 3 * 4;
  for (size_t y = 0; y < 4; ++y) {
    // Row y counted from the bottom is row 3 - y of the source: for y = 0, bytes 0 to 11 must
    // equal bytes 36 to 47. The pixels inside a row keep their order.
    EXPECT_TRUE(std::equal(bottom.image.pixels.begin() + y * row, bottom.image.pixels.begin() + (y + 1) * row,
                           px.begin() + (3 - y) * row))
        << y;
  }
}

TEST(PngTest, MissingFileIsAnErrorResult) {
  auto r = LoadPngFile("/nonexistent/folder/none.png");
  EXPECT_FALSE(r);
  // The error text is matched in part, so that the failure is known to come from opening the file
  // and not from decoding it.
  EXPECT_NE(r.error.find("cannot open"), std::string::npos) << r.error;
}

TEST(PngTest, TextureEncodesTopRowFirstAndLoadsBack) {
  // The texture keeps the bottom row first; the file must show it the right way up.
  Texture2D tex(2, 2);
  // Two different colours on a diagonal reveal a flip in either direction as well as a half turn.
  tex.SetPixel(0, 0, Color::Red());    // bottom-left
  tex.SetPixel(1, 1, Color::Blue());   // top-right
  auto png = tex.EncodeToPNG();
  auto decoded = DecodePng(png);
  ASSERT_TRUE(decoded);
  // Pixel 2 in file order, byte 8, is the red channel; the next check reads byte 6, the blue
  // channel of pixel 1.
  EXPECT_EQ(decoded.image.pixels[2 * 4 + 0], 255);  // row 1 of the file (bottom), column 0: red
  EXPECT_EQ(decoded.image.pixels[1 * 4 + 2], 255);  // row 0 of the file (top), column 1: blue

  Texture2D back(2, 2);  // the size comes from the image
  ASSERT_TRUE(back.LoadImage(png));
  // Loading turns the rows back, so red is at the bottom left again.
  EXPECT_EQ(Color32::From(back.GetPixel(0, 0)), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(Color32::From(back.GetPixel(1, 1)), (Color32{0, 0, 255, 255}));
}

TEST(PngTest, TextureKeepsItsContentsWhenTheImageIsBad) {
  Log::SetConsole(false);
  Log::ClearEntries();
  Texture2D tex(3, 2);
  tex.SetName("flag");
  tex.SetPixel(1, 1, Color::Green());
  // These bytes do not begin with the PNG signature, so the decoder rejects them before any size
  // is known.
  std::vector<uint8_t> junk(64, 0x42);
  EXPECT_FALSE(tex.LoadImage(junk));
  EXPECT_EQ(tex.Width(), 3);
  EXPECT_EQ(tex.Height(), 2);
  EXPECT_EQ(Color32::From(tex.GetPixel(1, 1)), (Color32{0, 255, 0, 255}));
  // The logged error carries the texture's name, which tells a reader of the log which image
  // failed.
  EXPECT_TRUE(Log::Contains("flag", LogLevel::Error));
}

}  // namespace
}  // namespace engine
