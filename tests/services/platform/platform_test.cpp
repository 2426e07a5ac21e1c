/*
 * Tests platform services: messages passed to the main thread, network reachability, the device id
 * and the sandbox section that configures them. PlatformMessages::Send may be called from any
 * thread and only queues; the handler is looked up and run when the main thread drains
 * MainThreadDispatcher, so a test that sends must drain before it looks at results. This state is
 * shared by the process, so the fixture resets it around each test and points the persistent data
 * path at a temporary folder, where the device id file is written.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/dispatcher.h"
#include "engine/storage/data_path.h"
#include "services/platform/device_info.h"
#include "services/platform/messages.h"
#include "services/platform/network.h"
#include "services/platform/platform_sandbox.h"
#include "services/sandbox/sandbox.h"
#include "tests/temp_folder.h"

namespace services::platform {
namespace {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    engine::SetMainThread();
    engine::MainThreadDispatcher::Instance().Clear();
    PlatformMessages::Reset();
    DeviceInfo::Reset();
    Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    temp_ = std::make_unique<squish_test::TempFolder>("squish-platform");
    folder_ = temp_->Path();
    engine::DataPath::SetPersistent(folder_);
  }
  void TearDown() override {
    // Messages still queued are dropped here, since their handlers may hold references to locals
    // of the finished test.
    engine::MainThreadDispatcher::Instance().Clear();
    engine::DataPath::SetPersistent({});
    DeviceInfo::Reset();
    // The folder goes last, after the data path has stopped pointing to it.
    temp_.reset();
  }
  std::unique_ptr<squish_test::TempFolder> temp_;
  std::filesystem::path folder_;
};

TEST_F(PlatformTest, MessagesFromManyThreadsArriveInEachSendersOrderOnTheMainThread) {
  constexpr int kSenders = 4, kEach = 300;
  std::vector<std::vector<int>> seen(kSenders);
  bool offMain = false;
  // The text is "sender,index", so "2,17" appends 17 to seen[2]. The handler writes without a
  // lock, which is sound because it runs only during Drain, on this thread.
  PlatformMessages::Register("Receiver", "OnValue", [&](const std::string& m) {
    offMain = offMain || !engine::IsMainThread();
    const auto comma = m.find(',');
    seen[std::stoi(m.substr(0, comma))].push_back(std::stoi(m.substr(comma + 1)));
  });
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([s] {
      for (int i = 0; i < kEach; ++i) PlatformMessages::Send("Receiver", "OnValue", std::to_string(s) + "," + std::to_string(i));
    });
  for (auto& t : senders) t.join();
  for (auto& v : seen) EXPECT_TRUE(v.empty());  // nothing before the main thread drains
  engine::MainThreadDispatcher::Instance().Drain();
  EXPECT_FALSE(offMain);
  for (auto& v : seen) {
    // Checked before the loop, which would otherwise index past the end of a short list. Order is
    // guaranteed within one sender, not between senders.
    ASSERT_EQ(v.size(), size_t{kEach});
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(v[i], i);
  }
}

TEST_F(PlatformTest, OnlyRegisteredMethodsAreDeliveredTheRestIsLoggedAndDropped) {
  int pushes = 0;
  std::string opened;
  PlatformMessages::Register("AndroidBridge", "PushEvent", [&](const std::string&) { ++pushes; });
  PlatformMessages::Register("AndroidBridge", "OnOpenAppByNotiFication", [&](const std::string& m) { opened = m; });
  struct Case {
    const char* object;
    const char* method;
    bool delivered;
  } cases[] = {
      {"AndroidBridge", "PushEvent", true},
      {"AndroidBridge", "pushEvent", false},                // names are exact
      {"AndroidBridge", "OnOpenAppByNotification", false},  // the registered name keeps its capital F
      {"AndroidBridge", "OnOpenAppByNotiFication", true},
      {"OtherObject", "PushEvent", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.object) + "." + c.method);
    const int before = pushes;
    const std::string openedBefore = opened;
    engine::Log::ClearEntries();
    PlatformMessages::Send(c.object, c.method, "msg");
    engine::MainThreadDispatcher::Instance().Drain();
    // Delivery is seen as a change in either variable. As the text is "msg" in every row, a second
    // delivered OnOpenAppByNotiFication row would change nothing and look undelivered.
    const bool delivered = pushes != before || opened != openedBefore;
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(engine::Log::Contains(std::string("No receiver for ") + c.object + "." + c.method, engine::LogLevel::Warning),
              !c.delivered);
  }
}

TEST_F(PlatformTest, UnregisteringBeforeDeliveryDropsQueuedMessagesAndAThrowingHandlerStopsNothing) {
  int received = 0;
  PlatformMessages::Register("A", "M", [&](const std::string&) { ++received; });
  PlatformMessages::Register("B", "Boom", [](const std::string&) { throw std::runtime_error("receiver failed"); });
  // The throwing receiver sits between two messages for A, so a count of 2 proves the later
  // message still got through the same drain.
  PlatformMessages::Send("A", "M");
  PlatformMessages::Send("B", "Boom");
  PlatformMessages::Send("A", "M");
  engine::MainThreadDispatcher::Instance().Drain();
  EXPECT_EQ(received, 2);
  EXPECT_TRUE(engine::Log::Contains("receiver failed", engine::LogLevel::Exception));

  // Queued while A is still registered: the receiver is looked up at delivery, not at sending, so
  // this message is dropped and the count stays 2.
  PlatformMessages::Send("A", "M");
  PlatformMessages::Unregister("A");  // the receiver went away before the frame
  engine::MainThreadDispatcher::Instance().Drain();
  EXPECT_EQ(received, 2);
  EXPECT_TRUE(engine::Log::Contains("No receiver for A.M"));
}

// A command-line value wins over the section: the last row opens from a notification by its
// section, yet 0 suppresses that message. The notification message comes before PushEvent, and its
// text falls back to "notification" when the section gives none.
TEST_F(PlatformTest, StartupMessagesFollowTheSandboxAndTheCommandLine) {
  struct Case {
    const char* section;
    int override;  // -1 none, 0 / 1 the command-line value
    std::vector<std::string> expected;
  } cases[] = {
      {R"({})", -1, {"PushEvent:"}},
      {R"({"openedFromNotification": true, "notificationMessage": "gift"})", -1, {"OnOpenAppByNotiFication:gift", "PushEvent:"}},
      {R"({"openedFromNotification": true, "pushEventAtStart": false})", -1, {"OnOpenAppByNotiFication:notification"}},
      {R"({})", 1, {"OnOpenAppByNotiFication:cli", "PushEvent:"}},
      {R"({"openedFromNotification": true})", 0, {"PushEvent:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    // Removes the previous row's override and its handlers, which refer to a got that no longer
    // exists.
    PlatformMessages::Reset();
    std::vector<std::string> got;
    for (const char* method : {"OnOpenAppByNotiFication", "PushEvent"})
      PlatformMessages::Register("AndroidBridge", method, [&got, method](const std::string& m) { got.push_back(std::string(method) + ":" + m); });
    // Set before the section is applied, so the rows also show that applying a section does not
    // undo the override.
    if (c.override >= 0) PlatformMessages::SetOpenedFromNotification(c.override == 1, "cli");
    ApplyPlatformSection(nlohmann::json::parse(c.section));
    PlatformMessages::SendStartupMessages();
    engine::MainThreadDispatcher::Instance().Drain();
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(PlatformTest, ReachabilityIsSharedAcrossThreadsAndNamedAsTheGameReportsIt) {
  for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                 NetworkReachability::ReachableViaLocalAreaNetwork})
    EXPECT_EQ(ParseNetworkReachability(ToString(r)), r);
  EXPECT_EQ(ToString(NetworkReachability::ReachableViaCarrierDataNetwork), "ReachableViaCarrierDataNetwork");
  std::atomic<bool> stop{false};
  // Reads without pause while the loop below writes, so that an unsynchronised access can be
  // caught by a thread checker. The stop flag is atomic for the same reason.
  std::thread reader([&] {
    while (!stop) (void)Network::InternetReachability();
  });
  // i % 3 walks through 0, 1 and 2, relying on the enumeration's values being those three.
  for (int i = 0; i < 1000; ++i) Network::SetInternetReachability(static_cast<NetworkReachability>(i % 3));
  stop = true;
  reader.join();
  ApplyPlatformSection(nlohmann::json::parse(R"({"reachability": "NotReachable"})"));
  EXPECT_EQ(Network::InternetReachability(), NetworkReachability::NotReachable);
}

TEST_F(PlatformTest, DeviceIdIsStableAcrossRunsAndADamagedFileIsReplaced) {
  const std::string first = DeviceInfo::DeviceUniqueIdentifier();
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  DeviceInfo::Reset();  // a new run reads the file
  EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), first);

  // The temporary stream closes at the end of this statement, so the bad text is in the file
  // before the next read.
  std::ofstream(folder_ / DeviceInfo::FileName) << "not an id";
  DeviceInfo::Reset();
  const std::string replaced = DeviceInfo::DeviceUniqueIdentifier();
  EXPECT_NE(replaced, first);
  EXPECT_EQ(replaced.size(), 32u);
  EXPECT_TRUE(engine::Log::Contains("stored device id is damaged", engine::LogLevel::Warning));
  // Forgets the id in memory again, so an equal result proves that the replacement was also
  // written to the file.
  DeviceInfo::Reset();
  EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), replaced);

  // An id from the section is taken as it is, without the 32 hex digits a generated one has, and
  // it outranks the id already loaded.
  ApplyPlatformSection(nlohmann::json::parse(R"({"deviceId": "fixed-test-device"})"));
  EXPECT_EQ(DeviceInfo::DeviceUniqueIdentifier(), "fixed-test-device");
}

TEST_F(PlatformTest, DeviceIdReadFromManyThreadsAtOnceIsOneId) {
  // Sized up front: each thread writes to its own element by reference, and the vector must not
  // reallocate meanwhile. SetUp has reset DeviceInfo, so the threads compete for the very first
  // read.
  std::vector<std::string> ids(8);
  std::vector<std::thread> threads;
  for (auto& id : ids) threads.emplace_back([&id] { id = DeviceInfo::DeviceUniqueIdentifier(); });
  for (auto& t : threads) t.join();
  for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
}

TEST_F(PlatformTest, MalformedSectionIsNamedInTheMessage) {
  RegisterPlatformSandbox();
  Sandbox::Reset();
  const SandboxResult bad = Sandbox::LoadText(R"({"platform": {"reachability": "Wifi"}})");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("platform.reachability"), std::string::npos) << bad.error;
  const SandboxResult typo = Sandbox::LoadText(R"({"platform": {"reachabilty": "NotReachable"}})");
  // A misspelled key is only a warning and loading succeeds, whereas a bad value under a known
  // key, as above, is an error.
  EXPECT_TRUE(typo.ok);
  ASSERT_EQ(typo.warnings.size(), 1u);
  EXPECT_NE(typo.warnings[0].find("platform.reachabilty"), std::string::npos);
  Sandbox::Reset();
}

}  // namespace
}  // namespace services::platform
