/*
 * Checks that SdkThread runs posted callbacks one after another on a thread of its own, and
 * delayed ones when SdkClock reaches their due time. In deterministic mode WaitIdle finishes what
 * is due now, while Pump also moves the clock forward until the queues are empty. Further tests
 * cover throwing callbacks, dropped ones and a thread destroyed from inside its own callback.
 */
#include "services/sandbox/sdk_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/base/log.h"

namespace services {
namespace {

// Deterministic mode on a manual clock; a record of what ran, where.
class SdkThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    SdkThread::SetDeterministic(true);
  }
  void TearDown() override { SdkThread::SetDeterministic(false); }

  // Called from SDK threads while the test thread may read, so both sides take the lock. Seen
  // returns a copy, which can be compared without holding it.
  void Note(std::string what) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(what));
  }
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex_);
    return log_;
  }

  std::mutex mutex_;
  std::vector<std::string> log_;
};

TEST_F(SdkThreadTest, CallbacksRunInOrderOnTheSdkThread) {
  SdkThread sdk("sdk");
  std::atomic<bool> offCaller{true};
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < 50; ++i)
    sdk.Post([&, i] {
      // Failures are gathered in a flag and checked on the test thread after WaitIdle.
      if (std::this_thread::get_id() == caller || !sdk.IsCurrent()) offCaller = false;
      Note(std::to_string(i));
    });
  sdk.WaitIdle();
  EXPECT_TRUE(offCaller);
  auto seen = Seen();
  ASSERT_EQ(seen.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], std::to_string(i));
}

TEST_F(SdkThreadTest, DelaysWaitForTheClockAndPumpRunsThemInDueOrder) {
  SdkThread sdk("sdk");
  sdk.PostDelayed(2.0, [&] { Note("late"); });
  sdk.PostDelayed(0.5, [&] { Note("early"); });
  sdk.PostDelayed(0.5, [&] { Note("early-second"); });  // equal due time: posting order
  sdk.Post([&] { Note("now"); });

  sdk.WaitIdle();
  EXPECT_EQ(Seen(), std::vector<std::string>{"now"});
  EXPECT_EQ(sdk.Pending(), 3u);

  SdkClock::Advance(0.4);
  sdk.WaitIdle();
  EXPECT_EQ(Seen().size(), 1u) << "0.4 s is not yet 0.5 s";

  // The clock is already at 0.4 s and the last callback is due at 2.0 s, so Pump has to move it by
  // 1.6 s.
  const double start = SdkClock::Now();
  SdkThread::Pump();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"now", "early", "early-second", "late"}));
  EXPECT_EQ(sdk.Pending(), 0u);
  EXPECT_DOUBLE_EQ(SdkClock::Now() - start, 1.6) << "the clock stops at the last due time";
}

// When Pump starts, only a1 exists. It queues b1 for 1 s later on the other thread, and b1 queues
// a2 another second later, so Pump has to look at both queues again after each step.
TEST_F(SdkThreadTest, PumpFollowsCallbacksThatPostToOtherThreads) {
  SdkThread a("a");
  SdkThread b("b");
  a.Post([&] {
    Note("a1");
    b.PostDelayed(1.0, [&] {
      Note("b1");
      a.PostDelayed(1.0, [&] { Note("a2"); });
    });
  });
  SdkThread::Pump();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST_F(SdkThreadTest, AThrowingCallbackIsLoggedAndTheThreadGoesOn) {
  SdkThread sdk("sdk");
  sdk.Post([] { throw std::runtime_error("boom in callback"); });
  sdk.Post([&] { Note("after"); });
  sdk.WaitIdle();
  EXPECT_EQ(Seen(), std::vector<std::string>{"after"});
  EXPECT_TRUE(engine::Log::Contains("boom in callback", engine::LogLevel::Exception));
  // The callback that threw counts as executed too.
  EXPECT_EQ(sdk.Executed(), 2u);
}

TEST_F(SdkThreadTest, DestroyingDropsQueuedCallbacksAndClearEmptiesTheQueue) {
  // Shared by value with the callbacks, so the counter would still be valid if one of them ran
  // after its thread was gone.
  auto flag = std::make_shared<std::atomic<int>>(0);
  {
    SdkThread sdk("sdk");
    sdk.PostDelayed(1.0, [flag] { ++*flag; });
    sdk.PostDelayed(2.0, [flag] { ++*flag; });
    sdk.Clear();
    EXPECT_EQ(sdk.Pending(), 0u);
    sdk.PostDelayed(3.0, [flag] { ++*flag; });
  }
  SdkThread::Pump();  // the destroyed thread is no longer counted
  EXPECT_EQ(*flag, 0);
}

// A dropped callback's captures die outside the thread's lock, so one whose destructor posts
// (a handle that reports its release) does not deadlock Clear() or the destructor.
TEST_F(SdkThreadTest, DroppedCallbacksMayPostFromTheirDestructors) {
  // Posts to its thread when the last reference goes. The posted callback takes its own copy of
  // the counter, because this object no longer exists when the callback runs.
  struct PostsOnRelease {
    SdkThread* thread = nullptr;
    std::shared_ptr<std::atomic<int>> released;
    ~PostsOnRelease() {
      if (thread) thread->Post([r = released] { ++*r; });
    }
  };
  auto released = std::make_shared<std::atomic<int>>(0);
  SdkThread sdk("sdk");
  {
    // The local reference ends with this scope, leaving the queued callback as the only owner.
    // Clear then destroys the object, whose post goes into the same queue and runs in WaitIdle,
    // giving 1.
    auto guard = std::make_shared<PostsOnRelease>();
    guard->thread = &sdk;
    guard->released = released;
    sdk.PostDelayed(5.0, [guard] {});
  }
  sdk.Clear();
  sdk.WaitIdle();
  EXPECT_EQ(*released, 1);
  {
    SdkThread other("other");
    auto guard = std::make_shared<PostsOnRelease>();
    guard->thread = &other;
    guard->released = released;
    other.PostDelayed(5.0, [guard] {});
  }  // the destructor drops it; the post it makes is refused quietly
  EXPECT_EQ(*released, 1);
}

TEST_F(SdkThreadTest, ACallbackMayDestroyItsOwnThread) {
  // The callback and the test share the holder, so the callback can empty it and the test can
  // still look inside afterwards. The SdkThread's destructor therefore runs on the very thread it
  // is ending, where an ordinary join on itself is impossible.
  auto owner = std::make_shared<std::unique_ptr<SdkThread>>(std::make_unique<SdkThread>("self"));
  std::atomic<bool> ran{false};
  SdkThread* raw = owner->get();
  raw->Post([owner, &ran] {
    ran = true;
    owner->reset();
  });
  SdkThread::Pump();
  EXPECT_TRUE(ran);
  EXPECT_EQ(owner->get(), nullptr);
}

TEST(SdkClockTest, InjectedSourceDrivesDelays) {
  std::atomic<double> now{10.0};
  // With a source supplied from outside, the clock cannot tell that the value changed. The
  // callback is due at 11.0, and Notify makes the waiting thread look at the time again.
  SdkClock::SetSource([&now] { return now.load(); });
  {
    SdkThread sdk("sdk");
    std::atomic<int> runs{0};
    sdk.PostDelayed(1.0, [&runs] { ++runs; });
    sdk.WaitIdle();
    EXPECT_EQ(runs, 0);
    now = 11.0;
    SdkClock::Notify();
    sdk.WaitIdle();
    EXPECT_EQ(runs, 1);
  }
  // The source refers to the local variable now, so it must be replaced before that variable goes
  // out of scope.
  SdkClock::SetReal();
}

}  // namespace
}  // namespace services
