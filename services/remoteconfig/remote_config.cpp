/*
 * Keeps one process-wide configuration state behind a single mutex and plays a scripted server
 * against it. A fetch is a delayed job on the task thread that parks the script's values in
 * `fetched`; activation moves them to `active`, and only then do lookups see them, with the
 * registered defaults underneath. Jobs complete their tasks outside the lock. The last part turns
 * the sandbox's JSON section into the script, which affects only fetches started after it is set.
 */
#include "services/remoteconfig/remote_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sandbox_fields.h"

namespace services::firebase::remoteconfig {
namespace {

// std::to_chars without a precision gives the shortest text that reads back as the same F. Keeping
// float as its own type matters: 0.1f becomes "0.1", where widening to double first would give
// "0.10000000149011612".
template <class F>
std::string Shortest(F v) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Accepts text only if the whole of it is one finite number. strtod skips leading white space, so
// that is refused up front, and the end check refuses trailing text: "2.5" gives 2.5, while "
// 2.5", "2.5s" and "inf" give nothing.
std::optional<double> ParseDouble(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ConfigState {
  mutable std::mutex mutex;
  std::map<std::string, std::string> defaults;
  std::vector<std::string> defaultKeys;  // in the order given
  // An empty optional means nothing is waiting; an empty map is a fetch that brought no values and
  // still counts as something to activate.
  std::optional<std::map<std::string, std::string>> fetched;  // fetched and not yet activated
  std::map<std::string, std::string> active;
  ConfigInfo info;
  bool everFetched = false;
  ServerScript script;
};

ConfigState& State() {
  static ConfigState* state = new ConfigState();
  return *state;
}

std::chrono::system_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

std::string_view ToString(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "?";
}

std::string_view ToString(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Error: return "Error";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Invalid: return "Invalid";
  }
  return "?";
}

ConfigDefault::ConfigDefault(float v) : text_(Shortest(v)) {}
ConfigDefault::ConfigDefault(double v) : text_(Shortest(v)) {}

bool ConfigValue::BooleanValue() const {
  const std::string t = Lower(text_);
  return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

double ConfigValue::DoubleValue() const { return ParseDouble(text_).value_or(0.0); }

// Tries an exact integer parse first, since a double cannot hold every 64-bit value:
// "9007199254740993" would come back as 9007199254740992. Text such as "12.9" or "1e3" stops that
// parse early and goes through double, giving 12 and 1000.
int64_t ConfigValue::LongValue() const {
  int64_t whole = 0;
  auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), whole);
  if (ec == std::errc() && end == text_.data() + text_.size()) return whole;
  const std::optional<double> d = ParseDouble(text_);
  if (!d) return 0;
  // This literal rounds to 2^63, one above the largest int64_t, so `>=` catches every positive
  // double whose cast would be undefined; "1e19" yields the maximum.
  constexpr double kMax = 9223372036854775807.0;
  if (*d >= kMax) return std::numeric_limits<int64_t>::max();
  if (*d <= -kMax) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::trunc(*d));
}

FirebaseRemoteConfig* FirebaseRemoteConfig::DefaultInstance() {
  static FirebaseRemoteConfig* instance = new FirebaseRemoteConfig();
  return instance;
}

// Replaces the whole set of defaults; keys absent from this call lose theirs.
Task<void> FirebaseRemoteConfig::SetDefaultsAsync(const Defaults& defaults) {
  std::map<std::string, std::string> copy;
  std::vector<std::string> keys;
  for (const auto& [key, value] : defaults) {
    // insert_or_assign reports true only for a new key, so {a:1, b:2, a:3} leaves a at 3 and the
    // key order a, b.
    if (copy.insert_or_assign(key, value.Text()).second) keys.push_back(key);
  }
  TaskCompletionSource<void> source;
  // The defaults count at once (a GetValue right after the call sees them); the task ends on the
  // task thread as the real one does.
  {
    std::lock_guard lock(State().mutex);
    State().defaults = std::move(copy);
    State().defaultKeys = std::move(keys);
  }
  TaskThread().Post([source] { source.SetResult(); });
  return source.GetTask();
}

// The script is copied at the call, so a later SetServerScript does not touch a fetch under way.
// The cache and throttle tests instead use the clock and state at the moment the delay ends.
Task<void> FirebaseRemoteConfig::FetchAsync(std::chrono::milliseconds cacheExpiration) {
  ConfigState& s = State();
  ServerScript script;
  {
    std::lock_guard lock(s.mutex);
    script = s.script;
  }
  TaskCompletionSource<void> source;
  TaskThread().PostDelayed(script.fetchDelay, [source, script, cacheExpiration] {
    ConfigState& st = State();
    const SdkClock::UtcTime now = SdkClock::UtcNow();
    std::exception_ptr failure;
    bool pending = false;
    {
      std::lock_guard lock(st.mutex);
      // Zero expiration skips the cache. With a success at 0 s and an expiration of 60 s, a fetch
      // judged at 59 s is cached and one at 60 s is not. Failed fetches leave fetchTime_ alone, so
      // they do not renew the cache.
      const bool cached = st.everFetched && cacheExpiration.count() > 0 &&
                          now - st.info.fetchTime_ < std::chrono::duration_cast<std::chrono::system_clock::duration>(cacheExpiration);
      // A running throttle outlasts a script change: even if the outcome is now "success", a fetch
      // the cache cannot serve fails until throttledEnd_.
      const bool stillThrottled = st.info.status_ == LastFetchStatus::Failure &&
                                  st.info.reason_ == FetchFailureReason::Throttled && now < st.info.throttledEnd_;
      if (cached) {
        // Served from the cache: nothing new, and the record stays as it was.
      } else if (stillThrottled || script.fetchOutcome == "throttled") {
        // Set only when a throttle begins, so retries do not extend it: throttled at 0 s for 3600
        // s, a retry at 1000 s fails and the end stays at 3600 s.
        if (!stillThrottled) st.info.throttledEnd_ = now + Seconds(script.throttleSeconds);
        st.info.status_ = LastFetchStatus::Failure;
        st.info.reason_ = FetchFailureReason::Throttled;
        failure = std::make_exception_ptr(FetchError("Fetch throttled"));
      } else if (script.fetchOutcome == "error" || script.fetchOutcome == "invalid") {
        st.info.status_ = LastFetchStatus::Failure;
        st.info.reason_ = script.fetchOutcome == "error" ? FetchFailureReason::Error : FetchFailureReason::Invalid;
        failure = std::make_exception_ptr(FetchError(script.fetchOutcome == "error" ? "Fetch failed" : "Fetch invalid"));
      } else if (script.fetchOutcome == "pending") {
        st.info.status_ = LastFetchStatus::Pending;
        pending = true;
      } else {
        st.fetched = script.values;
        st.everFetched = true;
        st.info.status_ = LastFetchStatus::Success;
        st.info.fetchTime_ = now;
      }
    }
    // The lock is released by now: a continuation may call GetValue or ActivateAsync, which take
    // the same non-recursive mutex.
    if (failure) {
      source.SetException(failure);
    } else if (pending) {
      source.SetCanceled();
    } else {
      source.SetResult();
    }
  });
  return source.GetTask();
}

Task<bool> FirebaseRemoteConfig::ActivateAsync() {
  double delay;
  std::string error;
  {
    std::lock_guard lock(State().mutex);
    delay = State().script.activateDelay;
    error = State().script.activateError;
  }
  TaskCompletionSource<bool> source;
  TaskThread().PostDelayed(delay, [source, error] {
    if (!error.empty()) {
      source.SetException(std::make_exception_ptr(std::runtime_error(error)));
      return;
    }
    bool changed = false;
    {
      std::lock_guard lock(State().mutex);
      if (State().fetched) {
        // The active map is replaced, not merged, so a key the new fetch lacks falls back to its
        // default. Clearing `fetched` makes a second activation report false.
        State().active = std::move(*State().fetched);
        State().fetched.reset();
        changed = true;
      }
    }
    source.SetResult(changed);
  });
  return source.GetTask();
}

Task<bool> FirebaseRemoteConfig::FetchAndActivateAsync() {
  TaskCompletionSource<bool> source;
  // Zero expiration bypasses the cache, though not a running throttle. Activation starts only
  // after a successful fetch; a canceled or faulted one ends the outer task the same way.
  FetchAsync(std::chrono::milliseconds(0)).ContinueWith([this, source](Task<void> fetch) {
    if (!fetch.IsCompletedSuccessfully()) {
      if (fetch.IsCanceled()) {
        source.SetCanceled();
      } else {
        source.SetException(fetch.Exception());
      }
      return;
    }
    ActivateAsync().ContinueWith([source](Task<bool> activate) {
      if (activate.IsCompletedSuccessfully()) {
        source.SetResult(activate.Result());
      } else {
        source.SetException(activate.Exception());
      }
    });
  });
  return source.GetTask();
}

// An active value wins even when it is empty or does not parse as the type wanted; the default is
// used only if the key is absent.
ConfigValue FirebaseRemoteConfig::GetValue(std::string_view key) const {
  const ConfigState& s = State();
  std::lock_guard lock(s.mutex);
  const std::string k(key);
  if (auto it = s.active.find(k); it != s.active.end()) return ConfigValue(it->second, ValueSource::RemoteValue);
  if (auto it = s.defaults.find(k); it != s.defaults.end()) return ConfigValue(it->second, ValueSource::DefaultValue);
  return ConfigValue({}, ValueSource::StaticValue);
}

ConfigInfo FirebaseRemoteConfig::Info() const {
  std::lock_guard lock(State().mutex);
  return State().info;
}

void FirebaseRemoteConfig::SetServerScript(ServerScript script) {
  std::lock_guard lock(State().mutex);
  State().script = std::move(script);
}

ServerScript FirebaseRemoteConfig::GetServerScript() const {
  std::lock_guard lock(State().mutex);
  return State().script;
}

std::vector<std::string> FirebaseRemoteConfig::DefaultKeys() const {
  std::lock_guard lock(State().mutex);
  return State().defaultKeys;
}

void FirebaseRemoteConfig::Reset() {
  ConfigState& s = State();
  std::lock_guard lock(s.mutex);
  s.defaults.clear();
  s.defaultKeys.clear();
  s.fetched.reset();
  s.active.clear();
  s.info = ConfigInfo();
  s.everFetched = false;
  s.script = ServerScript();
}

namespace {

namespace fields = sandbox_fields;

const fields::Fields<ServerScript> kSectionFields = {
    fields::OneOf<ServerScript>("fetchOutcome", {"success", "error", "throttled", "invalid", "pending"},
                                [](const std::string& outcome, ServerScript& script) { script.fetchOutcome = outcome; }),
    fields::Number("fetchDelay", &ServerScript::fetchDelay, 0, 3600),
    fields::Number("activateDelay", &ServerScript::activateDelay, 0, 3600),
    fields::Number("throttleSeconds", &ServerScript::throttleSeconds, 0, 1e9),
    fields::String("activateError", &ServerScript::activateError),
    fields::Custom<ServerScript>(
        "values",
        [](const nlohmann::json& values, std::string_view path, SandboxIssues& issues) {
          if (!values.is_object()) {
            issues.Error(path, "must be an object of key: value");
            return;
          }
          for (const auto& [name, v] : values.items())
            if (!v.is_boolean() && !v.is_number() && !v.is_string())
              issues.Error(sandbox_check::Join(path, name), "must be a boolean, a number or text");
        },
        [](const nlohmann::json& values, ServerScript& script) {
          if (!values.is_object()) return;
          for (const auto& [name, v] : values.items()) {
            if (v.is_string()) {
              script.values[name] = v.get<std::string>();
            } else if (v.is_boolean()) {
              script.values[name] = v.get<bool>() ? "true" : "false";
            } else if (v.is_number_integer()) {
              // Integers are dumped directly rather than through double, which keeps all digits of
              // large ones for LongValue.
              script.values[name] = v.dump();
            } else if (v.is_number()) {
              script.values[name] = Shortest(v.get<double>());
            }
          }
        }),
};

}  // namespace

void ValidateRemoteConfigSection(const nlohmann::json& section, SandboxIssues& issues) {
  fields::Check(kSectionFields, section, "", issues);
}

// Must run before the sandbox document is loaded, or the section is only warned about as unknown
// and not checked.
void RegisterRemoteConfigSandbox() { Sandbox::RegisterSection("remoteConfig", ValidateRemoteConfigSection); }

void ApplyRemoteConfigSandbox() { ApplyRemoteConfigSection(Sandbox::Section("remoteConfig")); }

// Starts from a fresh ServerScript, so this replaces the earlier script as a whole instead of
// adding to it.
void ApplyRemoteConfigSection(const nlohmann::json& section) {
  ServerScript script;
  fields::Read(kSectionFields, section, script);
  FirebaseRemoteConfig::DefaultInstance()->SetServerScript(std::move(script));
}

}  // namespace services::firebase::remoteconfig
