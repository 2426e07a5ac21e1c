// The device's unique identifier: 32 lower-case hexadecimal digits, made once and stored in the
// persistent data folder (engine::DataPath, "device_id"), so it is the same on every run. A damaged
// file is reported and replaced by a new id. When the file cannot be written (logged) the id lives
// for the process only. Any thread.
#pragma once

#include <string>

namespace services::platform {

class DeviceInfo {
 public:
  static constexpr const char* FileName = "device_id";

  static std::string DeviceUniqueIdentifier();
  // Uses `id` instead of the stored one (the sandbox's "platform.deviceId"); empty to undo.
  static void SetOverride(std::string id);
  // Forgets the id read into memory (tests; the file stays).
  static void Reset();
};

}  // namespace services::platform
