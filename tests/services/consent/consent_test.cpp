/*
 * Walks the consent library through update, form and privacy options, and checks the status, the
 * stored consent.json and the callbacks. A script sets the region and the answers, Update decides
 * whether a form is needed, and SdkThread::Pump runs the delayed work and its callbacks. Forms are
 * answered by the script unless a ManualPresenter is installed, which leaves them open until the
 * test answers. ConsentLibrary::Reload stands for a new launch: it drops the run's state and reads
 * the stored consent again, while the script stays in force.
 */
#include "services/consent/consent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/storage/data_path.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sdk_thread.h"
#include "tests/engine/io/hostile_json.h"
#include "tests/temp_folder.h"

namespace services::ump {
namespace {

// Holds the form open until the test answers, and counts what was presented.
class ManualPresenter : public ConsentFormPresenter {
 public:
  // Only stores the callback and returns, so the form counts as open until Answer is called.
  void Present(FormKind kind, std::function<void(FormAnswer)> answer) override {
    std::lock_guard lock(mutex);
    kinds.push_back(kind);
    pending = std::move(answer);
  }
  // Needs a form to have been presented, since calling an empty std::function throws. The callback
  // is copied, not moved, so a test can answer the same form twice. It runs outside the lock
  // because it could lead to another Present, which would block on the same mutex.
  void Answer(FormAnswer a) {
    std::function<void(FormAnswer)> answer;
    {
      std::lock_guard lock(mutex);
      answer = pending;
    }
    answer(a);
  }
  std::mutex mutex;
  // One entry per presented form, in order; tests compare the whole vector to prove that no extra
  // form appeared.
  std::vector<FormKind> kinds;
  std::function<void(FormAnswer)> pending;
};

// What one callback reported. An empty error means success, and called separates that from a
// callback that never came.
struct Outcome {
  bool called = false;
  std::optional<std::string> error;
  std::thread::id thread;
};

class ConsentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::SetMainThread();
    SdkThread::SetDeterministic(true);
    temp_ = std::make_unique<squish_test::TempFolder>("squish-consent");
    folder_ = temp_->Path();
    // Set before the library is reset, because the stored consent lives in this folder.
    engine::DataPath::SetPersistent(folder_);
    ConsentLibrary::ResetForTests();
  }
  void TearDown() override {
    ConsentLibrary::ResetForTests();
    SdkThread::SetDeterministic(false);
    engine::DataPath::SetPersistent({});
    temp_.reset();
  }
  static void Script(const char* json) { ApplyConsentSection(nlohmann::json::parse(json)); }
  // The callback holds a reference, so the Outcome has to outlive it; tests pump before the local
  // goes out of scope. An error is written but not cleared on success, so each request takes a
  // fresh Outcome.
  static FormErrorCallback Into(Outcome& o) {
    return [&o](std::optional<FormError> e) {
      o.called = true;
      if (e) o.error = e->Message();
      o.thread = std::this_thread::get_id();
    };
  }
  // The usual gathering: update, then the form when the update says so.
  static void Gather(Outcome& update, Outcome& form, ConsentRequestParameters parameters = {}) {
    ConsentInformation::Update(parameters, Into(update));
    SdkThread::Pump();
    // No form is requested after a failed update or when ads are already allowed. In those cases
    // form.called stays false, which tests use to see where the gathering stopped.
    if (update.called && !update.error && !ConsentInformation::CanRequestAds()) {
      ConsentForm::LoadAndShowConsentFormIfRequired(Into(form));
      SdkThread::Pump();
    }
  }
  std::unique_ptr<squish_test::TempFolder> temp_;
  std::filesystem::path folder_;
};

TEST_F(ConsentTest, FlowsEndWithTheRightStatusAndCallBackOnTheLibraryThread) {
  // afterUpdate is the status between the two steps and final the one after the form. A refusal
  // ends in Required without an error, and the US state case, which scripts no answer, ends as
  // accepted.
  struct Case {
    const char* name;
    const char* script;
    ConsentStatus afterUpdate;
    ConsentStatus final;
    bool canRequestAds;
    const char* error;
  } cases[] = {
      {"accepted", R"({"region": "EEA", "answer": "accept"})", ConsentStatus::Required, ConsentStatus::Obtained, true, nullptr},
      {"refused", R"({"region": "EEA", "answer": "refuse"})", ConsentStatus::Required, ConsentStatus::Required, false, nullptr},
      {"US state", R"({"region": "RegulatedUSState"})", ConsentStatus::Required, ConsentStatus::Obtained, true, nullptr},
      {"not required", R"({"region": "NotEEA"})", ConsentStatus::NotRequired, ConsentStatus::NotRequired, true, nullptr},
      {"update error", R"({"updateError": "network down"})", ConsentStatus::Unknown, ConsentStatus::Unknown, false, "network down"},
      {"form error", R"({"formError": "form failed"})", ConsentStatus::Required, ConsentStatus::Required, false, "form failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted case leaves a stored consent behind, which would otherwise give the next case
    // its starting status.
    std::filesystem::remove_all(folder_);
    ConsentLibrary::ResetForTests();
    Script(c.script);
    Outcome update, form;
    ConsentInformation::Update({}, Into(update));
    SdkThread::Pump();
    ASSERT_TRUE(update.called);
    EXPECT_EQ(update.thread, ConsentLibrary::CallbackThread().Id());
    EXPECT_EQ(ConsentInformation::ConsentStatus(), c.afterUpdate);
    // Unlike Gather, this asks for the form even when none is needed. The not required case shows
    // that the callback still comes, without an error and with the status unchanged.
    if (!update.error) {
      ConsentForm::LoadAndShowConsentFormIfRequired(Into(form));
      SdkThread::Pump();
      ASSERT_TRUE(form.called);
      EXPECT_EQ(form.thread, ConsentLibrary::CallbackThread().Id());
    }
    // At most one of the two is set, because a failed update skips the form.
    const std::optional<std::string> error = update.error ? update.error : form.error;
    EXPECT_EQ(error.value_or(""), c.error ? c.error : "");
    EXPECT_EQ(ConsentInformation::ConsentStatus(), c.final);
    EXPECT_EQ(ConsentInformation::CanRequestAds(), c.canRequestAds);
  }
}

TEST_F(ConsentTest, AnObtainedConsentIsThereAtTheNextLaunchBeforeAnyUpdate) {
  Script(R"({"region": "EEA", "answer": "accept"})");
  Outcome update, form;
  Gather(update, form);
  ASSERT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);

  // The status checked next can only come from the stored file, as no update has run since.
  ConsentLibrary::Reload();  // a new run
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(ConsentInformation::CanRequestAds());
  // Installed to catch a form shown by mistake; kinds has to stay empty.
  auto presenter = std::make_shared<ManualPresenter>();
  ConsentLibrary::SetPresenter(presenter);
  Outcome again, noForm;
  Gather(again, noForm);
  EXPECT_FALSE(again.error);
  EXPECT_FALSE(noForm.called);  // ads allowed: the gathering stops after the update
  EXPECT_TRUE(presenter->kinds.empty());
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, ARefusalIsNotStoredSoTheNextLaunchAsksAgain) {
  Script(R"({"region": "EEA", "answer": "refuse"})");
  Outcome update, form;
  Gather(update, form);
  // The script survives this, so the region is still EEA: the status is Unknown first, as the
  // refusal left nothing stored, and Required after the next update.
  ConsentLibrary::Reload();
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Unknown);
  auto presenter = std::make_shared<ManualPresenter>();
  ConsentLibrary::SetPresenter(presenter);
  Outcome update2, form2;
  ConsentInformation::Update({}, Into(update2));
  SdkThread::Pump();
  ConsentForm::LoadAndShowConsentFormIfRequired(Into(form2));
  SdkThread::Pump();
  ASSERT_EQ(presenter->kinds, std::vector<FormKind>{FormKind::Consent});
  EXPECT_FALSE(form2.called);  // the form stays up until answered
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Required);
  // The accept takes effect, and the refusal sent through the same kept callback must not undo it.
  presenter->Answer(FormAnswer::Accept);
  presenter->Answer(FormAnswer::Refuse);  // a second answer is ignored
  SdkThread::Pump();
  EXPECT_TRUE(form2.called);
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, TheScriptedAnswersServeTheRunsFirstFormsInOrderThenTheAnswer) {
  // Refuses at first, accepts when asked again in the same run; a new run starts the list again.
  Script(R"({"region": "EEA", "answers": ["refuse"], "answer": "accept"})");
  Outcome update, form;
  // The first form takes "refuse" from the list and the status stays Required.
  Gather(update, form);
  ASSERT_TRUE(form.called);
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Required);
  Outcome again, form2;
  // The list is used up, so this form falls back to "accept".
  Gather(again, form2);
  ASSERT_TRUE(form2.called);
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);

  // Without this the stored consent would allow ads at once and Gather would stop before the form.
  ConsentInformation::Reset();
  // The new run starts the list from its beginning, so the third form is refused like the first.
  ConsentLibrary::Reload();
  Outcome update3, form3;
  Gather(update3, form3);
  ASSERT_TRUE(form3.called);
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Required);
}

TEST_F(ConsentTest, ResetForgetsTheStoredConsent) {
  Script(R"({"region": "EEA"})");
  Outcome update, form;
  Gather(update, form);
  ASSERT_TRUE(ConsentInformation::CanRequestAds());
  ConsentInformation::Reset();
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
  EXPECT_EQ(ConsentInformation::PrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Unknown);
  // Reading from disk again shows that the stored copy was forgotten too, not just the status in
  // memory.
  ConsentLibrary::Reload();
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Unknown);
}

TEST_F(ConsentTest, DebugGeographyOverridesTheRegionAndParametersAreKept) {
  Script(R"({"region": "NotEEA"})");
  ConsentDebugSettings debug;
  // The script says NotEEA, which alone would end in NotRequired. The debug setting wins, so the
  // update gives Required.
  debug.SetDebugGeography(DebugGeography::EEA);
  debug.SetTestDeviceHashedIds({"ABC123"});
  ConsentRequestParameters parameters;
  parameters.SetTagForUnderAgeOfConsent(false);
  parameters.SetConsentDebugSettings(debug);
  Outcome update;
  ConsentInformation::Update(parameters, Into(update));
  SdkThread::Pump();
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Required);
  EXPECT_EQ(ConsentInformation::PrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
  const auto kept = ConsentInformation::LastRequestParameters();
  EXPECT_EQ(kept.ConsentDebugSettings().DebugGeography(), DebugGeography::EEA);
  EXPECT_EQ(kept.ConsentDebugSettings().TestDeviceHashedIds(), std::vector<std::string>{"ABC123"});
}

TEST_F(ConsentTest, PrivacyOptionsFormWhereRequiredCanWithdrawConsent) {
  auto presenter = std::make_shared<ManualPresenter>();
  Script(R"({"region": "NotEEA"})");
  Outcome update, notRequired;
  ConsentInformation::Update({}, Into(update));
  SdkThread::Pump();
  // Where no privacy options are required, the call reports an error through its callback.
  ConsentForm::ShowPrivacyOptionsForm(Into(notRequired));
  SdkThread::Pump();
  EXPECT_TRUE(notRequired.error.has_value());

  Script(R"({"region": "EEA"})");
  Outcome update2, form;
  Gather(update2, form);
  ASSERT_TRUE(ConsentInformation::CanRequestAds());
  // Installed only after Gather, so the script answers the consent form and the presenter sees
  // nothing but the privacy options form.
  ConsentLibrary::SetPresenter(presenter);
  Outcome privacy;
  ConsentForm::ShowPrivacyOptionsForm(Into(privacy));
  SdkThread::Pump();
  ASSERT_EQ(presenter->kinds, std::vector<FormKind>{FormKind::PrivacyOptions});
  presenter->Answer(FormAnswer::Refuse);
  SdkThread::Pump();
  EXPECT_TRUE(privacy.called);
  // Refusing is a valid outcome of the form, not an error; it shows in CanRequestAds, which turns
  // false again.
  EXPECT_FALSE(privacy.error);
  EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

TEST_F(ConsentTest, StatusIsReadableFromAnyThreadWhileCallbacksWriteIt) {
  Script(R"({"region": "EEA", "answer": "accept", "updateDelay": 0, "formDelay": 0})");
  std::atomic<bool> stop{false};
  // The values read here are ignored, since they change from moment to moment. The loop makes
  // reads overlap the writes done by the callbacks.
  std::thread reader([&] {
    while (!stop) {
      (void)ConsentInformation::ConsentStatus();
      (void)ConsentInformation::CanRequestAds();
    }
  });
  for (int i = 0; i < 20; ++i) {
    // Each round starts from Unknown, so the form is shown again. Otherwise rounds after the first
    // would stop at the update.
    ConsentInformation::Reset();
    Outcome update, form;
    Gather(update, form);
  }
  // The reader is stopped and joined before the last check. Nothing may return early above this
  // point, because destroying a joinable std::thread ends the process.
  stop = true;
  reader.join();
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, ADamagedStoredConsentIsSetAsideAndTheDefaultsServe) {
  struct Case {
    const char* name;
    std::string stored;
    const char* problem;  // part of the warning
  };
  // Several values would look valid if read carelessly: 3.9 cut to a whole number is 3, and
  // 4294967299 is 2^32 + 3, which is 3 in 32 bits. Status 3 means Obtained, so either slip would
  // allow ads without consent.
  std::vector<Case> cases = {
      {"not JSON", "{ not json", "not valid JSON"},
      {"not an object", "[3, 2]", "not an object"},
      {"status as text", R"({"status": "3"})", "status: must be a whole number, not a string"},
      {"status with a fraction", R"({"status": 3.9})", "status: must be a whole number, not 3.9"},
      {"status out of range", R"({"status": 4})", "status: must be from 0 to 3, not 4"},
      {"status far out of range", R"({"status": 4294967299})", "status: must be a whole number from"},
      {"status missing", R"({"privacyOptions": 1})", "status: is missing"},
      {"privacy options null", R"({"status": 3, "privacyOptions": null})",
       "privacyOptions: must be a whole number, not null"},
      {"privacy options negative", R"({"status": 3, "privacyOptions": -1})", "privacyOptions: must be from 0 to 2"},
  };
  for (const engine::jsontest::HostileJson& hostile : engine::jsontest::HostileJsonTexts())
    cases.push_back({hostile.name, hostile.text, hostile.problem});
  const std::filesystem::path file = folder_ / "consent.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also removes the damaged copy left by the previous case, so the one compared below belongs
    // to this case.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // The unnamed stream closes at the end of the statement, so the text is on disk before Reload
    // reads it. Binary mode keeps the bytes equal to c.stored.
    std::ofstream(file, std::ios::binary) << c.stored;
    engine::Log::ClearEntries();
    ConsentLibrary::Reload();
    // One bad field rejects the whole file: in the privacy options cases the status is a valid 3,
    // yet it isn't used.
    EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::PrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Unknown);
    EXPECT_TRUE(engine::Log::Contains(file.string() + " is damaged", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::Contains(c.problem, engine::LogLevel::Warning));
    // Kept as it was, beside the file, and not read again at the next launch.
    std::ifstream aside(folder_ / "consent.json.damaged", std::ios::binary);
    // Compares every byte, so a copy that was reformatted or cut short would fail.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.stored);
    // The file was moved, not copied.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  // A sound file after all that still reads.
  std::ofstream(file) << R"({"status": 3, "privacyOptions": 2})";
  // Here 3 reads as Obtained and 2 as Required, the top of the ranges 0 to 3 and 0 to 2 named in
  // the warnings above.
  ConsentLibrary::Reload();
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(ConsentInformation::PrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
}

TEST_F(ConsentTest, MalformedSectionIsNamed) {
  RegisterConsentSandbox();
  Sandbox::Reset();
  // Each text is paired with the path its error must contain. A bad list entry is named by its
  // index from zero, so "maybe" is answers[1]; a section of the wrong type is named as a whole.
  for (const auto& [json, named] : std::vector<std::pair<const char*, const char*>>{
           {R"({"consent": {"region": "Mars"}})", "consent.region"},
           {R"({"consent": {"answer": "yes"}})", "consent.answer"},
           {R"({"consent": {"answers": "refuse"}})", "consent.answers"},
           {R"({"consent": {"answers": ["refuse", "maybe"]}})", "consent.answers[1]"},
           {R"({"consent": {"formDelay": -1}})", "consent.formDelay"},
           {R"({"consent": "EEA"})", "consent"}}) {
    const SandboxResult r = Sandbox::LoadText(json);
    EXPECT_FALSE(r.ok) << json;
    EXPECT_NE(r.error.find(named), std::string::npos) << r.error;
  }
  // The fixture doesn't reset Sandbox, so the test does it itself.
  Sandbox::Reset();
}

}  // namespace
}  // namespace services::ump
