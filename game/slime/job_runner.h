// Runs a job record's Execute(int i) over [0, length) in batches of a fixed size, either on oneTBB's
// worker threads (together with the calling thread) or on the calling thread alone. Either way the
// call returns only when every element has run, so no job outlives the frame step that started it.
//
// Every job of the slime and the decoration spawner writes only the element of its own index, so the
// two modes give bitwise equal results; the single-threaded mode exists for the comparison test and
// for the benchmarks' reference.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>

namespace Blobmesh {

enum class JobMode { Parallel, SingleThreaded };

inline constexpr int kJobBatchSize = 100;

// Below this many batches a parallel run of the slime's light per-vertex jobs costs more in
// wake-ups and hand-offs than it saves (measured in bench/slime), so such short jobs run on the
// calling thread, still batch by batch. Heavier jobs (the decoration job, about 0.1 µs per
// element) pass a lower threshold.
inline constexpr int kMinParallelBatches = 48;
inline constexpr int kMinParallelBatchesHeavy = 2;

// A job may offer ExecuteRange(begin, end): the same results as Execute(i) for each i in turn,
// computed several elements at a time.
template <class Job>
concept HasExecuteRange = requires(const Job& job) { job.ExecuteRange(0, 1); };

template <class Job>
void RunBatch(const Job& job, int batch, int length, int batchSize) {
  const int begin = batch * batchSize;
  const int end = std::min(length, begin + batchSize);
  if constexpr (HasExecuteRange<Job>) {
    job.ExecuteRange(begin, end);
  } else {
    for (int i = begin; i < end; ++i) job.Execute(i);
  }
}

// Two per-element jobs where the second reads, of the first's outputs, only those of its own
// element: running both over each batch in turn gives what running the first over everything and
// then the second does.
template <class First, class Second>
struct ChainedJob {
  First first;
  Second second;
  void ExecuteRange(int begin, int end) const {
    for (int i = begin; i < end; ++i) first.Execute(i);
    for (int i = begin; i < end; ++i) second.Execute(i);
  }
};

template <class Job>
void ScheduleBatched(const Job& job, int length, int batchSize, JobMode mode,
                     int minParallelBatches = kMinParallelBatches) {
  if (length <= 0) return;
  if (batchSize < 1) batchSize = 1;
  const int batches = (length - 1) / batchSize + 1;
  if (mode == JobMode::SingleThreaded || batches < minParallelBatches) {
    for (int b = 0; b < batches; ++b) RunBatch(job, b, length, batchSize);
    return;
  }
  // One index per batch: a batch is never split, and TBB hands whole runs of batches to its workers.
  tbb::parallel_for(
      tbb::blocked_range<int>(0, batches, 1),
      [&job, length, batchSize](const tbb::blocked_range<int>& r) {
        for (int b = r.begin(); b != r.end(); ++b) RunBatch(job, b, length, batchSize);
      },
      tbb::auto_partitioner());
}

}  // namespace Blobmesh
