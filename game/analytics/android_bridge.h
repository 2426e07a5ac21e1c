// The receiver of the platform side's two messages about how the app was opened, addressed to the
// object name "AndroidBridge": "OnOpenAppByNotiFication" (opened from a notification; the text is
// not used) and "PushEvent" (report how the app was opened). The report is the analytics event
// "user_open_app", sent at most once per run and never on the installation's very first report
// (the preference "AndroidBridge_open_app" tells whether there was one).
//
// The first object created is the one; later ones destroy themselves. Kept across scene loads.
#pragma once

#include <string>

#include "engine/core/core.h"

class AndroidBridge : public engine::Component {
 public:
  // The object name the platform messages address.
  static constexpr const char* kObjectName = "AndroidBridge";

  // The first object created (nullptr before one, and once it has been freed).
  static AndroidBridge* Instance() { return instance_.Get(); }

  // The app was opened from a notification in this run.
  bool IsOpenAppByNoti = false;
  // The open event may still be sent in this run.
  bool IsPushEvent = true;

  void OnOpenAppByNotiFication(const std::string& message);
  void PushEvent();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static constexpr const char* kOpenAppKey = "AndroidBridge_open_app";
  inline static engine::Ref<AndroidBridge> instance_;
};
