/*
 * Ties the sound clock and the device to the engine's lifetime and polls the sources once a frame.
 * The constructor picks the clock mode before it opens the device. OnInput moves the clock on
 * before it asks the sources, so their answers already include the new frame's time.
 */
#include "engine/audio/audio_system.h"

#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/time.h"

namespace engine {

AudioSystem::AudioSystem(AudioSystemOptions options) : options_(options) {
  if (options_.clockFollowsFrames) AudioClock::UseManual(0.0);
  if (options_.openDevice) deviceOpen_ = AudioDevice::Open();
}

AudioSystem::~AudioSystem() { OnShutdown(); }

void AudioSystem::OnInput() {
  if (options_.clockFollowsFrames) AudioClock::Advance(static_cast<double>(Time::UnscaledDeltaTime()));
  // Copy first: a source is never made or destroyed by IsPlaying, but stay safe against hooks to come.
  std::vector<AudioSource*> sources = AudioSource::All();
  // The answer is dropped: asking is what lets a player notice that its clip ended or its data
  // arrived.
  for (AudioSource* s : sources) s->IsPlaying();

  int listeners = AudioListener::ActiveCount();
  if (listeners > 1 && !warnedListeners_) {
    Log::Warning("Audio: " + std::to_string(listeners) +
                 " audio listeners are enabled; the game should keep exactly one");
    warnedListeners_ = true;
  } else if (listeners <= 1) {
    warnedListeners_ = false;
  }
}

void AudioSystem::OnShutdown() {
  // The destructor calls this too, so a second call must do nothing.
  if (shutDown_) return;
  shutDown_ = true;
  if (options_.openDevice) AudioDevice::Close();
  if (options_.clockFollowsFrames) AudioClock::UseReal();
}

}  // namespace engine
