/*
 * Checks how languages map to country codes, how locale names map to languages, and how random
 * names are drawn from a JSON list. The locale tests are plain tables run through the converters.
 * The name tests read the list through the engine's resource root, so they either use the shipped
 * file or point the root at a prepared folder and drop the loaded list first.
 */
#include "game/foundation/player_helper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/random.h"
#include "foundation_fixture.h"

namespace foundation_test {
namespace {

// The language set by code is kept on the engine.
class PlayerLocaleTest : public FoundationTest {};

// Several languages share a code, for example Unknown, English, Hindi and Basque all give US, so a
// code cannot be turned back into its language.
TEST_F(PlayerLocaleTest, CountryCodesOfLanguages) {
  using L = SystemLanguage;
  const std::pair<SystemLanguage, const char*> cases[] = {
      {L::German, "DE"},  {L::Hindi, "US"},      {L::ChineseTraditional, "CN"}, {L::Czech, "HK"},
      {L::Unknown, "US"}, {L::English, "US"},    {L::Basque, "US"},             {L::Greek, "JR"},
      {L::Faroese, "FU"}, {L::Bulgarian, "BJ"},  {L::SerboCroatian, "SP"},      {L::Catalan, "ES"},
      {L::Spanish, "ES"}, {L::Hungarian, "HU"},  {L::ChineseSimplified, "CN"},  {L::Vietnamese, "VN"},
  };
  for (const auto& [language, code] : cases) EXPECT_EQ(PlayerHelper::ToCountryCode(language), code);
}

// The language part decides, in either letter case, and encodings such as .UTF-8 are ignored. The
// region matters for Chinese: TW gives Traditional, CN Simplified, and a bare zh plain Chinese.
TEST_F(PlayerLocaleTest, DeviceLocaleNamesGiveTheirLanguage) {
  using L = SystemLanguage;
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"de_DE.UTF-8", L::German},       {"zh_TW.UTF-8", L::ChineseTraditional}, {"zh_CN", L::ChineseSimplified},
      {"zh", L::Chinese},               {"pt_BR", L::Portuguese},              {"sr_RS@latin", L::SerboCroatian},
      {"C", L::Unknown},                {"POSIX", L::Unknown},                 {"", L::Unknown},
      {"hi_IN", L::Hindi},              {"nb_NO.UTF-8", L::Norwegian},         {"EN_us", L::English},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(SystemLanguageFromLocale(locale), language) << locale;
  }
  // A language set by code takes precedence over the one the device reports.
  PlayerHelper::SetSystemLanguage(L::Korean);
  EXPECT_EQ(PlayerHelper::DeviceSystemLanguage(), L::Korean);
}

using NamesTest = FoundationTest;

TEST_F(NamesTest, TheShippedListGivesEveryNameOnceAndRefusesOneMore) {
  // A fixed seed makes the draw repeatable, so the check for random order cannot fail by chance.
  engine::Random::InitState(3);
  const std::optional<std::string> text = engine::Resources::LoadText("TextsFake/NamesList");
  ASSERT_TRUE(text);
  // Two quotes enclose each string: {"names": ["Ann", "Bob"]} has six, which makes three strings
  // and two names. This holds while no name contains a quote itself.
  const size_t count = std::count(text->begin(), text->end(), '"') / 2 - 1;  // minus the "names" key
  ASSERT_GE(count, 200u);

  const std::vector<std::string> all = Utils::GetRandomNames(static_cast<int>(count));
  std::vector<std::string> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name came twice";
  EXPECT_EQ(all.size(), count);
  EXPECT_NE(all, sorted) << "drawn in random order";
  // Caught by hand because the message is checked as well as the type.
  try {
    Utils::GetRandomNames(static_cast<int>(count) + 1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Asking for more random names than there actually are!");
  }
  EXPECT_TRUE(Utils::GetRandomNames(0).empty());
  EXPECT_TRUE(Utils::GetRandomNames(-2).empty());
  EXPECT_NE(std::find(all.begin(), all.end(), Utils::GetRandomName()), all.end());
}

TEST_F(NamesTest, AMissingOrBrokenListGivesNoNamesAndSaysWhy) {
  const struct {
    const char* what;
    const char* file;  // nullptr: no file
    const char* error;
  } cases[] = {
      {"missing", nullptr, "is missing"},
      {"not JSON", "{\"names\": [\"Ann\",", "cannot be read"},
      {"names of the wrong type", "{\"names\": [1, 2]}", "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two cases expect the same text, so entries left from the case before would satisfy the
    // check.
    engine::Log::ClearEntries();
    // Without this the names loaded earlier would be used and the new root never read.
    Utils::ResetForTests();
    const fs::path root = dir_ / c.what;
    fs::create_directories(root);
    if (c.file != nullptr) WriteFile(root / "TextsFake" / "NamesList.json", c.file);
    engine::Resources::SetRoot(root);
    // With no names to draw from, a single name falls back to an empty string, while asking for a
    // list of one throws.
    EXPECT_EQ(Utils::GetRandomName(), "");
    EXPECT_TRUE(engine::Log::Contains(c.error, engine::LogLevel::Error));
    EXPECT_THROW(Utils::GetRandomNames(1), std::runtime_error);
  }
}

}  // namespace
}  // namespace foundation_test
