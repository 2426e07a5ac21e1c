/*
 * Converts between 8-bit pixel arrays and PNG data in memory, with libpng reading and writing
 * through callbacks instead of files. Each direction creates its libpng structs, sets a jump
 * target, installs its callback and then runs the header, rows and end in that order. A failure in
 * libpng or in the callbacks goes through OnError, which stores the message in the caller's
 * ErrorState and jumps back to the caller's setjmp, where the structs are freed. LoadPngFile only
 * adds file reading and the path in the message.
 */
#include "engine/render/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

struct WriteState {
  std::vector<uint8_t>* out;
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
  state->out->insert(state->out->end(), data, data + length);
}
// The bytes are already in the vector. Passing null instead would make libpng fall back to its
// stdio flush, which takes the io pointer for a FILE*.
void FlushData(png_structp) {}

struct ReadState {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
};

// libpng expects exactly `length` bytes or an error, never a short read. png_error does not
// return, so the copy runs only when the whole range lies inside the input.
void ReadData(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (state->offset + length > state->bytes.size()) png_error(png, "the file ends too early");
  std::memcpy(data, state->bytes.data() + state->offset, length);
  state->offset += length;
}

// libpng reports errors through longjmp; the message is kept here before the jump.
struct ErrorState {
  std::string message;
  std::string refused;  // set by our own checks of a sound header
};
// Must not return, since libpng cannot continue after an error. The text is copied first because
// it may sit in a stack frame that the jump abandons.
void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
  if (state) state->message = message ? message : "unknown error";
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

std::vector<uint8_t> EncodePng(std::span<const uint8_t> pixels, int width, int height, int channels) {
  std::vector<uint8_t> out;
  // A buffer longer than needed is accepted and its tail ignored: 2 x 2 pixels of 4 channels need
  // 16 bytes.
  if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4) ||
      pixels.size() < static_cast<size_t>(width) * height * channels)
    return out;
  ErrorState errors;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  WriteState state{&out};
  // Locals touched after the jump are not changed between setjmp and longjmp, as the rules ask.
  if (setjmp(png_jmpbuf(png))) {
    // Reached only through the jump. Output written before the error is dropped, so the caller
    // sees an empty vector and never half a file.
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &state, WriteData, FlushData);
  int type = channels == 4 ? PNG_COLOR_TYPE_RGBA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  // Rows are tightly packed, with no padding: 3 pixels of 3 channels take 9 bytes.
  size_t stride = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels.data() + stride * y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

PngDecodeResult DecodePng(std::span<const uint8_t> bytes, PngRowOrder order) {
  PngDecodeResult result;
  // The length test comes first because png_sig_cmp reads 8 bytes. This only peeks: the read
  // offset starts at 0, so libpng reads the signature again itself.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    result.error = bytes.empty() ? "empty image data" : "not a PNG image (bad signature)";
    return result;
  }
  ErrorState errors;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  if (!png) {
    result.error = "out of memory";
    return result;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    result.error = "out of memory";
    return result;
  }
  ReadState state{bytes, 0};
  // Kept outside the jump target's frame so that it is cleaned up on every path.
  auto* image = &result.image;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    // Every later failure lands here. Clearing the image keeps partly decoded pixels from the
    // caller, and `refused` tells a limit set here from damage reported by libpng.
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = false;
    result.image = {};
    result.error =
        errors.refused.empty() ? "damaged PNG image: " + errors.message : "PNG image refused: " + errors.refused;
    return result;
  }
  png_set_read_fn(png, &state, ReadData);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  // The size is checked here, after the header and before any pixel memory: a 68-byte file may
  // claim gigabytes of pixels. (No local with a destructor may live between setjmp and a jump.)
  if (w > static_cast<png_uint_32>(kPngMaxSide) || h > static_cast<png_uint_32>(kPngMaxSide) ||
      static_cast<int64_t>(w) * h > kPngMaxPixels) {
    // A 4096 x 4096 header has exactly kPngMaxPixels and passes; 4097 x 1 is refused. The
    // temporary strings die at the end of this statement, before the jump.
    errors.refused = "the picture has " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                     std::to_string(kPngMaxSide) + " x " + std::to_string(kPngMaxSide) + " read";
    png_longjmp(png, 1);
  }
  // Deflate packs at most 1032 bytes into one (a run of 258-byte copies at two bits each), so a
  // file shorter than its filtered rows / 1032 cannot hold them.
  const uint64_t filtered = static_cast<uint64_t>(h) * (png_get_rowbytes(png, info) + 1);
  // No transformation is set yet, so the row size is the file's own, plus one filter byte per row.
  // For 4096 x 4096 in 8-bit RGBA that is 67112960 bytes, and a file under 65031 bytes is refused.
  if (filtered / 1032 > bytes.size()) {
    errors.refused = "a file of " + std::to_string(bytes.size()) + " bytes cannot hold " + std::to_string(w) + " x " +
                     std::to_string(h) + " pixels";
    png_longjmp(png, 1);
  }
  // These requests bring every colour type to four 8-bit channels. The filler adds an opaque alpha
  // only to rows that have none, so alpha from the file or from tRNS is kept.
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Makes the info describe the transformed rows; without it the next test would measure the rows
  // as stored in the file.
  png_read_update_info(png, info);
  // The row pointers below step by w * 4 bytes, so any other row size would write outside its row.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unsupported pixel layout");
  image->width = static_cast<int>(w);
  image->height = static_cast<int>(h);
  image->channels = 4;
  image->pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) {
    // With h = 3 and BottomFirst, file rows 0, 1, 2 go to memory rows 2, 1, 0. The pixel vector
    // must not be resized after this, as the pointers refer into it.
    const png_uint_32 row = order == PngRowOrder::TopFirst ? y : h - 1 - y;
    rows[y] = image->pixels.data() + static_cast<size_t>(row) * w * 4;
  }
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels still fails and loses its image.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  result.ok = true;
  return result;
}

PngDecodeResult LoadPngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    PngDecodeResult r;
    r.error = "cannot open image file '" + path.string() + "'";
    return r;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto r = DecodePng(bytes);
  if (!r) r.error = path.string() + ": " + r.error;
  return r;
}

}  // namespace engine
