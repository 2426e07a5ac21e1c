// The ad configuration: a new asset's defaults, the typed MREC lookup, and reading the
// configuration file (the shipped one, and what a designer may get wrong).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/assets_root.h"
#include "game/ads/ads_setting.h"
#include "services/ads/ads_sandbox.h"

namespace {

using services::ads::TestUnitIds;

// Checks the ad configuration as plain data, with no facade or provider involved. An AdsSetting
// made in code shows the defaults, GetMrectKeyID() picks a unit list by type, and
// ReadAdsConfiguration() lays the members of a JSON text over those same defaults. A text it
// cannot use gives a failed result whose message names the file and, for a wrong value, the path
// to the member. Gaps it can live with give a usable result and warnings, so a caller has to test
// the result before taking its value and look at the warnings separately.
TEST(AdsSettingTest, ANewAssetStartsWithTheEditorDefaults) {
  const AdsSetting s;
  EXPECT_TRUE(s.useTeaBrake);
  EXPECT_EQ(s.timeWaitInter, 5.0f);
  EXPECT_EQ(s.timeWaitReward, 5.0f);
  EXPECT_TRUE(s.useInterSplash);
  EXPECT_FALSE(s.useOpenAdSplash);
  EXPECT_TRUE(s.useMrectSplash);
  EXPECT_FALSE(s.useNativeSplash);
  EXPECT_TRUE(s.useNativeInter);
  EXPECT_FALSE(s.useOpenAdsInter);
  EXPECT_TRUE(s.SystemLogs);
  EXPECT_FALSE(s.isDebug);

  const AdMobData& d = s.AdMobSettings();
  EXPECT_TRUE(d.useMrectDefault);
  EXPECT_TRUE(d.preloadMrectDefault);
  // Joined with "or" under EXPECT_FALSE, so a single flag that is on fails the line, though the
  // message does not tell which one.
  EXPECT_FALSE(d.preloadInter || d.preloadReward || d.preloadAdOpen || d.adaptiveBanner || d.adaptiveMrecOpen ||
               d.adaptiveMrectDefault);
  EXPECT_EQ(d.mrec_open_pos, RectanglePosition::Bottom);
  EXPECT_EQ(d.admob_baner_pos, RectanglePosition::Bottom);
  EXPECT_EQ(d.small_banner_pos, services::ads::AdPosition::Bottom);
  EXPECT_EQ(d.mrec_default_offset, (Vector2Int{0, 0}));
  // The opposite form: all three lists must be empty for this to pass.
  EXPECT_TRUE(d.inter_keyID.key_android.empty() && d.mrect_extras.empty() && d.native_keyID.empty());
  EXPECT_TRUE(AbmobNativeGroup{}.forceUse);
  // The debug units are the stand-in's own test ids, which always fill.
  for (const std::string* id : {&AdMobData::banner_id_android, &AdMobData::inter_id_android,
                                &AdMobData::reward_id_android, &AdMobData::openad_id_android,
                                &AdMobData::native_id_android}) {
    // The ids are static members, shared by all assets, so no instance is needed to read them.
    EXPECT_TRUE(TestUnitIds::IsTestUnit(*id)) << *id;
  }
}

// Fills only the type and the Android list; the other members keep their defaults.
AbmobMrectGroup Group(MrectType type, std::vector<std::string> units) {
  AbmobMrectGroup g;
  g.type = type;
  g.adsKeyID.key_android = std::move(units);
  return g;
}

TEST(AdsSettingTest, TypedMrecUnitsComeFromTheFirstGroupOfTheTypeOrTheBannerTestUnit) {
  // What the lookup returns when it falls back: a list with one unit, not an empty list.
  const std::vector<std::string> fallback{TestUnitIds::Banner};
  struct Case {
    const char* name;
    std::vector<AbmobMrectGroup> groups;
    bool debug;
    MrectType asked;
    // Separates two outcomes that a plain vector would blur: a null list, meaning no advertising
    // of that type, and a list with units.
    std::optional<std::vector<std::string>> expected;  // nullopt: no list
  };
  const Case cases[] = {
      {"no groups: the banner test unit, also outside debug mode", {}, false, MrectType::collab_game, fallback},
      {"a group of the type", {Group(MrectType::collab_home, {"h1", "h2"})}, false, MrectType::collab_home,
       std::vector<std::string>{"h1", "h2"}},
      {"groups, none of the type", {Group(MrectType::collab_home, {"h1"})}, false, MrectType::collab_game,
       std::nullopt},
      {"two groups of the type: the first",
       {Group(MrectType::collab_game, {"first"}), Group(MrectType::collab_game, {"second"})}, false,
       MrectType::collab_game, std::vector<std::string>{"first"}},
      {"debug mode: the banner test unit whatever the groups", {Group(MrectType::collab_home, {"h1"})}, true,
       MrectType::collab_home, fallback},
  };
  for (const Case& c : cases) {
    // Held by a shared_ptr because the returned list may share ownership with the asset, as the
    // next test shows.
    auto s = std::make_shared<AdsSetting>();
    s->MutableAdMobSettings().mrect_extras = c.groups;
    s->isDebug = c.debug;
    // Debug mode is decided first, then an asset without groups, then the search by type. With
    // {collab_home: h1}, asking for collab_game gives null, while the same question to an asset
    // with no groups gives the banner test unit.
    AdsSetting::KeyList list = s->GetMrectKeyID(c.asked);
    if (!c.expected) {
      EXPECT_EQ(list, nullptr) << c.name;
    } else {
      ASSERT_NE(list, nullptr) << c.name;
      EXPECT_EQ(*list, *c.expected) << c.name;
    }
  }
}

TEST(AdsSettingTest, AGroupListIsTheAssetsOwnListAndKeepsTheAssetAlive) {
  auto s = std::make_shared<AdsSetting>();
  s->MutableAdMobSettings().mrect_extras = {Group(MrectType::collab_home, {"h1"})};
  AdsSetting::KeyList list = s->GetMrectKeyID(MrectType::collab_home);
  // Comparing addresses proves that the list is not a copy.
  EXPECT_EQ(list.get(), &s->AdMobSettings().mrect_extras[0].adsKeyID.key_android);
  std::weak_ptr<AdsSetting> weak = s;
  // Drops the only named owner. The weak pointer has not expired because the list holds a share of
  // the whole asset, so a provider may keep a list longer than the settings it came from.
  s.reset();
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(list->front(), "h1");
}

// Returns the whole file, or an empty string if it cannot be opened; there is no separate error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AdsConfigurationTest, TheShippedAssetReadsWithTheStandInsTestUnitsAndNoWarning) {
  const std::string text = ReadFile(std::string(squish_test::AssetsRoot()) + "/ads/AdsSetting.json");
  // Stops here when the file was not found, since an empty text would otherwise show up below as a
  // JSON error.
  ASSERT_FALSE(text.empty());
  std::vector<std::string> warnings;
  engine::ReadResult<AdsConfiguration> read = ReadAdsConfiguration(text, "AdsSetting.json", &warnings);
  ASSERT_TRUE(read) << read.Error();
  // front() is evaluated only on failure, when there is a warning to show.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  const AdsConfiguration& c = read.Value();
  EXPECT_EQ(c.adsProvider, AdvertisingModules::AdMob);
  const AdMobData& d = c.settings->AdMobSettings();
  for (const AdsSettingKeyID* id : {&d.inter_splash_keyID, &d.mrec_open_keyID, &d.openad_keyID, &d.inter_keyID,
                                    &d.reward_keyID, &d.small_banner_keyID, &d.mrec_default_keyID}) {
    // An empty list would pass the loop below without checking anything, so it is ruled out first.
    ASSERT_FALSE(id->key_android.empty());
    for (const std::string& unit : id->key_android) EXPECT_TRUE(TestUnitIds::IsTestUnit(unit)) << unit;
  }
  EXPECT_EQ(d.mrect_extras.size(), 2u);
  EXPECT_EQ(d.native_keyID.size(), 7u);
  EXPECT_EQ(d.native_keyID[6].type, AdmobNativeType::SplashFull);
}

TEST(AdsConfigurationTest, MembersReadByNameAndMissingOnesKeepTheirDefaults) {
  // Names one member of each kind (number, flag, string list, enum by name, offset, nested groups)
  // and leaves out others beside them. "adsProvider" is missing and reads as AdMob, and
  // "someNewField" is unknown and must not make the file fail.
  const char* text = R"({
    "AdsSetting": {
      "timeWaitInter": 7.5, "useOpenAdSplash": true, "SystemLogs": false,
      "adMobContainer": {
        "inter_keyID": { "key_android": ["a", " b "] },
        "admob_baner_pos": "TopRight", "mrec_default_offset": { "x": 4, "y": -20 },
        "small_banner_pos": "Top",
        "mrect_extras": [ { "type": "collab_game", "adsKeyID": { "key_android": ["g"] } } ],
        "native_keyID": [ { "type": "Home", "forceUse": false } ],
        "someNewField": 1
      }
    }
  })";
  // Called without the warnings list, which is optional.
  engine::ReadResult<AdsConfiguration> read = ReadAdsConfiguration(text, "test.json");
  ASSERT_TRUE(read) << read.Error();
  const AdsSetting& s = *read.Value().settings;
  EXPECT_EQ(read.Value().adsProvider, AdvertisingModules::AdMob);
  EXPECT_EQ(s.timeWaitInter, 7.5f);
  // Next to timeWaitInter in the file but not given there, so it stays at 5 while its neighbour
  // becomes 7.5.
  EXPECT_EQ(s.timeWaitReward, 5.0f);
  EXPECT_TRUE(s.useOpenAdSplash);
  EXPECT_FALSE(s.SystemLogs);
  EXPECT_TRUE(s.useTeaBrake);
  const AdMobData& d = s.AdMobSettings();
  EXPECT_EQ(d.inter_keyID.key_android, (std::vector<std::string>{"a", " b "}));  // blanks are the provider's to trim
  EXPECT_EQ(d.admob_baner_pos, RectanglePosition::TopRight);
  EXPECT_EQ(d.mrec_default_offset, (Vector2Int{4, -20}));
  EXPECT_EQ(d.small_banner_pos, services::ads::AdPosition::Top);
  // Not in the text: reading the other positions must leave this one at its default.
  EXPECT_EQ(d.mrec_open_pos, RectanglePosition::Bottom);
  ASSERT_EQ(d.mrect_extras.size(), 1u);
  EXPECT_EQ(d.mrect_extras[0].type, MrectType::collab_game);
  ASSERT_EQ(d.native_keyID.size(), 1u);
  EXPECT_EQ(d.native_keyID[0].type, AdmobNativeType::Home);
  EXPECT_FALSE(d.native_keyID[0].forceUse);
}

TEST(AdsConfigurationTest, ABadFileFailsWithAMessageThatSaysWhere) {
  struct Case {
    const char* text;
    // A fragment that may stand anywhere in the message, so the wording around it can change
    // freely.
    const char* mentions;
  };
  // The first rows fail as JSON or at the top level, the others at one member whose full path is
  // named, with list positions counted from 0: in ["a", 3] the number is at [1]. Enums can be
  // given by name or by number, and both forms are checked against the known values.
  const Case cases[] = {
      {"{ \"AdsSetting\": { \"useTeaBrake\": true, }", "JSON"},
      {"", "JSON"},
      {"[1, 2]", "the top level must be an object"},
      {R"({ "AdsSetting": { "timeWaitInter": "five" } })", "AdsSetting.timeWaitInter: must be a number"},
      {R"({ "AdsSetting": { "adMobContainer": { "inter_keyID": { "key_android": "unit" } } } })",
       "AdsSetting.adMobContainer.inter_keyID.key_android: must be an array"},
      {R"({ "AdsSetting": { "adMobContainer": { "reward_keyID": { "key_android": ["a", 3] } } } })",
       "AdsSetting.adMobContainer.reward_keyID.key_android[1]: "},
      {R"({ "AdsSetting": { "adMobContainer": { "mrect_extras": [ { "type": "collab_shop" } ] } } })",
       "AdsSetting.adMobContainer.mrect_extras[0].type: unknown MrectType \"collab_shop\""},
      {R"({ "AdsSetting": { "adMobContainer": { "small_banner_pos": "Middle" } } })",
       "AdsSetting.adMobContainer.small_banner_pos: unknown AdPosition \"Middle\""},
      {R"({ "AdsSetting": { "adMobContainer": { "admob_baner_pos": 42 } } })",
       "AdsSetting.adMobContainer.admob_baner_pos: 42 is no RectanglePosition"},
      {R"({ "AdsSetting": { "adMobContainer": { "native_keyID": [ { "type": -1 } ] } } })",
       "AdsSetting.adMobContainer.native_keyID[0].type: -1 is no AdmobNativeType"},
      {R"({ "AdsSetting": { "adMobContainer": { "mrec_open_offset": { "x": 1.5 } } } })",
       "AdsSetting.adMobContainer.mrec_open_offset.x: must be a whole number"},
  };
  for (const Case& c : cases) {
    engine::ReadResult<AdsConfiguration> read = ReadAdsConfiguration(c.text, "broken.json");
    ASSERT_FALSE(read) << c.text;
    // Every message carries the name handed to the reader, also when the text is empty.
    EXPECT_NE(read.Error().find("broken.json: "), std::string::npos) << read.Error();
    EXPECT_NE(read.Error().find(c.mentions), std::string::npos) << read.Error();
  }
}

TEST(AdsConfigurationTest, AnUnknownProviderOrAnEmptyUnitListTurnsOnlyThatAdvertisingOff) {
  std::vector<std::string> warnings;
  // "Mystery" does not fail the read. The provider becomes Disable, and the settings beside it are
  // still taken over, as the 3 for timeWaitReward shows.
  engine::ReadResult<AdsConfiguration> read =
      ReadAdsConfiguration(R"({ "adsProvider": "Mystery", "AdsSetting": { "timeWaitReward": 3 } })", "x.json", &warnings);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value().adsProvider, AdvertisingModules::Disable);
  EXPECT_EQ(read.Value().settings->timeWaitReward, 3.0f);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings[0], "x.json: adsProvider: unknown AdvertisingModules \"Mystery\": its advertising stays off");
  // A new asset's lists are all empty: each list a provider would walk gets its line.
  auto has = [&](const std::string& text) {
    // Adds the file name and then compares whole lines, in any position, so the order of these
    // warnings is left open.
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w == "x.json: " + text; });
  };
  EXPECT_TRUE(has("AdsSetting.adMobContainer.inter_keyID lists no unit id: interstitials stay off"));
  EXPECT_TRUE(has("AdsSetting.adMobContainer.reward_keyID lists no unit id: rewarded videos stay off"));
  EXPECT_TRUE(has("AdsSetting.adMobContainer.native_keyID lists no group: native panels stay off"));
  // The splash app-open list is not walked while that splash is off.
  EXPECT_FALSE(has("AdsSetting.adMobContainer.openad_splash_keyID lists no unit id: splash app-open ads stay off"));

  // The list is emptied first, because the reader is given the same one again and the check is for
  // no new lines.
  warnings.clear();
  // The same empty unit lists as above, with only isDebug added.
  ASSERT_TRUE(ReadAdsConfiguration(R"({ "AdsSetting": { "isDebug": true } })", "x.json", &warnings));
  EXPECT_TRUE(warnings.empty()) << "debug mode uses the test units";
}

}  // namespace
