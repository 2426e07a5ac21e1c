/*
 * Runs the AppsFlyer class from a scripted section to the calls its receiver gets, and checks the
 * ad revenue records and log text it leaves behind. A report passes through two queues:
 * SdkThread::Pump lets its delay elapse and posts it, and the main thread dispatcher's Drain
 * delivers it. Tests step these queues by hand, so they can look at the state between the two. The
 * fixture resets the static state, the environment variable and the data folder around each test.
 */
#include "services/attribution/appsflyer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/dispatcher.h"
#include "engine/storage/data_path.h"
#include "services/analytics/firebase_analytics.h"
#include "services/platform/messages.h"
#include "services/sandbox/pump.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sdk_thread.h"
#include "tests/engine/io/hostile_json.h"
#include "tests/temp_folder.h"

namespace services::appsflyer {
namespace {

// Keeps each call as a pair of method name and text, in order of arrival, so one comparison covers
// names, texts, order and count.
class Receiver : public IAppsFlyerConversionData {
 public:
  void onConversionDataSuccess(std::string d) override { Add("onConversionDataSuccess", d); }
  void onConversionDataFail(std::string e) override { Add("onConversionDataFail", e); }
  void onAppOpenAttribution(std::string d) override { Add("onAppOpenAttribution", d); }
  void onAppOpenAttributionFailure(std::string e) override { Add("onAppOpenAttributionFailure", e); }
  std::vector<std::pair<std::string, std::string>> calls;
  // Stays true once any call has come from another thread; a later call on the main thread doesn't
  // clear it.
  bool offMain = false;

 private:
  void Add(const char* m, const std::string& t) {
    offMain = offMain || !engine::IsMainThread();
    calls.emplace_back(m, t);
  }
};

class AttributionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    engine::SetMainThread();
    // In this mode delayed work waits for a Pump, so no test has to sleep through a real delay.
    SdkThread::SetDeterministic(true);
    engine::MainThreadDispatcher::Instance().Clear();
    platform::PlatformMessages::Reset();
    AppsFlyer::Reset();
    // A key set in the surrounding environment would win over a scripted devKey and change the
    // results.
    unsetenv("SQUISH_APPSFLYER_DEV_KEY");
    temp_ = std::make_unique<squish_test::TempFolder>("squish-attribution");
    folder_ = temp_->Path();
    engine::DataPath::SetPersistent(folder_);
  }
  void TearDown() override {
    // Receivers are locals of the test bodies and already destroyed here, so the registration and
    // any queued calls to them are dropped.
    AppsFlyer::Reset();
    engine::MainThreadDispatcher::Instance().Clear();
    SdkThread::SetDeterministic(false);
    engine::DataPath::SetPersistent({});
    temp_.reset();
  }
  static void Script(const char* json) { ApplyAttributionSection(nlohmann::json::parse(json)); }
  // Returns the raw text, so a search also covers keys and broken lines. A missing file gives an
  // empty string. Ad revenue goes to the same file name that the Firebase events use.
  std::string EventsFileText() {
    std::ifstream in(folder_ / firebase::EventsFile::FileName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::unique_ptr<squish_test::TempFolder> temp_;
  std::filesystem::path folder_;
};

TEST_F(AttributionTest, ReportsReachTheReceiverByNameOnTheMainThreadAfterTheirDelay) {
  using Calls = std::vector<std::pair<std::string, std::string>>;
  // An empty script yields the organic default. A conversionError replaces the success report,
  // while an app open report is delivered in addition and after the conversion one. Text that
  // isn't JSON passes through unchanged.
  struct Case {
    const char* script;
    Calls expected;
  } cases[] = {
      {R"({})", {{"onConversionDataSuccess", R"({"af_status":"Organic","is_first_launch":true})"}}},
      {R"({"conversionData": {"af_status": "Non-organic"}})", {{"onConversionDataSuccess", R"({"af_status":"Non-organic"})"}}},
      {R"({"conversionData": "not json at all"})", {{"onConversionDataSuccess", "not json at all"}}},
      {R"({"conversionError": "timeout"})", {{"onConversionDataFail", "timeout"}}},
      {R"({"appOpenAttribution": {"link": "x"}})",
       {{"onConversionDataSuccess", R"({"af_status":"Organic","is_first_launch":true})"}, {"onAppOpenAttribution", R"({"link":"x"})"}}},
      {R"({"conversionError": "e1", "appOpenAttributionError": "e2"})", {{"onConversionDataFail", "e1"}, {"onAppOpenAttributionFailure", "e2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    AppsFlyer::Reset();
    Script(c.script);
    Receiver receiver;
    AppsFlyer::setIsDebug(true);
    AppsFlyer::initSDK("dev-key", "app.id", &receiver);
    AppsFlyer::startSDK();
    // Work that is already due finishes here, and the drain would deliver anything posted too
    // early.
    SdkThread::WaitAllIdle();
    engine::MainThreadDispatcher::Instance().Drain();
    EXPECT_TRUE(receiver.calls.empty());  // the report takes its delay
    // Now the delay passes and the report is posted to the dispatcher, but not yet delivered.
    SdkThread::Pump();
    EXPECT_TRUE(receiver.calls.empty());  // and arrives only when the main thread drains
    engine::MainThreadDispatcher::Instance().Drain();
    EXPECT_EQ(receiver.calls, c.expected);
    EXPECT_FALSE(receiver.offMain);
    EXPECT_TRUE(AppsFlyer::IsStarted());
    EXPECT_TRUE(AppsFlyer::IsDebug());
  }
}

TEST_F(AttributionTest, NoListenerOrARemovedOneGetsNothing) {
  AppsFlyer::initSDK("dev-key", "app.id", nullptr);
  AppsFlyer::startSDK();
  SdkThread::Pump();
  // Without a listener nothing is even queued for the main thread.
  EXPECT_EQ(engine::MainThreadDispatcher::Instance().Pending(), 0u);

  AppsFlyer::Reset();
  Receiver receiver;
  AppsFlyer::initSDK("dev-key", "app.id", &receiver);
  AppsFlyer::startSDK();
  // The report is now queued. The receiver is looked up at delivery, so removing it before the
  // drain is enough to stop the call and leaves a log line instead.
  SdkThread::Pump();
  AppsFlyer::RemoveListener(&receiver);  // the receiver went away before the frame
  engine::MainThreadDispatcher::Instance().Drain();
  EXPECT_TRUE(receiver.calls.empty());
  EXPECT_TRUE(engine::Log::Contains("No receiver for AppsFlyerConversionReceiver.onConversionDataSuccess"));
}

TEST_F(AttributionTest, TheDeveloperKeyIsNeverLoggedOrWritten) {
  // The searches below look for only the middle part of this value, so a partly masked key would
  // be caught as well.
  const std::string secret = "k3y-SECRET-4711";
  setenv("SQUISH_APPSFLYER_DEV_KEY", secret.c_str(), 1);
  Script(R"({"devKey": "from-sandbox"})");
  EXPECT_EQ(AppsFlyer::ConfiguredDevKey(), secret);  // the environment wins
  Receiver receiver;
  AppsFlyer::setIsDebug(true);
  AppsFlyer::initSDK(AppsFlyer::ConfiguredDevKey(), "app.id", &receiver);
  AppsFlyer::startSDK();
  PumpAll();
  // Received texts are logged too, which puts them among the entries searched below.
  for (const auto& [method, text] : receiver.calls) AppsFlyer::AFLog(method, text);
  // Gives the events file a line, so the search of its text has something to look through.
  AppsFlyer::logAdRevenue(AFAdRevenueData("admob", MediationNetwork::GoogleAdMob, "USD", 0.01), {});
  for (const auto& entry : engine::Log::Entries()) EXPECT_EQ(entry.message.find("SECRET"), std::string::npos) << entry.message;
  EXPECT_EQ(EventsFileText().find("SECRET"), std::string::npos);
  unsetenv("SQUISH_APPSFLYER_DEV_KEY");
  // The sandbox key was held all along and only hidden by the environment; removing the variable
  // uncovers it without a new Script call.
  EXPECT_EQ(AppsFlyer::ConfiguredDevKey(), "from-sandbox");
}

TEST_F(AttributionTest, WithoutAKeyOrInitNothingStarts) {
  AppsFlyer::startSDK();
  EXPECT_TRUE(engine::Log::Contains("startSDK before initSDK", engine::LogLevel::Error));
  Receiver receiver;
  // An empty key is taken without a throw, but startSDK then starts nothing. PumpAll would bring
  // out a report if one had been scheduled.
  AppsFlyer::initSDK("", "app.id", &receiver);
  AppsFlyer::startSDK();
  PumpAll();
  EXPECT_FALSE(AppsFlyer::IsStarted());
  EXPECT_TRUE(receiver.calls.empty());
  EXPECT_TRUE(engine::Log::Contains("No developer key is set", engine::LogLevel::Error));
}

TEST_F(AttributionTest, ReportTextToTable) {
  // Every value becomes text: strings lose their quotes, null turns into an empty string, and a
  // nested object becomes compact JSON.
  const auto table = AppsFlyer::CallbackStringToDictionary(
      R"({"af_status": "Non-organic", "is_first_launch": true, "campaign": null, "cost": 0.5, "nested": {"a": 1}})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->at("af_status"), "Non-organic");
  EXPECT_EQ(table->at("is_first_launch"), "true");
  EXPECT_EQ(table->at("campaign"), "");
  EXPECT_EQ(table->at("cost"), "0.5");
  EXPECT_EQ(table->at("nested"), R"({"a":1})");
  // Two of these don't parse and two parse to an array or a string; all four give no table and the
  // same warning.
  for (const char* bad : {"not json", "[1,2]", "\"text\"", ""}) {
    // Cleared for each input, so an earlier warning can't satisfy this check.
    engine::Log::ClearEntries();
    EXPECT_FALSE(AppsFlyer::CallbackStringToDictionary(bad)) << bad;
    EXPECT_TRUE(engine::Log::Contains("is not a JSON object", engine::LogLevel::Warning)) << bad;
  }
  for (const engine::jsontest::HostileJson& hostile : engine::jsontest::HostileJsonTexts()) {
    engine::Log::ClearEntries();
    EXPECT_FALSE(AppsFlyer::CallbackStringToDictionary(hostile.text)) << hostile.name;
    EXPECT_TRUE(engine::Log::Contains(hostile.problem, engine::LogLevel::Warning)) << hostile.name;
  }
}

TEST_F(AttributionTest, AdRevenueIsRecordedFromAnyThreadAndWrittenToTheEventsFile) {
  std::thread sdk([] { AppsFlyer::logAdRevenue(AFAdRevenueData("nativeFull", MediationNetwork::GoogleAdMob, "EUR", 0.0025), {}); });
  // Must be read before join(), after which get_id() returns the id of no thread.
  const auto sdkId = sdk.get_id();
  // Joining before the second call fixes the order: index 0 is the thread's record, index 1 the
  // main thread's.
  sdk.join();
  AppsFlyer::logAdRevenue(AFAdRevenueData("admob", MediationNetwork::GoogleAdMob, "USD", 1.5), {{"placement", "home"}});
  const auto revenues = AppsFlyer::AdRevenues();
  ASSERT_EQ(revenues.size(), 2u);
  EXPECT_EQ(revenues[0].data.MonetizationNetwork(), "nativeFull");
  EXPECT_DOUBLE_EQ(revenues[0].data.EventRevenue(), 0.0025);
  EXPECT_EQ(revenues[0].thread, sdkId);
  std::istringstream lines(EventsFileText());
  std::vector<nlohmann::json> parsed;
  for (std::string line; std::getline(lines, line);) parsed.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[1]["source"], "attribution");
  EXPECT_EQ(parsed[1]["mediationNetwork"], "GoogleAdMob");
  EXPECT_EQ(parsed[1]["currency"], "USD");
  EXPECT_EQ(parsed[1]["additionalParameters"]["placement"], "home");
}

TEST_F(AttributionTest, AdRevenueModuleCountsItsStartsAndLogsOnce) {
  AppsFlyerAdRevenue::start();
  AppsFlyerAdRevenue::start();
  EXPECT_EQ(AppsFlyerAdRevenue::StartCount(), 2);
  int lines = 0;
  // The comparison adds 1 for an entry with the text and 0 otherwise. Two starts raise the count
  // to 2 but leave one line.
  for (const auto& e : engine::Log::Entries()) lines += e.message.find("Ad revenue module started") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(AttributionTest, MalformedSectionIsNamed) {
  RegisterAttributionSandbox();
  Sandbox::Reset();
  for (const auto& [json, named] : std::vector<std::pair<const char*, const char*>>{
           {R"({"attribution": {"conversionData": 5}})", "attribution.conversionData"},
           {R"({"attribution": {"conversionDelay": "1"}})", "attribution.conversionDelay"},
           {R"({"attribution": {"devKey": 42}})", "attribution.devKey"}}) {
    const SandboxResult r = Sandbox::LoadText(json);
    EXPECT_FALSE(r.ok) << json;
    EXPECT_NE(r.error.find(named), std::string::npos) << r.error;
    // The devKey case passes the number 42, so the error has to name the field without quoting its
    // value.
    EXPECT_EQ(r.error.find("42"), std::string::npos) << "a key value must not be echoed: " << r.error;
  }
  Sandbox::Reset();
}

}  // namespace
}  // namespace services::appsflyer
