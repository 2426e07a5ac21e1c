// The listener: the component that hears the game, and the one global volume of all sound.
//
// The game keeps exactly one listener (its audio manager destroys the extra ones each frame); the
// volume is global, not a property of a particular listener, so it stays put while listeners come
// and go and fades can drive it from any thread. With no listener at all the sources still play at
// the global volume (the desktop has one output). The audio system warns once whenever more than
// one enabled listener is found in a frame.
#pragma once

#include "engine/core/game_object.h"

namespace engine {

class AudioListener final : public Component {
 public:
  ~AudioListener() override;

  // Global volume in [0, 1]; readable and writable from any thread (fades drive it). Applies on top
  // of every source's own volume.
  static float Volume();
  static void SetVolume(float volume);
  // Enabled listeners on active objects, in the order they were enabled.
  static int ActiveCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
