// Shared helpers of the slime tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "game/slime/slime_core.h"
#include "game/slime/slime_sound.h"

namespace Blobmesh::testing {

// The view of an orthographic camera of size 5 and aspect 0.5625.
inline constexpr engine::Vector2 kDefaultView{10.0f * 0.5625f, 10.0f};

// Records what the slime does with a sound source.
class FakeSound : public SlimeSound {
 public:
  void Play() override { ++plays, playing = true, paused = false; }
  void Stop() override { ++stops, playing = false, paused = false; }
  void Pause() override {
    ++pauses;
    if (playing) playing = false, paused = true;
  }
  void UnPause() override {
    ++unpauses;
    if (paused) playing = true, paused = false;
  }
  bool IsPlaying() const override { return playing; }
  float Volume() const override { return volume; }
  void SetVolume(float v) override { volume = v; }
  void SetLoop(bool l) override { loop = l; }

  int plays = 0, stops = 0, pauses = 0, unpauses = 0;
  bool playing = false, paused = false, loop = false;
  float volume = 1.0f;
};

// Silences the console and clears the log sink around each test.
class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
  }
};

}  // namespace Blobmesh::testing
