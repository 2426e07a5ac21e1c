#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {
std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> list;
  return list;
}
}  // namespace

AudioSource::AudioSource() { Sources().push_back(this); }

AudioSource::~AudioSource() { std::erase(Sources(), this); }

const std::vector<AudioSource*>& AudioSource::All() { return Sources(); }

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  player_.SetVolume(mute_ ? 0.0f : volume_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  player_.SetVolume(mute_ ? 0.0f : volume_);
}

// Enabled, and its object and every parent active. Asked of the objects themselves rather than of
// the hierarchy flag, so a source made inside a template or a scene build (whose activation is
// still held back) may be started by the builder.
bool AudioSource::Playable() const {
  if (!Enabled()) return false;
  for (const Transform* t = GetTransform(); t != nullptr; t = t->Parent()) {
    if (!t->GetGameObject()->ActiveSelf()) return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!Playable()) {
    Log::Warning("AudioSource: cannot play a disabled audio source (\"" + Name() + "\")");
    return;
  }
  player_.Play();
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && Clip()) player_.Play();
}

void AudioSource::OnDisable() { player_.Stop(); }

}  // namespace engine
