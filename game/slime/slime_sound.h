// The two optional sounds of the slime, seen through the few operations the slime needs. The
// component wraps the engine's audio sources in this; tests use a recording fake.
#pragma once

namespace Blobmesh {

class SlimeSound {
 public:
  virtual ~SlimeSound() = default;
  virtual void Play() = 0;  // from the start
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void UnPause() = 0;
  virtual bool IsPlaying() const = 0;
  virtual float Volume() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void SetLoop(bool loop) = 0;
};

}  // namespace Blobmesh
