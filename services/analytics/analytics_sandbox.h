// The "analytics" section of the sandbox configuration:
//
//   "analytics": {
//     "dependencyStatus": "Available",   // or any other DependencyStatus name
//     "dependencyCheckDelay": 0.2,       // seconds the check takes
//     "throwOnLogEvent": false           // make LogEvent throw (to test callers' guards)
//   }
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace services::firebase {

// Problems of a section, each naming "analytics.<field>"; empty when it is sound.
std::vector<std::string> ValidateAnalyticsSection(const nlohmann::json& section);
// Applies a sound section (call ValidateAnalyticsSection first); missing fields take defaults.
void ApplyAnalyticsSection(const nlohmann::json& section);

}  // namespace services::firebase
