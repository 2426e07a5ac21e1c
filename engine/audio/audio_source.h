// The AudioSource component: a sound source on a scene object. It owns an AudioPlayer (the playback
// state machine, see audio_player.h) and adds what belongs to the scene:
//  - Play() on a source that is disabled, or whose object is inactive, is refused with a warning;
//  - disabling the component (or deactivating its object, or destroying it) stops the sound;
//  - PlayOnAwake (on by default) starts the clip whenever the component becomes enabled;
//  - Mute silences the source without forgetting its volume.
// Playback runs on AudioClock. The AudioSystem looks at every source once a frame, so a clip that
// ran to its end is seen as stopped by the frame's hooks even when nobody asked the source.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/core/game_object.h"

namespace engine {

class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return player_.Clip(); }
  // A new clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip) { player_.SetClip(std::move(clip)); }
  std::string ClipName() const { return player_.ClipName(); }

  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  bool Loop() const { return player_.Loop(); }
  void SetLoop(bool loop) { player_.SetLoop(loop); }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  float Time() { return player_.Time(); }
  void SetTime(float seconds) { player_.SetTime(seconds); }

  bool IsPlaying() { return player_.IsPlaying(); }
  bool IsPaused() { return player_.IsPaused(); }

  void Play();
  void Pause() { player_.Pause(); }
  void UnPause() { player_.UnPause(); }
  void Stop() { player_.Stop(); }

  AudioPlayer& Player() { return player_; }

  // Every AudioSource alive, in creation order (the audio system walks it once a frame).
  static const std::vector<AudioSource*>& All();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Playable() const;

  AudioPlayer player_;
  float volume_ = 1.0f;
  bool mute_ = false;
  bool playOnAwake_ = true;
};

}  // namespace engine
