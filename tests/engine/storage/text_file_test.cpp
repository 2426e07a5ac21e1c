/*
 * Exercises whole-file reads and line appends against real files in the fixture's `dir_`. The read
 * tests separate an empty result from a failed one and match the reason text a failed read hands
 * back. The append tests cover folder creation, the logged error, a write cut off by a size limit,
 * and several threads writing to one file. Contents are read back from disk after the appends, so
 * what is checked is what landed there and not only the returned flag.
 */
#include "engine/storage/text_file.h"

#include <thread>
#include <vector>

#include "tests/engine/base/file_size_limit.h"
#include "tests/engine/storage/storage_fixture.h"
#include "tests/unreadable_file.h"

namespace engine {
namespace {

using TextFileTest = StorageTest;

TEST_F(TextFileTest, ReadsBytesExactlyAndNothingForAMissingFile) {
  // The explicit length 6 matters: built from the bare literal, the string would stop at the
  // embedded zero and hold only "a".
  const std::string bytes("a\0b\r\n\xff", 6);  // no text-mode translation, embedded zero kept
  WriteFile(dir_ / "raw", bytes);
  EXPECT_EQ(ReadWholeFile(dir_ / "raw"), bytes);
  // An empty file gives a present but empty string, while a missing one gives nullopt, so callers
  // can tell the two apart.
  WriteFile(dir_ / "empty", "");
  EXPECT_EQ(ReadWholeFile(dir_ / "empty"), std::string());
  EXPECT_EQ(ReadWholeFile(dir_ / "missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir_), std::nullopt) << "a folder is not a file";
}

TEST_F(TextFileTest, AFailedReadSaysWhy) {
  std::filesystem::create_directories(dir_ / "folder");
  const struct {
    const char* what;
    std::filesystem::path file;
    const char* why;
  } cases[] = {
      {"missing", dir_ / "missing.txt", "there is no such file"},
      {"in a missing folder", dir_ / "nowhere" / "x.txt", "there is no such file"},
      {"a folder", dir_ / "folder", "it is a folder, not a file"},
      {"not a regular file", "/dev/null", "it is not a regular file"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a reason left by one case cannot satisfy the next.
    std::string why;
    EXPECT_EQ(ReadWholeFile(c.file, why), std::nullopt) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
  // An empty path means that no unreadable file could be made. The skip comes last because it
  // leaves the test, and the table above has been checked by then.
  const auto locked = squish_test::UnreadableFile(dir_);
  if (locked.empty()) GTEST_SKIP() << "no file here is unreadable to this process";
  std::string why;
  EXPECT_EQ(ReadWholeFile(locked, why), std::nullopt);
  EXPECT_EQ(why, "permission denied");
}

TEST_F(TextFileTest, AppendMakesTheFolderAndKeepsEarlierLines) {
  const auto file = dir_ / "sub" / "events.jsonl";
  ASSERT_TRUE(AppendLine(file, "one"));
  ASSERT_TRUE(AppendLine(file, ""));
  ASSERT_TRUE(AppendLine(file, "three"));
  EXPECT_EQ(ReadFile(file), "one\n\nthree\n");
}

TEST_F(TextFileTest, AFailedAppendIsReportedWithThePath) {
  std::filesystem::create_directories(dir_ / "taken");
  EXPECT_FALSE(AppendLine(dir_ / "taken", "x"));  // the name is a folder
  EXPECT_TRUE(Log::Contains("cannot append to " + (dir_ / "taken").string()));
}

TEST_F(TextFileTest, AnAppendTheDiskCannotTakeLeavesTheFileAsItWas) {
  const auto file = dir_ / "events.jsonl";
  ASSERT_TRUE(AppendLine(file, R"({"event":"first"})"));
  const std::string before = ReadFile(file);
  {
    // The first line takes 18 bytes with its newline, so the file may grow to 28. The second line
    // needs more than that and can fit only in part. The inner block ends the limit's lifetime
    // before the third append needs room.
    filetest::FileSizeLimit full(before.size() + 10);  // room for a part of the next line only
    ASSERT_TRUE(full.Ok());
    EXPECT_FALSE(AppendLine(file, R"({"event":"second, longer than the room left"})"));
  }
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_TRUE(Log::Contains("cannot append to " + file.string(), LogLevel::Error));
  // Once there is room again, the next line starts clean instead of being glued onto a part.
  ASSERT_TRUE(AppendLine(file, R"({"event":"third"})"));
  EXPECT_EQ(ReadFile(file), before + R"({"event":"third"})" + "\n");
}

TEST_F(TextFileTest, LinesFromManyThreadsNeverInterleave) {
  constexpr int kThreads = 4, kEach = 200;
  const auto file = dir_ / "log";
  // Each line is a one-digit thread number plus 300 characters, 301 in all. More than ten threads
  // would give two-digit numbers and break the length check below.
  const std::string body(300, 'x');
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) AppendLine(file, std::to_string(t) + body);
    });
  for (auto& w : writers) w.join();
  std::istringstream in(ReadFile(file));
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) {
    ASSERT_EQ(line.size(), body.size() + 1);
    EXPECT_EQ(line.substr(1), body);
  }
  // 4 threads times 200 lines is 800, so a lost line fails here even when the surviving ones are
  // whole.
  EXPECT_EQ(lines, kThreads * kEach);
}

}  // namespace
}  // namespace engine
