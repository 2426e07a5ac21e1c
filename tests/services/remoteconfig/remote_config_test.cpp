/*
 * Drives the process-wide FirebaseRemoteConfig instance through scripted server behaviour and
 * checks what a caller sees. A test applies a JSON script, fetches, then activates; values read
 * through GetValue change at the activation, not at the fetch. Throttling, cache expiry and delays
 * are measured on a manual clock that starts at a fixed time, so end times can be compared
 * exactly. Continuations run on the task thread, and results are read after waiting for them. The
 * last test sends its scripts through the Sandbox's loading and validation instead of applying
 * them directly.
 */
#include "services/remoteconfig/remote_config.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "services/sandbox/sandbox.h"

namespace services::firebase::remoteconfig {
namespace {

using namespace std::chrono_literals;

// A fixed start, 57 years of 365 days (499320 hours) past the default time point. Expected times
// are written relative to it, such as kStart + 60s.
const SdkClock::UtcTime kStart = SdkClock::UtcTime{} + std::chrono::hours(24 * 365 * 57);

// Puts the shared instance, the SDK threads and the clock into a known state around each test. The
// instance outlives a single test, so it is reset on both sides; otherwise defaults, activated
// values or an open throttling window would reach the next test.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::SetMainThread();
    SdkThread::SetDeterministic(true);
    SdkClock::SetManualUtc(kStart);
    rc()->Reset();
  }
  void TearDown() override {
    rc()->Reset();
    SdkThread::SetDeterministic(false);
  }
  static FirebaseRemoteConfig* rc() { return FirebaseRemoteConfig::DefaultInstance(); }
  // Applies a section directly, without the Sandbox's validation. Text that is not JSON makes
  // parse throw, which fails the test at once.
  static void Script(const char* json) { ApplyRemoteConfigSection(nlohmann::json::parse(json)); }
  // Fetches with zero expiry and waits; returns the task and the thread its continuation ran on.
  static Task<void> Fetch(std::thread::id* continuedOn = nullptr) {
    Task<void> fetch = rc()->FetchAsync(0ms);
    // The wait is on the continuation, not on the fetch, so continuedOn has been written by the
    // time this returns. The continuation also runs for a faulted or canceled fetch and ends
    // normally itself, which leaves the fetch's own status for the caller to inspect.
    fetch.ContinueWith([continuedOn](Task<void>) {
           if (continuedOn) *continuedOn = std::this_thread::get_id();
         })
        .Wait();
    return fetch;
  }
};

// The reason column is compared only in rows whose status is Failure. In the success and pending
// rows Invalid is just a filler.
TEST_F(RemoteConfigTest, FetchOutcomesSetTaskAndInfo) {
  struct Case {
    const char* outcome;
    TaskStatus task;
    LastFetchStatus status;
    FetchFailureReason reason;
  } cases[] = {
      {"success", TaskStatus::RanToCompletion, LastFetchStatus::Success, FetchFailureReason::Invalid},
      {"error", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
      {"throttled", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
      {"invalid", TaskStatus::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
      {"pending", TaskStatus::Canceled, LastFetchStatus::Pending, FetchFailureReason::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    // The throttled row opens a 90 s window and the clock is not advanced between rows, so without
    // this reset the invalid row's fetch would still be throttled.
    rc()->Reset();
    // Builds, for example, {"throttleSeconds": 90, "fetchOutcome": "error"}. The temporary string
    // lives until the end of the full expression, so the pointer stays valid during the call.
    Script((std::string(R"({"throttleSeconds": 90, "fetchOutcome": ")") + c.outcome + "\"}").c_str());
    std::thread::id continuedOn;
    Task<void> fetch = Fetch(&continuedOn);
    EXPECT_EQ(fetch.Status(), c.task);
    EXPECT_EQ(continuedOn, TaskThread().Id());
    const ConfigInfo info = rc()->Info();
    EXPECT_EQ(info.LastFetchStatus(), c.status);
    if (c.status == LastFetchStatus::Failure) {
      EXPECT_EQ(info.LastFetchFailureReason(), c.reason);
    }
    if (c.reason == FetchFailureReason::Throttled) {
      EXPECT_EQ(info.ThrottledEndTime(), kStart + 90s);
    }
  }
}

// The first fetch opens a window from kStart to kStart + 60 s. At 59 s a fetch is still refused
// although the script now says success; at exactly 60 s it goes through, so the end time itself is
// outside the window.
TEST_F(RemoteConfigTest, ThrottlingHoldsUntilItsEndTimeEvenWhenTheServerRecovers) {
  Script(R"({"fetchOutcome": "throttled", "throttleSeconds": 60, "values": {"UseInter": false}})");
  EXPECT_TRUE(Fetch().IsFaulted());
  Script(R"({"fetchOutcome": "success", "values": {"UseInter": false}})");
  SdkClock::Advance(59);
  EXPECT_TRUE(Fetch().IsFaulted());
  EXPECT_EQ(rc()->Info().ThrottledEndTime(), kStart + 60s);  // a throttled retry does not move the end
  SdkClock::Advance(1);
  EXPECT_TRUE(Fetch().IsCompletedSuccessfully());
  EXPECT_EQ(rc()->Info().LastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(rc()->Info().FetchTime(), kStart + 60s);
}

TEST_F(RemoteConfigTest, ValuesComeFromActivatedServerValuesElseDefaults) {
  // The defaults mix bool, float, int, int64_t and double, so that each of these types is read
  // back through the same three conversions.
  rc()->SetDefaultsAsync({{"UseInter", true},
                          {"TimeDelayShowInter", 30.0f},
                          {"nativeFullShowTimer", 1},
                          {"nativeFullLoadFailMax", int64_t{7}},
                          {"timeReloadNative", 15.0}})
      .Wait();
  // 4294967298 is 2^32 + 2. A conversion that passed through 32 bits would give 2, so this value
  // shows that the whole 64-bit range is kept.
  Script(R"({"values": {"UseInter": false, "TimeDelayShowInter": 12.5, "nativeFullShowTimer": 4294967298}})");

  struct Reading {
    const char* key;
    bool boolean;
    double number;
    int64_t whole;
    ValueSource source;
  };
  // The script is already fetched when these are checked, yet the defaults must still show. A key
  // with neither a server value nor a default reads as false and 0 with the source StaticValue,
  // not as an error.
  const Reading beforeActivation[] = {
      {"UseInter", true, 0, 0, ValueSource::DefaultValue},
      {"TimeDelayShowInter", false, 30, 30, ValueSource::DefaultValue},
      {"nativeFullShowTimer", true, 1, 1, ValueSource::DefaultValue},
      {"missing", false, 0, 0, ValueSource::StaticValue},
  };
  // LongValue cuts the fraction, so 12.5 reads as 12. A number other than 1 is not true: the
  // default 1 read as true before, while 4294967298 reads as false. The last two keys have no
  // server value and keep their defaults through the activation.
  const Reading afterActivation[] = {
      {"UseInter", false, 0, 0, ValueSource::RemoteValue},
      {"TimeDelayShowInter", false, 12.5, 12, ValueSource::RemoteValue},
      {"nativeFullShowTimer", false, 4294967298.0, 4294967298LL, ValueSource::RemoteValue},
      {"nativeFullLoadFailMax", false, 7, 7, ValueSource::DefaultValue},
      {"timeReloadNative", false, 15, 15, ValueSource::DefaultValue},
  };
  auto check = [](const Reading& r) {
    SCOPED_TRACE(r.key);
    const ConfigValue v = FirebaseRemoteConfig::DefaultInstance()->GetValue(r.key);
    EXPECT_EQ(v.BooleanValue(), r.boolean);
    EXPECT_DOUBLE_EQ(v.DoubleValue(), r.number);
    EXPECT_EQ(v.LongValue(), r.whole);
    EXPECT_EQ(v.Source(), r.source);
  };
  ASSERT_TRUE(Fetch().IsCompletedSuccessfully());
  for (const auto& r : beforeActivation) check(r);  // fetched is not active yet
  Task<bool> activate = rc()->ActivateAsync();
  activate.Wait();
  EXPECT_TRUE(activate.Result());
  for (const auto& r : afterActivation) check(r);
  // 12.5 is exact in both float and double, so plain equality holds after the narrowing.
  EXPECT_EQ(static_cast<float>(rc()->GetValue("TimeDelayShowInter").DoubleValue()), 12.5f);

  // Activating again without a new fetch is not a failure: the task completes, and its result is
  // false.
  Task<bool> again = rc()->ActivateAsync();
  again.Wait();
  EXPECT_FALSE(again.Result());  // nothing new fetched
}

TEST_F(RemoteConfigTest, DefaultsKeepTheirOrderAndAScriptedActivationFailureActivatesNothing) {
  // UseInter is given twice. It keeps the position of its first entry, second in the list, but
  // takes the value of its last, false.
  rc()->SetDefaultsAsync({{"forceAdEnabled", true}, {"UseInter", true}, {"TimeDelayShowInter", 30.0f}, {"UseInter", false}})
      .Wait();
  EXPECT_EQ(rc()->DefaultKeys(), (std::vector<std::string>{"forceAdEnabled", "UseInter", "TimeDelayShowInter"}));
  EXPECT_FALSE(rc()->GetValue("UseInter").BooleanValue()) << "a key given twice keeps its last value";

  // The fetch itself succeeds and brings 12.5; only the activation is scripted to fail. The
  // default 30.0 must therefore still be read afterwards.
  Script(R"({"activateError": "activation refused", "values": {"TimeDelayShowInter": 12.5}})");
  ASSERT_TRUE(Fetch().IsCompletedSuccessfully());
  Task<bool> activate = rc()->ActivateAsync();
  activate.Wait();
  EXPECT_TRUE(activate.IsFaulted());
  EXPECT_EQ(activate.ErrorMessage(), "activation refused");
  EXPECT_EQ(rc()->GetValue("TimeDelayShowInter").DoubleValue(), 30.0);

  Task<bool> both = rc()->FetchAndActivateAsync();
  both.Wait();
  EXPECT_TRUE(both.IsFaulted()) << "the combined call ends with the activation's failure";
}

// Pins how text becomes a bool, a double and a whole number. The fraction is cut toward zero, so
// "-2.9" gives -2, and a number too large for int64_t stops at its maximum, as "1e30" does. A
// leading space is not skipped, so " 5" reads as 0, and "nan" also gives 0.
TEST_F(RemoteConfigTest, TextReadingsTable) {
  struct Case {
    const char* text;
    bool boolean;
    double number;
    int64_t whole;
  } cases[] = {
      {"true", true, 0, 0},  {"TRUE", true, 0, 0},    {"1", true, 1, 1},          {"yes", true, 0, 0},
      {"0", false, 0, 0},    {"-2.9", false, -2.9, -2}, {"1e30", false, 1e30, INT64_MAX}, {"abc", false, 0, 0},
      {"", false, 0, 0},     {" 5", false, 0, 0},     {"nan", false, 0, 0},
  };
  for (const auto& c : cases) {
    const ConfigValue v(c.text, ValueSource::RemoteValue);
    EXPECT_EQ(v.BooleanValue(), c.boolean) << c.text;
    EXPECT_DOUBLE_EQ(v.DoubleValue(), c.number) << c.text;
    EXPECT_EQ(v.LongValue(), c.whole) << c.text;
  }
}

TEST_F(RemoteConfigTest, CacheExpiryServesTheLastFetchUntilItRunsOut) {
  Script(R"({"values": {"UseInter": false}})");
  ASSERT_TRUE(Fetch().IsCompletedSuccessfully());
  rc()->ActivateAsync().Wait();
  Script(R"({"values": {"UseInter": true}})");
  SdkClock::Advance(10);
  // Only 10 s have passed since the last fetch, well inside the one-hour expiry, so the new script
  // is not consulted. Nothing new is there to activate: the result is false and UseInter keeps its
  // old value.
  rc()->FetchAsync(1h).Wait();
  Task<bool> cached = rc()->ActivateAsync();
  cached.Wait();
  EXPECT_FALSE(cached.Result());
  EXPECT_FALSE(rc()->GetValue("UseInter").BooleanValue());
  rc()->FetchAsync(0ms).Wait();  // zero expiry always asks the server
  rc()->ActivateAsync().Wait();
  EXPECT_TRUE(rc()->GetValue("UseInter").BooleanValue());
}

TEST_F(RemoteConfigTest, DelayedFetchEndsOnlyWhenTheClockGetsThere) {
  Script(R"({"fetchDelay": 2.0})");
  Task<void> fetch = rc()->FetchAsync(0ms);
  // WaitIdle does not wait for work that is due later, so it returns while the fetch is still
  // open. The fetch can end once the clock has moved the full 2 s.
  TaskThread().WaitIdle();
  EXPECT_FALSE(fetch.IsCompleted());
  SdkClock::Advance(2.0);
  fetch.Wait();
  EXPECT_TRUE(fetch.IsCompletedSuccessfully());
}

TEST_F(RemoteConfigTest, ReadersOnAnyThreadWhileActivationWritesOnTheTaskThread) {
  rc()->SetDefaultsAsync({{"UseInter", true}}).Wait();
  Script(R"({"values": {"UseInter": false}})");
  std::atomic<bool> stop{false};
  // What the reader sees is not checked, since it may be true or false depending on when the first
  // activation lands. The loop is there to overlap reads with the writes made by activation.
  std::thread reader([&] {
    while (!stop) (void)FirebaseRemoteConfig::DefaultInstance()->GetValue("UseInter").BooleanValue();
  });
  for (int i = 0; i < 20; ++i) {
    // The continuation starts an activation but does not return its task, so waiting on the
    // continuation would not cover it. Waiting for the threads to go idle finishes the round
    // before the next one starts.
    rc()->FetchAsync(0ms).ContinueWith([](Task<void>) { FirebaseRemoteConfig::DefaultInstance()->ActivateAsync(); });
    SdkThread::WaitAllIdle();
  }
  // The reader refers to stop on this stack frame, and destroying a joinable std::thread ends the
  // program, so it is stopped and joined before the test returns.
  stop = true;
  reader.join();
  EXPECT_FALSE(rc()->GetValue("UseInter").BooleanValue());
}

TEST_F(RemoteConfigTest, MalformedSectionIsNamed) {
  // The section has to be registered before the loads below, because its validator is what rejects
  // the bad texts.
  RegisterRemoteConfigSandbox();
  Sandbox::Reset();
  struct Case {
    const char* json;
    const char* named;
  } cases[] = {
      {R"({"remoteConfig": {"fetchOutcome": "ok"}})", "remoteConfig.fetchOutcome"},
      {R"({"remoteConfig": {"fetchDelay": "1"}})", "remoteConfig.fetchDelay"},
      {R"({"remoteConfig": {"throttleSeconds": -5}})", "remoteConfig.throttleSeconds"},
      {R"({"remoteConfig": {"values": {"UseInter": [true]}}})", "remoteConfig.values.UseInter"},
      {R"({"remoteConfig": {"values": 3}})", "remoteConfig.values"},
  };
  for (const auto& c : cases) {
    const SandboxResult r = Sandbox::LoadText(c.json);
    EXPECT_FALSE(r.ok) << c.json;
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
  }
  // The text "false" is accepted as a value and later reads as the bool false.
  // ApplyRemoteConfigSandbox passes the loaded section on, and a fetch and an activation are still
  // needed before it shows.
  ASSERT_TRUE(Sandbox::LoadText(R"({"remoteConfig": {"values": {"UseNative": "false"}}})").ok);
  ApplyRemoteConfigSandbox();
  Fetch();
  rc()->ActivateAsync().Wait();
  EXPECT_EQ(rc()->GetValue("UseNative").Source(), ValueSource::RemoteValue);
  EXPECT_FALSE(rc()->GetValue("UseNative").BooleanValue());
  // The fixture resets the remote config but not the Sandbox, so the loaded document is dropped
  // here.
  Sandbox::Reset();
}

}  // namespace
}  // namespace services::firebase::remoteconfig
