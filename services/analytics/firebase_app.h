// Stand-in for the analytics library's app object and its dependency check.
//
// CheckAndFixDependenciesAsync() ends on the task thread with the status the sandbox scripts
// ("analytics.dependencyStatus", Available by default); callers usually continue with
// ContinueWithOnMainThread. DefaultInstance() is the app object, made on first use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/tasks/task.h"

namespace services::firebase {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavilableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

std::string_view ToString(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

class FirebaseApp {
 public:
  static Task<DependencyStatus> CheckAndFixDependenciesAsync();
  static FirebaseApp* DefaultInstance();

  const std::string& Name() const { return name_; }

  // True once a dependency check has ended with Available in this process.
  static bool DependenciesAvailable();

  // Stand-in controls: the status the next checks report, and how long (SdkClock seconds) a
  // check takes.
  static void SetScriptedStatus(DependencyStatus status);
  static void SetCheckDelay(double seconds);
  static void Reset();

 private:
  explicit FirebaseApp(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

}  // namespace services::firebase
