// Consent gathering driven through the consent stand-in (its headless form answers by itself).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics_fixture.h"
#include "engine/base/main_thread.h"
#include "engine/ui/ui.h"
#include "game/analytics/ump.h"
#include "game/foundation/helpers.h"

namespace analytics_test {
namespace {

using services::ump::ConsentInformation;
using services::ump::ConsentStatus;
using services::ump::DebugGeography;


// Tests start a gathering routine on `owner_` and drive it with two separate steps: PumpAll
// delivers the consent library's callbacks, and Step runs a frame. Leaving one out holds the
// routine at a chosen point, which several tests use. `ump_` is the registered object the static
// UMP functions work through; without it the routine raises.
class UmpTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    owner_ = engine::GameObject::Create("flow")->AddComponent<Owner>();
    ump_ = engine::GameObject::Create("UMP")->AddComponent<UMP>();
  }

  static void Consent(const char* json) { services::ump::ApplyConsentSection(nlohmann::json::parse(json)); }
  // An earlier launch whose consent was obtained (or that needed none).
  void StoredConsent(ConsentStatus status) {
    // The file has to be written before Reload, which makes the library read it as a new launch
    // would. The status is stored as its integer value.
    WriteFile(engine::DataPath::Persistent() / "consent.json",
              nlohmann::json{{"status", static_cast<int>(status)}, {"privacyOptions", 2}}.dump());
    services::ump::ConsentLibrary::Reload();
  }
  // A follow-up that counts its runs.
  engine::Routine FollowUp() {
    // The routine captures the fixture, so it must not run after the test has ended.
    return Helpers::ActionWrapper([this] { ++followUps_; });
  }

  // Starts the routine and runs frames, letting the library's callbacks arrive, until it ends.
  void Gather(engine::Routine routine) {
    owner_->StartCoroutine(routine);
    // The limit of 100 frames turns a routine that never ends into a failed check instead of a
    // hang. Callbacks are pumped before the frame, so a routine waiting for one can go on in that
    // same frame.
    for (int i = 0; i < 100 && !routine.Done(); ++i) {
      services::PumpAll();
      Step();
    }
    ASSERT_TRUE(routine.Done());
    // A finished routine can still have a callback on its way, as the returning user's update
    // shows, so the library is pumped once more and two further frames run before the test looks
    // at the results.
    services::PumpAll();
    Step(2);
  }

  static std::vector<std::string> UmpLines() { return Lines("UMP "); }

  Owner* owner_ = nullptr;
  UMP* ump_ = nullptr;
  int followUps_ = 0;
};

// Starting a coroutine runs it up to its first wait. With stored consent there is none, so the
// routine is done with no frame run and no callback pumped.
TEST_F(UmpTest, AReturningUserWithConsentEndsInTheFirstStep) {
  StoredConsent(ConsentStatus::Obtained);
  engine::Routine gathering = UMP::DOGatherConsent({});
  owner_->StartCoroutine(gathering);
  EXPECT_TRUE(gathering.Done());
  EXPECT_EQ(UmpLines(), (std::vector<std::string>{"UMP OBTAINED --> UPDATE", "UMP OBTAINED --> WAIT!", "UMP OBTAINED"}));

  // The update request was sent all the same. Its answer arrives only now and adds one more line,
  // after the gathering has already ended.
  services::PumpAll();
  EXPECT_EQ(UmpLines().back(), "UMP Update OBTAINED -- Consent has already been gathered or not required");
  EXPECT_TRUE(UMP::CanRequestAds());
  EXPECT_FALSE(ump_->HasUnknownError());
}

TEST_F(UmpTest, AFirstLaunchWhereConsentIsRequiredShowsTheFormAndWaitsForIt) {
  Gather(UMP::DOGatherConsent({}));
  // The status at the front of each line traces the path: UNKNOWN until the update answers,
  // REQUIRED while the form is loaded and shown, OBTAINED once it is accepted. The list must match
  // exactly, so an extra or repeated line fails.
  EXPECT_EQ(UmpLines(), (std::vector<std::string>{"UMP UNKNOWN --> UPDATE", "UMP UNKNOWN --> WAIT!",
                                                  "UMP REQUIRED --> LOAD AND SHOW ConsentForm If Required",
                                                  "UMP OBTAINED --> LOAD AND SHOW SUCCESS", "UMP OBTAINED"}));
  EXPECT_TRUE(UMP::CanRequestAds());
}

TEST_F(UmpTest, ASecondGatheringWhileTheFirstChecksOnlyWritesAnErrorLine) {
  engine::Routine first = UMP::DOGatherConsent({});
  // Nothing is pumped after this, so the first gathering is still waiting for its update when the
  // second starts. The second then ends at once, and its follow-up is dropped rather than queued.
  owner_->StartCoroutine(first);
  engine::Routine second = UMP::DOGatherConsent(FollowUp());
  owner_->StartCoroutine(second);
  EXPECT_TRUE(second.Done());
  EXPECT_TRUE(HasLine("UMP UNKNOWN CHECKING", engine::LogLevel::Error));
  EXPECT_FALSE(first.Done());

  Gather(first);
  EXPECT_EQ(followUps_, 0) << "the first gathering keeps its own (empty) follow-up";
  EXPECT_EQ(UmpLines().back(), "UMP OBTAINED");
}

// Passing a follow-up changes the gathering: stored consent is reset first, and the follow-up runs
// only if ads may be requested at the end. A refusal still shows the form, but leaves
// CanRequestAds false and the follow-up unrun.
TEST_F(UmpTest, AFollowUpResetsTheStoredConsentAndRunsOnceWhenAdsMayBeRequested) {
  const struct Case {
    const char* what;
    const char* region;
    const char* answer;
    bool asked;
    int followUps;
  } cases[] = {
      {"consent required, accepted", "EEA", "accept", true, 1},
      {"consent required, refused", "EEA", "refuse", true, 0},
      {"consent not required", "NotEEA", "accept", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Obtained is stored on purpose: without the reset the first line would read OBTAINED rather
    // than UNKNOWN.
    StoredConsent(ConsentStatus::Obtained);
    // Splices the row into JSON such as {"region": "EEA", "answer": "refuse"}. The temporary
    // string lives until the end of the full expression, so the pointer is valid throughout the
    // call.
    Consent((std::string(R"({"region": ")") + c.region + R"(", "answer": ")" + c.answer + "\"}").c_str());
    followUps_ = 0;
    engine::Log::ClearEntries();

    Gather(UMP::DOGatherConsent(FollowUp()));

    EXPECT_EQ(UmpLines().front(), "UMP UNKNOWN --> UPDATE") << "the stored consent was forgotten first";
    EXPECT_EQ(HasLine("UMP REQUIRED --> LOAD AND SHOW ConsentForm If Required"), c.asked);
    EXPECT_EQ(followUps_, c.followUps);
    EXPECT_EQ(UMP::CanRequestAds(), c.followUps == 1);
    EXPECT_FALSE(engine::Log::Contains("started again")) << "the dispatcher and the nested run share one routine";
  }
}

// The status in each error line shows how far the gathering came: an update error leaves it
// UNKNOWN, a form error comes after the update has answered REQUIRED. The second script has no
// updateError, and its update succeeds, so the first row's error does not carry over.
TEST_F(UmpTest, ErrorsOfTheUpdateAndTheFormEndTheGatheringWithTheirMessage) {
  const struct Case {
    const char* what;
    const char* script;
    const char* errorLine;
  } cases[] = {
      {"update", R"({"updateError": "no network"})", "UMP UNKNOWN --> no network"},
      {"form", R"({"formError": "form unavailable"})", "UMP REQUIRED --> form unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Consent(c.script);
    followUps_ = 0;
    engine::Log::ClearEntries();

    Gather(UMP::DOGatherConsent(FollowUp()));

    EXPECT_TRUE(HasLine(c.errorLine, engine::LogLevel::Error));
    EXPECT_TRUE(ump_->HasUnknownError());
    EXPECT_FALSE(UMP::CanRequestAds());
    EXPECT_EQ(followUps_, 0);
  }
}

// The exception does not leave StartCoroutine: it ends the routine and is written to the log at
// the Exception level.
TEST_F(UmpTest, WithoutARegisteredObjectTheRoutineRaises) {
  engine::Destroy(ump_->GetGameObject());
  Step();
  engine::Routine gathering = UMP::DOGatherConsent({});
  owner_->StartCoroutine(gathering);
  EXPECT_TRUE(gathering.Done());
  EXPECT_TRUE(engine::Log::Contains("UMP AdmobConsentController NULL", engine::LogLevel::Exception));
}

TEST_F(UmpTest, ADebugGeographyAndTestDevicesGoIntoTheRequest) {
  Gather(UMP::DOGatherConsent({}));
  EXPECT_EQ(ConsentInformation::LastRequestParameters().ConsentDebugSettings().DebugGeography(), DebugGeography::Disabled);

  ump_->Setup(DebugGeography::NotEEA, {"hashed-test-device"});
  // The settings travel with a request, so a second gathering is needed before the new geography
  // and device can be seen. No region is scripted here, so the NotRequired below follows from the
  // debug geography.
  Gather(UMP::DOGatherConsent({}));
  const auto parameters = ConsentInformation::LastRequestParameters();
  EXPECT_FALSE(parameters.TagForUnderAgeOfConsent());
  EXPECT_EQ(parameters.ConsentDebugSettings().DebugGeography(), DebugGeography::NotEEA);
  EXPECT_EQ(parameters.ConsentDebugSettings().TestDeviceHashedIds(), std::vector<std::string>{"hashed-test-device"});
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::NotRequired);
}

TEST_F(UmpTest, TheResetButtonForgetsTheStoredConsent) {
  // The fixture's object woke without a button, so it is removed and a new one is built with the
  // button set before it wakes.
  engine::Destroy(ump_->GetGameObject());
  Step();
  StoredConsent(ConsentStatus::Obtained);
  engine::Button* button = engine::GameObject::Create<engine::RectTransform>("reset")->AddComponent<engine::Button>();
  {
    engine::Engine::DeferActivation defer;  // as a scene builder sets its objects up before they wake
    ump_ = engine::GameObject::Create("UMP")->AddComponent<UMP>();
    ump_->Setup(DebugGeography::Disabled, {}, button);
  }
  // Makes sure that waking the object did not itself reset the consent; the change below is then
  // due to the button press.
  ASSERT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Obtained);
  button->Press();
  EXPECT_EQ(ConsentInformation::ConsentStatus(), ConsentStatus::Unknown);
}

TEST_F(UmpTest, ThePrivacyOptionsFormReportsOnTheMainThread) {
  Gather(UMP::DOGatherConsent({}));  // in the region that asks, so privacy options are required
  engine::Button* button = engine::GameObject::Create<engine::RectTransform>("privacy")->AddComponent<engine::Button>();
  // Switched off beforehand, so finding it on after the pump shows that closing the form enables
  // it again.
  button->SetInteractable(false);
  std::vector<std::optional<std::string>> results;
  ump_->ShowPrivacyOptionsForm(button, [&](std::optional<std::string> message) {
    EXPECT_TRUE(engine::IsMainThread());
    results.push_back(message);
  });
  services::PumpAll();
  EXPECT_TRUE(button->Interactable());
  // Exactly one report, and an empty optional means success; a failure carries its message
  // instead.
  EXPECT_EQ(results, std::vector<std::optional<std::string>>{std::nullopt});
  EXPECT_TRUE(HasLine("UMP Showing privacy options form - SUCCESS"));

  Consent(R"({"formError": "form unavailable"})");
  // The button is optional: with a null one the form still reports through the callback. `results`
  // is captured by reference and must outlive the pump below.
  ump_->ShowPrivacyOptionsForm(nullptr, [&](std::optional<std::string> message) { results.push_back(message); });
  services::PumpAll();
  EXPECT_EQ(results.back(), std::optional<std::string>("form unavailable"));
  EXPECT_TRUE(HasLine("UMP Showing privacy options form - ERROR form unavailable", engine::LogLevel::Error));
}

}  // namespace
}  // namespace analytics_test
