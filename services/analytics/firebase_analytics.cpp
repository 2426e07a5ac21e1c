/*
 * Checks, trims and records analytics events. The LogEvent overloads all end in the one taking a
 * vector, which drops bad names, limits the parameters, keeps the event in a bounded window in
 * memory and appends it as a JSON line to the events file. The state is one process-wide object:
 * its mutex guards the window, while the two flags are atomics used without it.
 */
#include "services/analytics/firebase_analytics.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/storage/data_path.h"
#include "engine/storage/text_file.h"
#include "services/analytics/firebase_app.h"
#include "services/sandbox/sdk_thread.h"

namespace services::firebase {
namespace {

constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxTextLength = 100;
constexpr size_t kMaxParameters = 25;
constexpr std::string_view kReservedPrefixes[] = {"firebase_", "google_", "ga_"};
constexpr std::string_view kTag = "[Analytics] ";

struct AnalyticsState {
  std::mutex mutex;
  std::deque<LoggedEvent> events;  // the most recent ones, at most RecentEventLimit
  std::atomic<bool> throwOnLog{false};
  std::atomic<bool> warnedNotReady{false};
};

// Made on first use and never deleted, so a thread that still logs while the process exits does
// not meet a destroyed mutex.
AnalyticsState& State() {
  static AnalyticsState* state = new AnalyticsState();
  return *state;
}

// Letters are tested by ASCII range, so the locale plays no part. "level_2" passes, "2_level"
// fails on its first character and "ga_level" on its prefix, while "game" passes because the
// prefix includes the underscore.
bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isLetter(name.front())) return false;
  for (char c : name)
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  for (std::string_view prefix : kReservedPrefixes)
    if (name.substr(0, prefix.size()) == prefix) return false;
  return true;
}

int64_t UtcMilliseconds(SdkClock::UtcTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace

void FirebaseAnalytics::LogEvent(std::string_view name) { LogEvent(name, std::vector<Parameter>{}); }

void FirebaseAnalytics::LogEvent(std::string_view name, std::initializer_list<Parameter> parameters) {
  LogEvent(name, std::vector<Parameter>(parameters));
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
  LogEvent(name, {Parameter(std::string(parameterName), std::string(value))});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, int64_t value) {
  LogEvent(name, {Parameter(std::string(parameterName), value)});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName, double value) {
  LogEvent(name, {Parameter(std::string(parameterName), value)});
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::vector<Parameter> parameters) {
  AnalyticsState& s = State();
  if (s.throwOnLog.load()) throw std::runtime_error("FirebaseAnalytics.LogEvent failed (scripted by the sandbox)");
  if (!IsValidName(name)) {
    engine::Log::Warning(std::string(kTag) + "Event name \"" + std::string(name) + "\" is not valid: dropped");
    return;
  }
  // exchange returns the old value, so of several racing threads only one warns. The event is
  // still recorded.
  if (!FirebaseApp::DependenciesAvailable() && !s.warnedNotReady.exchange(true))
    engine::Log::Warning(std::string(kTag) + "LogEvent before a successful dependency check");

  std::vector<Parameter> kept;
  kept.reserve(parameters.size());
  for (Parameter& p : parameters) {
    // Counts the kept parameters, not the ones seen: of 27 parameters with 2 bad names, all 25
    // good ones are kept.
    if (kept.size() == kMaxParameters) {
      engine::Log::Warning(std::string(kTag) + "Event \"" + std::string(name) + "\" has more than 25 parameters: the rest are dropped");
      break;
    }
    if (!IsValidName(p.Name())) {
      engine::Log::Warning(std::string(kTag) + "Parameter name \"" + p.Name() + "\" of \"" + std::string(name) + "\" is not valid: dropped");
      continue;
    }
    if (p.IsText() && p.Text().size() > kMaxTextLength) {
      engine::Log::Warning(std::string(kTag) + "Parameter \"" + p.Name() + "\" of \"" + std::string(name) + "\" is cut to 100 characters");
      // The new Parameter is complete before the assignment, since its name and text are read from
      // p itself.
      p = Parameter(p.Name(), p.Text().substr(0, kMaxTextLength));
    }
    kept.push_back(std::move(p));
  }

  nlohmann::ordered_json line;
  line["source"] = "analytics";
  line["event"] = std::string(name);
  // Starts as an object, so an event without parameters writes {} and not null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Must run before kept is moved into the window below. If a name occurs twice, the line holds
  // the last value while the window keeps both.
  for (const Parameter& p : kept)
    std::visit([&](const auto& v) { params[p.Name()] = v; }, p.Value());
  line["params"] = std::move(params);
  line["utcMs"] = UtcMilliseconds(SdkClock::UtcNow());

  {
    // Covers only the window, not the file write, so events logged at the same moment may stand in
    // a different order in the file.
    std::lock_guard lock(s.mutex);
    if (s.events.size() == RecentEventLimit) s.events.pop_front();
    s.events.push_back({std::string(name), std::move(kept), std::this_thread::get_id()});
  }
  EventsFile::Append(line);
}

std::vector<LoggedEvent> FirebaseAnalytics::Events() {
  std::lock_guard lock(State().mutex);
  return std::vector<LoggedEvent>(State().events.begin(), State().events.end());
}

void FirebaseAnalytics::ClearEvents() {
  std::lock_guard lock(State().mutex);
  State().events.clear();
}

void FirebaseAnalytics::SetThrowOnLogEvent(bool on) { State().throwOnLog.store(on); }

// ClearEvents takes the mutex itself, so it must not be called with the mutex held. Lines already
// in the events file stay, and the readiness warning can appear once more.
void FirebaseAnalytics::Reset() {
  ClearEvents();
  State().throwOnLog.store(false);
  State().warnedNotReady.store(false);
}

void EventsFile::Append(const nlohmann::ordered_json& line) {
  // With the replace handler, bytes that are not valid UTF-8 are substituted; the default handler
  // would throw out of LogEvent.
  engine::AppendLine(engine::DataPath::Persistent() / FileName, line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace services::firebase
