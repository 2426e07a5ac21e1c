/*
 * Finds the user's tier and publishes it in the current AnalyticsRun. GetCountry tries the stored
 * number first; failing that, it runs a chain of request, ReadCountryCode, LoadGeoConfig and
 * ParseUserTrackingTier, in which each step must succeed before the next. The tier is set, stored
 * and reported only at the end of that chain, so a lookup that breaks off leaves the run's tier
 * and the preference untouched.
 */
#include "game/analytics/user_tracking_helper.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "engine/base/log.h"
#include "engine/io/json_reader.h"
#include "engine/net/web_request.h"
#include "engine/resources/resources.h"
#include "engine/storage/player_prefs.h"
#include "game/analytics/analytics_run.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/platform/network.h"

namespace {

constexpr const char* kOriginVariable = "SQUISH_GEO_SERVICE";
constexpr const char* kConfigResource = "GEOConfig";
constexpr size_t kShownCharacters = 80;

// GetCountry appends "/json/", so "host//" must become "host" to give a single slash. A text of
// slashes alone becomes empty, which counts as not set.
std::string WithoutTrailingSlashes(std::string origin) {
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

// The reply's country code; nothing, with a line that says what was wrong, when it has none.
std::optional<std::string> ReadCountryCode(const std::string& reply) {
  // The size is checked before parsing; a reply of exactly kMaxReplyBytes still passes.
  if (reply.size() > UserTrackingHelper::kMaxReplyBytes) {
    engine::Log::Warning("UserTrackingHelper: the geolocation reply is too large (" + std::to_string(reply.size()) +
                         " bytes); nothing is stored");
    return std::nullopt;
  }
  engine::ReadResult<GeoData> data = engine::JsonReader::Read<GeoData>(reply);
  if (!data) {
    std::string excerpt = reply.substr(0, kShownCharacters);
    // Control characters such as line breaks become spaces, which keeps the excerpt on one log
    // line. The cast matters where char is signed: bytes from 0x80 up would be negative there and
    // would be blanked too.
    for (char& c : excerpt)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    engine::Log::Warning("UserTrackingHelper: the geolocation reply is not a JSON object with a text country_code (" +
                         data.Error() + "): \"" + excerpt + "\"; nothing is stored");
    return std::nullopt;
  }
  // A missing country_code does not fail the read: the type is read with defaults, so the field
  // arrives here as an empty text.
  if (data.Value().country_code.empty()) {
    engine::Log::Warning("UserTrackingHelper: the geolocation reply has no country_code; nothing is stored");
    return std::nullopt;
  }
  return data.Value().country_code;
}

}  // namespace

UserTrackingTier UserTrackingHelper::userTrackingTier() { return AnalyticsRun::Current()->userTrackingTier.load(); }

void UserTrackingHelper::SetUserTrackingTier(UserTrackingTier tier) { AnalyticsRun::Current()->userTrackingTier.store(tier); }

std::string UserTrackingHelper::GeoServiceOrigin() {
  std::string origin = AnalyticsRun::Current()->GeoServiceOrigin();
  if (!origin.empty()) return origin;
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  const char* env = std::getenv(kOriginVariable);
  return env != nullptr ? WithoutTrailingSlashes(env) : std::string();
}

void UserTrackingHelper::SetGeoServiceOrigin(std::string origin) {
  // Trimmed before it is stored, so "/" has the same effect as an empty origin and the environment
  // counts again.
  AnalyticsRun::Current()->SetGeoServiceOrigin(WithoutTrailingSlashes(std::move(origin)));
}

engine::Routine UserTrackingHelper::GetCountry() {
  // -1 stands for "nothing stored", so no tier may have that number. Another number that is no
  // tier gets a warning and falls through to the lookup, which can overwrite it.
  const int stored = engine::PlayerPrefs::Instance().GetInt(USER_TRACKING_TIER, -1);
  if (stored != -1) {
    if (const std::optional<UserTrackingTier> tier = UserTrackingTierFromInt(stored)) {
      SetUserTrackingTier(*tier);
      engine::Log::Info("UserTrackingHelper UserTrackingTier: " + std::string(ToString(*tier)));
      co_return;
    }
    engine::Log::Warning("UserTrackingHelper: the stored tier " + std::to_string(stored) +
                         " is not a tier; it is looked up again");
  }
  if (services::platform::Network::InternetReachability() == services::platform::NetworkReachability::NotReachable) {
    engine::Log::Info("No internet connection");
    co_await engine::NextFrame{};
    co_return;
  }

  engine::Log::Info("UserTrackingHelper GetCountry");
  const std::string origin = GeoServiceOrigin();
  if (origin.empty()) {
    engine::Log::Warning(std::string("UserTrackingHelper: no geolocation service is set (") + kOriginVariable + ")");
    co_return;
  }
  if (origin.rfind("https://", 0) != 0) {
    engine::Log::Error("UserTrackingHelper: the geolocation service \"" + origin + "\" is not an https:// address");
    co_return;
  }
  // Held by this frame only: a routine stopped early drops the request, which aborts it.
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(origin + "/json/");
  // The wait refers to the request, which must therefore stay alive until the co_await returns.
  engine::WaitFor finished(*request);
  co_await finished;

  if (request->Result() == engine::WebRequestResult::Success) {
    if (const std::optional<std::string> code = ReadCountryCode(request->Text())) {
      engine::Log::Info("UserTrackingHelper User countryCode: " + *code);
      const std::string tierName = LoadGeoConfig(*code);
      if (const std::optional<UserTrackingTier> tier = ParseUserTrackingTier(tierName)) {
        SetUserTrackingTier(*tier);
        // The enum's number is what the next launch reads back, so renumbering UserTrackingTier
        // would change the meaning of tiers already stored.
        engine::PlayerPrefs::Instance().SetInt(USER_TRACKING_TIER, static_cast<int>(*tier));
        // Reported on a fresh lookup only; the path that reads a stored tier returns before this.
        FirebaseLogHandle::LogGEOTrackingWeb(tierName, *code);
        engine::Log::Info("UserTrackingHelper Use tier:" + tierName);
      } else if (!tierName.empty()) {
        // An empty name gets no line here: it means that LoadGeoConfig has logged its own error or
        // that the configuration names no default tier.
        engine::Log::Warning("UserTrackingHelper: \"" + tierName + "\" in " + kConfigResource +
                             " is not a tier; nothing is stored");
      }
    }
  }
  request.reset();
}

// The configuration is read again on each call. If the first tier lists "US" and the second lists
// "US" and "FR", then "US" gives the first key, "FR" the second, and "fr" the default. The name is
// returned unchecked; GetCountry parses it.
std::string UserTrackingHelper::LoadGeoConfig(const std::string& geoCode) {
  const std::optional<std::string> text = engine::Resources::LoadText(kConfigResource);
  if (!text) {
    engine::Log::Error(std::string("UserTrackingHelper: the tier configuration \"") + kConfigResource + "\" is missing");
    return {};
  }
  const engine::ReadResult<GeoConfig> config = engine::JsonReader::Read<GeoConfig>(*text);
  if (!config) {
    engine::Log::Error(std::string("UserTrackingHelper: the tier configuration \"") + kConfigResource +
                       "\" cannot be read: " + config.Error());
    return {};
  }
  for (const TierData& tier : config.Value().tiers) {
    for (const std::string& country : tier.countries)
      if (country == geoCode) return tier.key;
  }
  return config.Value().default_tier;
}
