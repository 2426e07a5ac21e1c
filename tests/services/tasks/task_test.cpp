/*
 * Checks how a task ends and where its continuations run. ContinueWith runs them on the task
 * thread, while ContinueWithOnMainThread queues them in the engine's dispatcher, where they wait
 * for a drain. A continuation receives the finished task whatever its outcome and has a separate
 * task for its own result. Settle works through both sides until nothing is left, which lets the
 * tests read plain variables afterwards.
 */
#include "services/tasks/task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace services {
namespace {

// The dispatcher is shared by the whole process. Clearing it keeps a continuation left by an
// earlier test from running here or upsetting the counts that Drain and Pending return.
class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    engine::SetMainThread();
    engine::MainThreadDispatcher::Instance().Clear();
  }
};

enum class Outcome { Value, Error, Cancel };

struct OutcomeCase {
  Outcome outcome;
  TaskStatus status;
  const char* message;
};

TEST_F(TaskTest, ContinuationsSeeEveryOutcomeOnTheirThread) {
  const OutcomeCase cases[] = {
      {Outcome::Value, TaskStatus::RanToCompletion, ""},
      {Outcome::Error, TaskStatus::Faulted, "boom"},
      {Outcome::Cancel, TaskStatus::Canceled, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    TaskCompletionSource<int> source;
    std::thread::id workerThread, mainThread;
    TaskStatus seenOnWorker = TaskStatus::Running, seenOnMain = TaskStatus::Running;
    std::string message;
    // Both continuations are attached before the producer starts. This one returns 1 even when the
    // source faulted or was canceled, so its own task succeeds in all three cases.
    Task<int> onWorker = source.GetTask().ContinueWith([&](Task<int> t) {
      workerThread = std::this_thread::get_id();
      seenOnWorker = t.Status();
      message = t.ErrorMessage();
      return 1;
    });
    Task<void> onMain = source.GetTask().ContinueWithOnMainThread([&](Task<int> t) {
      mainThread = std::this_thread::get_id();
      seenOnMain = t.Status();
    });
    // Complete the source on a third thread, as a library would.
    std::thread producer([&] {
      if (c.outcome == Outcome::Value) source.SetResult(7);
      if (c.outcome == Outcome::Error) source.SetException(std::make_exception_ptr(std::runtime_error("boom")));
      if (c.outcome == Outcome::Cancel) source.SetCanceled();
    });
    producer.join();
    // The worker has to finish and the main queue has to be drained before the locals are
    // compared; they are not atomic, so reading them earlier would race.
    Settle();
    EXPECT_EQ(seenOnWorker, c.status);
    EXPECT_EQ(seenOnMain, c.status);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(workerThread, TaskThread().Id());
    EXPECT_EQ(mainThread, std::this_thread::get_id());
    EXPECT_TRUE(onWorker.IsCompletedSuccessfully());
    EXPECT_EQ(onWorker.Result(), 1);
    EXPECT_TRUE(onMain.IsCompletedSuccessfully());
  }
}

TEST_F(TaskTest, ResultRethrowsAndASecondCompletionIsIgnored) {
  TaskCompletionSource<int> source;
  // Asking for the result of an unfinished task throws instead of blocking.
  EXPECT_THROW(source.GetTask().Result(), std::logic_error);
  // The first completion wins and returns true; later ones return false and change nothing. Result
  // then rethrows the stored exception with its own type, out_of_range, not a general one.
  EXPECT_TRUE(source.SetException(std::make_exception_ptr(std::out_of_range("first"))));
  EXPECT_FALSE(source.SetResult(3));
  EXPECT_FALSE(source.SetCanceled());
  EXPECT_THROW(source.GetTask().Result(), std::out_of_range);
  EXPECT_EQ(source.GetTask().ErrorMessage(), "first");

  TaskCompletionSource<int> canceled;
  canceled.SetCanceled();
  EXPECT_THROW(canceled.GetTask().Result(), TaskCanceledError);
}

TEST_F(TaskTest, AThrowingContinuationFaultsItsOwnTaskOnly) {
  // The source task succeeds with 5, and the first continuation faults only the task made for it.
  // The second receives that faulted task as ordinary input and does not rethrow, so the end of
  // the chain completes normally.
  Task<void> chained = Task<int>::FromResult(5)
                           .ContinueWith([](Task<int>) -> int { throw std::runtime_error("in continuation"); })
                           .ContinueWith([](Task<int> t) { EXPECT_TRUE(t.IsFaulted()); });
  chained.Wait();
  EXPECT_TRUE(chained.IsCompletedSuccessfully());
}

TEST_F(TaskTest, ContinuationAddedAfterCompletionStillRunsOffTheCallingThread) {
  Task<int> done = Task<int>::FromResult(2);
  std::atomic<bool> ranHere{false};
  const auto caller = std::this_thread::get_id();
  Task<int> next = done.ContinueWith([&](Task<int> t) {
    ranHere = std::this_thread::get_id() == caller;
    return t.Result() * 10;
  });
  next.Wait();
  // The flag also starts as false, so the result below, 2 * 10 = 20, is what shows that the
  // continuation ran at all.
  EXPECT_FALSE(ranHere);
  EXPECT_EQ(next.Result(), 20);
}

TEST_F(TaskTest, MainThreadContinuationsWaitForTheDrainAndKeepTheirOrder) {
  std::vector<int> order;
  TaskCompletionSource<void> source;
  for (int i = 0; i < 5; ++i) source.GetTask().ContinueWithOnMainThread([&order, i](Task<void>) { order.push_back(i); });
  // Completing the source only queues the five continuations, even though this is the main thread.
  // They run inside Drain, which returns how many it ran.
  source.SetResult();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(engine::MainThreadDispatcher::Instance().Drain(), 5u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The program's frame drains the engine's dispatcher: a main-thread continuation must be queued
// there, not on a queue of the services' own that nobody drains.
TEST_F(TaskTest, MainThreadContinuationsGoToTheEngineDispatcher) {
  auto& dispatcher = engine::MainThreadDispatcher::Instance();
  int ran = 0;
  // The task is already complete when the continuation is attached, and it is still queued instead
  // of being run on the spot.
  Task<void>::Completed().ContinueWithOnMainThread([&](Task<void>) { ++ran; });
  EXPECT_EQ(ran, 0);
  ASSERT_EQ(dispatcher.Pending(), 1u);
  EXPECT_EQ(dispatcher.Drain(), 1u);
  EXPECT_EQ(dispatcher.Pending(), 0u);
  EXPECT_EQ(ran, 1);
}

// Under the leak checker (the address-sanitized run) a cycle through the continuation list would
// be reported at exit.
TEST_F(TaskTest, AnAbandonedTaskWithContinuationsIsFreed) {
  auto counter = std::make_shared<int>(0);
  std::weak_ptr<int> watch = counter;
  {
    // The source goes out of scope without being completed, and its continuations must go with it.
    // Once the local counter is released, only a leaked continuation could keep the value alive.
    TaskCompletionSource<int> never;
    never.GetTask().ContinueWith([counter](Task<int>) { ++*counter; });
    never.GetTask().ContinueWithOnMainThread([counter](Task<int>) { ++*counter; });
  }
  counter.reset();
  EXPECT_TRUE(watch.expired());  // the captured state went with the abandoned task
}

TEST_F(TaskTest, SettleFollowsChainsAcrossThreads) {
  SdkThread a("a"), b("b");
  std::atomic<int> hops{0};
  // A plain int is enough here, because it is changed only by callbacks the dispatcher runs on the
  // draining thread; hops is changed on both a and b.
  int onMain = 0;
  // a -> b -> main -> a -> main: Settle must follow the whole chain.
  a.Post([&] {
    ++hops;
    b.Post([&] {
      ++hops;
      engine::MainThreadDispatcher::Instance().Enqueue([&] {
        ++onMain;
        a.Post([&] {
          ++hops;
          engine::MainThreadDispatcher::Instance().Enqueue([&] { ++onMain; });
        });
      });
    });
  });
  // Emptying each queue once would not do, as the first main-thread callback posts back to a,
  // which queues another. The chain makes three hops on the SDK threads and two runs on the main
  // thread.
  Settle();
  EXPECT_EQ(hops.load(), 3);
  EXPECT_EQ(onMain, 2);
}

}  // namespace
}  // namespace services
