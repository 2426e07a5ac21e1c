/*
 * Keeps the mixer device, a table of slots that matches the mixer's channels by index, and the
 * clock that playback positions are measured with. A source takes a channel with AcquireChannel,
 * plays on it with Start, and gives it back with Halt, which cuts the sound, or Release, which
 * lets it run out. While the device is closed, AcquireChannel gives -1 and the channel calls do
 * nothing. Opening and closing both raise the generation, which makes channel numbers from before
 * recognisable as stale.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/base/log.h"

namespace engine {

namespace {

struct ClockState {
  bool manual = false;
  double manualNow = 0.0;
};
ClockState& Clock() {
  static ClockState clock;
  return clock;
}

// A slot without an owner may still hold a chunk: that is a released channel playing out, and its
// memory stays until the slot is reused or the device closes.
struct Slot {
  const void* owner = nullptr;
  Mix_Chunk* chunk = nullptr;
  std::shared_ptr<const AudioPcm> pcm;  // keeps the samples alive while the mixer reads them
};

struct DeviceState {
  bool tried = false;
  std::atomic<bool> open{false};
  bool warned = false;
  uint64_t generation = 1;
  std::vector<Slot> slots;
};
DeviceState& Device() {
  static DeviceState device;
  return device;
}

constexpr int kFirstChannels = 16;

bool Valid(int channel) { return Device().open && channel >= 0 && channel < static_cast<int>(Device().slots.size()); }

// The chunk goes before `pcm`, because it points straight into those samples.
void FreeChunk(Slot& slot) {
  if (slot.chunk != nullptr) Mix_FreeChunk(slot.chunk);
  slot.chunk = nullptr;
  slot.pcm.reset();
}

// Maps 0 to 1 onto the mixer's 0 to 128, rounded: 0.5 gives 64. Values outside the range are
// limited first.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

double AudioClock::Now() {
  if (Clock().manual) return Clock().manualNow;
  using namespace std::chrono;
  // Set on the first real reading, so real time counts from about 0 at that call.
  static const steady_clock::time_point start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}

void AudioClock::UseManual(double start) {
  Clock().manual = true;
  Clock().manualNow = start;
}

void AudioClock::UseReal() { Clock().manual = false; }

bool AudioClock::IsManual() { return Clock().manual; }

// Steps only the manual clock and only forwards; zero, negative steps and the real clock are
// ignored.
void AudioClock::Advance(double seconds) {
  if (Clock().manual && seconds > 0) Clock().manualNow += seconds;
}

bool AudioDevice::Open() {
  DeviceState& d = Device();
  if (d.tried) return d.open;
  // Set before the attempt, so a failure is remembered too and sources can call this at every
  // start without repeating the warning.
  d.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio: no audio driver could start (") + SDL_GetError() + "); sounds are silent");
    return false;
  }
  // Exactly the clips' format, so the mixer never converts a chunk.
  if (Mix_OpenAudioDevice(AudioPcm::kFrequency, AUDIO_S16SYS, AudioPcm::kChannels, 1024, nullptr, 0) != 0) {
    Log::Warning(std::string("Audio: no audio device could open (") + Mix_GetError() + "); sounds are silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kFirstChannels);
  d.slots.assign(kFirstChannels, Slot{});
  ++d.generation;
  d.open = true;
  // Passes on a listener volume that was set before the device existed.
  Mix_MasterVolume(ToMixVolume(AudioListener::Volume()));
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info(std::string("Audio: device open on the \"") + (driver != nullptr ? driver : "?") + "\" driver");
  return true;
}

bool AudioDevice::IsOpen() { return Device().open; }

void AudioDevice::Close() {
  DeviceState& d = Device();
  if (d.open) {
    // Channels stop before their chunks are freed, since the mixer reads the samples from its own
    // thread.
    Mix_HaltChannel(-1);
    for (Slot& slot : d.slots) FreeChunk(slot);
    d.slots.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
    ++d.generation;
  }
  // Reset even when nothing was open, so that Open() tries again after a failure.
  d.tried = false;
}

uint64_t AudioDevice::Generation() { return Device().generation; }

int AudioDevice::AllocatedChannels() { return Device().open ? static_cast<int>(Device().slots.size()) : 0; }

int AudioDevice::AcquireChannel(const void* owner) {
  DeviceState& d = Device();
  if (!d.open) return -1;
  for (size_t i = 0; i < d.slots.size(); ++i) {
    Slot& slot = d.slots[i];
    // Having no owner is not enough: a released channel may still be sounding, and taking it would
    // cut off the end of that clip.
    if (slot.owner == nullptr && Mix_Playing(static_cast<int>(i)) == 0) {
      FreeChunk(slot);
      slot.owner = owner;
      return static_cast<int>(i);
    }
  }
  // All busy: double the mixer's channels (playing channels keep playing).
  size_t old = d.slots.size();
  size_t grown = std::max<size_t>(old * 2, kFirstChannels);
  if (Mix_AllocateChannels(static_cast<int>(grown)) != static_cast<int>(grown)) {
    Log::Error("Audio: cannot allocate more mixer channels");
    return -1;
  }
  d.slots.resize(grown);
  // The first new channel goes to the caller: growing from 16 to 32 hands out index 16.
  d.slots[old].owner = owner;
  return static_cast<int>(old);
}

bool AudioDevice::Start(int channel, std::shared_ptr<const AudioPcm> pcm, int64_t offset, bool loop, float volume) {
  if (!Valid(channel) || !pcm) return false;
  Slot& slot = Device().slots[static_cast<size_t>(channel)];
  Mix_HaltChannel(channel);
  FreeChunk(slot);
  // Offsets count frames, not samples. From frame 11025 of 44100, 33075 frames remain, which is
  // 132300 bytes at 4 bytes a frame. An offset at the end leaves nothing to play and gives false,
  // with the channel still owned by the caller.
  offset = std::clamp<int64_t>(offset, 0, pcm->Frames());
  int64_t frames = pcm->Frames() - offset;
  if (frames <= 0) return false;
  auto* start = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm->samples.data() + offset * AudioPcm::kChannels));
  // The mixer does not copy these samples, so the slot has to hold `pcm` for as long as the chunk
  // exists.
  slot.chunk = Mix_QuickLoad_RAW(start, static_cast<Uint32>(frames * AudioPcm::kChannels * sizeof(int16_t)));
  if (slot.chunk == nullptr) return false;
  slot.pcm = std::move(pcm);
  Mix_Volume(channel, ToMixVolume(volume));
  // A loop count of -1 repeats forever and 0 plays once. The repeat covers just this chunk, so a
  // loop begun at an offset would repeat only the tail.
  if (Mix_PlayChannel(channel, slot.chunk, loop ? -1 : 0) != channel) {
    Log::Error(std::string("Audio: mixer refused to play: ") + Mix_GetError());
    FreeChunk(slot);
    return false;
  }
  return true;
}

void AudioDevice::SetChannelVolume(int channel, float volume) {
  if (Valid(channel)) Mix_Volume(channel, ToMixVolume(volume));
}

void AudioDevice::Pause(int channel) {
  if (Valid(channel)) Mix_Pause(channel);
}

void AudioDevice::Resume(int channel) {
  if (Valid(channel)) Mix_Resume(channel);
}

void AudioDevice::Halt(int channel) {
  if (!Valid(channel)) return;
  Mix_HaltChannel(channel);
  Slot& slot = Device().slots[static_cast<size_t>(channel)];
  FreeChunk(slot);
  slot.owner = nullptr;
}

// Clears the owner only; the chunk and its samples stay, as the mixer may still be reading them.
void AudioDevice::Release(int channel) {
  if (Valid(channel)) Device().slots[static_cast<size_t>(channel)].owner = nullptr;
}

// The mixer counts a paused channel as playing too.
bool AudioDevice::ChannelPlaying(int channel) { return Valid(channel) && Mix_Playing(channel) != 0; }

void AudioDevice::ApplyMasterVolume(float volume) {
  // Mix_MasterVolume stores an atomic in the mixer, so any thread may call it.
  Mix_MasterVolume(ToMixVolume(volume));
}

}  // namespace engine
