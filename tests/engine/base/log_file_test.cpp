/*
 * Checks the log's file output: lines are appended, they can be read back as soon as the logging
 * call returns, and a failed write leaves no fragment. The log is shared static state, so the
 * fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "tests/engine/base/file_size_limit.h"
#include "tests/temp_folder.h"

namespace engine {
namespace {

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
  }
  // Runs before the fixture's members are destroyed, so the file setting is changed while the
  // folder still exists.
  void TearDown() override { Log::SetFile({}); }
  std::string Contents() const {
    std::ifstream in(dir_ / "squish.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  squish_test::TempFolder temp_{"squish-log"};
  // Initialised from temp_, so it must stay declared after it.
  const std::filesystem::path dir_ = temp_.Path();
};

TEST_F(LogFileTest, LinesAreAppendedAcrossReopens) {
  Log::SetFile(dir_ / "squish.log");
  Log::Info("one");
  Log::SetFile(dir_ / "squish.log");  // a new run appends, it does not start the file again
  Log::Warning("two");
  EXPECT_EQ(Contents(), "[Info] one\n[Warning] two\n");
}

TEST_F(LogFileTest, ALineTheDiskCannotTakeIsNotLeftHalfWritten) {
  Log::SetFile(dir_ / "squish.log");
  Log::Info("before");
  const std::string before = Contents();
  {
    // Room for 8 more bytes is just the length of "[Error] ", so a plain write would leave that
    // prefix behind.
    filetest::FileSizeLimit full(before.size() + 8);
    ASSERT_TRUE(full.Ok());
    Log::Error("a line far longer than the room that is left on the disk");
    Log::Error("and another one that does not fit either");
  }
  EXPECT_EQ(Contents(), before);
  // Reported once, in the kept lines, with the file's name.
  int reports = 0;
  for (const LogEntry& e : Log::Entries())
    if (e.message.find("cannot write to " + (dir_ / "squish.log").string()) != std::string::npos) ++reports;
  // Two lines failed to reach the file, yet only one report is expected.
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(Log::Contains("and another one", LogLevel::Error)) << "the lines themselves are still kept";

  // The limit ended with the block above, and writing resumes without another SetFile.
  Log::Info("after");
  EXPECT_EQ(Contents(), before + "[Info] after\n");
}

}  // namespace
}  // namespace engine
