// The one listener of the game and its global volume, applied to every source.
#pragma once

namespace engine {

class AudioListener {
 public:
  // Global volume in [0, 1]; readable and writable from any thread (fades drive it).
  static float Volume();
  static void SetVolume(float volume);
};

}  // namespace engine
