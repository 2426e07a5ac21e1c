// The "platform" section of the sandbox configuration:
//
//   "platform": {
//     "reachability": "ReachableViaLocalAreaNetwork", // or "NotReachable", "ReachableViaCarrierDataNetwork"
//     "openedFromNotification": false,   // send "AndroidBridge"."OnOpenAppByNotiFication" at start
//     "notificationMessage": "daily_reward",
//     "pushEventAtStart": true,          // then send "AndroidBridge"."PushEvent"
//     "deviceId": ""                     // a fixed device id instead of the stored one
//   }
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace services {
class SandboxIssues;
}

namespace services::platform {

void ValidatePlatformSection(const nlohmann::json& section, SandboxIssues& issues);
// Registers the validator with the sandbox loader (before the file is loaded).
void RegisterPlatformSandbox();
// Applies the loaded section (missing fields take their defaults).
void ApplyPlatformSection(const nlohmann::json& section);
void ApplyPlatformSandbox();

}  // namespace services::platform
