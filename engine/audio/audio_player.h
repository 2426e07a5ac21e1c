// The playback core of a sound source, free of scene objects (the AudioSource component owns one;
// tools and tests may use it alone): plays one clip on a mixer channel of its own, with a volume,
// looping and a playback position.
//
// States: stopped (position 0, or the position set for the next start), playing, paused (keeps its
// position). Play() on a paused source continues it, on a playing one starts it over. Play() never
// waits for a clip to decode: a source whose clip is still loading counts as playing at position 0
// and is heard from the moment its data is there (it looks whenever it is asked for its state, which
// the audio system does every frame); a clip that fails to load stops it. A clip that
// runs to its end without looping stops the source and its position returns to 0. Positions come
// from AudioClock, so the same state machine runs with or without an audio device (then it is
// silent). The listener's global volume applies on top of the source's volume. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioPlayer {
 public:
  AudioPlayer() = default;
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;
  virtual ~AudioPlayer();

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // A new clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);
  // The clip's name, empty without a clip.
  std::string ClipName() const;

  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  // Seconds into the clip; 0 while stopped unless a start position was set.
  float Time();
  void SetTime(float seconds);

  bool IsPlaying();
  bool IsPaused();

  // Asks for the clip's data when needed and starts playback, at once or as soon as the data is
  // there. Without a clip, or with a clip that failed to load, the source stays as it was.
  void Play();
  void Pause();
  void UnPause();
  void Stop();

 private:
  enum class State : uint8_t { Stopped, Playing, Paused };
  double Position() const;
  void Sync();
  // Starts the loaded clip at `offset` (0 when it lies past the end).
  void Begin(double offset);
  // While waiting: takes the data once the clip has it (true), asks again after an unload, or
  // stops the source when the load failed.
  bool TakeLoadedData();
  void StartChannel(double offsetSeconds);
  bool ChannelLive() const;
  void DropChannel(bool halt);

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<const AudioPcm> pcm_;  // what is playing (outlives an unload of the clip)
  float volume_ = 1.0f;
  bool loop_ = false;
  State state_ = State::Stopped;
  double base_ = 0.0;       // position when last started or paused
  double resumedAt_ = 0.0;  // clock time of the last start or resume
  double startAt_ = 0.0;    // position the next Play() starts from
  bool partialPass_ = false;  // a looping source started part way plays the rest once, then loops
  bool waiting_ = false;      // playing or paused, but the clip's data is not there yet (base_: where it starts)
  int channel_ = -1;
  uint64_t generation_ = 0;
};

}  // namespace engine
