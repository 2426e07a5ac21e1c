/*
 * Checks a queue that takes actions from several threads and runs them on whichever thread drains
 * it. The tests cover order and completeness under load, what happens to an action posted from
 * inside another, and an action that throws.
 */
#include "engine/base/action_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

TEST(ActionQueue, ManyProducersLoseNothingAndKeepTheirOrder) {
  constexpr int kProducers = 8;
  constexpr int kPerProducer = 2000;
  ActionQueue queue;
  std::vector<std::vector<int>> seen(kProducers);  // written by the draining thread only
  std::atomic<int> started{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      // Counted before the first post, so the main thread starts its fixed run of drains once
      // every producer is running.
      started.fetch_add(1);
      for (int i = 0; i < kPerProducer; ++i) queue.Post([&seen, p, i] { seen[p].push_back(i); });
    });
  }
  // Drain while producers run, then once more after they finish.
  while (started.load() < kProducers) queue.Drain();
  for (int i = 0; i < 50; ++i) queue.Drain();
  for (auto& t : producers) t.join();
  // After the joins nothing more can be posted, so this one drain must pick up all that is left.
  queue.Drain();
  for (int p = 0; p < kProducers; ++p) {
    // The size is asserted first because the loop below indexes up to kPerProducer.
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kPerProducer)) << "producer " << p;
    for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(seen[p][i], i);
  }
}

TEST(ActionQueue, ActionPostedWhileDrainingRunsNextTime) {
  ActionQueue queue;
  int runs = 0;
  queue.Post([&] {
    ++runs;
    queue.Post([&] { ++runs; });
  });
  // The return value counts the actions run. The inner one is left waiting and is not counted;
  // otherwise an action that reposts itself would keep a drain from ending.
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(runs, 2);
}

TEST(ActionQueue, ThrowingActionIsLoggedAndTheRestRun) {
  Log::SetConsole(false);
  Log::ClearEntries();
  ActionQueue queue;
  bool after = false;
  queue.Post([] { throw std::runtime_error("boom in action"); });
  queue.Post([&] { after = true; });
  queue.Drain();
  EXPECT_TRUE(after);
  EXPECT_TRUE(Log::Contains("boom in action", LogLevel::Exception));
}

}  // namespace
}  // namespace engine
