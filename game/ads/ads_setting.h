// The ad configuration: the enumerations every ad type shares, the unit-id records and the
// configuration asset `AdsSetting` with its ad network record `AdMobData`.
//
// The asset is authored data (assets/ads/AdsSetting.json, read by ReadAdsConfiguration below); the
// game reads it and never writes it. A new record holds the defaults a fresh asset starts with.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/read_result.h"
#include "services/ads/ad_types.h"
#include "services/ads/ads_sandbox.h"

// Ad provider kinds; a provider of kind Disable never becomes active.
enum class AdvertisingModules : int { Disable = 0, AdMob = 1 };

// Where an MREC goes. For the default MREC, None means "the configured position".
enum class RectanglePosition : int {
  None = 0,
  Center = 1,
  Left = 2,
  Right = 3,
  Top = 4,
  Bottom = 5,
  TopLeft = 6,
  TopRight = 7,
  BottomLeft = 8,
  BottomRight = 9,
};

// The typed MRECs of the collab overlay; the name follows "mrect_" in their analytics type.
enum class MrectType : int { collab_home = 0, collab_game = 1 };

// Kinds of in-game native panels; the lower-cased name follows "native_" in analytics types.
enum class AdmobNativeType : int { Default = 0, Collab = 1, Inter = 2, Home = 3, Splash = 4, Reward = 5, SplashFull = 6 };

// Priority of a native ad in the native-ad queue (higher shows over lower).
enum class NativePriority : int { Banner = 0, Collab = 1, Inter = 2, Reward = 3, SplashFull = 4 };

// Names as declared. A value outside the enumeration gives its number ("7").
std::string ToString(AdvertisingModules value);
std::string ToString(RectanglePosition value);
std::string ToString(MrectType value);
std::string ToString(AdmobNativeType value);
std::string ToString(NativePriority value);

// The value declared with `name` (exact spelling), or nothing.
std::optional<AdvertisingModules> ParseAdvertisingModules(std::string_view name);
std::optional<RectanglePosition> ParseRectanglePosition(std::string_view name);
std::optional<MrectType> ParseMrectType(std::string_view name);
std::optional<AdmobNativeType> ParseAdmobNativeType(std::string_view name);
std::optional<services::ads::AdPosition> ParseAdPosition(std::string_view name);

// An integer 2D vector: banner offsets in density-independent units.
struct Vector2Int {
  int x = 0;
  int y = 0;
  bool operator==(const Vector2Int&) const = default;
};

// Unit ids in the order they are tried: the first is requested first, a failure moves on to the
// next. Only the first platform's list is read.
struct AdsSettingKeyID {
  std::vector<std::string> key_android;
  std::vector<std::string> key_ios;
};

struct AbmobMrectGroup {
  MrectType type = MrectType::collab_home;
  AdsSettingKeyID adsKeyID;
};

struct AbmobNativeGroup {
  AdmobNativeType type = AdmobNativeType::Default;
  // Clear: a native panel of this group requests nothing.
  bool forceUse = true;
  AdsSettingKeyID adsKeyID;
};

// The ad network's part of the configuration.
struct AdMobData {
  // The debug-mode units: the ad SDK stand-in's own test ids, fixed in the record (the asset cannot
  // change them). The second platform's are never read.
  static inline const std::string banner_id_android{services::ads::TestUnitIds::Banner};
  static inline const std::string inter_id_android{services::ads::TestUnitIds::Interstitial};
  static inline const std::string reward_id_android{services::ads::TestUnitIds::Rewarded};
  static inline const std::string openad_id_android{services::ads::TestUnitIds::AppOpen};
  static inline const std::string native_id_android{services::ads::TestUnitIds::Native};
  static inline const std::string banner_id_ios{services::ads::TestUnitIds::BannerIos};
  static inline const std::string inter_id_ios{services::ads::TestUnitIds::InterstitialIos};
  static inline const std::string reward_id_ios{services::ads::TestUnitIds::RewardedIos};
  static inline const std::string openad_id_ios{services::ads::TestUnitIds::AppOpenIos};
  static inline const std::string native_id_ios{services::ads::TestUnitIds::NativeIos};

  AdsSettingKeyID inter_splash_keyID;
  bool adaptiveMrecOpen = false;
  RectanglePosition mrec_open_pos = RectanglePosition::Bottom;
  Vector2Int mrec_open_offset;
  AdsSettingKeyID mrec_open_keyID;
  AdsSettingKeyID openad_splash_keyID;
  bool preloadAdOpen = false;
  AdsSettingKeyID openad_keyID;
  bool preloadInter = false;
  AdsSettingKeyID inter_keyID;
  bool preloadReward = false;
  AdsSettingKeyID reward_keyID;
  bool adaptiveBanner = false;
  services::ads::AdPosition small_banner_pos = services::ads::AdPosition::Bottom;
  AdsSettingKeyID small_banner_keyID;
  bool useMrectDefault = true;
  bool preloadMrectDefault = true;
  bool adaptiveMrectDefault = false;
  RectanglePosition admob_baner_pos = RectanglePosition::Bottom;
  Vector2Int mrec_default_offset;
  AdsSettingKeyID mrec_default_keyID;
  std::vector<AbmobMrectGroup> mrect_extras;
  std::vector<AbmobNativeGroup> native_keyID;
};

// The configuration asset. Shared (the facade and every provider hold the same one); read-only
// once loaded.
class AdsSetting : public std::enable_shared_from_this<AdsSetting> {
 public:
  using KeyList = std::shared_ptr<const std::vector<std::string>>;

  const AdMobData& AdMobSettings() const { return adMobContainer; }
  AdMobData& MutableAdMobSettings() { return adMobContainer; }  // authoring and tests

  // The unit list of a typed MREC. Outside debug mode, with at least one group: the `key_android`
  // list of the first group of that type (the list itself, not a copy), or null when no group has
  // the type. In debug mode, or without any group: a new one-element list with the banner test id.
  KeyList GetMrectKeyID(MrectType type) const;

 private:
  AdMobData adMobContainer;

 public:
  // Show a timed wait screen while an interstitial or rewarded video loads on demand.
  bool useTeaBrake = true;
  float timeWaitInter = 5.0f;
  float timeWaitReward = 5.0f;
  bool useInterSplash = true;
  bool useOpenAdSplash = false;
  bool useMrectSplash = true;
  bool useNativeSplash = false;
  bool useNativeInter = true;
  bool useOpenAdsInter = false;
  // Write the facade's and the providers' decision lines to the log.
  bool SystemLogs = true;
  // Every request uses the test unit ids instead of the configured lists.
  bool isDebug = false;
};

// The facade's configuration file: the provider it uses and the asset.
//
//   {
//     "adsProvider": "AdMob",                 // an AdvertisingModules name
//     "AdsSetting": {                         // every member optional: a missing one keeps its default
//       "useTeaBrake": true, "timeWaitInter": 5, ..., "isDebug": false,
//       "adMobContainer": {
//         "inter_keyID": { "key_android": ["unit", ...], "key_ios": [] },
//         "mrec_open_pos": "Bottom", "mrec_open_offset": { "x": 0, "y": 0 },
//         "small_banner_pos": "Bottom",       // an AdPosition name of the ad SDK
//         "mrect_extras": [ { "type": "collab_home", "adsKeyID": { "key_android": [...] } } ],
//         "native_keyID": [ { "type": "Collab", "forceUse": true, "adsKeyID": { ... } } ],
//         ...
//       }
//     }
//   }
//
// Unknown members are ignored. Enumerations are written by name (a number naming a declared value
// reads too).
struct AdsConfiguration {
  AdvertisingModules adsProvider = AdvertisingModules::AdMob;
  std::shared_ptr<AdsSetting> settings;
};

// The configuration from its text; `origin` names the file in messages. A malformed text, a value
// of the wrong type or an unknown name gives a failed result saying where; an unknown adsProvider
// reads as Disable. Warnings for what reads but leaves a kind of advertising off (that provider, an
// empty unit list outside debug mode) are appended to `warnings`.
engine::ReadResult<AdsConfiguration> ReadAdsConfiguration(std::string_view text, std::string_view origin,
                                                         std::vector<std::string>* warnings = nullptr);

// The resource path of the configuration under the assets folder (without extension).
inline constexpr const char* kAdsConfigurationResource = "ads/AdsSetting";
