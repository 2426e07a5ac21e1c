// The user's country tier, looked up once per installation.
//
// GetCountry reads the stored tier; without one (and with a network) it asks the geolocation
// service for the device's country code with an HTTPS GET of "<origin>/json/", maps the code to a
// tier through the tier configuration (the text resource "GEOConfig"), stores the tier under the
// preference "UserTrackingTier" and reports it to analytics ("geo_tier_tracker"). Later launches
// read the stored tier. A reply that is not a JSON object with a non-empty "country_code" text,
// a failed request and a tier name that is no tier store nothing, so the next launch asks again.
//
// The service's origin is a setting: SQUISH_GEO_SERVICE (an https:// origin, no trailing slash), or
// SetGeoServiceOrigin. There is no built-in one; without it the lookup logs that it has no service
// and ends as a failed request does. Requests keep the web request's certificate and host checks.
//
// Main thread.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/routine.h"
#include "game/analytics/analytics_types.h"

// The geolocation reply; only country_code is used.
struct GeoData {
  std::string country;
  std::string country_code;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GeoData, country, country_code)

struct TierData {
  std::string key;    // a tier name
  std::string label;  // not used
  std::vector<std::string> countries;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TierData, key, label, countries)

struct GeoConfig {
  std::vector<TierData> tiers;  // in order: the first tier that lists a code wins
  std::string default_tier;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GeoConfig, tiers, default_tier)

class UserTrackingHelper {
 public:
  UserTrackingHelper() = delete;

  // The user's tier for this run: tier_3 until the stored or looked-up tier is known.
  static UserTrackingTier userTrackingTier();
  static void SetUserTrackingTier(UserTrackingTier tier);

  // The lookup routine; the start-up flow starts it and does not wait for it.
  static engine::Routine GetCountry();
  // The tier name for a country code: the key of the first tier that lists the code exactly
  // (letter case counts), else the configuration's default tier. An empty text, with an error
  // line, when "GEOConfig" is missing or cannot be read.
  static std::string LoadGeoConfig(const std::string& geoCode);

  // The geolocation service's https:// origin: the one set here, else SQUISH_GEO_SERVICE, else
  // empty. Setting an empty origin goes back to the environment.
  static std::string GeoServiceOrigin();
  static void SetGeoServiceOrigin(std::string origin);

  // Replies larger than this are refused unread.
  static constexpr size_t kMaxReplyBytes = 64 * 1024;

 private:
  static constexpr const char* USER_TRACKING_TIER = "UserTrackingTier";
};
