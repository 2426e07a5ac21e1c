/*
 * Parses a timed script into a flat event list and plays it back into an InputState. Parse() stops
 * at the first bad line and returns no partial script; Load() adds file reading and logging around
 * it. Because Parse() rejects times that go backwards, Update() needs just one forward index,
 * next_, to find what is due.
 */
#include "engine/input/scripted_input.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/base/log.h"
#include "engine/storage/text_file.h"

namespace engine {

namespace {

// The words are views into the line, so the script text must outlive them. A '#' ends the line
// even inside a word: "480#x" yields "480".
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be consumed, so "1.5s" fails although from_chars reads 1.5 from it. The
// finite check turns away "inf" and "nan", which from_chars accepts.
bool Number(std::string_view word, double& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Parsing as an integer stops at a '.', so "1.0" is refused, as are "-1" and "64". out may already
// be changed when this returns false.
bool PointerId(std::string_view word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0 && out <= ScriptedInputSource::kMaxPointerId;
}

std::string Quote(std::string_view w) { return "'" + std::string(w) + "'"; }

std::string FormatTime(double t) {
  std::ostringstream s;
  s << t;
  return s.str();
}

}  // namespace

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::Parse(std::string_view text, std::string_view name,
                                                                 std::string& error) {
  auto source = std::make_unique<ScriptedInputSource>();
  std::map<int, int> downSince;  // pointer id to the line where it went down
  double last = 0;
  int lineNo = 0;
  size_t at = 0;
  // Sets error from the current lineNo, captured by reference, and gives a nullptr that converts
  // to the function's return type.
  auto fail = [&](const std::string& why) {
    error = std::string(name) + ":" + std::to_string(lineNo) + ": " + why;
    return nullptr;
  };
  // With <=, a last line without a newline is read like the others, and empty text counts as one
  // blank line, giving a valid script with no events. The loop ends because at becomes size + 1
  // after the last line.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    if (w[0] != "at") return fail("expected 'at <seconds>' to start the line, found " + Quote(w[0]));
    if (w.size() < 2) return fail("'at' needs a time in seconds");
    ScriptedInputEvent ev;
    ev.line = lineNo;
    if (!Number(w[1], ev.time) || ev.time < 0) return fail(Quote(w[1]) + " is not a time in seconds");
    // Equal times are allowed and keep their order in the file.
    if (ev.time < last) return fail("time " + FormatTime(ev.time) + " is before the previous event's " + FormatTime(last));
    if (w.size() < 3) return fail("missing the event after the time (down, move, up or key)");
    std::string_view verb = w[2];
    // Number of words the event takes up, used below to catch leftovers: in "at 2.0 key escape
    // now" it is 4, so w[4], "now", is reported.
    size_t used;
    if (verb == "down" || verb == "move" || verb == "up") {
      if (w.size() < 6) return fail(Quote(verb) + " needs a pointer id, x and y");
      int id = 0;
      double x = 0, y = 0;
      if (!PointerId(w[3], id)) return fail(Quote(w[3]) + " is not a pointer id (a whole number from 0 to 63)");
      if (!Number(w[4], x)) return fail(Quote(w[4]) + " is not an x coordinate");
      if (!Number(w[5], y)) return fail(Quote(w[5]) + " is not a y coordinate");
      used = 6;
      ev.event.pointerId = id;
      ev.event.position = Vector2(static_cast<float>(x), static_cast<float>(y));
      if (verb == "down") {
        if (auto d = downSince.find(id); d != downSince.end())
          return fail("pointer " + std::to_string(id) + " is already down (since line " + std::to_string(d->second) + ")");
        downSince[id] = lineNo;
        ev.event.type = InputEvent::Type::PointerDown;
      } else if (verb == "up") {
        // erase returns how many entries it removed, so 0 means this pointer had no open press.
        // Removing the entry also lets the same id go down again later.
        if (downSince.erase(id) == 0) return fail("pointer " + std::to_string(id) + " is not down");
        ev.event.type = InputEvent::Type::PointerUp;
      } else {
        ev.event.type = InputEvent::Type::PointerMove;
      }
    } else if (verb == "key") {
      if (w.size() < 4) return fail("'key' needs a key name");
      KeyCode key = KeyFromName(w[3]);
      if (key == KeyCode::None)
        return fail("unknown key " + Quote(w[3]) + " (known: escape, space, return, backspace, tab, left, right, up, down)");
      used = 4;
      ev.event.type = InputEvent::Type::KeyDown;
      ev.event.key = key;
    } else {
      return fail("unknown event " + Quote(verb) + " (expected down, move, up or key)");
    }
    if (w.size() > used) return fail("unexpected " + Quote(w[used]) + " after the event");
    last = ev.time;
    source->events_.push_back(ev);
    // push_back stored a copy, so ev can be turned into the matching release. It keeps the same
    // time, and therefore one Update() queues both halves.
    if (ev.event.type == InputEvent::Type::KeyDown) {
      ev.event.type = InputEvent::Type::KeyUp;
      source->events_.push_back(ev);
    }
  }
  return source;
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::Load(const std::filesystem::path& file) {
  std::string error;
  std::optional<std::string> text = ReadWholeFile(file, error);
  if (!text) {
    Log::Error("Input script " + file.string() + ": cannot be read: " + error);
    return nullptr;
  }
  // The path is passed as the script's name, so the error text already starts with file and line.
  auto source = Parse(*text, file.string(), error);
  if (!source) Log::Error("Input script " + error);
  return source;
}

// Queues in script order and moves next_ past each event, so none is sent twice. With events at
// 1.5, 1.6 and 1.7, Update(1.65) queues the first two and leaves next_ at 2; a long frame catches
// up on all that is overdue at once.
void ScriptedInputSource::Update(double time, InputState& into) {
  while (next_ < events_.size() && events_[next_].time <= time) into.Queue(events_[next_++].event);
}

}  // namespace engine
