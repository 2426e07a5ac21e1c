#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"
#include "tests/engine/audio/audio_test_files.h"

namespace engine {
namespace {

// Reads what the disk driver has written from `from` on; true when it holds a non-zero sample.
bool HasSound(const std::filesystem::path& file, std::uintmax_t from, std::uintmax_t& size) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size = from + bytes.size();
  for (char b : bytes)
    if (b != 0) return true;
  return false;
}

// Waits (up to a generous limit) for the driver to write `bytes` more output after `from`.
std::uintmax_t WaitForOutput(const std::filesystem::path& file, std::uintmax_t from, std::uintmax_t bytes) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < deadline) {
    auto size = std::filesystem::file_size(file, ec);
    if (!ec && size >= from + bytes) return size;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::filesystem::file_size(file, ec);
}

// The disk driver writes the mixed output to a file in real time: what a source plays reaches it,
// and the listener's volume scales every source.
TEST(AudioDiskOutput, PlayedClipReachesTheOutputAndListenerVolumeScalesIt) {
  Log::SetConsole(false);
  testing::TempDir dir;
  auto out = dir.Path() / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  AudioDevice::Close();
  AudioListener::SetVolume(0.0f);
  auto clip = AudioClip::Create("tone", testing::Sine(1.0f, 44100, 1), 1, 44100);
  AudioPlayer source;
  source.SetClip(clip);
  source.SetLoop(true);
  source.Play();
  ASSERT_TRUE(AudioDevice::IsOpen());
  constexpr std::uintmax_t kChunk = 44100 / 5 * 4;  // 0.2 s of 16-bit stereo

  // Listener at 0: the source plays but nothing is heard.
  std::uintmax_t mark = WaitForOutput(out, 0, kChunk);
  std::uintmax_t size = 0;
  EXPECT_FALSE(HasSound(out, 0, size));
  EXPECT_TRUE(source.IsPlaying());

  // Listener at 1: the sine reaches the file.
  AudioListener::SetVolume(1.0f);
  mark = WaitForOutput(out, mark, kChunk);  // skip what was mixed before the change
  WaitForOutput(out, mark, kChunk);
  EXPECT_TRUE(HasSound(out, mark, size));

  // Stopped: silence again.
  source.Stop();
  mark = WaitForOutput(out, size, kChunk);
  WaitForOutput(out, mark, kChunk);
  EXPECT_FALSE(HasSound(out, mark, size));
  AudioDevice::Close();
}

}  // namespace
}  // namespace engine
