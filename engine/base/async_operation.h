// Something that finishes later: a scene load, a web request, a clip load. Routines wait on it
// frame by frame by polling IsDone() on the main thread.
#pragma once

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
  // 0..1; operations that cannot tell report 0 until done, then 1.
  virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace engine
