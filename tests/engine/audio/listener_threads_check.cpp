#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_player.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// Fades write the listener volume from the tween's thread while other threads read it and the
// main thread plays sounds: every value read is one that some writer wrote.
TEST(AudioListenerThreads, VolumeWrittenAndReadFromManyThreads) {
  Log::SetConsole(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioClock::UseManual();
  auto clip = AudioClip::Create("tone", std::vector<float>(8000, 0.25f), 1, 8000);
  AudioPlayer source;
  source.SetClip(clip);
  source.SetLoop(true);
  source.Play();
  std::atomic<bool> bad{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < 3; ++w) {
    threads.emplace_back([w] {
      for (int i = 0; i < 2000; ++i) AudioListener::SetVolume(static_cast<float>((i + w) % 5) * 0.25f);
    });
  }
  for (int r = 0; r < 3; ++r) {
    threads.emplace_back([&bad] {
      for (int i = 0; i < 2000; ++i) {
        float v = AudioListener::Volume();
        float steps = v * 4.0f;
        if (v < 0.0f || v > 1.0f || steps != static_cast<float>(static_cast<int>(steps))) bad = true;
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    AudioClock::Advance(0.01);
    EXPECT_TRUE(source.IsPlaying());
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(bad.load());
  source.Stop();
  AudioDevice::Close();
}

}  // namespace
}  // namespace engine
