/*
 * Receives platform messages addressed to kObjectName and turns them into one analytics event
 * about how the app was opened. Awake lets a single live instance register the two handlers.
 * OnOpenAppByNotiFication only sets a flag, so it has to arrive before the PushEvent message that
 * reports it.
 */
#include "game/analytics/android_bridge.h"

#include "engine/storage/player_prefs.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/platform/messages.h"

using services::platform::PlatformMessages;

void AndroidBridge::Awake() {
  if (AndroidBridge* first = instance_.Get(); first != nullptr && !first->IsDestroyPending() &&
                                              !first->GetGameObject()->IsDestroyPending()) {
    engine::Destroy(GetGameObject());
    return;
  }
  instance_ = engine::Ref<AndroidBridge>(this);
  IsOpenAppByNoti = false;
  IsPushEvent = true;
  engine::DontDestroyOnLoad(GetGameObject());
  const engine::Ref<AndroidBridge> self(this);
  PlatformMessages::Register(kObjectName, "OnOpenAppByNotiFication", [self](const std::string& message) {
    if (AndroidBridge* bridge = self.Get()) bridge->OnOpenAppByNotiFication(message);
  });
  PlatformMessages::Register(kObjectName, "PushEvent", [self](const std::string&) {
    if (AndroidBridge* bridge = self.Get()) bridge->PushEvent();
  });
}

void AndroidBridge::OnDestroy() {
  // A duplicate destroyed in Awake must not unregister the handlers of the instance that stays.
  if (instance_.Get() == this) PlatformMessages::Unregister(kObjectName);
}

void AndroidBridge::OnOpenAppByNotiFication(const std::string&) { IsOpenAppByNoti = true; }

void AndroidBridge::PushEvent() {
  engine::PlayerPrefs& prefs = engine::PlayerPrefs::Instance();
  const int previous = prefs.GetInt(kOpenAppKey, 0);
  prefs.SetInt(kOpenAppKey, 1);
  // The stored value is 0 until the first PushEvent ever writes 1, so that message sends nothing
  // and leaves IsPushEvent true. The next one reads 1, sends the event and turns IsPushEvent off
  // until another Awake.
  if (IsPushEvent && previous != 0) {
    FirebaseLogHandle::PushEventOpenAppByNoti(IsOpenAppByNoti);
    IsPushEvent = false;
  }
}
