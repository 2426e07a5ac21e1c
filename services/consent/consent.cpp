/*
 * Holds the consent decision in one process-wide state and mirrors it to a JSON file, which is
 * read on first use and again after a Reload. Update works out the region from the request or the
 * script, sets the status and the privacy requirement, and stores them; the form calls then act on
 * those values. Decisions, answers and user callbacks run as tasks on one callback thread, while
 * status reads come straight from the caller's thread. A form call belongs in Update's callback,
 * because made earlier it may test a status that is not yet decided. User callbacks and presenters
 * are called with the mutex released, so they may call back into this code.
 */
#include "services/consent/consent.h"

#include <atomic>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/io/json_record.h"
#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"
#include "engine/storage/json_file.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sandbox_fields.h"
#include "services/sandbox/sdk_thread.h"

namespace services::ump {
namespace {

constexpr const char* kFileName = "consent.json";
constexpr std::string_view kTag = "[Consent] ";
// The order follows the values of DebugGeography: ToString uses the value as an index and
// ParseDebugGeography casts the index back, so "NotEEA" at index 2 is value 2. A new geography
// needs its name at the matching place and a larger loop bound in ParseDebugGeography.
constexpr std::string_view kGeographyNames[] = {"Disabled", "EEA", "NotEEA", "RegulatedUSState", "Other"};

// The headless answer: the sandbox's, after its delay, on the library's thread.
class AutoAnswerPresenter : public ConsentFormPresenter {
 public:
  void Present(FormKind, std::function<void(FormAnswer)> answer) override;
};

// The mutex guards every plain field. The two atomics are written under it as well, but may be
// read without it.
struct ConsentState {
  std::mutex mutex;
  // While false, the next LoadLocked replaces status and privacy with what the file says.
  bool loaded = false;
  ConsentScript script;
  // Not null at any time, since SetPresenter puts a headless one in place of nullptr; ShowForm
  // relies on this.
  std::shared_ptr<ConsentFormPresenter> presenter = std::make_shared<AutoAnswerPresenter>();
  ConsentRequestParameters lastParameters;
  bool regulated = false;  // the region of the last Update asks for consent
  bool writable = true;    // false while a stored file could be neither read nor set aside
  std::atomic<ConsentStatus> status{ConsentStatus::Unknown};
  std::atomic<PrivacyOptionsRequirementStatus> privacy{PrivacyOptionsRequirementStatus::Unknown};
  size_t headlessAnswers = 0;  // forms the headless presenter has answered this run
};

// The state is not destroyed at exit, so a task still running on the callback thread during
// shutdown can use it.
ConsentState& State() {
  static ConsentState* state = new ConsentState();
  return *state;
}

void AutoAnswerPresenter::Present(FormKind, std::function<void(FormAnswer)> answer) {
  FormAnswer given = FormAnswer::Accept;
  double delay = 0;
  {
    std::lock_guard lock(State().mutex);
    const ConsentScript& script = State().script;
    // With answers {Refuse} and answer Accept, the first form has n = 0 and gives Refuse, the
    // second has n = 1, past the list, and gives Accept.
    const size_t n = State().headlessAnswers++;
    given = n < script.answers.size() ? script.answers[n] : script.answer;
    delay = script.formDelay;
  }
  // The answer was fixed above, so a script set during the delay does not change this form. The
  // lock is already released here.
  ConsentLibrary::CallbackThread().PostDelayed(delay, [answer, given] { answer(given); });
}

bool Allows(ConsentStatus status) { return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired; }

// One stored code: a whole number from 0 to `max`. Throws engine::JsonReadError naming the field.
int ReadCode(const nlohmann::json& stored, const char* name, int max, std::optional<int> missing) {
  if (!stored.contains(name)) {
    if (!missing) throw engine::JsonReadError(name, "is missing");
    return *missing;
  }
  int code = 0;
  engine::ReadJsonMember(stored, name, code);
  if (code < 0 || code > max) {
    throw engine::JsonReadError(name, "must be from 0 to " + std::to_string(max) + ", not " + std::to_string(code));
  }
  return code;
}

// Reads the stored consent once per run. Caller holds the mutex. A file that is not JSON, or whose
// fields have another type or range than the ones StoreLocked writes, is damaged: it is set aside
// with a warning and the consent starts Unknown, as on a first launch.
void LoadLocked(ConsentState& s) {
  if (s.loaded) return;
  // Set before the read, so a file that fails to load is not tried, and warned about, again on
  // every call.
  s.loaded = true;
  // After a Reload the values of the previous run are still in memory; they must not survive a
  // missing or damaged file.
  s.status = ConsentStatus::Unknown;
  s.privacy = PrivacyOptionsRequirementStatus::Unknown;
  const std::filesystem::path file = engine::DataPath::Persistent() / kFileName;
  const engine::JsonObjectFile stored = engine::ReadJsonObjectFile(file, "Consent");
  s.writable = stored.writable;
  if (!stored.writable) return;  // there but unreadable: reported by the reader, left as it is
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;  // none stored, or not JSON and already set aside
  // Both codes go into locals first, so a bad second field does not leave the first one applied.
  int status = 0, privacy = 0;
  try {
    status = ReadCode(stored.object, "status", 3, std::nullopt);
    // An absent privacyOptions counts as 0, Unknown, whereas an absent status makes the file
    // damaged.
    privacy = ReadCode(stored.object, "privacyOptions", 2, 0);
  } catch (const engine::JsonReadError& e) {
    const std::filesystem::path aside = engine::SetAside(file, "Consent");
    // An empty path means the file could not be moved; StoreLocked then leaves it alone for the
    // rest of the run.
    s.writable = !aside.empty();
    engine::Log::Warning(std::string(kTag) + "The stored consent " + file.string() + " is damaged (" + e.what() +
                         "); " + (aside.empty() ? std::string("it is left in place") : "kept as " + aside.string()) +
                         "; defaults are used");
    return;
  }
  // The casts are valid because the limits 3 and 2 above are the highest enumerator values. Raise
  // them together with the enums.
  s.status = static_cast<ConsentStatus>(status);
  s.privacy = static_cast<PrivacyOptionsRequirementStatus>(privacy);
  s.regulated = s.privacy == PrivacyOptionsRequirementStatus::Required;
}

// The lock ends on return, so a caller may read the atomics directly but must lock again for any
// other field. Must not be called with the mutex held.
ConsentState& Loaded() {
  ConsentState& s = State();
  std::lock_guard lock(s.mutex);
  LoadLocked(s);
  return s;
}

// Stores what a later launch should start from: an obtained consent, or the fact that none is
// needed. A refusal or an unknown status stores nothing.
void StoreLocked(ConsentState& s) {
  const std::filesystem::path file = engine::DataPath::Persistent() / kFileName;
  if (!s.writable) {
    engine::Log::Error(std::string(kTag) + "Not storing over " + file.string() +
                       ", which could not be read or set aside");
    return;
  }
  const ConsentStatus status = s.status;
  if (status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired) {
    // Obtained in a regulated region is written as {"privacyOptions":2,"status":3}, the codes
    // LoadLocked reads back.
    nlohmann::json stored{{"status", static_cast<int>(status)}, {"privacyOptions", static_cast<int>(s.privacy.load())}};
    engine::AtomicWrite(file, stored.dump());
  } else {
    // Removing the file also drops an earlier consent: a user who was Obtained and refuses in the
    // privacy options form starts the next launch as Unknown. A file that is not there is no
    // error.
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
}

// On the library thread: applies a form's answer.
void Answer(FormAnswer answer) {
  ConsentState& s = State();
  std::lock_guard lock(s.mutex);
  // A Reload may have come while the form was open. Loading now settles `writable` and keeps a
  // later load from replacing this answer.
  LoadLocked(s);
  s.status = answer == FormAnswer::Accept ? ConsentStatus::Obtained : ConsentStatus::Required;
  StoreLocked(s);
}

// Runs on the callback thread. The script's formError ends it before the presenter is asked, so a
// failed form uses up none of the scripted answers.
void ShowForm(FormKind kind, FormErrorCallback callback) {
  const ConsentScript script = ConsentLibrary::Script();
  if (!script.formError.empty()) {
    if (callback) callback(FormError(2, script.formError));
    return;
  }
  std::shared_ptr<ConsentFormPresenter> presenter;
  {
    // Copied out so that Present runs without the mutex, which the headless presenter locks
    // itself. The copy also keeps the presenter alive if SetPresenter replaces it meanwhile.
    std::lock_guard lock(State().mutex);
    presenter = State().presenter;
  }
  // The answer may come from any thread, once; later answers are ignored.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  presenter->Present(kind, [callback, answered](FormAnswer answer) {
    // exchange returns the old value: false for the first answer, true for later ones, even when
    // two threads answer at once. The flag is shared by all copies of the function.
    if (answered->exchange(true)) return;
    ConsentLibrary::CallbackThread().Post([callback, answer] {
      // Applied before the callback, so the callback already sees the new status.
      Answer(answer);
      if (callback) callback(std::nullopt);
    });
  });
}

}  // namespace

std::string_view ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

std::string_view ToString(DebugGeography geography) { return kGeographyNames[static_cast<int>(geography)]; }

// Names must match exactly, including case. "Disabled" is accepted too; an unknown name gives
// nullopt.
std::optional<DebugGeography> ParseDebugGeography(std::string_view name) {
  for (int i = 0; i < 5; ++i)
    if (kGeographyNames[i] == name) return static_cast<DebugGeography>(i);
  return std::nullopt;
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters, FormErrorCallback callback) {
  ConsentState& s = Loaded();
  ConsentScript script;
  {
    std::lock_guard lock(s.mutex);
    s.lastParameters = parameters;
    // The task works on this copy, so a script set during the delay applies from the next Update.
    script = s.script;
  }
  ConsentLibrary::CallbackThread().PostDelayed(script.updateDelay, [parameters, script, callback] {
    // A failed Update leaves status and file as they were, so a consent obtained in an earlier
    // launch still allows ads.
    if (!script.updateError.empty()) {
      if (callback) callback(FormError(1, script.updateError));
      return;
    }
    const DebugGeography debug = parameters.ConsentDebugSettings().DebugGeography();
    // The request's geography wins unless it is Disabled: NotEEA in the request with EEA in the
    // script gives NotEEA, and so NotRequired.
    const DebugGeography region = debug != DebugGeography::Disabled ? debug : script.region;
    const bool regulated = region == DebugGeography::EEA || region == DebugGeography::RegulatedUSState;
    {
      ConsentState& st = State();
      std::lock_guard lock(st.mutex);
      LoadLocked(st);
      st.regulated = regulated;
      st.privacy = regulated ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
      if (!regulated) {
        // This replaces Obtained as well, so a later Update in a regulated region asks again.
        st.status = ConsentStatus::NotRequired;
      } else if (st.status != ConsentStatus::Obtained) {
        // Obtained is kept in a regulated region; Unknown and NotRequired both become Required.
        st.status = ConsentStatus::Required;
      }
      StoreLocked(st);
    }
    if (callback) callback(std::nullopt);
  });
}

ConsentStatus ConsentInformation::ConsentStatus() { return Loaded().status.load(); }

// A stored Obtained or NotRequired counts before the first Update of a run.
bool ConsentInformation::CanRequestAds() { return Allows(Loaded().status.load()); }

PrivacyOptionsRequirementStatus ConsentInformation::PrivacyOptionsRequirementStatus() { return Loaded().privacy.load(); }

void ConsentInformation::Reset() {
  ConsentState& s = State();
  std::lock_guard lock(s.mutex);
  // Marked as loaded without reading, so no later call brings the old consent back. Storing the
  // Unknown status then removes the file.
  s.loaded = true;
  s.status = ump::ConsentStatus::Unknown;
  s.privacy = ump::PrivacyOptionsRequirementStatus::Unknown;
  s.regulated = false;
  StoreLocked(s);
}

// Default parameters until the first Update. They are recorded when Update is called, so a failing
// one counts too.
ConsentRequestParameters ConsentInformation::LastRequestParameters() {
  std::lock_guard lock(State().mutex);
  return State().lastParameters;
}

void ConsentForm::LoadAndShowConsentFormIfRequired(FormErrorCallback callback) {
  Loaded();
  ConsentLibrary::CallbackThread().Post([callback] {
    // Tested when the task runs, not when the form was requested, so it sees answers applied in
    // between.
    if (ConsentInformation::ConsentStatus() != ConsentStatus::Required) {
      if (callback) callback(std::nullopt);  // nothing to ask
      return;
    }
    ShowForm(FormKind::Consent, callback);
  });
}

void ConsentForm::ShowPrivacyOptionsForm(FormErrorCallback callback) {
  Loaded();
  ConsentLibrary::CallbackThread().Post([callback] {
    // Depends on the region alone, so a user who has already consented can open this form and
    // change the answer.
    if (ConsentInformation::PrivacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required) {
      if (callback) callback(FormError(3, "The privacy options form is not required"));
      return;
    }
    ShowForm(FormKind::PrivacyOptions, callback);
  });
}

// Restarts the count, so the first form after this takes the first entry of the new `answers`.
void ConsentLibrary::SetScript(ConsentScript script) {
  std::lock_guard lock(State().mutex);
  State().script = std::move(script);
  State().headlessAnswers = 0;
}

ConsentScript ConsentLibrary::Script() {
  std::lock_guard lock(State().mutex);
  return State().script;
}

void ConsentLibrary::SetPresenter(std::shared_ptr<ConsentFormPresenter> presenter) {
  std::lock_guard lock(State().mutex);
  State().presenter = presenter ? std::move(presenter) : std::make_shared<AutoAnswerPresenter>();
}

// Created on first use and kept until the process ends.
SdkThread& ConsentLibrary::CallbackThread() {
  static SdkThread* thread = new SdkThread("consent");
  return *thread;
}

void ConsentLibrary::Reload() {
  std::lock_guard lock(State().mutex);
  State().loaded = false;
  State().headlessAnswers = 0;
}

void ConsentLibrary::ResetForTests() {
  // Done before locking, because the thread's tasks take the same mutex.
  CallbackThread().Clear();
  std::lock_guard lock(State().mutex);
  State().loaded = false;
  State().script = ConsentScript();
  State().presenter = std::make_shared<AutoAnswerPresenter>();
  State().lastParameters = ConsentRequestParameters();
  State().headlessAnswers = 0;
}

namespace {

namespace fields = sandbox_fields;

// One table serves both validation and reading, so a field added here is covered by both.
const fields::Fields<ConsentScript> kSectionFields = {
    fields::OneOf<ConsentScript>("region", {"EEA", "NotEEA", "RegulatedUSState", "Other"},
                                 [](const std::string& name, ConsentScript& script) {
                                   script.region = ParseDebugGeography(name).value_or(DebugGeography::EEA);
                                 }),
    fields::OneOf<ConsentScript>("answer", {"accept", "refuse"},
                                 [](const std::string& name, ConsentScript& script) {
                                   script.answer = name == "refuse" ? FormAnswer::Refuse : FormAnswer::Accept;
                                 }),
    fields::Custom<ConsentScript>(
        "answers",
        [](const nlohmann::json& value, std::string_view path, SandboxIssues& issues) {
          // The entries can be checked one by one only in an array. Each bad entry gets its own
          // error, with its index after the path.
          if (!value.is_array()) {
            issues.Error(path, "must be a list of \"accept\" and \"refuse\"");
            return;
          }
          for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string() || (value[i] != "accept" && value[i] != "refuse"))
              issues.Error(std::string(path) + "[" + std::to_string(i) + "]",
                           "must be \"accept\" or \"refuse\", not " + value[i].dump());
          }
        },
        [](const nlohmann::json& value, ConsentScript& script) {
          // Replaces the list. Anything but "refuse" reads as accept here, so wrong entries are
          // caught by validation alone.
          script.answers.clear();
          for (const auto& a : value) script.answers.push_back(a == "refuse" ? FormAnswer::Refuse : FormAnswer::Accept);
        }),
    fields::String("updateError", &ConsentScript::updateError),
    fields::String("formError", &ConsentScript::formError),
    fields::Number("updateDelay", &ConsentScript::updateDelay, 0, 3600),
    fields::Number("formDelay", &ConsentScript::formDelay, 0, 3600),
};

}  // namespace

void ValidateConsentSection(const nlohmann::json& section, SandboxIssues& issues) {
  fields::Check(kSectionFields, section, "", issues);
}

// Registers the check alone; the values take effect through ApplyConsentSandbox.
void RegisterConsentSandbox() { Sandbox::RegisterSection("consent", ValidateConsentSection); }

void ApplyConsentSection(const nlohmann::json& section) {
  // Starts from the defaults, so nothing of the previous script carries over.
  ConsentScript script;
  fields::Read(kSectionFields, section, script);
  ConsentLibrary::SetScript(std::move(script));
}

void ApplyConsentSandbox() { ApplyConsentSection(Sandbox::Section("consent")); }

}  // namespace services::ump
