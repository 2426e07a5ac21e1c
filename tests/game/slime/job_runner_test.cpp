// The batch runner: every element runs exactly once, in either mode and on either back end, and a
// runner or team serves run after run.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/slime/job_runner.h"

namespace Blobmesh {
namespace {

// Counts how often each element ran (each element writes only its own counter).
struct CountJob {
  int* counts;
  void Execute(int i) const { ++counts[i]; }
};

// The same through ExecuteRange, which must be given whole batches only.
struct RangeCountJob {
  int* counts;
  int batchSize;
  int* badRanges;  // one slot per batch: how many ranges did not start on a batch
  void ExecuteRange(int begin, int end) const {
    if (begin % batchSize != 0 || end - begin > batchSize) ++badRanges[begin / batchSize];
    for (int i = begin; i < end; ++i) ++counts[i];
  }
};

// Lengths around the batch size and the parallel threshold (48 batches of 100).
constexpr int kLengths[] = {0, 1, 99, 100, 101, 4799, 4800, 4801, 123457};

TEST(JobRunner, RunsEveryElementOnceInBothModes) {
  for (JobMode mode : {JobMode::Parallel, JobMode::SingleThreaded}) {
    JobRunner runner;
    runner.SetMode(mode);
    for (int length : kLengths) {
      std::vector<int> counts(static_cast<size_t>(length) + 1, 0);  // one past the end stays 0
      for (int run = 0; run < 3; ++run) runner.Run(CountJob{counts.data()}, length);
      EXPECT_EQ(std::count(counts.begin(), counts.end() - 1, 3), length) << length;
      EXPECT_EQ(counts.back(), 0) << length;
    }
  }
}

TEST(JobRunner, HandsRangeJobsWholeBatches) {
  JobRunner runner;
  for (int batchSize : {1, 7, 100}) {
    const int length = 50 * batchSize + 3;
    std::vector<int> counts(static_cast<size_t>(length), 0);
    std::vector<int> bad(static_cast<size_t>(length / batchSize + 1), 0);
    runner.Run(RangeCountJob{counts.data(), batchSize, bad.data()}, length, batchSize, 2);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), length) << batchSize;
    EXPECT_EQ(std::count(bad.begin(), bad.end(), 0), static_cast<long>(bad.size())) << batchSize;
  }
}

// The std::thread back end directly (the parallel runs of ThreadSanitizer builds), in every build:
// any number of helpers, many runs in a row (a lost wake-up or a helper left inside an old run
// would hang or miscount).
TEST(ThreadTeam, RunsEveryElementOnceOverManyRuns) {
  ThreadTeam team(3);
  ASSERT_EQ(team.Helpers(), 3);
  std::vector<int> counts(2000, 0);
  const CountJob job{counts.data()};
  for (int run = 0; run < 200; ++run) {
    BatchQueue queue(job, 2000, 10, 4);
    team.Run(queue, run % 5);  // 0 to 4 helpers asked for, at most 3 given
  }
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 200), 2000);
}

TEST(ThreadTeam, WithoutHelpersTheCallerRunsEverything) {
  ThreadTeam team(0);
  std::vector<int> counts(500, 0);
  const CountJob job{counts.data()};
  BatchQueue queue(job, 500, 100, 1);
  team.Run(queue, 2);
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), 500);
}

}  // namespace
}  // namespace Blobmesh
