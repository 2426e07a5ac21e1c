// The audio output: SDL's audio subsystem with SDL2_mixer's channels, opened on first use.
//
// Only the audio subsystem is initialised and quit here (the window owns the rest of SDL). When no
// device opens (no driver, no sound card) the failure is logged once and sources keep working as
// silent state machines. SDL_AUDIODRIVER picks the driver (tests use "dummy" or "disk").
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

// The time base of playback positions. Real by default (a steady clock); tests switch to a manual
// clock and step it, so that a clip "finishes" without waiting. Main thread only.
class AudioClock {
 public:
  static double Now();
  static void UseManual(double start = 0.0);
  static void UseReal();
  static bool IsManual();
  static void Advance(double seconds);
};

class AudioDevice {
 public:
  // Opens the device once; later calls give the same answer without retrying. True when open.
  static bool Open();
  static bool IsOpen();
  // Halts every channel and closes the device; the next Open() tries again.
  static void Close();
  // Changes whenever the device is opened or closed, so holders of a channel can tell that it
  // is gone.
  static uint64_t Generation();
  // Channels currently allocated in the mixer (grows as more sources play at once).
  static int AllocatedChannels();

  // Channel handling for sources. `owner` identifies the holder. Gives -1 when the device is
  // closed.
  static int AcquireChannel(const void* owner);
  // Starts `pcm` on `channel` from frame `offset`; loops forever when `loop` (offset must be 0 then).
  static bool Start(int channel, std::shared_ptr<const AudioPcm> pcm, int64_t offset, bool loop, float volume);
  static void SetChannelVolume(int channel, float volume);
  static void Pause(int channel);
  static void Resume(int channel);
  // Stops the channel at once and frees it.
  static void Halt(int channel);
  // Gives the channel back but lets what it plays run out (the last buffer of a clip that ended
  // by the clock); it is reused once silent.
  static void Release(int channel);
  // True while the mixer still plays something on the channel.
  static bool ChannelPlaying(int channel);
  // Sets the mixer's master volume from the listener (any thread).
  static void ApplyMasterVolume(float volume);
};

}  // namespace engine
