// PlayerPrefs, ObscuredPrefs and SaveFile: round trips across a restart (a fresh instance over the
// same files), interrupted saves, and damaged or foreign files.
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "engine/storage/obscured_prefs.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/save_file.h"
#include "tests/engine/io/hostile_json.h"
#include "tests/engine/storage/storage_fixture.h"

namespace engine {
namespace {

using PlayerPrefsTest = StorageTest;

TEST_F(PlayerPrefsTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
  const auto file = dir_ / PlayerPrefs::kFileName;
  {
    // The inner scope ends this instance before the file is opened again, so what is read below
    // comes from disk.
    PlayerPrefs prefs(file);
    prefs.SetInt("SelectMode", 2);
    // The digits without the sign, 2147483648, do not fit an int.
    prefs.SetInt("min", std::numeric_limits<int>::min());
    prefs.SetFloat("volume", 0.1f);  // not exact in decimal: must come back bit for bit
    // JSON has no number for infinity, so the store must write it in another form and turn it back
    // on load.
    prefs.SetFloat("far", std::numeric_limits<float>::infinity());
    prefs.SetFloat("whole", 3.0f);   // must stay a float, not turn into an int
    prefs.SetString("name", "Zoë \"quoted\"\n");
    prefs.SetString("empty", "");
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("SelectMode", 9);  // changed after the save: lost at the restart
    prefs.SetInt("late", 1);
  }
  PlayerPrefs prefs(file);
  EXPECT_EQ(prefs.GetInt("SelectMode"), 2);
  EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(prefs.GetFloat("volume"), 0.1f);
  EXPECT_EQ(prefs.GetFloat("far"), std::numeric_limits<float>::infinity());
  // The default differs from the stored value, so a whole number read back as an int would show as
  // -1.
  EXPECT_EQ(prefs.GetFloat("whole", -1.0f), 3.0f);
  EXPECT_EQ(prefs.GetString("name"), "Zoë \"quoted\"\n");
  // GetString gives "" for a missing key too; only HasKey tells a stored empty string from none.
  EXPECT_TRUE(prefs.HasKey("empty"));
  EXPECT_FALSE(prefs.HasKey("late"));
}

TEST_F(PlayerPrefsTest, WrongTypeOrMissingKeyGivesTheDefault) {
  PlayerPrefs prefs(dir_ / PlayerPrefs::kFileName);
  prefs.SetFloat("f", 1.5f);
  prefs.SetString("s", "7");
  // Nothing is converted between types: 1.5 is not cut to 1, and the text "7" is not parsed.
  EXPECT_EQ(prefs.GetInt("f", -1), -1);
  EXPECT_EQ(prefs.GetInt("s", -1), -1);
  EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetString("f", "d"), "d");
  EXPECT_EQ(prefs.GetInt("none"), 0);
  EXPECT_EQ(prefs.GetString("none"), "");
  prefs.SetInt("f", 4);  // a new type replaces the old value
  EXPECT_EQ(prefs.GetInt("f"), 4);
  EXPECT_EQ(prefs.GetFloat("f", -1.0f), -1.0f);
}

TEST_F(PlayerPrefsTest, DeletionsReachTheFileOnlyWithSave) {
  const auto file = dir_ / PlayerPrefs::kFileName;
  {
    PlayerPrefs prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    ASSERT_TRUE(prefs.Save());
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
  }
  {
    PlayerPrefs prefs(file);
    // The key was deleted in the first instance's memory only, after its last save, so the file
    // still has it.
    EXPECT_TRUE(prefs.HasKey("a"));
    prefs.DeleteAll();
    ASSERT_TRUE(prefs.Save());
  }
  PlayerPrefs prefs(file);
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_FALSE(prefs.HasKey("b"));
}

TEST_F(PlayerPrefsTest, ASaveInterruptedBeforeItsRenameKeepsTheOldValues) {
  const auto file = dir_ / PlayerPrefs::kFileName;
  {
    PlayerPrefs prefs(file);
    prefs.SetInt("level", 1);
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("level", 2);
    SetAtomicWriteFault(AtomicWriteFault::CrashBeforeRename);
    // The new value gets as far as a temporary file. The rename is what would put it in place, so
    // the file still holds level 1.
    EXPECT_FALSE(prefs.Save());
    SetAtomicWriteFault(AtomicWriteFault::None);
  }
  PlayerPrefs prefs(file);  // the restart after the "crash"
  EXPECT_EQ(prefs.GetInt("level"), 1);
  EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Error));
  // An interrupted save must not make the old file look broken at the next start.
  EXPECT_FALSE(Log::Contains("damaged"));
}

TEST_F(PlayerPrefsTest, InvalidUtf8IsStoredAsWhatItReadsBackAfterARestart) {
  const auto file = dir_ / PlayerPrefs::kFileName;
  // The literal is split because b is a hex digit: "\xffb" would be read as one escape that is too
  // large for a char.
  const std::string bad = "a\xff" "b";
  std::string before;
  {
    PlayerPrefs prefs(file);
    prefs.SetString(bad, bad);
    // The bad byte is already replaced when the value is set, so the game sees the same text
    // before and after a restart. The key is treated alike, and asking with the raw key still
    // finds it.
    before = prefs.GetString(bad);
    ASSERT_TRUE(prefs.Save());  // JSON cannot hold the raw byte: this must not throw
  }
  PlayerPrefs prefs(file);
  EXPECT_EQ(prefs.GetString(bad), before);
  // The single byte FF became U+FFFD, which is three bytes in UTF-8.
  EXPECT_EQ(before, "a\xEF\xBF\xBD" "b");
}

TEST_F(PlayerPrefsTest, InstanceFollowsTheDataFolder) {
  DataPath::SetPersistent(dir_ / "one");
  PlayerPrefs::Instance().SetInt("k", 1);
  ASSERT_TRUE(PlayerPrefs::Instance().Save());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "one" / PlayerPrefs::kFileName));
  DataPath::SetPersistent(dir_ / "two");
  // Instance() is asked for again after each change of folder. Going one, two, one shows that
  // values neither leak into another folder nor get lost on the way back.
  EXPECT_FALSE(PlayerPrefs::Instance().HasKey("k"));
  DataPath::SetPersistent(dir_ / "one");
  EXPECT_EQ(PlayerPrefs::Instance().GetInt("k"), 1);
}

TEST_F(PlayerPrefsTest, ManyThreadsSetAndSaveAtOnce) {
  const auto file = dir_ / PlayerPrefs::kFileName;
  PlayerPrefs prefs(file);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&prefs, t] {
      for (int i = 0; i < 50; ++i) {
        // Each thread writes its own key and reads its neighbour's; thread 3 wraps round to key
        // t0. Reads, writes and saves therefore overlap on one instance.
        prefs.SetInt("t" + std::to_string(t), i);
        (void)prefs.GetInt("t" + std::to_string((t + 1) % 4));
        // Saves after i = 9, 19, 29, 39 and 49, so five times per thread.
        if (i % 10 == 9) prefs.Save();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Saved once more after the joins, when all four keys have their last value, 49.
  ASSERT_TRUE(prefs.Save());
  PlayerPrefs again(file);
  for (int t = 0; t < 4; ++t) EXPECT_EQ(again.GetInt("t" + std::to_string(t)), 49);
}

// ---- SaveFile -------------------------------------------------------------------------------

struct Record {
  // Most defaults differ from zero and false, so a member that was not loaded can be told from one
  // that was zeroed.
  int actionPlayerID = -1;
  bool isPlaySound = true;
  bool isFirstOpen = true;
  std::string name = "none";
  std::vector<int> scores;
};
// A member has to be listed here to be stored and loaded. The names are also the JSON keys, which
// the tests below write by hand.
ENGINE_JSON_RECORD(Record, actionPlayerID, isPlaySound, isFirstOpen, name, scores)

using SaveFileTest = StorageTest;

TEST_F(SaveFileTest, RecordsSurviveARestart) {
  const auto file = dir_ / SaveFile::kFileName;
  {
    SaveFile store(file);
    EXPECT_FALSE(store.KeyExists("Tinker_Data"));
    Record r;
    r.actionPlayerID = 42;
    r.isPlaySound = false;
    r.name = "Ann";
    r.scores = {3, 1, 2};
    ASSERT_TRUE(store.Save("Tinker_Data", r));  // written at once: no Save() call exists
    ASSERT_TRUE(store.Save("count", 7));
  }
  SaveFile store(file);
  ASSERT_TRUE(store.KeyExists("Tinker_Data"));
  const Record back = store.Load<Record>("Tinker_Data");
  EXPECT_EQ(back.actionPlayerID, 42);
  EXPECT_FALSE(back.isPlaySound);
  EXPECT_EQ(back.name, "Ann");
  EXPECT_EQ(back.scores, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(store.Load<int>("count", 0), 7);
  EXPECT_EQ(store.Load<int>("absent", 5), 5);

  ASSERT_TRUE(store.DeleteKey("count"));
  // Deleting a key that is not there counts as success.
  EXPECT_TRUE(store.DeleteKey("never there"));
  // A new instance without any further call shows that DeleteKey wrote the file itself.
  SaveFile again(file);
  EXPECT_FALSE(again.KeyExists("count"));
  EXPECT_TRUE(again.KeyExists("Tinker_Data"));
}

TEST_F(SaveFileTest, AMemberMissingFromTheFileKeepsTheRecordsDefault) {
  const auto file = dir_ / SaveFile::kFileName;
  // One known member and one unknown: the unknown one is skipped without spoiling the record.
  WriteFile(file, R"({"Tinker_Data": {"actionPlayerID": 5, "unknownMember": [1, 2]}})");
  SaveFile store(file);
  const Record r = store.Load<Record>("Tinker_Data");
  EXPECT_EQ(r.actionPlayerID, 5);
  EXPECT_TRUE(r.isPlaySound);
  EXPECT_TRUE(r.isFirstOpen);
  EXPECT_EQ(r.name, "none");
}

TEST_F(SaveFileTest, AnUnreadableValueIsKeptAsideNotOverwritten) {
  const auto file = dir_ / SaveFile::kFileName;
  // One member of the wrong type makes the whole record unreadable, while "other" beside it stays
  // usable.
  WriteFile(file, R"({"Tinker_Data": {"actionPlayerID": "not a number"}, "other": 1})");
  {
    SaveFile store(file);
    Record fallback;
    fallback.name = "fallback";
    EXPECT_EQ(store.Load<Record>("Tinker_Data", fallback).name, "fallback");
    EXPECT_TRUE(Log::Contains("Tinker_Data", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Warning));
    // The failed Load has moved the value to "Tinker_Data.damaged", so the key itself is free for
    // the defaults.
    EXPECT_FALSE(store.KeyExists("Tinker_Data"));
    ASSERT_TRUE(store.Save("Tinker_Data", Record{}));  // the game stores its defaults ...
    // ... and a second bad value under the key goes beside the first, not over it.
    ASSERT_TRUE(store.Save("Tinker_Data", std::string("also bad")));
    (void)store.Load<Record>("Tinker_Data");
  }
  // The first bad value took the suffix ".damaged"; the second found that name taken and got
  // ".damaged.2".
  SaveFile store(file);
  EXPECT_EQ(store.Load<nlohmann::json>("Tinker_Data.damaged")["actionPlayerID"], "not a number");
  EXPECT_EQ(store.Load<std::string>("Tinker_Data.damaged.2"), "also bad");
  EXPECT_EQ(store.Load<int>("other"), 1);
}

TEST_F(SaveFileTest, ANumberThatDoesNotFitIsAnUnreadableValueNamingTheMember) {
  const auto file = dir_ / SaveFile::kFileName;
  // Both numbers would pass unnoticed if cut to size: 4294967297 is 2^32 + 1 and would become 1 in
  // 32 bits, and 300 is 256 + 44 and would become 44 in a uint8_t.
  const std::string stored = R"({"Tinker_Data": {"actionPlayerID": 4294967297, "scores": [1, 2.5]}, "level": 300})";
  WriteFile(file, stored);
  SaveFile store(file);
  Record fallback;
  // 9 is neither the cut-down value 1 nor the record's own default -1, so it can only come from
  // the fallback.
  fallback.actionPlayerID = 9;
  EXPECT_EQ(store.Load<Record>("Tinker_Data", fallback).actionPlayerID, 9);  // not 1
  EXPECT_TRUE(Log::Contains("'Tinker_Data'", LogLevel::Warning));
  EXPECT_TRUE(Log::Contains("actionPlayerID: must be a whole number from -2147483648 to 2147483647", LogLevel::Warning));
  EXPECT_EQ(store.Load<uint8_t>("level", 1), 1);  // not 44
  EXPECT_TRUE(Log::Contains("from 0 to 255, not 300", LogLevel::Warning));

  // Both values are kept as they were, beside their keys.
  const auto back = nlohmann::json::parse(ReadFile(file));
  // The record is set aside whole, with its good members too. No Save was called here, so Load
  // itself wrote the file.
  EXPECT_EQ(back["Tinker_Data.damaged"], nlohmann::json::parse(stored)["Tinker_Data"]);
  EXPECT_EQ(back["level.damaged"], 300);
}

TEST_F(SaveFileTest, AFailedSaveLeavesTheStoredRecordWhole) {
  const auto file = dir_ / SaveFile::kFileName;
  SaveFile store(file);
  Record r;
  r.actionPlayerID = 1;
  ASSERT_TRUE(store.Save("Tinker_Data", r));
  r.actionPlayerID = 2;
  SetAtomicWriteFault(AtomicWriteFault::Write);
  EXPECT_FALSE(store.Save("Tinker_Data", r));
  SetAtomicWriteFault(AtomicWriteFault::None);
  // Read through a new instance, because the file is what counts here, not what the first store
  // holds in memory.
  EXPECT_EQ(SaveFile(file).Load<Record>("Tinker_Data").actionPlayerID, 1);
}

TEST_F(SaveFileTest, WithWritesOffValuesStayInMemoryAndNothingIsWrittenOrLogged) {
  const auto file = dir_ / "never" / SaveFile::kFileName;
  SaveFile store(file);
  store.SetWritesEnabled(false);
  // Cleared after the switch, so the empty log at the end speaks for Save and Load alone.
  Log::ClearEntries();
  Record r;
  r.actionPlayerID = 3;
  // False means that nothing reached the disk; the value is still kept and can be loaded from this
  // instance.
  EXPECT_FALSE(store.Save("Tinker_Data", r));
  EXPECT_EQ(store.Load<Record>("Tinker_Data").actionPlayerID, 3);
  // Not even the folder may be made, which is why the file sits in one that does not exist.
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
  EXPECT_TRUE(Log::Entries().empty());
}

// ---- ObscuredPrefs --------------------------------------------------------------------------

using ObscuredPrefsTest = StorageTest;

TEST_F(ObscuredPrefsTest, TypedValuesSurviveARestartAndAreNotPlainInTheFile) {
  {
    ObscuredPrefs prefs(dir_);
    prefs.SetInt("coins", 1234567);
    prefs.SetFloat("ratio", -0.3f);
    prefs.SetString("nickname", "SecretPlayerName");
    prefs.SetBool("vip", true);
    prefs.SetString("", "empty key");
    ASSERT_TRUE(prefs.Save());
  }
  const std::string text = ReadFile(dir_ / ObscuredPrefs::kFileName);
  // The list has keys as well as values, since both must be hidden in the file.
  for (const char* plain : {"coins", "1234567", "nickname", "SecretPlayerName", "vip"}) {
    EXPECT_EQ(text.find(plain), std::string::npos) << plain;
  }
  // The key lies beside the data file, and the next instance needs it to read the values back.
  EXPECT_TRUE(std::filesystem::exists(dir_ / ObscuredPrefs::kKeyFileName));

  ObscuredPrefs prefs(dir_);
  EXPECT_EQ(prefs.GetInt("coins"), 1234567);
  EXPECT_EQ(prefs.GetFloat("ratio"), -0.3f);
  EXPECT_EQ(prefs.GetString("nickname"), "SecretPlayerName");
  EXPECT_TRUE(prefs.GetBool("vip"));
  EXPECT_EQ(prefs.GetString(""), "empty key");
  EXPECT_EQ(prefs.GetInt("vip", -1), -1);  // stored as bool: another type reads as the default
  EXPECT_EQ(prefs.GetString("missing", "d"), "d");
}

TEST_F(ObscuredPrefsTest, AnEditedValueReadsAsDefaultAndIsKeptThroughASave) {
  {
    ObscuredPrefs prefs(dir_);
    prefs.SetInt("coins", 5);
    ASSERT_TRUE(prefs.Save());
  }
  // Flip one character of the stored value, as a hand edit would.
  auto doc = nlohmann::json::parse(ReadFile(dir_ / ObscuredPrefs::kFileName));
  // The entry's name in the file is obscured too, so "coins" cannot be looked up. It is the only
  // entry, so begin() finds it.
  std::string& value = doc.begin().value().get_ref<std::string&>();
  // Picks a letter that surely differs: A becomes B, and anything else becomes A.
  value[1] = value[1] == 'A' ? 'B' : 'A';
  const std::string edited = doc.dump();
  WriteFile(dir_ / ObscuredPrefs::kFileName, edited);

  ObscuredPrefs prefs(dir_);
  EXPECT_EQ(prefs.GetInt("coins", -1), -1);
  EXPECT_TRUE(Log::Contains(ObscuredPrefs::kFileName, LogLevel::Warning));
  prefs.SetInt("other", 1);
  ASSERT_TRUE(prefs.Save());
  const auto after = nlohmann::json::parse(ReadFile(dir_ / ObscuredPrefs::kFileName));
  // The two entries are the edited one and "other". A save that wrote only the values it could
  // read would leave one.
  EXPECT_EQ(after.size(), 2u);
  EXPECT_EQ(after[doc.begin().key()], value);
}

TEST_F(ObscuredPrefsTest, ADamagedKeyFileIsSetAsideAndANewKeyServes) {
  {
    ObscuredPrefs prefs(dir_);
    prefs.SetInt("coins", 5);
    ASSERT_TRUE(prefs.Save());
  }
  // Not a usable key. The data file is left as it was, written under the old key.
  WriteFile(dir_ / ObscuredPrefs::kKeyFileName, "short");
  {
    ObscuredPrefs prefs(dir_);
    // The new key cannot read what was stored under the old one, so the default comes back.
    EXPECT_EQ(prefs.GetInt("coins", -1), -1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / (std::string(ObscuredPrefs::kKeyFileName) + ".damaged")));
    prefs.SetInt("fresh", 8);
    ASSERT_TRUE(prefs.Save());
  }
  // Another instance reads the value, so the new key was stored and is not made afresh at each
  // start.
  EXPECT_EQ(ObscuredPrefs(dir_).GetInt("fresh"), 8);
}

// ---- Damaged or foreign files, for every store ------------------------------------------------

struct Store {
  const char* name;
  // Relative to the test's folder. A damaged file is looked for under this name plus ".damaged".
  const char* fileName;
  // Opens the store over the folder, checks it starts empty, stores one value and saves.
  std::function<void(const std::filesystem::path&)> openAndSave;
  // Opens a new instance, so it reports what is in the file and not what openAndSave had in
  // memory.
  std::function<bool(const std::filesystem::path&)> readsBack;
};

// PlayerPrefs and SaveFile take a file path and ObscuredPrefs takes a folder. The functions hide
// this, so the tests below can treat the stores alike.
const Store kStores[] = {
    {"PlayerPrefs", PlayerPrefs::kFileName,
     [](const std::filesystem::path& dir) {
       PlayerPrefs prefs(dir / PlayerPrefs::kFileName);
       EXPECT_FALSE(prefs.HasKey("k"));
       prefs.SetInt("k", 3);
       EXPECT_TRUE(prefs.Save());
     },
     [](const std::filesystem::path& dir) { return PlayerPrefs(dir / PlayerPrefs::kFileName).GetInt("k") == 3; }},
    {"SaveFile", SaveFile::kFileName,
     [](const std::filesystem::path& dir) {
       SaveFile store(dir / SaveFile::kFileName);
       EXPECT_FALSE(store.KeyExists("k"));
       EXPECT_TRUE(store.Save("k", 3));
     },
     [](const std::filesystem::path& dir) { return SaveFile(dir / SaveFile::kFileName).Load<int>("k") == 3; }},
    {"ObscuredPrefs", ObscuredPrefs::kFileName,
     [](const std::filesystem::path& dir) {
       ObscuredPrefs prefs(dir);
       EXPECT_FALSE(prefs.HasKey("k"));
       prefs.SetInt("k", 3);
       EXPECT_TRUE(prefs.Save());
     },
     [](const std::filesystem::path& dir) { return ObscuredPrefs(dir).GetInt("k") == 3; }},
};

using DamagedFileTest = StorageTest;

TEST_F(DamagedFileTest, LoadsDefaultsAndKeepsTheFileAside) {
  // The binary case gives its length, 4, because it begins with a zero byte and would otherwise
  // end up empty.
  std::vector<std::pair<std::string, std::string>> contents = {
      {"not JSON", "not json at all"},
      {"cut off mid-write", "{\"k\": 1, \"trunc"},
      {"JSON, but not an object", "[1, 2, 3]"},
      {"text", "\"text\""},
      {"empty", ""},
      {"binary", std::string("\x00\x01\x02\xff", 4)},
  };
  for (const jsontest::HostileJson& hostile : jsontest::HostileJsonTexts()) {
    contents.emplace_back(hostile.name, hostile.text);
  }
  for (const Store& store : kStores) {
    for (const auto& [what, text] : contents) {
      SCOPED_TRACE(std::string(store.name) + " with " + what);
      // Wiped for each case, so the name ".damaged" is free again and no key file is left from the
      // round before.
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      Log::ClearEntries();
      const auto file = dir_ / store.fileName;
      WriteFile(file, text);

      store.openAndSave(dir_);
      EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Warning));
      // The old contents are kept byte for byte, the empty file included.
      EXPECT_EQ(ReadFile(dir_ / (std::string(store.fileName) + ".damaged")), text);
      // Setting the file aside must leave a working store: the value saved over it is found by the
      // next instance.
      EXPECT_TRUE(store.readsBack(dir_));
    }
  }
}

TEST_F(DamagedFileTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.name);
    const auto file = dir_ / store.fileName;
    WriteFile(file, "first damage");
    store.openAndSave(dir_);
    // The first openAndSave left a good file in place. Overwriting it damages the store again
    // while ".damaged" is already taken.
    WriteFile(file, "second damage");
    store.openAndSave(dir_);
    EXPECT_EQ(ReadFile(dir_ / (std::string(store.fileName) + ".damaged")), "first damage");
    EXPECT_EQ(ReadFile(dir_ / (std::string(store.fileName) + ".damaged.2")), "second damage");
  }
}

TEST_F(DamagedFileTest, PreferenceEntriesOfAnotherShapeKeepTheFileAsideAndTheGoodEntries) {
  const auto file = dir_ / PlayerPrefs::kFileName;
  // The text is a valid JSON object, so the trouble lies in single entries: 99999999999 is above
  // the int limit of 2147483647, and 1e300 is beyond the largest float, about 3.4e38.
  const std::string text =
      R"({"good": 4, "list": [1, 2], "huge": 99999999999, "beyond a float": 1e300, "nothing": null})";
  WriteFile(file, text);
  PlayerPrefs prefs(file);
  EXPECT_EQ(prefs.GetInt("good"), 4);
  EXPECT_FALSE(prefs.HasKey("list"));
  EXPECT_FALSE(prefs.HasKey("beyond a float"));
  // The whole original text is set aside, since the next save writes only the entries that were
  // taken over.
  EXPECT_EQ(ReadFile(dir_ / (std::string(PlayerPrefs::kFileName) + ".damaged")), text);
  EXPECT_TRUE(prefs.Save());
}

}  // namespace
}  // namespace engine
