// Stand-in for the remote configuration service.
//
// Values are kept as text, as the real service does, and read as boolean, double, 64-bit or text.
// GetValue(key) answers from the activated server values, else from the registered defaults, else
// the static value (false, 0, ""). FetchAsync asks the "server" (the sandbox's remoteConfig section)
// and ActivateAsync makes the fetched values the active ones; both tasks end on the task thread,
// so their ContinueWith continuations run there. Info() describes the last fetch.
//
// Every member may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/sandbox/sdk_thread.h"
#include "services/tasks/task.h"

namespace services {
class SandboxIssues;
}

namespace services::firebase::remoteconfig {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Error, Throttled, Invalid };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

std::string_view ToString(LastFetchStatus status);
std::string_view ToString(FetchFailureReason reason);

// A default value: boolean, double, 64-bit integer or text.
class ConfigDefault {
 public:
  ConfigDefault(bool v) : text_(v ? "true" : "false") {}
  ConfigDefault(int v) : text_(std::to_string(v)) {}
  ConfigDefault(int64_t v) : text_(std::to_string(v)) {}
  ConfigDefault(float v);
  ConfigDefault(double v);
  ConfigDefault(const char* v) : text_(v) {}
  ConfigDefault(std::string v) : text_(std::move(v)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  // "1", "true", "t", "yes", "y", "on" (any letter case) are true; anything else is false.
  bool BooleanValue() const;
  // The text as a number, or 0 when it is not one.
  double DoubleValue() const;
  // The text as a whole number; a number with a fraction is truncated toward zero and one out of
  // range is clamped; text that is no number gives 0.
  int64_t LongValue() const;
  const std::string& StringValue() const { return text_; }
  ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

class ConfigInfo {
 public:
  remoteconfig::LastFetchStatus LastFetchStatus() const { return status_; }
  remoteconfig::FetchFailureReason LastFetchFailureReason() const { return reason_; }
  // When a throttled fetch may be tried again (meaningful after a Throttled failure).
  SdkClock::UtcTime ThrottledEndTime() const { return throttledEnd_; }
  // When the last successful fetch happened (the epoch before any).
  SdkClock::UtcTime FetchTime() const { return fetchTime_; }

 private:
  friend class FirebaseRemoteConfig;
  remoteconfig::LastFetchStatus status_ = remoteconfig::LastFetchStatus::Success;
  remoteconfig::FetchFailureReason reason_ = remoteconfig::FetchFailureReason::Invalid;
  SdkClock::UtcTime throttledEnd_{};
  SdkClock::UtcTime fetchTime_{};
};

// The server's side as the sandbox scripts it.
struct ServerScript {
  // "success", "error", "throttled", "invalid" or "pending".
  std::string fetchOutcome = "success";
  double fetchDelay = 0.0;
  double activateDelay = 0.0;
  // How long a throttled fetch stays throttled, from the fetch's time.
  double throttleSeconds = 3600.0;
  // When set, ActivateAsync ends faulted with this message and activates nothing.
  std::string activateError;
  // Server values by key, as text.
  std::map<std::string, std::string> values;
};

class FirebaseRemoteConfig {
 public:
  // Key and value pairs in the order the caller gives them; a key given twice keeps its last value.
  using Defaults = std::vector<std::pair<std::string, ConfigDefault>>;

  static FirebaseRemoteConfig* DefaultInstance();

  Task<void> SetDefaultsAsync(const Defaults& defaults);
  // Fetches unless the last successful fetch is younger than `cacheExpiration`; a failed fetch
  // ends faulted, a pending one canceled, and Info() tells which. The default expiry is 12 hours.
  Task<void> FetchAsync(std::chrono::milliseconds cacheExpiration = std::chrono::hours(12));
  // Makes the fetched values active; true when there were fetched values not yet activated.
  Task<bool> ActivateAsync();
  Task<bool> FetchAndActivateAsync();

  ConfigValue GetValue(std::string_view key) const;
  ConfigInfo Info() const;

  // Stand-in controls.
  void SetServerScript(ServerScript script);
  ServerScript GetServerScript() const;
  // The keys of the last SetDefaultsAsync, in the order they were given.
  std::vector<std::string> DefaultKeys() const;
  // Forgets defaults, fetched and active values and the fetch record.
  void Reset();
};

// The "remoteConfig" section of the sandbox configuration:
//
//   "remoteConfig": {
//     "fetchOutcome": "success",     // "success" | "error" | "throttled" | "invalid" | "pending"
//     "fetchDelay": 0.5,             // seconds a fetch takes
//     "activateDelay": 0.0,
//     "throttleSeconds": 3600,       // with "throttled": how long from the fetch
//     "activateError": "",           // a message makes activation fail
//     "values": { "TimeDelayShowInter": 12.5, "UseInter": false, "nativeFullShowTimer": 2 }
//   }
//
// Values may be booleans, numbers or text.
void ValidateRemoteConfigSection(const nlohmann::json& section, SandboxIssues& issues);
void RegisterRemoteConfigSandbox();
void ApplyRemoteConfigSection(const nlohmann::json& section);
void ApplyRemoteConfigSandbox();

}  // namespace services::firebase::remoteconfig
