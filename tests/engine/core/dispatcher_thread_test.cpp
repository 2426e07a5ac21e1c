/*
 * Checks the ways work from other threads reaches the main thread: actions and routines are
 * queued, and Engine::Step runs them during a frame. A last test has several threads change an
 * event's handlers while it is being invoked. A manual clock drives the engine, so frames advance
 * only when a test calls Step.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/core.h"

namespace engine {
namespace {

// Producers post while the main thread keeps running frames; every action arrives, each
// producer's in the order it posted them.
TEST(MainThreadDispatcher, ManyProducersLoseNothingAndKeepTheirOrder) {
  Log::SetConsole(false);
  Engine engine(std::make_unique<ManualClock>());
  constexpr int kProducers = 8;
  constexpr int kEach = 2000;
  std::vector<std::vector<int>> seen(kProducers);  // written on the main thread only
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([p, &seen, &ready, &go] {
      // Producers report in and wait for go, so they all begin posting at about the same time.
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        if (i % 2 == 0) {
          MainThreadDispatcher::Instance().Enqueue([p, i, &seen] {
            EXPECT_TRUE(IsMainThread());
            seen[p].push_back(i);
          });
        } else {
          // Odd numbers take the other queue and are stored negated, so the sign tells which queue
          // a value came through. Zero is even, so it is never ambiguous.
          NextFrameQueue::Instance().Post([p, i, &seen] { seen[p].push_back(-i); });
        }
      }
    });
  }
  while (ready.load() < kProducers) std::this_thread::yield();
  go.store(true);
  int frames = 0;
  // Reading the vectors needs no lock: they are filled inside Step, on this same thread.
  auto total = [&] {
    size_t n = 0;
    for (auto& s : seen) n += s.size();
    return n;
  };
  // The frame cap turns a lost action into a failed check instead of an endless loop.
  while (total() < size_t(kProducers) * kEach && frames < 1'000'000) {
    engine.Step(1, 0.016);
    ++frames;
  }
  for (auto& t : producers) t.join();
  engine.Step(1, 0.016);
  for (int p = 0; p < kProducers; ++p) {
    ASSERT_EQ(seen[p].size(), size_t(kEach)) << "producer " << p;
    // Order holds within each queue but not between them, so 0, 2, -1, 4, -3 passes. Starting at
    // -1 lets the first values, 0 and 1, pass the strict comparison.
    int lastEven = -1, lastOdd = -1;
    for (int v : seen[p]) {
      if (v >= 0) {
        EXPECT_GT(v, lastEven);
        lastEven = v;
      } else {
        EXPECT_GT(-v, lastOdd);
        lastOdd = -v;
      }
    }
  }
}

// Adds one when it first runs and one more a frame later, so the count shows how far it got. The
// counter must outlive the routine.
Routine Counts(std::atomic<int>* n) {
  n->fetch_add(1);
  co_await NextFrame();
  n->fetch_add(1);
}

TEST(MainThreadDispatcher, RoutinesPostedFromAnotherThreadRunOnTheMainThread) {
  Log::SetConsole(false);
  Engine engine(std::make_unique<ManualClock>());
  std::atomic<int> n{0};
  std::thread t([&n] { MainThreadDispatcher::Instance().Enqueue(Counts(&n)); });
  t.join();
  // The posting thread has already finished, so a zero here shows that nothing ran on it.
  EXPECT_EQ(n.load(), 0);
  engine.Step(1, 0.016);
  EXPECT_EQ(n.load(), 1);
  engine.Step(1, 0.016);
  EXPECT_EQ(n.load(), 2);
}

TEST(MainThreadDispatcher, ActionPostedDuringADrainRunsNextFrame) {
  Log::SetConsole(false);
  Engine engine(std::make_unique<ManualClock>());
  int runs = 0;
  MainThreadDispatcher::Instance().Enqueue([&runs] {
    ++runs;
    MainThreadDispatcher::Instance().Enqueue([&runs] { ++runs; });
  });
  engine.Step(1, 0.016);
  EXPECT_EQ(runs, 1);
  engine.Step(1, 0.016);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Other threads add and remove handlers while the main thread invokes.
TEST(Event, AddRemoveFromOtherThreadsWhileInvoking) {
  Event<int> e;
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  // This handler stays for the whole test, so 2000 invocations give at least 2000 calls; the
  // short-lived handlers can only add to that.
  auto keep = e.Add([&calls](int) { calls.fetch_add(1); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&e, &stop, &calls] {
      while (!stop.load()) {
        auto k = e.Add([&calls](int) { calls.fetch_add(1); });
        e.Remove(k);
      }
    });
  }
  for (int i = 0; i < 2000; ++i) e.Invoke(i);
  stop.store(true);
  for (auto& t : threads) t.join();
  EXPECT_GE(calls.load(), 2000);
  EXPECT_EQ(e.Count(), 1u);
  EXPECT_TRUE(e.Remove(keep));
}

}  // namespace
}  // namespace engine
