/*
 * Exercises FirebaseApp and FirebaseAnalytics through their static calls and compares what the
 * process remembers with what reaches the events file. ApplyAnalyticsSection scripts the
 * behaviour, LogEvent or the dependency check runs it, and the result is read back through
 * Events() and through the JSON lines on disk. Because both classes keep static state, the fixture
 * resets them and points the data path at a fresh folder before each test. The last test takes the
 * longer route, from JSON text through Sandbox to the dependency check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/storage/data_path.h"
#include "services/analytics/analytics_sandbox.h"
#include "services/analytics/firebase_analytics.h"
#include "services/analytics/firebase_app.h"
#include "services/sandbox/sandbox.h"
#include "tests/temp_folder.h"

namespace services::firebase {
namespace {

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    // The thread running the test becomes the main thread, which the continuation test later
    // compares with its recorded ids.
    engine::SetMainThread();
    FirebaseApp::Reset();
    FirebaseAnalytics::Reset();
    temp_ = std::make_unique<squish_test::TempFolder>("squish-analytics");
    folder_ = temp_->Path();
    engine::DataPath::SetPersistent(folder_);
  }
  void TearDown() override {
    // The path is cleared before the folder goes, so it doesn't keep naming a deleted folder.
    engine::DataPath::SetPersistent({});
    temp_.reset();
  }
  // Reads one JSON value per line. ordered_json keeps keys in written order, where plain json
  // would sort them. A missing file gives an empty list, and a broken line throws and so fails the
  // test.
  std::vector<nlohmann::ordered_json> FileLines() {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(folder_ / EventsFile::FileName);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }
  std::unique_ptr<squish_test::TempFolder> temp_;
  std::filesystem::path folder_;
};

TEST_F(AnalyticsTest, DependencyCheckReportsTheScriptedStatusOnTheMainThreadContinuation) {
  const DependencyStatus all[] = {
      DependencyStatus::Available,           DependencyStatus::UnavailableDisabled,
      DependencyStatus::UnavailableInvalid,  DependencyStatus::UnavilableMissing,
      DependencyStatus::UnavailablePermission, DependencyStatus::UnavailableUpdaterequired,
      DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableOther,
  };
  for (DependencyStatus scripted : all) {
    SCOPED_TRACE(std::string(ToString(scripted)));
    FirebaseApp::Reset();
    ApplyAnalyticsSection({{"dependencyStatus", std::string(ToString(scripted))}});
    // Both start as the id of no thread, so the check on continuedOn also fails if that
    // continuation never ran.
    std::thread::id completedOn, continuedOn;
    DependencyStatus seen = DependencyStatus::UnavailableOther;
    // Wait() holds the test until completedOn is written; the lambda refers to locals of this loop
    // pass.
    FirebaseApp::CheckAndFixDependenciesAsync()
        .ContinueWith([&](Task<DependencyStatus>) { completedOn = std::this_thread::get_id(); })
        .Wait();
    FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread([&](Task<DependencyStatus> t) {
      continuedOn = std::this_thread::get_id();
      seen = t.Result();
    });
    // The second continuation writes seen and continuedOn by reference, so it has to finish before
    // they are read and before the pass ends.
    Settle();
    EXPECT_EQ(seen, scripted);
    EXPECT_EQ(continuedOn, std::this_thread::get_id());
    EXPECT_NE(completedOn, std::this_thread::get_id());
    EXPECT_EQ(FirebaseApp::DependenciesAvailable(), scripted == DependencyStatus::Available);
    EXPECT_EQ(ParseDependencyStatus(ToString(scripted)), scripted);
  }
  EXPECT_EQ(FirebaseApp::DefaultInstance(), FirebaseApp::DefaultInstance());
}

TEST_F(AnalyticsTest, EventsKeepParameterKindsAndOrderInMemoryAndInTheFile) {
  // The value is 9223372036854775806. A double has 53 significant bits and would turn it into
  // 9223372036854775808.
  const int64_t big = std::numeric_limits<int64_t>::max() - 1;  // must survive without a double round trip
  FirebaseAnalytics::LogEvent("inter_home_call", {Parameter("placement", "OnHomeSetting"), Parameter("ticks", big),
                                                  Parameter("value", 0.0025), Parameter("deviceUniqueIdentifier", "d")});
  FirebaseAnalytics::LogEvent("bare");
  // Covers int, long long and float arguments: the first two must be stored as integers, the float
  // as a double.
  FirebaseAnalytics::LogEvent("day_all_start", {Parameter("DayNumber", 3), Parameter("n", 7LL), Parameter("f", 0.5f)});
  const auto events = FirebaseAnalytics::Events();
  ASSERT_EQ(events.size(), 3u);
  ASSERT_EQ(events[0].parameters.size(), 4u);
  ASSERT_EQ(events[2].parameters.size(), 3u);
  EXPECT_TRUE(events[2].parameters[0].IsInteger());  // an int travels as a 64-bit integer
  EXPECT_TRUE(events[2].parameters[1].IsInteger());
  EXPECT_TRUE(events[2].parameters[2].IsDouble());
  EXPECT_EQ(events[0].parameters[0], Parameter("placement", "OnHomeSetting"));
  EXPECT_EQ(events[0].parameters[1].Integer(), big);
  EXPECT_DOUBLE_EQ(events[0].parameters[2].Double(), 0.0025);

  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "inter_home_call");
  EXPECT_TRUE(lines[0]["utcMs"].is_number_integer());
  // Collects the keys as they stand in the file; sorted keys would start with
  // deviceUniqueIdentifier and fail the comparison.
  std::vector<std::string> order;
  for (const auto& [k, v] : lines[0]["params"].items()) order.push_back(k);
  EXPECT_EQ(order, (std::vector<std::string>{"placement", "ticks", "value", "deviceUniqueIdentifier"}));
  EXPECT_EQ(lines[0]["params"]["ticks"].get<int64_t>(), big);
  EXPECT_TRUE(lines[1]["params"].empty());
}

TEST_F(AnalyticsTest, BadNamesAreDroppedAndLongTextIsCut) {
  // A kept name starts with a letter, has no dash and doesn't begin with the reserved prefix. The
  // last two cases sit on either side of the length limit: 40 characters pass, 41 don't.
  struct Case {
    const char* name;
    bool kept;
  } cases[] = {
      {"ok_name_1", true},
      {"1starts_with_digit", false},
      {"", false},
      {"has-dash", false},
      {"firebase_reserved", false},
      {"a234567890123456789012345678901234567890", true},   // 40
      {"a2345678901234567890123456789012345678901", false}, // 41
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the count of 1 or 0 belongs to this name alone.
    FirebaseAnalytics::ClearEvents();
    FirebaseAnalytics::LogEvent(c.name);
    EXPECT_EQ(FirebaseAnalytics::Events().size(), c.kept ? 1u : 0u) << c.name;
  }
  FirebaseAnalytics::ClearEvents();
  // A bad parameter name costs only that parameter: the event stays with one of its two, and the
  // 150 letters of the other come back as 100.
  FirebaseAnalytics::LogEvent("native_full_load_failed", {Parameter("placement", std::string(150, 'm')), Parameter("bad name", 1)});
  const auto events = FirebaseAnalytics::Events();
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].parameters.size(), 1u);
  EXPECT_EQ(events[0].parameters[0].Text(), std::string(100, 'm'));
  EXPECT_TRUE(engine::Log::Contains("is cut to 100 characters", engine::LogLevel::Warning));
}

TEST_F(AnalyticsTest, ScriptedThrowRecordsNothing) {
  ApplyAnalyticsSection({{"throwOnLogEvent", true}});
  EXPECT_THROW(FirebaseAnalytics::LogEvent("x_call"), std::runtime_error);
  // The throw comes before anything is stored, so neither memory nor the file holds a trace of the
  // event.
  EXPECT_TRUE(FirebaseAnalytics::Events().empty());
  EXPECT_TRUE(FileLines().empty());
  // An empty section takes the scripted throw back, and the same call then succeeds.
  ApplyAnalyticsSection({});
  EXPECT_NO_THROW(FirebaseAnalytics::LogEvent("x_call"));
}

TEST_F(AnalyticsTest, LogEventFromManyThreadsLosesNothing) {
  constexpr int kThreads = 6, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Each thread writes its own range: thread 2 logs 400 to 599, and all six together 0 to
      // 1199.
      for (int i = 0; i < kEach; ++i) FirebaseAnalytics::LogEvent("ev", "i", int64_t{t * kEach + i});
    });
  for (auto& th : threads) th.join();
  // Memory holds at most RecentEventLimit events, so the expected count is the smaller of that
  // limit and 1200. The file has no such cap.
  EXPECT_EQ(FirebaseAnalytics::Events().size(), std::min(size_t{kThreads * kEach}, FirebaseAnalytics::RecentEventLimit));
  EXPECT_EQ(FileLines().size(), size_t{kThreads * kEach});  // every line parses
}

TEST_F(AnalyticsTest, MemoryKeepsARecentWindowAndTheFileKeepsEverything) {
  // The values run from 0 to limit + 4, so a window of limit events starts at 5 and ends at total
  // - 1.
  const size_t total = FirebaseAnalytics::RecentEventLimit + 5;
  for (size_t i = 0; i < total; ++i) FirebaseAnalytics::LogEvent("ev", "i", static_cast<int64_t>(i));
  const auto events = FirebaseAnalytics::Events();
  ASSERT_EQ(events.size(), FirebaseAnalytics::RecentEventLimit);
  EXPECT_EQ(events.front().parameters.at(0).Integer(), 5);  // the oldest five made room
  EXPECT_EQ(events.back().parameters.at(0).Integer(), static_cast<int64_t>(total - 1));
  const auto lines = FileLines();
  ASSERT_EQ(lines.size(), total);
  EXPECT_EQ(lines.front()["params"]["i"], 0);
}

TEST_F(AnalyticsTest, MalformedSectionIsNamedAndAGoodOneApplies) {
  RegisterAnalyticsSandbox();
  Sandbox::Reset();
  // named is the dotted path the error must contain. When the section itself has the wrong type,
  // as with the array, only the section's name is expected.
  struct Case {
    const char* json;
    const char* named;
  } cases[] = {
      {R"({"analytics": {"dependencyStatus": "Fine"}})", "analytics.dependencyStatus"},
      {R"({"analytics": {"dependencyCheckDelay": -1}})", "analytics.dependencyCheckDelay"},
      {R"({"analytics": {"throwOnLogEvent": "yes"}})", "analytics.throwOnLogEvent"},
      {R"({"analytics": [1]})", "analytics"},
  };
  for (const auto& c : cases) {
    const SandboxResult r = Sandbox::LoadText(c.json);
    EXPECT_FALSE(r.ok) << c.json;
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
  }
  ASSERT_TRUE(Sandbox::LoadText(R"({"analytics": {"dependencyStatus": "UnavilableMissing"}})").ok);
  // Here the status comes from the loaded sandbox text, not from a direct ApplyAnalyticsSection
  // call.
  ApplyAnalyticsSandbox();
  Task<DependencyStatus> check = FirebaseApp::CheckAndFixDependenciesAsync();
  check.Wait();
  EXPECT_EQ(check.Result(), DependencyStatus::UnavilableMissing);
  // SetUp doesn't reset Sandbox, so the loaded text is dropped here before another test runs.
  Sandbox::Reset();
}

}  // namespace
}  // namespace services::firebase
