// The engine's log: four levels, thread safe, written to the console and (once a data folder is
// known) to a file there, with an in-memory sink that tests read.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : uint8_t { Info, Warning, Error, Exception };

std::string_view ToString(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  // Logs an exception caught at a boundary (frame loop, routine step, callback).
  static void Exception(const std::exception& e);
  static void Exception(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Console output on or off (on by default; tests may silence it).
  static void SetConsole(bool on);
  // Also append every line to `file` (its folder is created); an empty path stops the file. Each
  // line goes in whole or not at all (a full disk cuts the part off again): a failure is reported
  // once on the console and in the kept lines, until a line goes in again.
  static void SetFile(const std::filesystem::path& file);

  // Lines kept in memory since the last Clear(), for tests.
  static std::vector<LogEntry> Entries();
  static void ClearEntries();
  // True when some kept line of `level` contains `text`.
  static bool Contains(std::string_view text, LogLevel level);
  static bool Contains(std::string_view text);
  // Keeping lines in memory is on by default; a long-running program may turn it off.
  static void SetCapture(bool on);
};

// Runs `f` at a boundary that must go on when it throws (a frame phase, a hook, a queued action):
// the exception is logged, `where` naming the place for exceptions of unknown type. Returns false
// when `f` threw.
template <class F>
bool RunLoggingExceptions(F&& f, std::string_view where) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception("unknown exception in " + std::string(where));
  }
  return false;
}

}  // namespace engine
