// Stand-in for the consent library.
//
// ConsentInformation.Update(parameters, callback) decides on the consent library's thread whether
// consent is required in the user's region (the sandbox's "consent.region", or the debug geography
// of the request) and calls back there. ConsentForm.LoadAndShowConsentFormIfRequired shows the
// form when the status is Required; ShowPrivacyOptionsForm shows the privacy options form where
// one is required. Both call back on the library's thread once the form has closed.
//
// What an answer does: accept gives status Obtained (ads may be requested) and is stored in the
// persistent data folder (engine::DataPath, "consent.json"), so a later launch starts Obtained; refuse leaves the status
// Required (ads may not be requested) and stores nothing, so the question comes again. Where
// consent is not required the status is NotRequired and ads may be requested. Reset() forgets the
// stored consent.
//
// The form is drawn by a ConsentFormPresenter; the default one answers by itself with the
// sandbox's "consent.answer" (the headless answer). Status, CanRequestAds and the privacy-options
// status may be read from any thread while the callbacks write them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services {
class SdkThread;
class SandboxIssues;
}  // namespace services

namespace services::ump {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2, RegulatedUSState = 3, Other = 4 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

std::string_view ToString(ConsentStatus status);
std::string_view ToString(DebugGeography geography);
std::optional<DebugGeography> ParseDebugGeography(std::string_view name);

class FormError {
 public:
  FormError(int errorCode, std::string message) : errorCode_(errorCode), message_(std::move(message)) {}
  int ErrorCode() const { return errorCode_; }
  const std::string& Message() const { return message_; }

 private:
  int errorCode_;
  std::string message_;
};

// Called with no error on success.
using FormErrorCallback = std::function<void(std::optional<FormError> error)>;

class ConsentDebugSettings {
 public:
  ump::DebugGeography DebugGeography() const { return geography_; }
  void SetDebugGeography(ump::DebugGeography geography) { geography_ = geography; }
  const std::vector<std::string>& TestDeviceHashedIds() const { return testDeviceIds_; }
  void SetTestDeviceHashedIds(std::vector<std::string> ids) { testDeviceIds_ = std::move(ids); }

 private:
  ump::DebugGeography geography_ = ump::DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds_;
};

class ConsentRequestParameters {
 public:
  bool TagForUnderAgeOfConsent() const { return underAge_; }
  void SetTagForUnderAgeOfConsent(bool tag) { underAge_ = tag; }
  const ump::ConsentDebugSettings& ConsentDebugSettings() const { return debug_; }
  void SetConsentDebugSettings(ump::ConsentDebugSettings settings) { debug_ = std::move(settings); }

 private:
  bool underAge_ = false;
  ump::ConsentDebugSettings debug_;
};

class ConsentInformation {
 public:
  static void Update(const ConsentRequestParameters& parameters, FormErrorCallback callback);
  static ump::ConsentStatus ConsentStatus();
  static bool CanRequestAds();
  static ump::PrivacyOptionsRequirementStatus PrivacyOptionsRequirementStatus();
  // Forgets the stored consent: status Unknown until the next Update.
  static void Reset();

  // Stand-in: the parameters of the last Update (tests).
  static ConsentRequestParameters LastRequestParameters();
};

class ConsentForm {
 public:
  static void LoadAndShowConsentFormIfRequired(FormErrorCallback callback);
  static void ShowPrivacyOptionsForm(FormErrorCallback callback);
};

enum class FormKind { Consent, PrivacyOptions };
enum class FormAnswer { Accept, Refuse };

// Draws a form and reports the user's answer (once, from any thread). Called on the consent
// library's thread; a window implementation hands the drawing to the main thread.
class ConsentFormPresenter {
 public:
  virtual ~ConsentFormPresenter() = default;
  virtual void Present(FormKind kind, std::function<void(FormAnswer)> answer) = 0;
};

// The sandbox's scripted behaviour.
struct ConsentScript {
  DebugGeography region = DebugGeography::EEA;  // where the user is (Disabled counts as Other)
  FormAnswer answer = FormAnswer::Accept;       // the headless answer
  // The headless answers of the first forms of a run, one per form in the order they are shown;
  // once they are used up, `answer`. (A user who refuses and accepts when asked again.)
  std::vector<FormAnswer> answers;
  std::string updateError;                      // when set, Update fails with this message
  std::string formError;                        // when set, showing a form fails with this message
  double updateDelay = 0.1;
  double formDelay = 0.5;                       // how long the headless answer takes
};

class ConsentLibrary {
 public:
  static void SetScript(ConsentScript script);
  static ConsentScript Script();
  // nullptr restores the headless presenter.
  static void SetPresenter(std::shared_ptr<ConsentFormPresenter> presenter);
  static SdkThread& CallbackThread();
  // Forgets the state read into memory, so the next call reads the stored consent again (a new
  // run, for tests), and starts the script's `answers` from the first again. The stored file stays.
  static void Reload();
  // Reload() and the default script and presenter.
  static void ResetForTests();
};

// The "consent" section of the sandbox configuration:
//
//   "consent": {
//     "region": "EEA",            // "EEA", "NotEEA", "RegulatedUSState" or "Other"
//     "answer": "accept",         // "accept" or "refuse": the headless answer of a form
//     "answers": ["refuse"],      // the headless answers of the run's first forms, in order;
//                                 // then "answer" (so ["refuse"] + "accept" accepts when asked again)
//     "updateError": "",          // a message makes Update fail
//     "formError": "",            // a message makes showing a form fail
//     "updateDelay": 0.1,
//     "formDelay": 0.5
//   }
void ValidateConsentSection(const nlohmann::json& section, SandboxIssues& issues);
void RegisterConsentSandbox();
void ApplyConsentSection(const nlohmann::json& section);
void ApplyConsentSandbox();

}  // namespace services::ump
