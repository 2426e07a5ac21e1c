/*
 * Plays an attribution service from a script. initSDK stores the key and listener and registers
 * the listener's methods as message handlers; startSDK then posts one delayed job to the callback
 * thread, which sends the scripted reports by method name. Ad revenue takes another path, into a
 * list in memory and the shared events file. One mutex guards the state except for the atomic
 * start counter. The sandbox section must be applied before startSDK, which copies the script.
 */
#include "services/attribution/appsflyer.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/io/json_reader.h"
#include "services/analytics/firebase_analytics.h"
#include "services/platform/messages.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sandbox_fields.h"
#include "services/sandbox/sdk_thread.h"

namespace services::appsflyer {
namespace {

constexpr std::string_view kTag = "[AppsFlyer] ";
constexpr const char* kEnvKey = "SQUISH_APPSFLYER_DEV_KEY";

// The defaults give an organic first launch, reported one second after the start. The app-open
// text is optional because its absence means no such report, while a conversion report, good or
// failed, is sent on each start that has a listener.
struct Script {
  std::string devKey;
  std::string conversionData = R"({"af_status":"Organic","is_first_launch":true})";
  std::string conversionError;
  double conversionDelay = 1.0;
  std::optional<std::string> appOpenAttribution;
  std::string appOpenAttributionError;
};

struct AttributionState {
  std::mutex mutex;
  // Its devKey is only what ConfiguredDevKey() can offer; startSDK tests the separate devKey
  // below, which initSDK sets.
  Script script;
  bool debug = false;
  bool initialized = false;
  bool started = false;
  std::string devKey;  // never logged or written
  std::string appID;
  IAppsFlyerConversionData* listener = nullptr;
  std::vector<RecordedAdRevenue> revenues;
  std::atomic<int> adRevenueStarts{0};
};

AttributionState& State() {
  static AttributionState* state = new AttributionState();
  return *state;
}

void RegisterReceiver(IAppsFlyerConversionData* listener) {
  using platform::PlatformMessages;
  // Clears the earlier handlers first, so a repeated initSDK does not leave the old listener
  // registered and a null listener leaves none.
  PlatformMessages::Unregister(AppsFlyer::ReceiverObject);
  if (!listener) return;
  // The handlers hold the bare pointer and do not own the listener, so it must stay alive until
  // RemoveListener, Reset or another initSDK replaces them.
  PlatformMessages::Register(AppsFlyer::ReceiverObject, "onConversionDataSuccess",
                             [listener](const std::string& m) { listener->onConversionDataSuccess(m); });
  PlatformMessages::Register(AppsFlyer::ReceiverObject, "onConversionDataFail",
                             [listener](const std::string& m) { listener->onConversionDataFail(m); });
  PlatformMessages::Register(AppsFlyer::ReceiverObject, "onAppOpenAttribution",
                             [listener](const std::string& m) { listener->onAppOpenAttribution(m); });
  PlatformMessages::Register(AppsFlyer::ReceiverObject, "onAppOpenAttributionFailure",
                             [listener](const std::string& m) { listener->onAppOpenAttributionFailure(m); });
}

// From the service's thread to the listener, by method name.
void Report(std::string method, std::string text) {
  // The job carries only text and no listener pointer, so it can run after the listener has gone.
  AppsFlyer::CallbackThread().Post([method = std::move(method), text = std::move(text)] {
    platform::PlatformMessages::Send(AppsFlyer::ReceiverObject, method, text);
  });
}

}  // namespace

std::string_view ToString(MediationNetwork network) {
  switch (network) {
    case MediationNetwork::GoogleAdMob: return "GoogleAdMob";
    case MediationNetwork::Custom: return "Custom";
  }
  return "Custom";
}

void AppsFlyer::setIsDebug(bool isDebug) {
  std::lock_guard lock(State().mutex);
  State().debug = isDebug;
}

void AppsFlyer::initSDK(const std::string& devKey, const std::string& appID, IAppsFlyerConversionData* listener) {
  {
    std::lock_guard lock(State().mutex);
    State().devKey = devKey;
    State().appID = appID;
    State().listener = listener;
    State().initialized = true;
  }
  // Done after the lock is released, so the state mutex is not held during calls into the message
  // registry.
  RegisterReceiver(listener);
}

void AppsFlyer::startSDK() {
  AttributionState& s = State();
  Script script;
  bool hasListener;
  {
    std::lock_guard lock(s.mutex);
    // Tested before the key, because an uninitialized service also has an empty key and would get
    // the wrong message. Both failures return before started is set, so a later initSDK with a key
    // can still be followed by a successful start.
    if (!s.initialized) {
      engine::Log::Error(std::string(kTag) + "startSDK before initSDK: nothing is started");
      return;
    }
    if (s.devKey.empty()) {
      engine::Log::Error(std::string(kTag) + "No developer key is set: attribution stays off");
      return;
    }
    if (s.started) return;
    s.started = true;
    // The job works on this copy without the lock, and a section applied later does not change a
    // report already on its way.
    script = s.script;
    hasListener = s.listener != nullptr;
  }
  // A start without a listener still counts as started, so further startSDK calls do nothing until
  // Reset().
  if (!hasListener) return;
  CallbackThread().PostDelayed(script.conversionDelay, [script] {
    // A scripted error wins over the data, here and for the app-open report. With conversionError
    // "timeout" and no app-open script, the single message is onConversionDataFail with "timeout".
    if (!script.conversionError.empty()) {
      Report("onConversionDataFail", script.conversionError);
    } else {
      Report("onConversionDataSuccess", script.conversionData);
    }
    if (!script.appOpenAttributionError.empty()) {
      Report("onAppOpenAttributionFailure", script.appOpenAttributionError);
    } else if (script.appOpenAttribution) {
      Report("onAppOpenAttribution", *script.appOpenAttribution);
    }
  });
}

void AppsFlyer::logAdRevenue(const AFAdRevenueData& data, const std::map<std::string, std::string>& additionalParameters) {
  {
    // Needs neither a key nor a start: each report is recorded. The lock ends before the file is
    // written.
    std::lock_guard lock(State().mutex);
    State().revenues.push_back({data, additionalParameters, std::this_thread::get_id()});
  }
  nlohmann::ordered_json line;
  line["source"] = "attribution";
  line["event"] = "ad_revenue";
  line["monetizationNetwork"] = data.MonetizationNetwork();
  line["mediationNetwork"] = std::string(ToString(data.MediationNetwork()));
  line["currency"] = data.CurrencyIso4217Code();
  line["revenue"] = data.EventRevenue();
  line["additionalParameters"] = additionalParameters;
  firebase::EventsFile::Append(line);
}

std::optional<std::map<std::string, std::string>> AppsFlyer::CallbackStringToDictionary(const std::string& text) {
  const engine::ReadResult<nlohmann::json> parsed = engine::JsonReader::Parse(text);
  // The parse result is tested first, since a failed parse has an error but no value to inspect.
  // Valid JSON of another kind, such as an array, is refused too.
  if (!parsed || !parsed.Value().is_object()) {
    const std::string why = parsed ? std::string("another kind of value") : parsed.Error();
    engine::Log::Warning(std::string(kTag) + "CallbackStringToDictionary: the report is not a JSON object (" + why +
                         "): " + text.substr(0, 200));
    return std::nullopt;
  }
  std::map<std::string, std::string> table;
  for (const auto& [key, value] : parsed.Value().items()) {
    // Text is taken out directly because dump() would keep its quotes. For example,
    // {"af_status":"Organic","is_first_launch":true,"campaign":null} gives "Organic", "true" and
    // ""; a nested object becomes its compact JSON text.
    if (value.is_string()) {
      table[key] = value.get<std::string>();
    } else if (value.is_null()) {
      table[key] = "";
    } else {
      table[key] = value.dump();
    }
  }
  return table;
}

void AppsFlyer::AFLog(const std::string& methodName, const std::string& text) {
  engine::Log::Info(std::string(kTag) + methodName + ": " + text);
}

std::string AppsFlyer::ConfiguredDevKey() {
  // The environment wins over the sandbox, but a variable that is set and empty counts as not set.
  if (const char* env = std::getenv(kEnvKey); env && *env) return env;
  std::lock_guard lock(State().mutex);
  return State().script.devKey;
}

void AppsFlyer::RemoveListener(IAppsFlyerConversionData* listener) {
  {
    std::lock_guard lock(State().mutex);
    // A listener that a later initSDK has replaced stops here, so its removal does not take away
    // the handlers of its successor.
    if (State().listener != listener) return;
    State().listener = nullptr;
  }
  platform::PlatformMessages::Unregister(ReceiverObject);
}

bool AppsFlyer::IsStarted() {
  std::lock_guard lock(State().mutex);
  return State().started;
}

bool AppsFlyer::IsDebug() {
  std::lock_guard lock(State().mutex);
  return State().debug;
}

std::string AppsFlyer::AppID() {
  std::lock_guard lock(State().mutex);
  return State().appID;
}

std::vector<RecordedAdRevenue> AppsFlyer::AdRevenues() {
  std::lock_guard lock(State().mutex);
  return State().revenues;
}

// These senders post at once and skip the key, start and listener checks of startSDK.
void AppsFlyer::SendConversionData(std::string conversionData) { Report("onConversionDataSuccess", std::move(conversionData)); }
void AppsFlyer::SendConversionDataFail(std::string error) { Report("onConversionDataFail", std::move(error)); }
void AppsFlyer::SendAppOpenAttribution(std::string attributionData) { Report("onAppOpenAttribution", std::move(attributionData)); }
void AppsFlyer::SendAppOpenAttributionFailure(std::string error) { Report("onAppOpenAttributionFailure", std::move(error)); }

SdkThread& AppsFlyer::CallbackThread() {
  static SdkThread* thread = new SdkThread("attribution");
  return *thread;
}

// The script returns to its defaults as well, so a sandbox section has to be applied again
// afterwards. Revenue lines already in the events file stay.
void AppsFlyer::Reset() {
  CallbackThread().Clear();
  {
    std::lock_guard lock(State().mutex);
    State().script = Script();
    State().debug = false;
    State().initialized = false;
    State().started = false;
    State().devKey.clear();
    State().appID.clear();
    State().listener = nullptr;
    State().revenues.clear();
    State().adRevenueStarts = 0;
  }
  platform::PlatformMessages::Unregister(ReceiverObject);
}

void AppsFlyerAdRevenue::start() {
  // fetch_add returns the count before the call, so only the first call sees 0 and logs; later
  // ones just raise the counter.
  if (State().adRevenueStarts.fetch_add(1) == 0) engine::Log::Info(std::string(kTag) + "Ad revenue module started");
}

int AppsFlyerAdRevenue::StartCount() { return State().adRevenueStarts.load(); }

namespace {

namespace fields = sandbox_fields;

// A report given as an object (or as text, kept as it is); null: none.
fields::Field<Script> Report(const char* key, std::function<void(Script&, std::string)> store) {
  // Shares its name with the sender above; the argument types choose between them. An object is
  // stored as its JSON text, while raw text such as "oops" goes through unchanged, which lets a
  // script deliver a malformed report.
  return fields::Custom<Script>(
      key,
      [](const nlohmann::json& report, std::string_view path, SandboxIssues& issues) {
        if (!report.is_object() && !report.is_string() && !report.is_null())
          issues.Error(path, "must be an object (the report) or text");
      },
      [store](const nlohmann::json& report, Script& script) {
        // Null leaves the default in place: conversionData keeps the organic report, and
        // appOpenAttribution stays empty, so nothing is sent for it.
        if (report.is_null()) return;
        store(script, report.is_string() ? report.get<std::string>() : report.dump());
      });
}

// Storing the app-open text gives the optional a value, even for "", and that is what startSDK
// tests.
const fields::Fields<Script> kSectionFields = {
    fields::String("devKey", &Script::devKey),
    Report("conversionData", [](Script& s, std::string text) { s.conversionData = std::move(text); }),
    fields::String("conversionError", &Script::conversionError),
    fields::Number("conversionDelay", &Script::conversionDelay, 0, 3600),
    Report("appOpenAttribution", [](Script& s, std::string text) { s.appOpenAttribution = std::move(text); }),
    fields::String("appOpenAttributionError", &Script::appOpenAttributionError),
};

}  // namespace

void ValidateAttributionSection(const nlohmann::json& section, SandboxIssues& issues) {
  fields::Check(kSectionFields, section, "", issues);
}

void RegisterAttributionSandbox() { Sandbox::RegisterSection("attribution", ValidateAttributionSection); }

void ApplyAttributionSection(const nlohmann::json& section) {
  // Filled outside the lock and moved in whole, so a concurrent startSDK copies either the old
  // script or the new one. Fields left out return to their defaults, while the key, listener and
  // started flag are untouched.
  Script script;
  fields::Read(kSectionFields, section, script);
  std::lock_guard lock(State().mutex);
  State().script = std::move(script);
}

void ApplyAttributionSandbox() { ApplyAttributionSection(Sandbox::Section("attribution")); }

}  // namespace services::appsflyer
