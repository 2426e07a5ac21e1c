#include "engine/storage/atomic_write.h"

#include "engine/storage/data_path.h"
#include "tests/engine/storage/storage_fixture.h"

namespace engine {
namespace {

using AtomicWriteTest = StorageTest;

TEST_F(AtomicWriteTest, ReplacesTheFileAndLeavesNoTemporaryBehind) {
  const auto file = dir_ / "sub" / "data.json";  // the folder is made when missing
  ASSERT_TRUE(AtomicWrite(file, "first"));
  ASSERT_TRUE(AtomicWrite(file, "second, longer than the first"));
  EXPECT_EQ(ReadFile(file), "second, longer than the first");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "sub"), {}), 1);
}

TEST_F(AtomicWriteTest, EveryFailureLeavesTheOldFileWholeAndIsReported) {
  struct Case {
    AtomicWriteFault fault;
    bool temporaryLeft;  // only a "crash" leaves its temporary file behind
  };
  const Case cases[] = {
      {AtomicWriteFault::Open, false},
      {AtomicWriteFault::Write, false},
      {AtomicWriteFault::Sync, false},
      {AtomicWriteFault::CrashBeforeRename, true},
  };
  const auto file = dir_ / "prefs.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    SetAtomicWriteFault(AtomicWriteFault::None);
    ASSERT_TRUE(AtomicWrite(file, "old contents"));
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path() != file) std::filesystem::remove(entry.path());
    }
    Log::ClearEntries();

    SetAtomicWriteFault(c.fault);
    EXPECT_FALSE(AtomicWrite(file, "new contents that must not appear"));
    EXPECT_EQ(ReadFile(file), "old contents");
    EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Error));
    EXPECT_EQ(CountFiles(".prefs.json.tmp-"), c.temporaryLeft ? 1 : 0);
  }
}

TEST_F(AtomicWriteTest, ARealRenameFailureIsReportedAndCleansUp) {
  // The target is a folder that is not empty: the rename must fail.
  const auto target = dir_ / "taken";
  std::filesystem::create_directories(target / "inside");
  EXPECT_FALSE(AtomicWrite(target, "bytes"));
  EXPECT_TRUE(Log::Contains("taken", LogLevel::Error));
  EXPECT_EQ(CountFiles(".taken.tmp-"), 0);
  EXPECT_FALSE(AtomicWrite({}, "bytes"));
}

TEST_F(AtomicWriteTest, StaleTemporariesOfOurOwnAreSweptAtStart) {
  namespace fs = std::filesystem;
  const auto make = [&](const fs::path& relative, bool old) {
    const fs::path file = dir_ / relative;
    fs::create_directories(file.parent_path());
    WriteFile(file, "x");
    if (old) fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    return file;
  };
  struct Case {
    const char* file;
    bool old;
    bool swept;
  };
  const Case cases[] = {
      {".save.json.tmp-0f3a9c1e", true, true},
      {"flags/.FR.png.tmp-00000000", true, true},     // a subfolder of the data folder
      {".prefs.json.tmp-89abcdef", false, false},     // may be a save going on right now
      {"save.json", true, false},                     // the file itself
      {".save.json.tmp-0f3a9c1", true, false},        // not our naming: seven digits
      {".save.json.tmp-0F3A9C1E", true, false},       // ... upper case
      {".tmp-0f3a9c1e", true, false},                 // ... no name
      {"notes.tmp-0f3a9c1e", true, false},            // ... not hidden
      {"a/b/.deep.json.tmp-0f3a9c1e", true, false},  // two levels down: not ours to look into
  };
  for (const Case& c : cases) make(c.file, c.old);
  // One left by a save "killed" before its rename, as a real crash leaves it.
  SetAtomicWriteFault(AtomicWriteFault::CrashBeforeRename);
  EXPECT_FALSE(AtomicWrite(dir_ / "obscured.json", "new"));
  SetAtomicWriteFault(AtomicWriteFault::None);
  ASSERT_EQ(CountFiles(".obscured.json.tmp-"), 1);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind(".obscured.json.tmp-", 0) == 0) {
      fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
  }

  DataPath::SetPersistent(dir_);
  EXPECT_EQ(DataPath::Persistent(), dir_);  // the next start
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.file), !c.swept) << c.file;
  EXPECT_EQ(CountFiles(".obscured.json.tmp-"), 0);
  EXPECT_TRUE(Log::Contains("removed 3 temporary file(s)", LogLevel::Info));
}

using DataPathTest = StorageTest;

TEST_F(DataPathTest, FollowsTheOverrideThenTheXdgFolderAndCreatesIt) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  EXPECT_EQ(DataPath::Persistent(), dir_ / "xdg" / "squish");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "xdg" / "squish"));

  // A relative XDG_DATA_HOME is ignored; the home folder's default is used.
  setenv("XDG_DATA_HOME", "relative/path", 1);
  setenv("HOME", (dir_ / "home").c_str(), 1);
  EXPECT_EQ(DataPath::Persistent(), dir_ / "home" / ".local" / "share" / "squish");

  DataPath::SetPersistent(dir_ / "given");
  EXPECT_EQ(DataPath::Persistent(), dir_ / "given");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "given"));
  DataPath::SetPersistent({});
  EXPECT_EQ(DataPath::Persistent(), dir_ / "home" / ".local" / "share" / "squish");

  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

TEST_F(DataPathTest, AFolderThatCannotBeWrittenIsReportedOnce) {
  auto creationErrors = [] {
    int n = 0;
    for (const LogEntry& e : Log::Entries()) n += e.message.find("cannot create the data folder") != std::string::npos;
    return n;
  };
  WriteFile(dir_ / "plain", "a file where a folder should be");

  // Told by the checker: its caller reports it, the folder lookups stay quiet.
  DataPath::SetPersistent(dir_ / "plain" / "checked");
  std::string why;
  EXPECT_FALSE(DataPath::CheckWritable(why));
  EXPECT_EQ(why, std::make_error_code(std::errc::not_a_directory).message());
  DataPath::Persistent();
  DataPath::Persistent();
  EXPECT_EQ(creationErrors(), 0);

  // Found by the lookups alone: one error, however often the folder is asked for.
  DataPath::SetPersistent(dir_ / "plain" / "unchecked");
  DataPath::Persistent();
  DataPath::Persistent();
  EXPECT_EQ(creationErrors(), 1);

  DataPath::SetPersistent(dir_ / "fine");
  EXPECT_TRUE(DataPath::CheckWritable(why));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "fine")) << "the probe file is gone";
}

}  // namespace
}  // namespace engine
