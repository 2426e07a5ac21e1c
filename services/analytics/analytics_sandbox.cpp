/*
 * Turns the "analytics" section of the sandbox JSON into settings on FirebaseApp and
 * FirebaseAnalytics. One field table drives both the check, which reports issues, and the read,
 * which fills a script struct whose values then go out through static setters. The check is
 * registered under the same section name that the apply step later asks for.
 */
#include "services/analytics/analytics_sandbox.h"

#include <nlohmann/json.hpp>

#include "services/analytics/firebase_analytics.h"
#include "services/analytics/firebase_app.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sandbox_fields.h"

namespace services::firebase {

namespace {

namespace fields = sandbox_fields;

// What the section sets, with the values that apply when a field is missing.
struct AnalyticsScript {
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  double dependencyCheckDelay = 0.0;
  bool throwOnLogEvent = false;
};

const fields::Fields<AnalyticsScript> kSectionFields = {
    fields::OneOf<AnalyticsScript>(
        "dependencyStatus",
        {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavilableMissing", "UnavailablePermission",
         "UnavailableUpdaterequired", "UnavailableUpdating", "UnavailableOther"},
        [](const std::string& name, AnalyticsScript& script) {
          // The names listed above are the ones ParseDependencyStatus knows, so the fallback is
          // only for a name outside the list; change both tables together.
          script.dependencyStatus = ParseDependencyStatus(name).value_or(DependencyStatus::Available);
        }),
    fields::Number("dependencyCheckDelay", &AnalyticsScript::dependencyCheckDelay, 0, 3600),
    fields::Bool("throwOnLogEvent", &AnalyticsScript::throwOnLogEvent),
};

}  // namespace

void ValidateAnalyticsSection(const nlohmann::json& section, SandboxIssues& issues) {
  fields::Check(kSectionFields, section, "", issues);
}

void RegisterAnalyticsSandbox() { Sandbox::RegisterSection("analytics", ValidateAnalyticsSection); }

void ApplyAnalyticsSection(const nlohmann::json& section) {
  // Starts from the defaults, so a field left out resets its setting instead of keeping the value
  // of an earlier apply.
  AnalyticsScript script;
  fields::Read(kSectionFields, section, script);
  FirebaseApp::SetScriptedStatus(script.dependencyStatus);
  FirebaseApp::SetCheckDelay(script.dependencyCheckDelay);
  FirebaseAnalytics::SetThrowOnLogEvent(script.throwOnLogEvent);
}

void ApplyAnalyticsSandbox() { ApplyAnalyticsSection(Sandbox::Section("analytics")); }

}  // namespace services::firebase
