#include "services/analytics/analytics_sandbox.h"

#include <nlohmann/json.hpp>

#include "services/analytics/firebase_analytics.h"
#include "services/analytics/firebase_app.h"
#include "services/sandbox/sandbox.h"

namespace services::firebase {

void ValidateAnalyticsSection(const nlohmann::json& section, SandboxIssues& issues) {
  namespace check = sandbox_check;
  if (!check::Object(section, "", {"dependencyStatus", "dependencyCheckDelay", "throwOnLogEvent"}, issues)) return;
  check::OneOf(section, "", "dependencyStatus",
               {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavilableMissing", "UnavailablePermission",
                "UnavailableUpdaterequired", "UnavailableUpdating", "UnavailableOther"},
               issues);
  check::Number(section, "", "dependencyCheckDelay", 0, 3600, issues);
  check::Bool(section, "", "throwOnLogEvent", issues);
}

void RegisterAnalyticsSandbox() { Sandbox::RegisterSection("analytics", ValidateAnalyticsSection); }

void ApplyAnalyticsSection(const nlohmann::json& section) {
  const nlohmann::json empty = nlohmann::json::object();
  const nlohmann::json& s = section.is_object() ? section : empty;
  FirebaseApp::SetScriptedStatus(
      ParseDependencyStatus(s.value("dependencyStatus", std::string("Available"))).value_or(DependencyStatus::Available));
  FirebaseApp::SetCheckDelay(s.value("dependencyCheckDelay", 0.0));
  FirebaseAnalytics::SetThrowOnLogEvent(s.value("throwOnLogEvent", false));
}

void ApplyAnalyticsSandbox() { ApplyAnalyticsSection(Sandbox::Section("analytics")); }

}  // namespace services::firebase
