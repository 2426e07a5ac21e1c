/*
 * Turns the JSON text of the ad configuration into an AdsConfiguration and translates the ad
 * enumerations to and from their names. ReadAdsConfiguration parses the text, chooses the
 * provider, fills a shared AdsSetting through the JSON conversions, checks its enumerations and
 * finally gathers warnings about empty unit lists. One table of names per enumeration serves
 * printing, parsing and checking, so these agree on what is declared. Reading problems travel as
 * exceptions up to ReadAdsConfiguration, which turns them into a failed result. GetMrectKeyID is
 * used later, on the loaded asset, to pick the unit list of a typed MREC.
 */
#include "game/ads/ads_setting.h"

#include <array>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/io/json_reader.h"
#include "engine/io/json_record.h"

namespace {

// N must equal the number of rows written. A larger N still compiles, but the spare rows would
// pair the value zero with a null name, which ValueOf would then compare. An enumerator without a
// row prints as its number and cannot be parsed.
template <class E, size_t N>
using NameTable = std::array<std::pair<E, const char*>, N>;

constexpr NameTable<AdvertisingModules, 2> kModules{{{AdvertisingModules::Disable, "Disable"},
                                                     {AdvertisingModules::AdMob, "AdMob"}}};
constexpr NameTable<RectanglePosition, 10> kRectanglePositions{{{RectanglePosition::None, "None"},
                                                                {RectanglePosition::Center, "Center"},
                                                                {RectanglePosition::Left, "Left"},
                                                                {RectanglePosition::Right, "Right"},
                                                                {RectanglePosition::Top, "Top"},
                                                                {RectanglePosition::Bottom, "Bottom"},
                                                                {RectanglePosition::TopLeft, "TopLeft"},
                                                                {RectanglePosition::TopRight, "TopRight"},
                                                                {RectanglePosition::BottomLeft, "BottomLeft"},
                                                                {RectanglePosition::BottomRight, "BottomRight"}}};
constexpr NameTable<MrectType, 2> kMrectTypes{{{MrectType::collab_home, "collab_home"},
                                               {MrectType::collab_game, "collab_game"}}};
constexpr NameTable<AdmobNativeType, 7> kNativeTypes{{{AdmobNativeType::Default, "Default"},
                                                      {AdmobNativeType::Collab, "Collab"},
                                                      {AdmobNativeType::Inter, "Inter"},
                                                      {AdmobNativeType::Home, "Home"},
                                                      {AdmobNativeType::Splash, "Splash"},
                                                      {AdmobNativeType::Reward, "Reward"},
                                                      {AdmobNativeType::SplashFull, "SplashFull"}}};
// Used for printing only: there is no parser for this enumeration and no configuration record
// holds it.
constexpr NameTable<NativePriority, 5> kPriorities{{{NativePriority::Banner, "Banner"},
                                                    {NativePriority::Collab, "Collab"},
                                                    {NativePriority::Inter, "Inter"},
                                                    {NativePriority::Reward, "Reward"},
                                                    {NativePriority::SplashFull, "SplashFull"}}};
using services::ads::AdPosition;
// The names overlap with RectanglePosition but are not the same set: "Left" is accepted for
// mrec_open_pos and refused for small_banner_pos, while "Custom" is the reverse.
constexpr NameTable<AdPosition, 8> kAdPositions{{{AdPosition::Top, "Top"},
                                                 {AdPosition::Bottom, "Bottom"},
                                                 {AdPosition::TopLeft, "TopLeft"},
                                                 {AdPosition::TopRight, "TopRight"},
                                                 {AdPosition::BottomLeft, "BottomLeft"},
                                                 {AdPosition::BottomRight, "BottomRight"},
                                                 {AdPosition::Center, "Center"},
                                                 {AdPosition::Custom, "Custom"}}};

template <class E, size_t N>
std::string NameOf(const NameTable<E, N>& table, E value) {
  for (const auto& [v, name] : table) {
    if (v == value) return name;
  }
  // The cast is needed because std::to_string takes no scoped enumeration.
  return std::to_string(static_cast<int>(value));
}

template <class E, size_t N>
std::optional<E> ValueOf(const NameTable<E, N>& table, std::string_view name) {
  // The comparison is exact, including case: "Bottom" is found, "bottom" gives nullopt.
  for (const auto& [v, n] : table) {
    if (name == n) return v;
  }
  return std::nullopt;
}

// --- reading --------------------------------------------------------------------------------------

using nlohmann::json;

// An enumeration written by its name; an unknown name is an error naming the kind.
template <class E, size_t N>
void EnumFromJson(const json& j, E& out, const NameTable<E, N>& table, const char* kind) {
  // This test has to precede the get_ref below, which throws the library's own type error on
  // anything but a string. The path stays empty because only the value is known here, not the
  // member that holds it.
  if (!j.is_string()) throw engine::JsonReadError({}, std::string("must be a ") + kind + " name, not " + j.dump());
  const std::optional<E> value = ValueOf(table, j.get_ref<const std::string&>());
  if (!value) throw engine::JsonReadError({}, std::string("unknown ") + kind + " " + j.dump());
  // Written only after both checks, so a refused value leaves the target as it was.
  out = *value;
}

}  // namespace

// The JSON library finds these beside the types.
static void from_json(const json& j, RectanglePosition& v) { EnumFromJson(j, v, kRectanglePositions, "RectanglePosition"); }
static void to_json(json& j, RectanglePosition v) { j = ToString(v); }
static void from_json(const json& j, MrectType& v) { EnumFromJson(j, v, kMrectTypes, "MrectType"); }
static void to_json(json& j, MrectType v) { j = ToString(v); }
static void from_json(const json& j, AdmobNativeType& v) { EnumFromJson(j, v, kNativeTypes, "AdmobNativeType"); }
static void to_json(json& j, AdmobNativeType v) { j = ToString(v); }

// The ad SDK's banner position belongs to the stand-in; its conversion is this file's own.
template <>
struct nlohmann::adl_serializer<services::ads::AdPosition> {
  // AdPosition belongs to another namespace, where argument-dependent lookup would not find
  // functions declared here, hence the library's serializer template. The specialization has to
  // stand before the AdMobData record below, which converts small_banner_pos.
  static void from_json(const json& j, services::ads::AdPosition& v) { EnumFromJson(j, v, kAdPositions, "AdPosition"); }
  static void to_json(json& j, services::ads::AdPosition v) { j = NameOf(kAdPositions, v); }
};

// The records run from inner to outer: the offset and the key lists come before the groups, and
// those before AdMobData, which contains them all. A field added to one of these structs must be
// added to its list here to take part in the conversion.
ENGINE_JSON_RECORD(Vector2Int, x, y)
ENGINE_JSON_RECORD(AdsSettingKeyID, key_android, key_ios)
ENGINE_JSON_RECORD(AbmobMrectGroup, type, adsKeyID)
ENGINE_JSON_RECORD(AbmobNativeGroup, type, forceUse, adsKeyID)
ENGINE_JSON_RECORD(AdMobData, inter_splash_keyID, adaptiveMrecOpen, mrec_open_pos, mrec_open_offset, mrec_open_keyID,
                   openad_splash_keyID, preloadAdOpen, openad_keyID, preloadInter, inter_keyID, preloadReward,
                   reward_keyID, adaptiveBanner, small_banner_pos, small_banner_keyID, useMrectDefault,
                   preloadMrectDefault, adaptiveMrectDefault, admob_baner_pos, mrec_default_offset, mrec_default_keyID,
                   mrect_extras, native_keyID)

// The asset keeps its ad network record private; it reads through the record's own accessor.
static void from_json(const json& j, AdsSetting& s) {
  if (!j.is_object()) throw engine::JsonReadError({}, "must be an object, not " + j.dump());
  // Members are read into a copy, so an exception halfway leaves the caller's asset unchanged.
  // Starting from the current values also means that a member absent from the JSON keeps what the
  // asset held before.
  AdsSetting read = s;
  engine::ReadJsonMember(j, "adMobContainer", read.MutableAdMobSettings());
  engine::ReadJsonMember(j, "useTeaBrake", read.useTeaBrake);
  engine::ReadJsonMember(j, "timeWaitInter", read.timeWaitInter);
  engine::ReadJsonMember(j, "timeWaitReward", read.timeWaitReward);
  engine::ReadJsonMember(j, "useInterSplash", read.useInterSplash);
  engine::ReadJsonMember(j, "useOpenAdSplash", read.useOpenAdSplash);
  engine::ReadJsonMember(j, "useMrectSplash", read.useMrectSplash);
  engine::ReadJsonMember(j, "useNativeSplash", read.useNativeSplash);
  engine::ReadJsonMember(j, "useNativeInter", read.useNativeInter);
  engine::ReadJsonMember(j, "useOpenAdsInter", read.useOpenAdsInter);
  engine::ReadJsonMember(j, "SystemLogs", read.SystemLogs);
  engine::ReadJsonMember(j, "isDebug", read.isDebug);
  // Assignment does not touch the weak reference inside enable_shared_from_this, so an asset
  // already owned by a shared_ptr remains shareable afterwards.
  s = read;
}

namespace {

// Enumerations may also be written as numbers; one that names no declared value is an error.
template <class E, size_t N>
void CheckDeclared(E value, const NameTable<E, N>& table, const char* kind, const std::string& path) {
  for (const auto& entry : table) {
    if (entry.first == value) return;
  }
  throw engine::JsonReadError(path, std::to_string(static_cast<int>(value)) + " is no " + kind);
}

// Covers each enumeration field of AdMobData, including those inside the two group lists; a new
// one needs its own line here. It must run after the read, and it stops at the first undeclared
// value. The paths follow the JSON nesting, for example
// "AdsSetting.adMobContainer.native_keyID[2].type" for the third group.
void CheckEnumerations(const AdMobData& d) {
  const std::string at = "AdsSetting.adMobContainer.";
  CheckDeclared(d.mrec_open_pos, kRectanglePositions, "RectanglePosition", at + "mrec_open_pos");
  CheckDeclared(d.small_banner_pos, kAdPositions, "AdPosition", at + "small_banner_pos");
  CheckDeclared(d.admob_baner_pos, kRectanglePositions, "RectanglePosition", at + "admob_baner_pos");
  for (size_t i = 0; i < d.mrect_extras.size(); ++i) {
    CheckDeclared(d.mrect_extras[i].type, kMrectTypes, "MrectType", at + "mrect_extras[" + std::to_string(i) + "].type");
  }
  for (size_t i = 0; i < d.native_keyID.size(); ++i) {
    CheckDeclared(d.native_keyID[i].type, kNativeTypes, "AdmobNativeType",
                  at + "native_keyID[" + std::to_string(i) + "].type");
  }
}

// The unit lists a provider will walk for the switches as configured. An empty one leaves that
// format without advertising, which is worth a line when it was not meant.
void CollectEmptyLists(const AdsSetting& s, std::vector<std::string>& warnings) {
  if (s.isDebug) return;  // debug mode uses the test units whatever the lists hold
  const AdMobData& d = s.AdMobSettings();
  // Only key_android counts: a record with ids in key_ios alone is still reported as empty. A
  // format whose switch is off passes `used` as false and stays silent.
  auto check = [&](bool used, const AdsSettingKeyID& id, const std::string& name, const char* what) {
    if (used && id.key_android.empty()) {
      warnings.push_back("AdsSetting.adMobContainer." + name + " lists no unit id: " + what + " stay off");
    }
  };
  check(s.useInterSplash, d.inter_splash_keyID, "inter_splash_keyID", "splash interstitials");
  check(s.useMrectSplash, d.mrec_open_keyID, "mrec_open_keyID", "splash MRECs");
  check(s.useOpenAdSplash, d.openad_splash_keyID, "openad_splash_keyID", "splash app-open ads");
  // The rows passing `true` are checked whatever the switches say, and the preload flags are not
  // consulted.
  check(true, d.openad_keyID, "openad_keyID", "app-open ads on resume");
  check(true, d.inter_keyID, "inter_keyID", "interstitials");
  check(true, d.reward_keyID, "reward_keyID", "rewarded videos");
  check(true, d.small_banner_keyID, "small_banner_keyID", "small banners");
  check(d.useMrectDefault, d.mrec_default_keyID, "mrec_default_keyID", "default MRECs");
  // An empty mrect_extras gives no warning of its own; in that case GetMrectKeyID answers with the
  // test banner unit.
  for (size_t i = 0; i < d.mrect_extras.size(); ++i) {
    // The temporary string behind c_str() lives until the end of the full call, and `check` copies
    // the text into its message before that.
    check(true, d.mrect_extras[i].adsKeyID, "mrect_extras[" + std::to_string(i) + "].adsKeyID",
          ("mrect_" + ToString(d.mrect_extras[i].type) + " banners").c_str());
  }
  // Needs its own test, since the loop below says nothing about a list without groups.
  if (d.native_keyID.empty()) {
    warnings.push_back("AdsSetting.adMobContainer.native_keyID lists no group: native panels stay off");
  }
  for (size_t i = 0; i < d.native_keyID.size(); ++i) {
    const AbmobNativeGroup& g = d.native_keyID[i];
    // A group with forceUse cleared requests nothing by choice, so its empty list is not reported.
    check(g.forceUse, g.adsKeyID, "native_keyID[" + std::to_string(i) + "].adsKeyID",
          (ToString(g.type) + " native panels").c_str());
  }
}

}  // namespace

std::string ToString(AdvertisingModules value) { return NameOf(kModules, value); }
std::string ToString(RectanglePosition value) { return NameOf(kRectanglePositions, value); }
std::string ToString(MrectType value) { return NameOf(kMrectTypes, value); }
std::string ToString(AdmobNativeType value) { return NameOf(kNativeTypes, value); }
std::string ToString(NativePriority value) { return NameOf(kPriorities, value); }

std::optional<AdvertisingModules> ParseAdvertisingModules(std::string_view name) { return ValueOf(kModules, name); }
std::optional<RectanglePosition> ParseRectanglePosition(std::string_view name) {
  return ValueOf(kRectanglePositions, name);
}
std::optional<MrectType> ParseMrectType(std::string_view name) { return ValueOf(kMrectTypes, name); }
std::optional<AdmobNativeType> ParseAdmobNativeType(std::string_view name) { return ValueOf(kNativeTypes, name); }
std::optional<services::ads::AdPosition> ParseAdPosition(std::string_view name) { return ValueOf(kAdPositions, name); }

AdsSetting::KeyList AdsSetting::GetMrectKeyID(MrectType type) const {
  // With only a collab_home group configured, asking for collab_game gives null, not the test
  // unit. The test unit is returned only in debug mode or when there are no groups at all. A
  // matching group with no ids gives a non-null pointer to an empty list, so callers must tell the
  // two apart.
  if (!isDebug && !adMobContainer.mrect_extras.empty()) {
    for (const AbmobMrectGroup& group : adMobContainer.mrect_extras) {
      // The returned pointer refers into mrect_extras, so changing that vector or the group's list
      // while a caller holds it can leave it dangling. If no shared_ptr owns the asset, the
      // pointer is still non-null but keeps nothing alive.
      if (group.type == type) {
        // The group's own list, sharing the asset's lifetime when the asset is shared.
        return KeyList(weak_from_this().lock(), &group.adsKeyID.key_android);
      }
    }
    return nullptr;
  }
  return std::make_shared<const std::vector<std::string>>(std::vector<std::string>{AdMobData::banner_id_android});
}

engine::ReadResult<AdsConfiguration> ReadAdsConfiguration(std::string_view text, std::string_view origin,
                                                         std::vector<std::string>* warnings) {
  auto fail = [&](const std::string& why) {
    return engine::ReadResult<AdsConfiguration>::Failure(std::string(origin) + ": " + why);
  };
  engine::ReadResult<json> parsed = engine::JsonReader::Parse(text);
  if (!parsed) return fail(parsed.Error());
  const json& root = parsed.Value();
  if (!root.is_object()) return fail("the top level must be an object, not " + root.dump());
  AdsConfiguration config;
  // Created through make_shared so that GetMrectKeyID can tie its lists to the asset's lifetime.
  // It starts with the defaults that absent members keep.
  config.settings = std::make_shared<AdsSetting>();
  std::string unknownProvider;
  if (auto provider = root.find("adsProvider"); provider != root.end()) {
    // An unknown provider turns off what it would have served, not the whole configuration.
    std::optional<AdvertisingModules> module =
        provider->is_string() ? ParseAdvertisingModules(provider->get<std::string>()) : std::nullopt;
    // A missing adsProvider never gets here and leaves the default, AdMob. One that is present but
    // not a string, or is misspelt such as "admob", selects Disable, and reading goes on.
    if (module) {
      config.adsProvider = *module;
    } else {
      config.adsProvider = AdvertisingModules::Disable;
      unknownProvider = "adsProvider: unknown AdvertisingModules " + provider->dump() + ": its advertising stays off";
    }
  }
  try {
    engine::ReadJsonMember(root, "AdsSetting", *config.settings);
    CheckEnumerations(config.settings->AdMobSettings());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (warnings != nullptr) {
    // Warnings are gathered only once reading has succeeded, so a failed read adds nothing to the
    // caller's list. An empty "AdsSetting" object yields eight: seven unit lists that are in use
    // by default, and the missing native groups.
    std::vector<std::string> found;
    // Comes first and does not depend on isDebug, unlike the empty-list warnings.
    if (!unknownProvider.empty()) found.push_back(std::move(unknownProvider));
    CollectEmptyLists(*config.settings, found);
    // Appends without clearing, so one vector can collect the warnings of several reads, told
    // apart by their origin prefix.
    for (std::string& w : found) warnings->push_back(std::string(origin) + ": " + std::move(w));
  }
  return config;
}
