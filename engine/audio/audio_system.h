// The audio step of the frame: add it to the Engine once, engine.AddSystem<AudioSystem>(options).
//
// In the input phase of every frame (before any hook of the frame runs) it
//  - moves AudioClock on by the frame's unscaled delta when the clock follows the frames (tests and
//    headless runs: the sound then plays in frame time, so a clip "ends" after the frames that
//    cover its length, with no waiting);
//  - looks at every AudioSource, so sources whose clip ran out are stopped before the frame's
//    Update hooks ask them;
//  - warns once when more than one enabled audio listener is found (again after the count fell to
//    one or none and rose again).
// It opens the audio device when asked to (a failure is logged and the sources stay silent) and
// closes it when the engine goes away.
#pragma once

#include "engine/core/engine.h"

namespace engine {

struct AudioSystemOptions {
  bool openDevice = true;
  // Drive AudioClock from the engine's frames instead of the real clock.
  bool clockFollowsFrames = false;
};

class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(AudioSystemOptions options = {});
  ~AudioSystem() override;

  void OnInput() override;
  void OnShutdown() override;

  const AudioSystemOptions& Options() const { return options_; }
  // True when the device opened (false also when it was not asked for).
  bool DeviceOpen() const { return deviceOpen_; }

 private:
  AudioSystemOptions options_;
  bool deviceOpen_ = false;
  bool warnedListeners_ = false;
  bool shutDown_ = false;
};

}  // namespace engine
