// The analytics start-up and the remote switches, driven through the remote-config and analytics
// stand-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "analytics_fixture.h"
#include "engine/io/json_reader.h"
#include "game/analytics/firebase_handle.h"
#include "game/analytics/firebase_log_handle.h"
#include "services/analytics/analytics_sandbox.h"

namespace analytics_test {
namespace {

namespace rc = services::firebase::remoteconfig;


class FirebaseHandleTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    // The base set-up builds the engine, so it has to run before the handler's object is created.
    AnalyticsTest::SetUp();
    handle_ = MakeHandle();
  }

  static FirebaseHandle* MakeHandle(FirebaseRemoteData editorValues = {}) {
    // The values given here are the record's starting state, which the start-up later registers as
    // the remote defaults.
    return engine::GameObject::Create("Firebase")->AddComponent<FirebaseHandle>(editorValues);
  }
  static rc::FirebaseRemoteConfig* Config() { return rc::FirebaseRemoteConfig::DefaultInstance(); }
  static void Server(const char* json) { rc::ApplyRemoteConfigSection(nlohmann::json::parse(json)); }

  // Runs the start-up routine to its end, then lets every callback of the services arrive.
  void RunInit() {
    engine::Routine init = handle_->_DoInit();
    handle_->StartCoroutine(init);
    // The wait of 1.5 s takes about 75 frames of 0.02 s, well inside the 500 that StepUntilDone()
    // allows.
    StepUntilDone(init);
    ASSERT_TRUE(init.Done());
    services::PumpAll();
  }

  FirebaseHandle* handle_ = nullptr;
};

// The record as scene data: its members are the remote keys, a member left out keeps its default,
// and a member of the wrong kind or range fails the read with its name and changes nothing.
TEST(FirebaseRemoteDataTest, TheRecordAsJsonKeepsItsKeysAndDefaultsAndRefusesWrongKinds) {
  const FirebaseRemoteData defaults;
  const nlohmann::json written = defaults;
  std::vector<std::string> keys;
  for (const auto& [key, value] : written.items()) keys.push_back(key);
  // A JSON object keeps its members sorted by key in byte order, so capitals come before small
  // letters. The order in which the keys are registered as defaults is a different one and is
  // checked in the start-up test.
  EXPECT_EQ(keys, (std::vector<std::string>{"TimeDelayShowInter", "UseInter", "UseMrecBanner", "UseNative",
                                            "UseOpenAds", "UseReward", "UseSmallBanner", "forceAdEnabled",
                                            "nativeFullLoadFailMax", "nativeFullShowTimer", "timeReloadNative"}));
  EXPECT_EQ(written.get<FirebaseRemoteData>(), defaults);

  FirebaseRemoteData partial;
  partial.UseNative = false;
  partial.TimeDelayShowInter = 12;
  partial.nativeFullLoadFailMax = 3;
  // The second text also carries a member the record does not have, which is ignored and not
  // refused.
  const struct Good {
    const char* text;
    FirebaseRemoteData expected;
  } good[] = {
      {"{}", defaults},
      {R"({"UseNative": false, "TimeDelayShowInter": 12, "nativeFullLoadFailMax": 3, "unknown": "x"})", partial},
  };
  for (const Good& c : good) {
    SCOPED_TRACE(c.text);
    const engine::ReadResult<FirebaseRemoteData> read = engine::JsonReader::Read<FirebaseRemoteData>(c.text);
    ASSERT_TRUE(read) << read.Error();
    EXPECT_EQ(read.Value(), c.expected);
  }

  // Scene data is held to the exact kind: 1 is no boolean, 1.5 is not whole, 4294967296 is 2^32
  // and does not fit a 32-bit int, and 1e300 is beyond a float. Remote values go another way that
  // converts more loosely: there 1e300 becomes infinity and 2^32 + 2 becomes 2.
  const struct Bad {
    const char* text;
    const char* named;  // what the error says: the member's path, or what the value must be
  } bad[] = {
      {R"({"UseNative": false, "UseInter": "yes"})", "UseInter:"},
      {R"({"UseNative": false, "forceAdEnabled": 1})", "forceAdEnabled:"},
      {R"({"UseNative": false, "UseReward": null})", "UseReward:"},
      {R"({"UseNative": false, "TimeDelayShowInter": "30"})", "TimeDelayShowInter:"},
      {R"({"UseNative": false, "timeReloadNative": 1e300})", "timeReloadNative:"},
      {R"({"UseNative": false, "nativeFullShowTimer": 1.5})", "nativeFullShowTimer:"},
      {R"({"UseNative": false, "nativeFullLoadFailMax": 4294967296})", "nativeFullLoadFailMax:"},
      {R"([true])", "must be an object"},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.text);
    const engine::ReadResult<FirebaseRemoteData> read = engine::JsonReader::Read<FirebaseRemoteData>(c.text);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().find(c.named), std::string::npos) << read.Error();
    // The copy starts from values that differ from the defaults, so a failed read that put the
    // defaults back would show as well.
    FirebaseRemoteData kept = partial;
    // Called without the reader around it, the conversion reports a bad member by throwing instead
    // of returning an error.
    EXPECT_THROW(nlohmann::json::parse(c.text).get_to(kept), std::exception);
    EXPECT_EQ(kept, partial) << "a failed read changes no member";
  }
}

TEST_F(FirebaseHandleTest, ConstructorDefaultsAndTheLiveRecord) {
  // The values stand in member order: seven switches, then TimeDelayShowInter 30, timeReloadNative
  // 15, nativeFullShowTimer 1 and nativeFullLoadFailMax 7. Reordering the record's members changes
  // what this line compares.
  EXPECT_EQ(handle_->RemoteData(), (FirebaseRemoteData{true, true, true, true, true, true, true, 30.0f, 15.0f, 1, 7}));
  EXPECT_FALSE(handle_->logDebug);
  EXPECT_FALSE(handle_->firebaseRemoteLoaded);
  EXPECT_EQ(FirebaseHandle::Instance(), handle_);
  handle_->RemoteData().UseInter = false;
  EXPECT_FALSE(FirebaseHandle::Instance()->RemoteData().UseInter) << "RemoteData is the record itself";
}

TEST_F(FirebaseHandleTest, StartUpRegistersTheEditorValuesAsDefaultsInOrderAndAppliesTheServerValues) {
  // The handler from SetUp() has the built-in values; it is gone after one frame, so the one with
  // editor values is the only handler when the start-up runs.
  engine::Destroy(handle_->GetGameObject());
  Step();
  FirebaseRemoteData editor;
  editor.UseNative = false;
  editor.TimeDelayShowInter = 45.5f;
  editor.nativeFullLoadFailMax = 3;
  handle_ = MakeHandle(editor);
  handle_->logDebug = true;
  Server(R"({"values": {"TimeDelayShowInter": 12.5, "UseInter": false, "nativeFullShowTimer": 4294967298}})");

  RunInit();

  EXPECT_EQ(Config()->DefaultKeys(),
            (std::vector<std::string>{"forceAdEnabled", "UseInter", "UseReward", "UseOpenAds", "UseSmallBanner",
                                      "UseMrecBanner", "UseNative", "TimeDelayShowInter", "timeReloadNative",
                                      "nativeFullShowTimer", "nativeFullLoadFailMax"}));
  const FirebaseRemoteData& d = handle_->RemoteData();
  EXPECT_FALSE(d.UseInter);
  // The built-in value is true, so false can only have come through the editor's value. The 3 in
  // nativeFullLoadFailMax, where 7 is built in, shows the same for a number.
  EXPECT_FALSE(d.UseNative) << "a key the server leaves out keeps the registered default";
  EXPECT_EQ(d.TimeDelayShowInter, 12.5f);
  EXPECT_EQ(d.timeReloadNative, 15.0f);
  EXPECT_EQ(d.nativeFullShowTimer, 2) << "the low 32 bits of 2^32 + 2";
  EXPECT_EQ(d.nativeFullLoadFailMax, 3);
  EXPECT_TRUE(handle_->firebaseRemoteLoaded);
  EXPECT_EQ(FirebaseLogHandle::AnalyticStatus(), FirebaseStatus::Initialized);
  EXPECT_EQ(Lines("[Firebase]"),
            (std::vector<std::string>{"[Firebase] Init firebase successful", "[Firebase] Load remote config success!"}));
}

TEST_F(FirebaseHandleTest, TheRoutineWaitsOneAndAHalfSecondsAndNeverForTheServices) {
  services::firebase::FirebaseApp::SetCheckDelay(5.0);  // on the services' clock, which stands still here
  Server(R"({"values": {"UseInter": false}})");
  engine::Routine init = handle_->_DoInit();
  handle_->StartCoroutine(init);
  Step(74);  // 1.48 s
  EXPECT_FALSE(init.Done());
  // Two more frames make 1.52 s, just past the wait.
  Step(2);
  EXPECT_TRUE(init.Done());
  // The routine is over although the check has not answered. Code that runs after the start-up
  // therefore still sees the old switches and has to expect them to change later.
  EXPECT_EQ(FirebaseLogHandle::AnalyticStatus(), FirebaseStatus::Initialing);
  EXPECT_TRUE(handle_->RemoteData().UseInter);

  services::PumpAll();  // the check, the fetch and the activation end later
  EXPECT_FALSE(handle_->RemoteData().UseInter);
  EXPECT_TRUE(handle_->firebaseRemoteLoaded);
}

TEST_F(FirebaseHandleTest, FetchOutcomes) {
  // The throttled line shows the end of the wait on the manual UTC clock: kStart is 03:04:05, and
  // 3661 s are 1 h 1 min 1 s, which gives 04:05:06. The invalid outcome writes no line, so the
  // loaded flag staying false is what tells it from a success.
  const struct Case {
    const char* what;
    const char* server;
    const char* line;  // the one "[Firebase Remote]" line, or nullptr for none
    engine::LogLevel level;
    bool applied;
  } cases[] = {
      {"pending", R"({"fetchOutcome": "pending"})", "[Firebase Remote] Latest Fetch call still pending.",
       engine::LogLevel::Info, false},
      {"throttled", R"({"fetchOutcome": "throttled", "throttleSeconds": 3661})",
       "[Firebase Remote] Fetch throttled until 01/02/2027 04:05:06", engine::LogLevel::Info, false},
      {"error", R"({"fetchOutcome": "error"})", "[Firebase Remote] Fetch failed for unknown reason",
       engine::LogLevel::Info, false},
      {"invalid", R"({"fetchOutcome": "invalid"})", nullptr, engine::LogLevel::Info, false},
      {"success", R"({"fetchOutcome": "success"})", nullptr, engine::LogLevel::Info, true},
      {"failed activation", R"({"activateError": "activation refused"})",
       "[Firebase Remote] Activation failed: activation refused; the switches keep their values",
       engine::LogLevel::Error, false},
  };
  handle_->logDebug = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the script of the case before, so that its outcome or activation error does not carry
    // over.
    Config()->Reset();
    Server(c.server);
    // The values are added to the script that the case's JSON has just set up; a script built from
    // nothing would lose the outcome under test.
    auto script = Config()->GetServerScript();
    script.values = {{"TimeDelayShowInter", "12.5"}, {"UseOpenAds", "false"}};
    Config()->SetServerScript(script);
    // The success case overwrites the record. Without this, the failed activation after it would
    // find 12.5 where 30 is expected.
    handle_->RemoteData() = FirebaseRemoteData{};
    engine::Log::ClearEntries();

    RunInit();

    const std::vector<std::string> remoteLines = Lines("[Firebase Remote]");
    if (c.line != nullptr) {
      EXPECT_EQ(remoteLines, std::vector<std::string>{c.line});
      EXPECT_TRUE(HasLine(c.line, c.level));
    } else {
      EXPECT_TRUE(remoteLines.empty());
    }
    EXPECT_EQ(handle_->firebaseRemoteLoaded, c.applied);
    EXPECT_EQ(HasLine("[Firebase] Load remote config success!"), c.applied);
    EXPECT_EQ(handle_->RemoteData().TimeDelayShowInter, c.applied ? 12.5f : 30.0f);
    EXPECT_EQ(handle_->RemoteData().UseOpenAds, !c.applied);
  }
}

TEST_F(FirebaseHandleTest, ASecondStartUpClearsTheLoadedFlagChecksAndFetchesAgain) {
  RunInit();
  ASSERT_TRUE(handle_->firebaseRemoteLoaded);
  EXPECT_TRUE(handle_->RemoteData().UseReward);

  Server(R"({"values": {"UseReward": false}})");
  services::firebase::FirebaseApp::SetCheckDelay(1.0);
  engine::Routine again = handle_->_DoInit();
  handle_->StartCoroutine(again);
  // The flag is down as soon as StartCoroutine() returns, before a frame has run or the check has
  // answered, so the first run's result is not taken for the second's.
  EXPECT_FALSE(handle_->firebaseRemoteLoaded);
  StepUntilDone(again);
  services::PumpAll();
  EXPECT_TRUE(handle_->firebaseRemoteLoaded);
  EXPECT_FALSE(handle_->RemoteData().UseReward) << "fetched again";
}

TEST_F(FirebaseHandleTest, UnavailableDependenciesLeaveAnalyticsOffAndTheSwitchesAsTheyAre) {
  using services::firebase::DependencyStatus;
  for (const bool debug : {true, false}) {
    for (const DependencyStatus status : {DependencyStatus::UnavilableMissing, DependencyStatus::UnavailableUpdating}) {
      SCOPED_TRACE(std::string(services::firebase::ToString(status)) + (debug ? " with debug" : ""));
      // Lines() searches the whole log, so a line from the round before would be counted again.
      engine::Log::ClearEntries();
      services::firebase::FirebaseApp::SetScriptedStatus(status);
      Server(R"({"values": {"UseInter": false}})");
      handle_->logDebug = debug;

      RunInit();

      const std::string line =
          "[Firebase] Could not resolve all Firebase dependencies: " + std::string(services::firebase::ToString(status));
      // The line depends on logDebug, while the state checked below is the same with and without
      // it.
      EXPECT_EQ(Lines("[Firebase]"), debug ? std::vector<std::string>{line} : std::vector<std::string>{});
      EXPECT_EQ(FirebaseLogHandle::AnalyticStatus(), FirebaseStatus::Initialing);
      // Defaults are registered once the check has succeeded, so an empty list shows that the
      // start-up went no further.
      EXPECT_TRUE(Config()->DefaultKeys().empty());
      EXPECT_TRUE(handle_->RemoteData().UseInter);
      EXPECT_FALSE(handle_->firebaseRemoteLoaded);
    }
  }
}

TEST_F(FirebaseHandleTest, RemoteValuesOfTheWrongKindAreNamedAndKeepTheirSwitch) {
  // Values are judged one by one, and a bad one costs only its own switch: "maybe", "soon" and
  // "0x10" cannot be read and change nothing. "OFF" reads as false, and -2.9 is cut toward zero to
  // -2, where rounding down would give -3.
  Server(R"({"values": {"UseInter": "maybe", "TimeDelayShowInter": "soon", "nativeFullLoadFailMax": "0x10",
                        "UseReward": "OFF", "timeReloadNative": 1e300, "nativeFullShowTimer": -2.9}})");
  RunInit();
  const FirebaseRemoteData& d = handle_->RemoteData();
  EXPECT_TRUE(d.UseInter);
  EXPECT_EQ(d.TimeDelayShowInter, 30.0f);
  EXPECT_EQ(d.nativeFullLoadFailMax, 7);
  EXPECT_FALSE(d.UseReward);
  EXPECT_EQ(d.timeReloadNative, std::numeric_limits<float>::infinity()) << "beyond the float range";
  EXPECT_EQ(d.nativeFullShowTimer, -2);
  EXPECT_TRUE(handle_->firebaseRemoteLoaded) << "the well-formed values are applied";
  // A warning names the key and quotes the text received, so a wrong entry on the server can be
  // found from the log.
  for (const char* line : {
           R"([Firebase Remote] The remote value of "UseInter" is not a boolean ("maybe"); the switch keeps its value)",
           R"([Firebase Remote] The remote value of "TimeDelayShowInter" is not a number ("soon"); the switch keeps its value)",
           R"([Firebase Remote] The remote value of "nativeFullLoadFailMax" is not a number ("0x10"); the switch keeps its value)",
       }) {
    EXPECT_TRUE(HasLine(line, engine::LogLevel::Warning)) << line;
  }
}

TEST_F(FirebaseHandleTest, AHandlerDestroyedBeforeTheServicesAnswerTakesItsContinuationsWithIt) {
  services::firebase::FirebaseApp::SetCheckDelay(1.0);
  engine::Routine init = handle_->_DoInit();
  // The routine runs on another object, so destroying the handler does not stop it, and its wait
  // goes on with the handler gone.
  engine::Component* owner = engine::GameObject::Create("flow")->AddComponent<Owner>();
  owner->StartCoroutine(init);
  engine::Destroy(handle_->GetGameObject());
  StepUntilDone(init);
  services::PumpAll();
  EXPECT_EQ(FirebaseHandle::Instance(), nullptr);
  // PumpAll() has let the delayed check answer by now. With the handler destroyed, that answer
  // must neither bring analytics up nor register defaults.
  EXPECT_EQ(FirebaseLogHandle::AnalyticStatus(), FirebaseStatus::Initialing);
  EXPECT_TRUE(Config()->DefaultKeys().empty());
}

}  // namespace
}  // namespace analytics_test
