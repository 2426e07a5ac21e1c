// Stand-in for the analytics library's event call.
//
// LogEvent(name, parameters) may be called from any thread. Every accepted event is appended as one
// JSON object a line to the events file in the persistent data folder, which keeps them all; memory
// keeps only the most recent RecentEventLimit (Events(), for tests and the debug view), so a long
// session stays flat. Names follow the real service's rules: 1 to 40 letters, digits and underscores starting
// with a letter, no reserved prefix; a bad name is logged and dropped, a text value over 100
// characters is cut. The stand-in can be told to throw from LogEvent, so callers' guards can be
// tested.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services::firebase {

using ParameterData = std::variant<std::string, int64_t, double>;

class Parameter {
 public:
  Parameter(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
  Parameter(std::string name, const char* value) : name_(std::move(name)), value_(std::string(value)) {}
  // Any whole number is kept as a 64-bit integer; a float as a double. There is no boolean kind.
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  Parameter(std::string name, I value) : name_(std::move(name)), value_(static_cast<int64_t>(value)) {}
  Parameter(std::string name, double value) : name_(std::move(name)), value_(value) {}
  Parameter(std::string name, float value) : name_(std::move(name)), value_(static_cast<double>(value)) {}
  Parameter(std::string name, bool value) = delete;

  const std::string& Name() const { return name_; }
  const ParameterData& Value() const { return value_; }
  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  bool IsInteger() const { return std::holds_alternative<int64_t>(value_); }
  bool IsDouble() const { return std::holds_alternative<double>(value_); }
  const std::string& Text() const { return std::get<std::string>(value_); }
  int64_t Integer() const { return std::get<int64_t>(value_); }
  double Double() const { return std::get<double>(value_); }

  bool operator==(const Parameter&) const = default;

 private:
  std::string name_;
  ParameterData value_;
};

struct LoggedEvent {
  std::string name;
  std::vector<Parameter> parameters;
  std::thread::id thread;
};

class FirebaseAnalytics {
 public:
  // The service's standard parameter name for a value.
  static constexpr const char* ParameterValue = "value";

  static void LogEvent(std::string_view name);
  static void LogEvent(std::string_view name, std::vector<Parameter> parameters);
  static void LogEvent(std::string_view name, std::initializer_list<Parameter> parameters);
  static void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);
  static void LogEvent(std::string_view name, std::string_view parameterName, int64_t value);
  static void LogEvent(std::string_view name, std::string_view parameterName, double value);

  // Stand-in controls.
  static constexpr size_t RecentEventLimit = 1000;
  // The most recent accepted events, oldest first.
  static std::vector<LoggedEvent> Events();
  static void ClearEvents();
  // While set, LogEvent throws std::runtime_error and records nothing.
  static void SetThrowOnLogEvent(bool on);
  static void Reset();
};

// The JSON-lines file every stand-in appends its reports to ("analytics_events.jsonl" in the
// persistent data folder, engine::DataPath). A failed append is logged and leaves the file as it was
// (no half line for the next one to be glued onto); the event is still in the recent window.
class EventsFile {
 public:
  static constexpr const char* FileName = "analytics_events.jsonl";
  static void Append(const nlohmann::ordered_json& line);
};

}  // namespace services::firebase
