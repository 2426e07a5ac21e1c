/*
 * Checks how the player's settings travel between memory and the save file, including files that
 * are incomplete or damaged, and pins the shared constants and flags. HelperManager hands out one
 * cached record; changes stay in memory until Save writes them, and Restart stands for a new
 * process that reads the file again. Several tests write the file by hand before the first read
 * and then inspect it directly as JSON, so both the loaded record and the stored text are covered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation_fixture.h"
#include "game/foundation/helper_manager.h"
#include "game/foundation/sc_static.h"
#include "game/foundation/storage_handler.h"

namespace foundation_test {
namespace {

using json = nlohmann::json;

class PlayerRecordTest : public FoundationTest {
 protected:
  // Parses the file on disk and not the engine's copy in memory, so it shows what has really been
  // written. It throws if the file is not valid JSON.
  json Stored() const { return json::parse(ReadFile(SaveFilePath())); }
};

// The values of a new record, which are also what remains when stored data is rejected.
void ExpectDefaults(const DataPlayer& d) {
  EXPECT_EQ(d.actionPlayerID, -1);
  EXPECT_TRUE(d.isPlaySound);
  EXPECT_TRUE(d.isPlayMusic);
  EXPECT_FALSE(d.isMakeSlimeComplete);
  EXPECT_TRUE(d.isFirstOpen);
}

// The file is read right after the first access, with no Save between, so the defaults must be on
// disk by then. Comparing the whole object also fails if a field is added to the store.
TEST_F(PlayerRecordTest, FirstReadStoresTheDefaultsBeforeItReturns) {
  ASSERT_FALSE(fs::exists(SaveFilePath()));
  std::shared_ptr<DataPlayer> record = HelperManager::DataPlayer();
  ExpectDefaults(*record);
  const json stored = Stored();
  ASSERT_TRUE(stored.contains("Tinker_Data"));
  // nlohmann::json turns a list of pairs that each start with a string into an object, so the
  // braces here build one object with five members.
  EXPECT_EQ(stored["Tinker_Data"], json({{"actionPlayerID", -1},
                                         {"isPlaySound", true},
                                         {"isPlayMusic", true},
                                         {"isMakeSlimeComplete", false},
                                         {"isFirstOpen", true}}));
  EXPECT_EQ(HelperManager::DataPlayer(), record);  // cached: the same record every time
}

// The record is shared, so each call changes the same object. Save stores its state at that
// moment; isPlayMusic is changed afterwards and comes back as true.
TEST_F(PlayerRecordTest, SavedChangesAreReadBackAfterARestartUnsavedOnesAreNot) {
  HelperManager::DataPlayer()->isPlaySound = false;
  HelperManager::DataPlayer()->isFirstOpen = false;
  HelperManager::Save();
  HelperManager::DataPlayer()->isPlayMusic = false;  // the process ends before the next save
  Restart();
  std::shared_ptr<DataPlayer> back = HelperManager::DataPlayer();
  EXPECT_FALSE(back->isPlaySound);
  EXPECT_FALSE(back->isFirstOpen);
  EXPECT_TRUE(back->isPlayMusic);
}

TEST_F(PlayerRecordTest, SaveBeforeAnyReadCreatesAndStoresTheRecord) {
  HelperManager::Save();
  Restart();
  ExpectDefaults(*HelperManager::DataPlayer());
}

// A missing member is not damage: the fields that are present are taken and the others keep their
// defaults.
TEST_F(PlayerRecordTest, AMemberMissingFromTheStoreKeepsItsDefault) {
  WriteFile(SaveFilePath(), R"({"Tinker_Data": {"isPlaySound": false}})");
  Restart();
  std::shared_ptr<DataPlayer> record = HelperManager::DataPlayer();
  EXPECT_FALSE(record->isPlaySound);
  EXPECT_TRUE(record->isFirstOpen);
  EXPECT_EQ(record->actionPlayerID, -1);
}

// An unreadable value under the key: the defaults load with a warning, the value is kept aside
// under "Tinker_Data.damaged", and neither the first save nor later ones overwrite it.
TEST_F(PlayerRecordTest, DamagedRecordLoadsDefaultsAndKeepsTheValueAside) {
  const struct {
    const char* what;
    const char* value;
  } cases[] = {
      {"a text", R"("hello")"},
      {"a number", "42"},
      {"a list", "[1, 2, 3]"},
      {"null", "null"},
      {"a field of the wrong type", R"({"isPlaySound": "yes", "isFirstOpen": false})"},
      {"an ID beyond 32 bits", R"({"actionPlayerID": 1e40})"},
      {"an ID of 2^31", R"({"actionPlayerID": 2147483648})"},
      {"a fractional ID", R"({"actionPlayerID": 2.5})"},
      {"a number for a switch", R"({"isPlayMusic": 1})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::ClearEntries();
    // The order matters: the cached record is dropped, the file written, and then the save file
    // reloaded. Otherwise the read below would return the record or the file contents of the case
    // before.
    HelperManager::ResetCacheForTests();
    WriteFile(SaveFilePath(), std::string(R"({"Tinker_Data": )") + c.value + "}");
    engine::SaveFile::Instance().Reload();

    ExpectDefaults(*HelperManager::DataPlayer());
    EXPECT_TRUE(engine::Log::Contains("could not be read", engine::LogLevel::Warning));
    json stored = Stored();
    EXPECT_EQ(stored["Tinker_Data.damaged"], json::parse(c.value));
    EXPECT_EQ(stored["Tinker_Data"]["isFirstOpen"], true);

    // By now a readable record has replaced the damaged one, so this change is saved and read back
    // normally while the value kept aside stays the same.
    HelperManager::DataPlayer()->isPlaySound = false;
    HelperManager::Save();
    Restart();
    EXPECT_FALSE(HelperManager::DataPlayer()->isPlaySound);
    stored = Stored();
    EXPECT_EQ(stored["Tinker_Data.damaged"], json::parse(c.value));
    fs::remove(SaveFilePath());
  }
}

// Here the file itself is cut off and no single value can be rescued, so its full text moves
// unchanged to a second file. A later Save writes only the new save file and leaves that copy
// alone.
TEST_F(PlayerRecordTest, DamagedFileIsSetAsideAndTheDefaultsAreStoredBesideIt) {
  WriteFile(SaveFilePath(), "{\"Tinker_Data\": {\"isPlaySound\": fal");
  Restart();
  ExpectDefaults(*HelperManager::DataPlayer());
  EXPECT_EQ(ReadFile(DataDir() / "save.json.damaged"), "{\"Tinker_Data\": {\"isPlaySound\": fal");
  HelperManager::Save();
  EXPECT_EQ(ReadFile(DataDir() / "save.json.damaged"), "{\"Tinker_Data\": {\"isPlaySound\": fal");
  EXPECT_EQ(Stored()["Tinker_Data"]["isPlaySound"], true);
}

// IsExitKey tells whether a key is stored. Deleting an absent key must not create a save file,
// which is why the file is looked for before the first SaveData.
TEST_F(PlayerRecordTest, StorageHandlerKeyOperations) {
  StorageHandler handler;
  EXPECT_FALSE(handler.IsExitKey("k"));
  handler.DeleteKey("k");  // absent: nothing happens, nothing is written
  EXPECT_FALSE(fs::exists(SaveFilePath()));
  EXPECT_TRUE(handler.SaveData<int>("k", 7));
  EXPECT_TRUE(handler.IsExitKey("k"));
  EXPECT_EQ(handler.LoadData<int>("k"), 7);
  handler.DeleteKey("k");
  EXPECT_FALSE(handler.IsExitKey("k"));
}

using ScStaticTest = FoundationTest;  // the flags live on the engine

// Stored data and lookups go by these strings, not by the constant names. "Tinker_Data" is the key
// the record tests above find in the save file, so changing it would leave existing records
// unread.
TEST_F(ScStaticTest, EveryConstantAndFlagHasItsValue) {
  // The pairs hold references to the constants themselves, so no strings are copied; the objects
  // referred to have to outlive the table.
  const std::pair<const std::string&, const char*> texts[] = {
      {ScStatic::PLAYERDATA, "Tinker_Data"},        {ScStatic::INITSCENE, "InitScene"},
      {ScStatic::HOMESCENE, "HomeScene"},           {ScStatic::GAMEPLAY, "Blobmesh"},
      {ScStatic::MUSIC_HOME, "Home"},               {ScStatic::MUSIC_GAME, "Game"},
      {ScStatic::SPLASH_SCENE, "SplashScene"},      {ScStatic::SFX_TAPSOUND, "SFX_TAPSOUND"},
      {ScStatic::SFX_BUTTONSOUND, "TouchingButton"}, {ScStatic::SFX_HIT_SOUND, "SFX_HIT_SOUND"},
      {ScStatic::SFX_SHORT_SOUND, "SFX_SHORT_SOUND"}, {ScStatic::SFX_FULL_SOUND, "SFX_FULL_SOUND"},
      {ScStatic::SFX_WIN_SOUND, "SFX_WIN_SOUND"},   {ScStatic::SFX_FAIL_SOUND, "SFX_FAIL_SOUND"},
      {ScStatic::SFX_MOVING_SOUND, "SFX_MOVING_SOUND"}, {ScStatic::SFX_NOCOIN_SOUND, "SFX_NOCOIN_SOUND"},
      {ScStatic::SFX_WARING, "SFX_WARING"},         {ScStatic::SFX_SHOW_PHOME, "ShowPhone"},
      {ScStatic::SFX_TAKE_PHOME, "TakePhone"},      {ScStatic::SFX_END_STEP, "FinishStep"},
      {ScStatic::SFX_SPRAY, "Spray"},               {ScStatic::SFX_DRYER, "dry"},
      {ScStatic::SFX_SLIMEDRAG, "SlimeDrag"},       {ScStatic::SFX_gameOver, "SFX_gameOver"},
      {ScStatic::SFX_jump, "SFX_jump"},             {ScStatic::SFX_waterSplash, "SFX_waterSplash"},
      {ScStatic::SFX_Win, "Win"},                   {PlayFlags::Current().CurrentScene, "InitScene"},
  };
  for (const auto& [field, value] : texts) EXPECT_EQ(field, value);
  const PlayFlags& play = PlayFlags::Current();
  EXPECT_FALSE(play.IS_PLAYING_GAME);
  EXPECT_FALSE(play.IS_RECORD);
  EXPECT_EQ(play.SizeCanvas.x, 0.0f);
  EXPECT_EQ(play.SizeCanvas.y, 0.0f);
  EXPECT_FALSE(play.IsPlayIngGame);
  // Zero ticks is the first day of year 1, so an unset date reads as 0001-01-01.
  const DateTime zero = ScStatic::DayFirstLogin();
  EXPECT_EQ(zero.Ticks(), 0);
  EXPECT_EQ(zero.Year(), 1);
  EXPECT_EQ(zero.Month(), 1);
  EXPECT_EQ(zero.Day(), 1);
}

}  // namespace
}  // namespace foundation_test
