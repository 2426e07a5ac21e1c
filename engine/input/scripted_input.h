// A scripted input source: a text file of timed pointer and key events, one per line, for
// headless runs and tests (the program's --input FILE).
//
//   # comments and blank lines are ignored; a '#' also ends a line early
//   at 1.50 down 0 270 480     pointer 0 goes down at (270, 480) after 1.5 s
//   at 1.60 move 0 280 500     it moves
//   at 1.70 up 0 280 500       it is released
//   at 2.0 key escape          the key is pressed and released in one frame
//
// Times are seconds from the start of the run and never go back; pointer ids are whole numbers
// 0 to 63; positions are screen pixels with the origin at the bottom-left corner. A pointer goes
// down only when it is up and up only when it is down (a move of a pointer that is up is a hover).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

struct ScriptedInputEvent {
  double time = 0;
  InputEvent event;
  int line = 0;
};

class ScriptedInputSource {
 public:
  static constexpr int kMaxPointerId = 63;

  // Reads a script; on failure gives nullptr and sets `error` to "<name>:<line>: <what is wrong>".
  static std::unique_ptr<ScriptedInputSource> Parse(std::string_view text, std::string_view name, std::string& error);
  // Reads a file; failures are logged as errors and give nullptr.
  static std::unique_ptr<ScriptedInputSource> Load(const std::filesystem::path& file);

  // Queues every event due by `time` (seconds since the start) that was not queued yet.
  void Update(double time, InputState& into = InputState::Current());
  bool Finished() const { return next_ >= events_.size(); }
  // Time of the last event (0 for an empty script).
  double EndTime() const { return events_.empty() ? 0.0 : events_.back().time; }
  const std::vector<ScriptedInputEvent>& Events() const { return events_; }

 private:
  std::vector<ScriptedInputEvent> events_;
  size_t next_ = 0;
};

}  // namespace engine
