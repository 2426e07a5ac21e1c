/*
 * Gathers consent as a coroutine that waits for callbacks from the consent library.
 * DOGatherConsent starts an update and then polls frame by frame; OnUpdated, and OnFormClosed when
 * the form step is reached, end the wait by clearing isChecking. What they share sits in a
 * Gathering that their lambdas hold, so neither the callbacks nor the suspended routine goes back
 * to the UMP object. Work that belongs to the main thread is posted to the dispatcher.
 */
#include "game/analytics/ump.h"

#include <stdexcept>
#include <utility>

#include "engine/base/log.h"

using services::ump::ConsentForm;
using services::ump::ConsentInformation;
using services::ump::ConsentStatus;
using services::ump::DebugGeography;
using services::ump::FormError;

// The geography and ids are read when a gathering builds its request, so a change counts from the
// next gathering. The button is bound once, in Awake, so it has to be given before that.
void UMP::Setup(DebugGeography geography, std::vector<std::string> ids, engine::Button* reset) {
  debugGeography = geography;
  testDeviceIds = std::move(ids);
  buttonReset = reset;
}

void UMP::Awake() {
  Singleton<UMP>::Awake();
  // The callbacks log through the shared state, so the state needs its own copy of the prefix.
  state_->logPrefix = logPrefix;
  if (engine::Button* button = buttonReset.Get()) button->OnClick().AddListener(this, &UMP::ResetConsentInformation);
}

bool UMP::CanRequestAds() { return ConsentInformation::CanRequestAds(); }

void UMP::ResetConsentInformation() { ConsentInformation::Reset(); }

std::string UMP::Status() {
  switch (ConsentInformation::ConsentStatus()) {
    case ConsentStatus::Unknown: return "UNKNOWN";
    case ConsentStatus::NotRequired: return "NOTREQUIRED";
    case ConsentStatus::Required: return "REQUIRED";
    case ConsentStatus::Obtained: return "OBTAINED";
  }
  // Reached only by a value outside the four enumerators; the log lines still get a text.
  return "UNKNOWN";
}

services::ump::ConsentRequestParameters UMP::RequestParameters() const {
  services::ump::ConsentRequestParameters parameters;
  // The test device ids count only together with a test geography: with Disabled, the library gets
  // default parameters and the ids are left out.
  if (debugGeography != DebugGeography::Disabled) {
    services::ump::ConsentDebugSettings debug;
    debug.SetDebugGeography(debugGeography);
    debug.SetTestDeviceHashedIds(testDeviceIds);
    parameters.SetTagForUnderAgeOfConsent(false);
    parameters.SetConsentDebugSettings(std::move(debug));
  }
  return parameters;
}

engine::Routine UMP::DOGatherConsent(engine::Routine onCanRequestAd) {
  UMP* registered = Instance();
  if (registered == nullptr) throw std::runtime_error("UMP AdmobConsentController NULL");
  const std::shared_ptr<Gathering> state = registered->state_;
  const std::string prefix = state->logPrefix;
  // Checked before the follow-up is stored, so a refused second call cannot replace the follow-up
  // of the gathering that is running.
  if (state->isChecking) {
    engine::Log::Error(prefix + Status() + " CHECKING");
    co_return;
  }
  {
    std::lock_guard lock(state->mutex);
    state->onCanRequestAd = onCanRequestAd;
  }
  state->isChecking = true;
  // A follow-up means the question is asked afresh.
  if (onCanRequestAd.Valid()) ConsentInformation::Reset();
  // Last use of the raw pointer. It comes before the first suspension, after which the object may
  // be gone; from here on the routine uses locals, the shared state and static calls.
  const services::ump::ConsentRequestParameters parameters = registered->RequestParameters();

  engine::Log::Info(prefix + Status() + " --> UPDATE");
  ConsentInformation::Update(parameters, [state, onCanRequestAd](std::optional<FormError> error) {
    OnUpdated(state, onCanRequestAd, error);
  });
  engine::Log::Info(prefix + Status() + " --> WAIT!");

  // The wait needs both conditions. After a failed update the status can still be Unknown, and the
  // cleared isChecking ends the loop; once the status turns to Obtained or NotRequired, the loop
  // ends even if isChecking is still set.
  const auto unsettled = [] {
    const ConsentStatus status = ConsentInformation::ConsentStatus();
    return status == ConsentStatus::Required || status == ConsentStatus::Unknown;
  };
  while (state->isChecking && unsettled()) co_await engine::NextFrame{};

  engine::Log::Info(prefix + Status());
  engine::Routine followUp;
  {
    // The lock covers just the copy, so the mutex is not held while the follow-up is awaited
    // below.
    std::lock_guard lock(state->mutex);
    followUp = state->onCanRequestAd;
  }
  // Being settled does not mean being allowed: the loop also ends after an error, so the
  // permission is asked for here.
  if (CanRequestAds() && followUp.Valid()) co_await followUp;
}

void UMP::OnUpdated(const std::shared_ptr<Gathering>& state, engine::Routine followUp,
                    const std::optional<FormError>& error) {
  const std::string& prefix = state->logPrefix;
  if (error) {
    engine::Log::Error(prefix + Status() + " --> " + error->Message());
    state->isChecking = false;
    state->hasUnknownError = true;
    return;
  }
  if (CanRequestAds()) {
    engine::Log::Info(prefix + "Update " + Status() + " -- Consent has already been gathered or not required");
    state->isChecking = false;
    if (followUp.Valid()) {
      // Started here unless the gathering routine has already nested it.
      engine::MainThreadDispatcher::Instance().Enqueue([followUp] {
        // Tested when the posted job runs, not when it is queued, because the gathering routine
        // may have started the follow-up in between.
        if (!followUp.Started()) engine::MainThreadDispatcher::Instance().Runner().Start(followUp);
      });
    }
    return;
  }
  engine::Log::Info(prefix + Status() + " --> LOAD AND SHOW ConsentForm If Required");
  ConsentForm::LoadAndShowConsentFormIfRequired(
      [state](std::optional<FormError> formError) { OnFormClosed(state, formError); });
}

void UMP::OnFormClosed(const std::shared_ptr<Gathering>& state, const std::optional<FormError>& error) {
  if (error) {
    engine::Log::Error(state->logPrefix + Status() + " --> " + error->Message());
    state->hasUnknownError = true;
  } else {
    engine::Log::Info(state->logPrefix + Status() + " --> LOAD AND SHOW SUCCESS");
  }
  // Cleared on both outcomes; otherwise the gathering routine could wait on and later gatherings
  // would be refused.
  state->isChecking = false;
}

void UMP::ShowPrivacyOptionsForm(engine::Button* privacyButton,
                                 std::function<void(std::optional<std::string>)> onComplete) {
  const std::string prefix = logPrefix;
  engine::Log::Info(prefix + "Showing privacy options form...");
  // A weak handle, since the button may be destroyed while the form is open; Get() is then tested
  // before use. The prefix is copied for the same reason: the lambdas do not capture this object.
  const engine::Ref<engine::Button> button(privacyButton);
  ConsentForm::ShowPrivacyOptionsForm([prefix, button, onComplete](std::optional<FormError> error) {
    // The button and the caller's continuation belong to the main thread.
    engine::MainThreadDispatcher::Instance().Enqueue([prefix, button, onComplete, error] {
      if (error) {
        engine::Log::Error(prefix + "Showing privacy options form - ERROR " + error->Message());
        if (onComplete) onComplete(error->Message());
        return;
      }
      if (engine::Button* b = button.Get()) {
        b->SetInteractable(ConsentInformation::PrivacyOptionsRequirementStatus() ==
                           services::ump::PrivacyOptionsRequirementStatus::Required);
      }
      engine::Log::Info(prefix + "Showing privacy options form - SUCCESS");
      if (onComplete) onComplete(std::nullopt);
    });
  });
}
