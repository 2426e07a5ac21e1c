/*
 * Sends each message to up to three sinks, the console, a file and a list in memory, which share
 * one state behind one mutex. Write escapes the text before it takes the lock and then serves the
 * sinks in that order; the functions named after levels only forward to it. Trouble with the file
 * itself goes straight to stderr and KeepLocked, because calling Write with the mutex held would
 * deadlock.
 */
#include "engine/base/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/append_file.h"
#include "engine/base/printable.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool console = true;
  bool capture = true;
  int file = -1;  // the log file, opened for appending; -1 for none
  std::filesystem::path filePath;
  bool fileFailing = false;  // the last line could not be written (reported once until one is)
  std::vector<LogEntry> entries;

  ~LogState() {
    if (file >= 0) ::close(file);
  }
};

LogState& State() {
  // Built on first use, so code that logs during static initialisation finds it ready.
  static LogState state;
  return state;
}

constexpr size_t kMaxEntries = 20000;

// The caller must hold s.mutex. At 20000 entries the oldest 10000 go in one step, so the cost of
// shifting the vector falls on one call in 10000 instead of on each call once it is full.
void KeepLocked(LogState& s, LogLevel level, std::string_view message) {
  if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 2);
  s.entries.push_back({level, std::string(message)});
}

}  // namespace

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
    case LogLevel::Exception: return "Exception";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  // Messages quote outside text (file contents, replies): the terminal and the log file get it
  // with control codes and stray bytes escaped; the kept entries hold it as it came.
  const std::string shown = PrintableText(message, true);
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.console) {
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    // data() may be passed to %s because ToString returns views of whole string literals, which
    // end in a null.
    std::fprintf(out, "[%s] %.*s\n", ToString(level).data(), static_cast<int>(shown.size()), shown.data());
    std::fflush(out);
  }
  if (s.file >= 0) {
    // One write per line; a line the disk cannot take is cut off again, never left half written.
    std::string line;
    // The longest level name, Exception, needs 9 characters plus 4 for the brackets, space and
    // newline: 13, within the 16.
    line.reserve(shown.size() + 16);
    line.append("[").append(ToString(level)).append("] ").append(shown).push_back('\n');
    const int error = AppendWhole(s.file, line);
    if (error != 0 && !s.fileFailing) {
      s.fileFailing = true;
      const std::string problem = "Log: cannot write to " + s.filePath.string() + ": " + std::strerror(error) +
                                  "; lines are dropped from the file until it takes them again";
      if (s.console) std::fprintf(stderr, "[Error] %s\n", problem.c_str());
      if (s.capture) KeepLocked(s, LogLevel::Error, problem);
    } else if (error == 0) {
      s.fileFailing = false;
    }
  }
  // Comes after the file step, so a write problem stands in the list before the message that met
  // it.
  if (s.capture) KeepLocked(s, level, message);
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }
void Log::Exception(const std::exception& e) { Write(LogLevel::Exception, e.what()); }
void Log::Exception(std::string_view message) { Write(LogLevel::Exception, message); }

void Log::SetConsole(bool on) {
  std::lock_guard lock(State().mutex);
  State().console = on;
}

void Log::SetCapture(bool on) {
  std::lock_guard lock(State().mutex);
  State().capture = on;
}

void Log::SetFile(const std::filesystem::path& file) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file >= 0) ::close(s.file);
  // Cleared before the early return and the open, so neither Write nor the destructor can use the
  // closed descriptor.
  s.file = -1;
  s.filePath = file;
  s.fileFailing = false;
  if (file.empty()) return;
  std::error_code ec;
  // The result in ec is not checked: a bare file name has no parent folder, and a folder that is
  // really missing makes the open below fail, which is reported.
  std::filesystem::create_directories(file.parent_path(), ec);
  s.file = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (s.file < 0) {
    // Saved first, since building the message may change errno.
    const int error = errno;
    const std::string problem = "Log: cannot open " + file.string() + ": " + std::strerror(error);
    if (s.console) std::fprintf(stderr, "[Error] %s\n", problem.c_str());
    if (s.capture) KeepLocked(s, LogLevel::Error, problem);
  }
}

std::vector<LogEntry> Log::Entries() {
  std::lock_guard lock(State().mutex);
  return State().entries;
}

void Log::ClearEntries() {
  std::lock_guard lock(State().mutex);
  State().entries.clear();
}

bool Log::Contains(std::string_view text, LogLevel level) {
  std::lock_guard lock(State().mutex);
  for (const LogEntry& e : State().entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

bool Log::Contains(std::string_view text) {
  std::lock_guard lock(State().mutex);
  for (const LogEntry& e : State().entries)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
