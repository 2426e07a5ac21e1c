// The "analytics" section of the sandbox configuration:
//
//   "analytics": {
//     "dependencyStatus": "Available",   // or any other DependencyStatus name
//     "dependencyCheckDelay": 0.2,       // seconds the check takes
//     "throwOnLogEvent": false           // make LogEvent throw (to test callers' guards)
//   }
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace services {
class SandboxIssues;
}

namespace services::firebase {

void ValidateAnalyticsSection(const nlohmann::json& section, SandboxIssues& issues);
// Registers the validator with the sandbox loader (before the file is loaded).
void RegisterAnalyticsSandbox();
// Applies a section (missing fields take defaults); ApplyAnalyticsSandbox() applies the loaded one.
void ApplyAnalyticsSection(const nlohmann::json& section);
void ApplyAnalyticsSandbox();

}  // namespace services::firebase
