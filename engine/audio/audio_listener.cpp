#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_device.h"

namespace engine {

namespace {
std::atomic<float> g_volume{1.0f};
}

float AudioListener::Volume() { return g_volume.load(std::memory_order_relaxed); }

void AudioListener::SetVolume(float volume) {
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  g_volume.store(volume, std::memory_order_relaxed);
  AudioDevice::ApplyMasterVolume(volume);
}

}  // namespace engine
