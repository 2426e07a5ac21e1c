// Reading the catalogue assets: what each kind of bad input becomes. Nothing stops the game: the
// catalogue keeps what it can read, numbered by position, and the log says what was wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/resources/resources.h"
#include "game/play/catalogue_reader.h"
#include "play_fixture.h"

namespace play_test {
namespace {

// The lookup handed to the reader. It knows two names and returns nullopt for others, which the
// reader has to treat as a missing template.
std::optional<engine::Template> Decorations(std::string_view name) {
  if (name == "Stars" || name == "Hearts") return SpawnerDecoration(std::string(name));
  return std::nullopt;
}

// A valid item, placed after a bad one in several cases, to show that reading goes on past the bad
// item.
constexpr const char* kColour = R"({"name": "Mint", "slimeColor": [0.4, 0.9, 0.7]})";

// One row of the table below. Errors go with a list that cannot be read as a whole, warnings with
// a single item that is left out.
struct BadInput {
  const char* what;
  std::string text;       // the colour catalogue
  size_t items;           // what loads
  const char* logged;     // a line that says why
  engine::LogLevel level;
};

TEST(CatalogueReader, BadInputLoadsWhatItCanAndSaysWhatWasWrong) {
  // In the rows that append kColour, the first literal is wrapped in std::string because two C
  // strings cannot be joined with +.
  const BadInput cases[] = {
      {"malformed JSON", R"({"listColors": [)", 0, "cannot be read (", engine::LogLevel::Error},
      {"no list", R"({"colours": []})", 0, "has no list \"listColors\"", engine::LogLevel::Error},
      {"a list of the wrong kind", R"({"listColors": 3})", 0, "has no list \"listColors\"", engine::LogLevel::Error},
      {"an item not an object", std::string(R"({"listColors": [7, )") + kColour + "]}", 1, "item 0 is left out: it is not an object",
       engine::LogLevel::Warning},
      {"an unknown unlock kind",
       std::string(R"({"listColors": [{"slimeColor": [1, 0, 0], "typeUnlock": "Coins"}, )") + kColour + "]}", 1,
       "\"typeUnlock\" is not one of None, Normal, Ads, DayUnlock, VipUnlock", engine::LogLevel::Warning},
      {"a colour of two numbers", std::string(R"({"listColors": [{"slimeColor": [1, 0]}, )") + kColour + "]}", 1,
       "\"slimeColor\" is not a list of 3 or 4 numbers", engine::LogLevel::Warning},
      {"no colour", R"({"listColors": [{"name": "Nothing"}]})", 0, "item 0 (Nothing) is left out: \"slimeColor\" is missing",
       engine::LogLevel::Warning},
      {"an index that is not a number", R"({"listColors": [{"index": "one", "slimeColor": [1, 1, 1]}]})", 0,
       "\"index\" is not a whole number", engine::LogLevel::Warning},
  };
  engine::Log::SetConsole(false);
  for (const BadInput& c : cases) {
    // Cleared for each case: two rows expect the same "has no list" text, and the line logged by
    // the first would otherwise satisfy the second.
    engine::Log::ClearEntries();
    std::shared_ptr<SlimeColorData> data = CatalogueReader::ReadSlimeColorData(c.text, "catalogues/colors");
    // Even malformed JSON must give a catalogue object, an empty one, so the lines below can read
    // its list.
    ASSERT_NE(data, nullptr) << c.what;
    EXPECT_EQ(data->listColors.size(), c.items) << c.what;
    EXPECT_TRUE(engine::Log::Contains(c.logged, c.level)) << c.what;
    // Indices count the items that were kept. With [7, Mint] the first entry is dropped, and Mint,
    // second in the file, gets index 0.
    for (size_t i = 0; i < data->listColors.size(); ++i) EXPECT_EQ(data->listColors[i].index, static_cast<int>(i)) << c.what;
  }
}

TEST(CatalogueReader, IndicesThatDoNotMatchTheirPlacesAreRenumberedWithAWarning) {
  engine::Log::SetConsole(false);
  engine::Log::ClearEntries();
  // The items claim the indices 0, 5 and 1 and must end up as 0, 1 and 2, in file order. They are
  // not sorted by the index they claim.
  auto data = CatalogueReader::ReadSlimeColorData(
      R"({"listColors": [{"index": 0, "slimeColor": [1, 0, 0]}, {"index": 5, "name": "Blue", "slimeColor": [0, 0, 1]},
                         {"index": 1, "slimeColor": [0, 1, 0, 0.5]}]})",
      "catalogues/colors");
  ASSERT_EQ(data->listColors.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(data->listColors[static_cast<size_t>(i)].index, i);
  EXPECT_TRUE(engine::Log::Contains("item 1 (Blue) has index 5 at position 1; the items are numbered by their position",
                                    engine::LogLevel::Warning));
  // A fourth number is the alpha and is kept as given.
  EXPECT_EQ(data->listColors[2].slimeColor, engine::Color(0, 1, 0, 0.5f));
  EXPECT_EQ(data->listColors[0].slimeColor.a, 1.0f) << "three numbers: an opaque colour";
}

TEST(CatalogueReader, MaterialsAreBuiltFromTheirShaderAndProperties) {
  engine::Log::SetConsole(false);
  engine::Log::ClearEntries();
  // Three items for three outcomes: a material with one unknown property, an unknown shader, and
  // no material at all. Only the first one loads.
  auto data = CatalogueReader::ReadSlimeMaterialData(
      R"({"listSlimeMaterials": [
           {"name": "Glitter", "typeUnlock": "Ads", "dayUnlock": 3,
            "material": {"shader": "Squish/Jelly", "properties": {"_Sparkle": 1, "_Color": [0.5, 0.2, 0.9, 1], "_Sheen": 2}}},
           {"name": "Odd", "material": {"shader": "Squish/Nothing"}},
           {"name": "Bare"}]})",
      "catalogues/materials");
  ASSERT_EQ(data->listSlimeMaterials.size(), 1u);
  const SlimeMaterialModel& glitter = data->listSlimeMaterials[0];
  EXPECT_EQ(glitter.typeUnlock, TypeUnlock::Ads);
  EXPECT_EQ(glitter.dayUnlock, 3);
  // The item names no icon, which leaves the pointer null and does not cost the item its place.
  EXPECT_EQ(glitter.icon, nullptr);
  // The material takes its name from the catalogue item and not from the shader.
  EXPECT_EQ(glitter._slimeMaterial->Name(), "Glitter");
  EXPECT_EQ(glitter._slimeMaterial->GetFloat("_Sparkle"), 1.0f);
  // GetColor() without a name returns what the catalogue set as "_Color".
  EXPECT_EQ(glitter._slimeMaterial->GetColor(), engine::Color(0.5f, 0.2f, 0.9f, 1));
  // An unknown property costs only that property: the item still loads with its other values. An
  // unknown shader, checked next, costs the whole item.
  EXPECT_TRUE(engine::Log::Contains("has no property \"_Sheen\"", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("item 1 (Odd) is left out: there is no shader \"Squish/Nothing\"", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("item 2 (Bare) is left out: \"material\" is missing", engine::LogLevel::Warning));
}

TEST(CatalogueReader, DecorationsNameTheirTemplates) {
  engine::Log::SetConsole(false);
  engine::Log::ClearEntries();
  // "Clouds" is the name that the Decorations lookup does not know; it stands in the middle to
  // show that the item after it still loads.
  auto data = CatalogueReader::ReadPrefab3DData(
      R"({"listDecorations": [{"decoration": "Stars"}, {"decoration": "Clouds"}, {"decoration": "Hearts"}]})",
      "catalogues/decorations", &Decorations);
  ASSERT_EQ(data->listDecorations.size(), 2u);
  EXPECT_EQ(data->listDecorations[0]._decoration.Name(), "Stars");
  EXPECT_EQ(data->listDecorations[1]._decoration.Name(), "Hearts");
  // Hearts is third in the file but second among the kept items, so its index is 1.
  EXPECT_EQ(data->listDecorations[1].index, 1);
  // The message counts by position in the file, so the dropped item is 1 here, the same number
  // Hearts ends up with. It has no name, so none follows in brackets.
  EXPECT_TRUE(engine::Log::Contains("item 1 is left out: there is no decoration template \"Clouds\"", engine::LogLevel::Warning));
}

// For the tests that load through the resource system: it points the root at a temporary folder,
// which a test fills with Write before it loads.
class CatalogueAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    engine::Resources::SetRoot(root_.Path());
  }
  // The root is static and would otherwise still point at this test's folder when later tests run.
  void TearDown() override { engine::Resources::SetRoot({}); }
  void Write(const std::string& path, const std::string& bytes) {
    // Creates the folders on the way, so "icons/broken.png" works without an "icons" folder made
    // beforehand.
    std::filesystem::create_directories((root_.Path() / path).parent_path());
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // this statement, so the file is complete before it is loaded.
    std::ofstream(root_.Path() / path, std::ios::binary) << bytes;
  }
  squish_test::TempFolder root_{"squish-catalogues"};
};

TEST_F(CatalogueAssets, AMissingAssetGivesAnEmptyCatalogue) {
  // Nothing was written under the root, so the lookup has to fail.
  auto data = CatalogueReader::LoadSlimeMaterialData("catalogues/materials");
  // Callers get an empty catalogue and not a null pointer, so they can go through the list without
  // a check.
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->listSlimeMaterials.empty());
  EXPECT_TRUE(engine::Log::Contains("the asset \"catalogues/materials\" is missing; its shop lists nothing",
                                    engine::LogLevel::Error));
}

TEST_F(CatalogueAssets, AnIconThatCannotBeFoundOrReadLeavesTheItemWithoutAPicture) {
  // The file exists but holds no picture data. The catalogue names it without the extension, as
  // "icons/broken".
  Write("icons/broken.png", "not a picture");
  Write("catalogues/colors.json",
        R"({"listColors": [{"name": "Lost", "icon": "icons/lost", "slimeColor": [1, 1, 1]},
                           {"name": "Broken", "icon": "icons/broken", "slimeColor": [1, 1, 1]}]})");
  auto data = CatalogueReader::LoadSlimeColorData("catalogues/colors");
  // Both items must stay in the catalogue: a bad icon costs only the picture, unlike a bad colour,
  // which costs the item.
  ASSERT_EQ(data->listColors.size(), 2u);
  EXPECT_EQ(data->listColors[0].icon, nullptr);
  EXPECT_EQ(data->listColors[1].icon, nullptr);
  // Both items end with a null icon, so only the log tells a missing file from an unreadable one.
  EXPECT_TRUE(engine::Log::Contains("item 0 (Lost): the icon \"icons/lost\" is missing; the item shows without a picture",
                                    engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("item 1 (Broken): the icon \"icons/broken\" is not a readable PNG picture",
                                    engine::LogLevel::Warning));
}

}  // namespace
}  // namespace play_test
