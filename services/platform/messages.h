// Messages the platform side sends to the game by object name and method name.
//
// A receiving component registers each method it accepts under its object's name; Send() may be
// called from any thread and the message is delivered, in sending order, on the main thread
// through engine::MainThreadDispatcher. A message whose object or method is not registered at delivery time is
// logged and dropped. A handler that throws is logged; the next messages are still delivered.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace services::platform {

class PlatformMessages {
 public:
  using Handler = std::function<void(const std::string& message)>;

  // Registers (or replaces) one method of an object. Main thread.
  static void Register(std::string objectName, std::string methodName, Handler handler);
  // Forgets every method of the object / one method. Main thread.
  static void Unregister(std::string_view objectName);
  static void Unregister(std::string_view objectName, std::string_view methodName);
  static bool IsRegistered(std::string_view objectName, std::string_view methodName);

  // From any thread.
  static void Send(std::string objectName, std::string methodName, std::string message = {});

  // Sends what the platform side sends at start (the "platform" sandbox section, or the
  // command-line override): "AndroidBridge"."OnOpenAppByNotiFication" when the app was opened
  // from a notification, then "AndroidBridge"."PushEvent". The receivers must be registered by
  // the time the main-thread queue is next drained.
  static void SendStartupMessages();
  // Command-line override of the sandbox's "openedFromNotification".
  static void SetOpenedFromNotification(bool opened, std::string message = "notification");

  static void Reset();
};

}  // namespace services::platform
