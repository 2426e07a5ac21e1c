#include "game/ads/ads_setting.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/io/json_reader.h"

namespace {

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
constexpr NameTable<NativePriority, 5> kPriorities{{{NativePriority::Banner, "Banner"},
                                                    {NativePriority::Collab, "Collab"},
                                                    {NativePriority::Inter, "Inter"},
                                                    {NativePriority::Reward, "Reward"},
                                                    {NativePriority::SplashFull, "SplashFull"}}};
using services::ads::AdPosition;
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
  return std::to_string(static_cast<int>(value));
}

template <class E, size_t N>
std::optional<E> ValueOf(const NameTable<E, N>& table, std::string_view name) {
  for (const auto& [v, n] : table) {
    if (name == n) return v;
  }
  return std::nullopt;
}

// --- reading --------------------------------------------------------------------------------------

using nlohmann::json;

// Reads members of one JSON object into a record, keeping the record's value for a missing member.
// Every failure names the member's path ("AdsSetting.adMobContainer.inter_keyID.key_android").
class Members {
 public:
  Members(const json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) Fail(path_.empty() ? "the top level" : path_, "an object", object_);
  }

  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view member) const {
    return path_.empty() ? std::string(member) : path_ + "." + std::string(member);
  }
  const json* Find(std::string_view member) const {
    auto it = object_.find(member);
    return it == object_.end() ? nullptr : &*it;
  }

  void Bool(std::string_view member, bool& out) const {
    if (const json* v = Find(member)) {
      if (!v->is_boolean()) Fail(PathOf(member), "true or false", *v);
      out = v->get<bool>();
    }
  }
  void Float(std::string_view member, float& out) const {
    if (const json* v = Find(member)) {
      if (!v->is_number()) Fail(PathOf(member), "a number", *v);
      out = v->get<float>();
    }
  }
  void Int(std::string_view member, int& out) const {
    if (const json* v = Find(member)) {
      if (!v->is_number_integer()) Fail(PathOf(member), "an integer", *v);
      const auto wide = v->get<int64_t>();
      if (wide < INT32_MIN || wide > INT32_MAX) Fail(PathOf(member), "an integer of 32 bits", *v);
      out = static_cast<int>(wide);
    }
  }
  void Strings(std::string_view member, std::vector<std::string>& out) const {
    if (const json* v = Find(member)) {
      if (!v->is_array()) Fail(PathOf(member), "a list of texts", *v);
      out.clear();
      for (size_t i = 0; i < v->size(); ++i) {
        const json& item = (*v)[i];
        if (!item.is_string()) Fail(PathOf(member) + "[" + std::to_string(i) + "]", "a text", item);
        out.push_back(item.get<std::string>());
      }
    }
  }
  template <class E, class Parse>
  void Enum(std::string_view member, E& out, Parse parse, const char* kind) const {
    if (const json* v = Find(member)) out = EnumValue<E>(*v, PathOf(member), parse, kind);
  }
  template <class E, class Parse>
  static E EnumValue(const json& v, const std::string& path, Parse parse, const char* kind) {
    if (!v.is_string()) Fail(path, std::string("a ") + kind + " name", v);
    std::optional<E> value = parse(v.get<std::string>());
    if (!value) throw std::runtime_error(path + ": unknown " + kind + " \"" + v.get<std::string>() + "\"");
    return *value;
  }

  [[noreturn]] static void Fail(const std::string& path, const std::string& expected, const json& got) {
    throw std::runtime_error(path + ": expected " + expected + ", found " + got.dump());
  }

 private:
  const json& object_;
  std::string path_;
};

void ReadKeyID(const Members& parent, std::string_view member, AdsSettingKeyID& out) {
  const json* v = parent.Find(member);
  if (v == nullptr) return;
  Members m(*v, parent.PathOf(member));
  m.Strings("key_android", out.key_android);
  m.Strings("key_ios", out.key_ios);
}

void ReadOffset(const Members& parent, std::string_view member, Vector2Int& out) {
  const json* v = parent.Find(member);
  if (v == nullptr) return;
  Members m(*v, parent.PathOf(member));
  m.Int("x", out.x);
  m.Int("y", out.y);
}

template <class Group, class ReadOne>
void ReadGroups(const Members& parent, std::string_view member, std::vector<Group>& out, ReadOne readOne) {
  const json* v = parent.Find(member);
  if (v == nullptr) return;
  if (!v->is_array()) Members::Fail(parent.PathOf(member), "a list of groups", *v);
  out.clear();
  for (size_t i = 0; i < v->size(); ++i) {
    Group group;
    readOne(Members((*v)[i], parent.PathOf(member) + "[" + std::to_string(i) + "]"), group);
    out.push_back(std::move(group));
  }
}

void ReadAdMobData(const Members& m, AdMobData& d) {
  ReadKeyID(m, "inter_splash_keyID", d.inter_splash_keyID);
  m.Bool("adaptiveMrecOpen", d.adaptiveMrecOpen);
  m.Enum("mrec_open_pos", d.mrec_open_pos, ParseRectanglePosition, "RectanglePosition");
  ReadOffset(m, "mrec_open_offset", d.mrec_open_offset);
  ReadKeyID(m, "mrec_open_keyID", d.mrec_open_keyID);
  ReadKeyID(m, "openad_splash_keyID", d.openad_splash_keyID);
  m.Bool("preloadAdOpen", d.preloadAdOpen);
  ReadKeyID(m, "openad_keyID", d.openad_keyID);
  m.Bool("preloadInter", d.preloadInter);
  ReadKeyID(m, "inter_keyID", d.inter_keyID);
  m.Bool("preloadReward", d.preloadReward);
  ReadKeyID(m, "reward_keyID", d.reward_keyID);
  m.Bool("adaptiveBanner", d.adaptiveBanner);
  m.Enum("small_banner_pos", d.small_banner_pos, ParseAdPosition, "AdPosition");
  ReadKeyID(m, "small_banner_keyID", d.small_banner_keyID);
  m.Bool("useMrectDefault", d.useMrectDefault);
  m.Bool("preloadMrectDefault", d.preloadMrectDefault);
  m.Bool("adaptiveMrectDefault", d.adaptiveMrectDefault);
  m.Enum("admob_baner_pos", d.admob_baner_pos, ParseRectanglePosition, "RectanglePosition");
  ReadOffset(m, "mrec_default_offset", d.mrec_default_offset);
  ReadKeyID(m, "mrec_default_keyID", d.mrec_default_keyID);
  ReadGroups(m, "mrect_extras", d.mrect_extras, [](const Members& g, AbmobMrectGroup& group) {
    g.Enum("type", group.type, ParseMrectType, "MrectType");
    ReadKeyID(g, "adsKeyID", group.adsKeyID);
  });
  ReadGroups(m, "native_keyID", d.native_keyID, [](const Members& g, AbmobNativeGroup& group) {
    g.Enum("type", group.type, ParseAdmobNativeType, "AdmobNativeType");
    g.Bool("forceUse", group.forceUse);
    ReadKeyID(g, "adsKeyID", group.adsKeyID);
  });
}

void ReadSetting(const Members& m, AdsSetting& s) {
  if (const json* container = m.Find("adMobContainer")) {
    ReadAdMobData(Members(*container, m.PathOf("adMobContainer")), s.MutableAdMobSettings());
  }
  m.Bool("useTeaBrake", s.useTeaBrake);
  m.Float("timeWaitInter", s.timeWaitInter);
  m.Float("timeWaitReward", s.timeWaitReward);
  m.Bool("useInterSplash", s.useInterSplash);
  m.Bool("useOpenAdSplash", s.useOpenAdSplash);
  m.Bool("useMrectSplash", s.useMrectSplash);
  m.Bool("useNativeSplash", s.useNativeSplash);
  m.Bool("useNativeInter", s.useNativeInter);
  m.Bool("useOpenAdsInter", s.useOpenAdsInter);
  m.Bool("SystemLogs", s.SystemLogs);
  m.Bool("isDebug", s.isDebug);
}

// The unit lists a provider will walk for the switches as configured. An empty one leaves that
// format without advertising, which is worth a line when it was not meant.
void CollectEmptyLists(const AdsSetting& s, std::vector<std::string>& warnings) {
  if (s.isDebug) return;  // debug mode uses the test units whatever the lists hold
  const AdMobData& d = s.AdMobSettings();
  auto check = [&](bool used, const AdsSettingKeyID& id, const std::string& name, const char* what) {
    if (used && id.key_android.empty()) {
      warnings.push_back("AdsSetting.adMobContainer." + name + " lists no unit id: " + what + " stay off");
    }
  };
  check(s.useInterSplash, d.inter_splash_keyID, "inter_splash_keyID", "splash interstitials");
  check(s.useMrectSplash, d.mrec_open_keyID, "mrec_open_keyID", "splash MRECs");
  check(s.useOpenAdSplash, d.openad_splash_keyID, "openad_splash_keyID", "splash app-open ads");
  check(true, d.openad_keyID, "openad_keyID", "app-open ads on resume");
  check(true, d.inter_keyID, "inter_keyID", "interstitials");
  check(true, d.reward_keyID, "reward_keyID", "rewarded videos");
  check(true, d.small_banner_keyID, "small_banner_keyID", "small banners");
  check(d.useMrectDefault, d.mrec_default_keyID, "mrec_default_keyID", "default MRECs");
  for (size_t i = 0; i < d.mrect_extras.size(); ++i) {
    check(true, d.mrect_extras[i].adsKeyID, "mrect_extras[" + std::to_string(i) + "].adsKeyID",
          ("mrect_" + ToString(d.mrect_extras[i].type) + " banners").c_str());
  }
  if (d.native_keyID.empty()) {
    warnings.push_back("AdsSetting.adMobContainer.native_keyID lists no group: native panels stay off");
  }
  for (size_t i = 0; i < d.native_keyID.size(); ++i) {
    const AbmobNativeGroup& g = d.native_keyID[i];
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
  if (!isDebug && !adMobContainer.mrect_extras.empty()) {
    for (const AbmobMrectGroup& group : adMobContainer.mrect_extras) {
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
  AdsConfiguration config;
  config.settings = std::make_shared<AdsSetting>();
  std::string unknownProvider;
  try {
    Members root(parsed.Value(), "");
    if (const json* provider = root.Find("adsProvider")) {
      // An unknown provider turns off what it would have served, not the whole configuration.
      std::optional<AdvertisingModules> module =
          provider->is_string() ? ParseAdvertisingModules(provider->get<std::string>()) : std::nullopt;
      if (module) {
        config.adsProvider = *module;
      } else {
        config.adsProvider = AdvertisingModules::Disable;
        unknownProvider = "adsProvider: unknown AdvertisingModules " + provider->dump() + ": its advertising stays off";
      }
    }
    if (const json* setting = root.Find("AdsSetting")) ReadSetting(Members(*setting, "AdsSetting"), *config.settings);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (warnings != nullptr) {
    std::vector<std::string> found;
    if (!unknownProvider.empty()) found.push_back(std::move(unknownProvider));
    CollectEmptyLists(*config.settings, found);
    for (std::string& w : found) warnings->push_back(std::string(origin) + ": " + std::move(w));
  }
  return config;
}
