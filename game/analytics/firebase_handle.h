// The analytics start-up and the remote switches.
//
// _DoInit starts the analytics library's dependency check and waits a fixed 1.5 seconds of scaled
// time; it never waits for the check, the fetch or the activation. When the check reports the
// library available, the analytics event log is switched on, the current switches are registered
// as remote-config defaults, and a fetch (always asking the server) and an activation follow. The
// activated values overwrite the switch record whenever they arrive.
//
// The record belongs to the main thread: the fetch and activation end on the task thread, and the
// values they bring are written into the record by an action posted to the main-thread
// dispatcher, so a reader on the main thread sees the whole record before or after an update.
// A failed activation is logged and leaves the record as it was.
//
// One object, kept across scene loads, reached through Instance().
#pragma once

#include <atomic>

#include "engine/core/core.h"
#include "game/analytics/firebase_remote_data.h"
#include "game/foundation/singleton.h"
#include "services/analytics/firebase_app.h"
#include "services/tasks/task.h"

class FirebaseHandle : public PersistentSingleton<FirebaseHandle> {
 public:
  // `remoteData`: scene data, the switches used until remote values arrive (and registered as the
  // remote defaults).
  explicit FirebaseHandle(FirebaseRemoteData remoteData = {});

  // DEBUG: this handler's information lines and the event helpers' debug lines. Any thread.
  std::atomic<bool> logDebug{false};
  // False while a start-up is under way, true once remote values have been applied.
  bool firebaseRemoteLoaded = false;

  // The live switch record (not a copy). Main thread.
  FirebaseRemoteData& RemoteData() { return remoteData; }
  const FirebaseRemoteData& RemoteData() const { return remoteData; }

  // The analytics start-up routine; the start-up flow nests it.
  engine::Routine _DoInit();
  // Fetches the remote values (with a cache expiration of zero), then activates and applies them.
  void FetchFireBase();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnDependencyChecked(const services::Task<services::firebase::DependencyStatus>& check);
  void RegisterDefaults();
  // Task thread: the fetch's outcome, then the activation.
  static void OnFetchComplete(engine::Ref<FirebaseHandle> handle);
  static void OnActivated(engine::Ref<FirebaseHandle> handle, const services::Task<bool>& activation);
  // Main thread: the activated values into the record.
  void ApplyRemoteValues();

  FirebaseRemoteData remoteData;
};
