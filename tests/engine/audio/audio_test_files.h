// Small sound files made on the fly for the audio tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine::testing {

// Builds sound data in memory and puts it on disk for tests. Samples are interleaved floats, one
// value per channel in each frame; WavBytes packs them behind a 44-byte header and WriteBytes
// stores the result. TempDir gives each user its own folder, which must outlive the files' use.
inline std::vector<float> Sine(float seconds, int rate, int channels, float amplitude = 0.5f, float hz = 440.0f) {
  auto frames = static_cast<size_t>(seconds * static_cast<float>(rate));
  std::vector<float> out(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    float v = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / static_cast<float>(rate));
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return out;
}

// A PCM WAV file with 8- or 16-bit samples.
inline std::vector<uint8_t> WavBytes(const std::vector<float>& samples, int rate, int channels, int bits) {
  std::vector<uint8_t> data;
  for (float s : samples) {
    if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and 255.
      // Samples must lie within -1 to 1, as nothing clamps them.
      data.push_back(static_cast<uint8_t>(std::lround(s * 127.0f) + 128));
    } else {
      auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
      // Low byte first, as WAV requires: 0.5 rounds to 16384, which is 0x4000, and is stored as 00
      // 40.
      data.push_back(static_cast<uint8_t>(v & 0xff));
      data.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
    }
  }
  std::vector<uint8_t> out;
  out.reserve(44 + data.size());
  auto put32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&out](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
  auto tag = [&out](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i])); };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes, so the 44-byte header counts as
  // 36.
  put32(static_cast<uint32_t>(36 + data.size()));
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(static_cast<uint16_t>(channels));
  put32(static_cast<uint32_t>(rate));
  put32(static_cast<uint32_t>(rate * channels * bits / 8));
  put16(static_cast<uint16_t>(channels * bits / 8));
  put16(static_cast<uint16_t>(bits));
  tag("data");
  put32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  // An ofstream does not create missing folders, so they have to exist before it opens.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed when the holder goes.
class TempDir {
 public:
  TempDir() {
    // The process id keeps test programs running side by side apart; the counter does so for
    // holders within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("squish-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace engine::testing
