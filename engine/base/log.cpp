#include "engine/base/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include "engine/base/printable.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  bool console = true;
  bool capture = true;
  std::ofstream file;
  std::vector<LogEntry> entries;
};

LogState& State() {
  static LogState state;
  return state;
}

constexpr size_t kMaxEntries = 20000;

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
    std::fprintf(out, "[%s] %.*s\n", ToString(level).data(), static_cast<int>(shown.size()), shown.data());
    std::fflush(out);
  }
  if (s.file.is_open()) {
    s.file << '[' << ToString(level) << "] " << shown << '\n';
    s.file.flush();
  }
  if (s.capture) {
    if (s.entries.size() >= kMaxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxEntries / 2);
    s.entries.push_back({level, std::string(message)});
  }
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
  if (s.file.is_open()) s.file.close();
  if (file.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  s.file.open(file, std::ios::app);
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
