#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"

namespace engine {

AudioPlayer::~AudioPlayer() { DropChannel(true); }

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  startAt_ = 0.0;
  clip_ = std::move(clip);
}

std::string AudioPlayer::ClipName() const { return clip_ ? clip_->Name() : std::string(); }

void AudioPlayer::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (ChannelLive()) AudioDevice::SetChannelVolume(channel_, volume_);
}

void AudioPlayer::SetLoop(bool loop) {
  if (loop == loop_) return;
  loop_ = loop;
  Sync();
  // The mixer takes looping when a chunk starts: restart it at the same place.
  if (state_ != State::Stopped && !waiting_) {
    double at = std::fmod(Position(), pcm_->Seconds());
    base_ = at;
    resumedAt_ = AudioClock::Now();
    StartChannel(at);
    if (state_ == State::Paused && ChannelLive()) AudioDevice::Pause(channel_);
  }
}

double AudioPlayer::Position() const {
  return state_ == State::Playing && !waiting_ ? base_ + (AudioClock::Now() - resumedAt_) : base_;
}

float AudioPlayer::Time() {
  Sync();
  if (state_ == State::Stopped) return static_cast<float>(startAt_);
  if (waiting_) return static_cast<float>(base_);
  double pos = Position();
  double length = pcm_->Seconds();
  return static_cast<float>(loop_ ? std::fmod(pos, length) : std::min(pos, length));
}

void AudioPlayer::SetTime(float seconds) {
  double t = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
  if (state_ == State::Stopped) {
    startAt_ = t;
    return;
  }
  if (waiting_) {
    base_ = t;  // where it starts once the data is there
    return;
  }
  double length = pcm_->Seconds();
  t = loop_ ? std::fmod(t, length) : std::min(t, length);
  base_ = t;
  resumedAt_ = AudioClock::Now();
  StartChannel(t);
  if (state_ == State::Paused && ChannelLive()) AudioDevice::Pause(channel_);
  Sync();
}

bool AudioPlayer::IsPlaying() {
  Sync();
  return state_ == State::Playing;
}

bool AudioPlayer::IsPaused() {
  Sync();
  return state_ == State::Paused;
}

void AudioPlayer::Play() {
  Sync();
  if (state_ == State::Paused) {
    UnPause();
    return;
  }
  if (!clip_ || !clip_->LoadAudioData()) return;  // no clip, or one that failed to load
  const double offset = startAt_;
  startAt_ = 0.0;
  state_ = State::Playing;
  if (clip_->LoadState() == AudioDataLoadState::Loaded) {
    Begin(offset);
    return;
  }
  // Still decoding: the source counts as playing from now on and is heard once its data is there.
  DropChannel(true);
  waiting_ = true;
  base_ = offset;
}

void AudioPlayer::Begin(double offset) {
  waiting_ = false;
  pcm_ = clip_->Data();
  if (!(offset < pcm_->Seconds())) offset = 0.0;
  base_ = offset;
  resumedAt_ = AudioClock::Now();
  StartChannel(offset);
}

void AudioPlayer::Pause() {
  Sync();
  if (state_ != State::Playing) return;
  base_ = Position();
  state_ = State::Paused;
  if (ChannelLive()) AudioDevice::Pause(channel_);
}

void AudioPlayer::UnPause() {
  Sync();
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  if (waiting_) return;  // starts when the data is there
  resumedAt_ = AudioClock::Now();
  if (ChannelLive()) {
    AudioDevice::Resume(channel_);
  } else {
    StartChannel(std::fmod(base_, pcm_->Seconds()));  // the device came (back) while paused
  }
}

void AudioPlayer::Stop() {
  if (state_ != State::Stopped) DropChannel(true);
  state_ = State::Stopped;
  waiting_ = false;
  base_ = 0.0;
  startAt_ = 0.0;
  partialPass_ = false;
}

void AudioPlayer::Sync() {
  if (waiting_ && !TakeLoadedData()) return;
  if (state_ != State::Playing) return;
  double length = pcm_->Seconds();
  double pos = Position();
  if (pos < length) return;
  if (!loop_) {
    // Ended: let the mixer play out its last buffer, but the source is free at once.
    DropChannel(false);
    state_ = State::Stopped;
    base_ = 0.0;
    partialPass_ = false;
    return;
  }
  if (partialPass_) {
    // The rest of the pass after a jump has played: from here on the mixer loops the whole clip.
    // The clock keeps its place within the new pass.
    StartChannel(0.0);
    base_ = std::fmod(pos, length);
    resumedAt_ = AudioClock::Now();
  }
}

bool AudioPlayer::TakeLoadedData() {
  switch (clip_->LoadState()) {
    case AudioDataLoadState::Loaded:
      if (state_ == State::Playing) {
        Begin(base_);
      } else {
        // Paused while it waited: it keeps its place and starts from there when resumed.
        waiting_ = false;
        pcm_ = clip_->Data();
        if (!(base_ < pcm_->Seconds())) base_ = 0.0;
      }
      return true;
    case AudioDataLoadState::Unloaded:
      clip_->LoadAudioData();  // unloaded while it waited: asked for again
      return false;
    case AudioDataLoadState::Loading:
      return false;
    case AudioDataLoadState::Failed:
      break;
  }
  waiting_ = false;
  state_ = State::Stopped;
  base_ = 0.0;
  return false;
}

bool AudioPlayer::ChannelLive() const { return channel_ >= 0 && generation_ == AudioDevice::Generation(); }

void AudioPlayer::DropChannel(bool halt) {
  if (ChannelLive()) {
    if (halt) {
      AudioDevice::Halt(channel_);
    } else {
      AudioDevice::Release(channel_);
    }
  }
  channel_ = -1;
}

void AudioPlayer::StartChannel(double offsetSeconds) {
  partialPass_ = loop_ && offsetSeconds > 0.0;
  if (!AudioDevice::Open()) return;  // silent: the clock alone runs the source
  if (!ChannelLive()) {
    channel_ = AudioDevice::AcquireChannel(this);
    generation_ = AudioDevice::Generation();
  }
  if (channel_ < 0) return;
  auto offset = static_cast<int64_t>(std::llround(offsetSeconds * AudioPcm::kFrequency));
  float volume = volume_;
  if (!AudioDevice::Start(channel_, pcm_, offset, loop_ && !partialPass_, volume)) DropChannel(true);
}

}  // namespace engine
