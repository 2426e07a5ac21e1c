#include "services/analytics/analytics_sandbox.h"

#include <nlohmann/json.hpp>

#include "services/analytics/firebase_analytics.h"
#include "services/analytics/firebase_app.h"

namespace services::firebase {

std::vector<std::string> ValidateAnalyticsSection(const nlohmann::json& section) {
  std::vector<std::string> problems;
  if (section.is_null()) return problems;
  if (!section.is_object()) return {"analytics: must be an object"};
  for (const auto& [key, value] : section.items()) {
    if (key == "dependencyStatus") {
      if (!value.is_string() || !ParseDependencyStatus(value.get<std::string>()))
        problems.push_back("analytics.dependencyStatus: must be Available or one of the Unavailable... names");
    } else if (key == "dependencyCheckDelay") {
      if (!value.is_number() || value.get<double>() < 0)
        problems.push_back("analytics.dependencyCheckDelay: must be a number of seconds, 0 or more");
    } else if (key == "throwOnLogEvent") {
      if (!value.is_boolean()) problems.push_back("analytics.throwOnLogEvent: must be true or false");
    } else {
      problems.push_back("analytics." + key + ": unknown field");
    }
  }
  return problems;
}

void ApplyAnalyticsSection(const nlohmann::json& section) {
  const nlohmann::json empty = nlohmann::json::object();
  const nlohmann::json& s = section.is_object() ? section : empty;
  FirebaseApp::SetScriptedStatus(
      ParseDependencyStatus(s.value("dependencyStatus", std::string("Available"))).value_or(DependencyStatus::Available));
  FirebaseApp::SetCheckDelay(s.value("dependencyCheckDelay", 0.0));
  FirebaseAnalytics::SetThrowOnLogEvent(s.value("throwOnLogEvent", false));
}

}  // namespace services::firebase
