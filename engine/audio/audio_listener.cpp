/*
 * Keeps the global volume in an atomic and hands each change to the mixer, and keeps the list of
 * enabled listeners that ActiveCount measures.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

namespace {
std::atomic<float> g_volume{1.0f};

std::vector<AudioListener*>& EnabledListeners() {
  static std::vector<AudioListener*> list;
  return list;
}
}  // namespace

float AudioListener::Volume() { return g_volume.load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float volume) {
  // NaN and infinities mean silence; clamp alone would let NaN through.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  g_volume.store(volume, std::memory_order_relaxed);
  AudioDevice::ApplyMasterVolume(volume);
}

int AudioListener::ActiveCount() { return static_cast<int>(EnabledListeners().size()); }

// Removes the listener even if OnDisable never ran, so no dangling pointer stays listed.
AudioListener::~AudioListener() { std::erase(EnabledListeners(), this); }

void AudioListener::OnEnable() {
  auto& list = EnabledListeners();
  // Enabling twice must not count twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void AudioListener::OnDisable() { std::erase(EnabledListeners(), this); }

}  // namespace engine
