// Consent gathering through the consent library.
//
// DOGatherConsent updates the consent information, lets the library show its form when one is
// required, waits frame by frame until the question is settled and then, when ads may be requested,
// runs the caller's follow-up routine as a nested routine. The update callback also hands the
// follow-up to the main-thread dispatcher when the update alone settles it; a routine runs once, so
// whichever runner gets to it first runs it and the other finds it finished. Only one gathering
// runs at a time; a second one started while the first is checking only writes an error line.
//
// The library calls back on its own thread. The callbacks write log lines, set the checking and
// error flags, start the form and post the follow-up; those flags are atomics on a state the
// callbacks share with the object, so a callback that arrives after the object has gone is safe.
//
// Lives and dies with its scene; reached through Instance().
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/controls.h"
#include "game/foundation/singleton.h"
#include "services/consent/consent.h"

class UMP : public Singleton<UMP> {
 public:
  // The gathering routine. `onCanRequestAd` may be empty (no follow-up). The first step raises
  // std::runtime_error("UMP AdmobConsentController NULL") when no UMP is registered.
  static engine::Routine DOGatherConsent(engine::Routine onCanRequestAd);
  // Whether the consent library allows ad requests now.
  static bool CanRequestAds();

  // Forgets the stored consent (the reset button's action).
  void ResetConsentInformation();
  // Shows the library's privacy options form. When it closes, on the main thread: an error line and
  // onComplete(message); or, on success, `privacyButton` (when set) interactable exactly when the
  // library requires privacy options, a success line and onComplete(nullopt).
  void ShowPrivacyOptionsForm(engine::Button* privacyButton,
                              std::function<void(std::optional<std::string>)> onComplete);

  // Set when an update or the form reported an error; nothing reads it. Any thread.
  bool HasUnknownError() const { return state_->hasUnknownError.load(); }
  // A gathering is in progress (until the library has settled it, even when its routine was
  // stopped). Any thread.
  bool isChecking() const { return state_->isChecking.load(); }

  // Scene data (what the editor would set): a test geography with the hashed ids of test devices,
  // and an optional button that resets the stored consent (bound when the object is created).
  void Setup(services::ump::DebugGeography geography, std::vector<std::string> testDeviceIds,
             engine::Button* buttonReset = nullptr);

 protected:
  void Awake() override;

  const std::string logPrefix = "UMP ";

 private:
  // What the library's callbacks reach from their thread; it outlives the object while they hold it.
  struct Gathering {
    std::string logPrefix;
    std::atomic<bool> hasUnknownError{false};
    std::atomic<bool> isChecking{false};
    std::mutex mutex;
    engine::Routine onCanRequestAd;  // the follow-up of the current gathering
  };

  static void OnUpdated(const std::shared_ptr<Gathering>& state, engine::Routine followUp,
                        const std::optional<services::ump::FormError>& error);
  static void OnFormClosed(const std::shared_ptr<Gathering>& state, const std::optional<services::ump::FormError>& error);
  // The current status as the log lines write it: "UNKNOWN", "NOTREQUIRED", "REQUIRED", "OBTAINED".
  static std::string Status();
  services::ump::ConsentRequestParameters RequestParameters() const;

  services::ump::DebugGeography debugGeography = services::ump::DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
  engine::Ref<engine::Button> buttonReset;
  std::shared_ptr<Gathering> state_ = std::make_shared<Gathering>();
};
