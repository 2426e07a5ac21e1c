// The input step of the frame: add it to the Engine once, engine.AddSystem<InputSystem>().
//
// In the input phase of every frame, in this order:
//   1. window events: when polling is on and SDL's video runs, every queued SDL event is read; input
//      events go to the window source, a quit request asks the engine to quit, a size change of the
//      window updates Screen, and every other event is handed to WindowEvents() listeners;
//   2. the scripted source, when there is one, queues what is due by the frame's unscaled time;
//   3. InputState::Current().BeginFrame() applies everything queued since the last frame (unless
//      another system already began the frame, as a program's own window-event system may);
//   4. the event system routes the frame's pointer events (see event_system.h).
// The key state (Input::GetKeyUp(KeyCode::Escape) for the back key) is then fixed for the frame.
#pragma once

#include <SDL_events.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/input/event_system.h"
#include "engine/input/scripted_input.h"
#include "engine/input/window_input.h"

namespace engine {

class InputSystem final : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;

  void OnInput() override;

  EventSystem& Events() { return events_; }
  WindowInputSource& Window() { return window_; }
  void SetScript(std::unique_ptr<ScriptedInputSource> script) { script_ = std::move(script); }
  ScriptedInputSource* Script() const { return script_.get(); }

  // Reads SDL's event queue each frame (off by default: tests and programs that poll themselves
  // pass events to Window().HandleEvent instead).
  bool PollWindowEvents() const { return poll_; }
  void SetPollWindowEvents(bool on) { poll_ = on; }
  // SDL events read by the poll that are not input.
  Event<const SDL_Event&>& WindowEvents() { return windowEvents_; }

 private:
  void Poll();

  EventSystem events_;
  WindowInputSource window_;
  std::unique_ptr<ScriptedInputSource> script_;
  bool poll_ = false;
  bool screenSynced_ = false;
  uint64_t lastSerial_ = 0;
  Event<const SDL_Event&> windowEvents_;
};

}  // namespace engine
