/*
 * Plays the dependency check with a scripted answer. A check copies the status and delay, then
 * completes its task on the task thread after that delay; an Available result also raises the
 * process-wide flag that LogEvent consults before warning. The mutex guards the script and the app
 * pointer, and the flag is an atomic.
 */
#include "services/analytics/firebase_app.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "engine/base/log.h"

namespace services::firebase {
namespace {

// Serves both directions, so each name ToString finds here parses back to the same status. A new
// status needs a row and a larger array size.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavilableMissing, "UnavilableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

struct AppState {
  std::mutex mutex;
  DependencyStatus scripted = DependencyStatus::Available;
  double delay = 0.0;
  std::atomic<bool> available{false};
  FirebaseApp* app = nullptr;
};

AppState& State() {
  static AppState* state = new AppState();
  return *state;
}

}  // namespace

std::string_view ToString(DependencyStatus status) {
  for (const auto& [value, name] : kNames)
    if (value == status) return name;
  return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (const auto& [value, text] : kNames)
    if (text == name) return value;
  return std::nullopt;
}

Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
  AppState& s = State();
  DependencyStatus status;
  double delay;
  {
    // Status and delay are fixed when the check starts; a later setter call affects only later
    // checks.
    std::lock_guard lock(s.mutex);
    status = s.scripted;
    delay = s.delay;
  }
  TaskCompletionSource<DependencyStatus> source;
  TaskThread().PostDelayed(delay, [source, status] {
    // Set before the result is published, so a continuation already sees DependenciesAvailable()
    // as true. Another status leaves the flag alone and does not undo an earlier success.
    if (status == DependencyStatus::Available) State().available.store(true);
    source.SetResult(status);
  });
  return source.GetTask();
}

FirebaseApp* FirebaseApp::DefaultInstance() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.app) s.app = new FirebaseApp("[DEFAULT]");  // lives for the process, as the real one
  return s.app;
}

bool FirebaseApp::DependenciesAvailable() { return State().available.load(); }

void FirebaseApp::SetScriptedStatus(DependencyStatus status) {
  std::lock_guard lock(State().mutex);
  State().scripted = status;
}

void FirebaseApp::SetCheckDelay(double seconds) {
  std::lock_guard lock(State().mutex);
  State().delay = seconds;
}

// The app object is kept, so pointers from DefaultInstance() stay valid.
void FirebaseApp::Reset() {
  AppState& s = State();
  std::lock_guard lock(s.mutex);
  s.scripted = DependencyStatus::Available;
  s.delay = 0.0;
  s.available.store(false);
}

}  // namespace services::firebase
