// Runs a job record's Execute(int i) over [0, length) in batches of a fixed size, either on several
// threads (the calling one among them) or on the calling thread alone. Either way the call returns
// only when every element has run, so no job outlives the frame step that started it.
//
// Every job of the slime and the decoration spawner writes only the element of its own index, so the
// two modes give bitwise equal results; the single-threaded mode exists for the comparison tests and
// for the benchmarks' references.
//
// The threads: oneTBB's workers in normal builds. Under ThreadSanitizer, which oneTBB is not built
// for (its own headers give false reports), a team of plain std::threads owned by the runner takes
// their place, so that the sanitizer sees every synchronisation of a run; every job of two batches
// or more then runs on the team, so that even small sheets exercise the threads. Both back ends hand
// out the batches the same way (BatchQueue) and allocate nothing once the first parallel run of a
// runner is over.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define SQUISH_JOBS_ON_OWN_THREADS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SQUISH_JOBS_ON_OWN_THREADS 1
#endif
#endif
#ifndef SQUISH_JOBS_ON_OWN_THREADS
#define SQUISH_JOBS_ON_OWN_THREADS 0
#endif

namespace Blobmesh {

enum class JobMode { Parallel, SingleThreaded };

inline constexpr int kJobBatchSize = 100;

// Below this many batches a parallel run of the slime's light per-vertex jobs costs more in
// wake-ups and hand-offs than it saves (measured in bench/slime), so such short jobs run on the
// calling thread, still batch by batch. Heavier jobs (the decoration job, about 0.1 µs per
// element) pass a lower threshold.
inline constexpr int kMinParallelBatches = 48;
inline constexpr int kMinParallelBatchesHeavy = 2;

// True in builds whose parallel runs go to the runner's own std::threads (ThreadSanitizer builds).
inline constexpr bool kJobsOnOwnThreads = SQUISH_JOBS_ON_OWN_THREADS != 0;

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

// The batches of one parallel run, handed out a run of consecutive batches at a time to whichever
// thread asks next, until none is left. Each claim takes a share of the batches still unclaimed,
// so claims start long (few claims, each thread on long runs of memory) and end short (the threads
// finish together, and one that starts late still finds work). The queue lives on the stack of the
// thread that started the run, which waits for every thread that took part before it returns.
class BatchQueue {
 public:
  // A claim takes 1 / (kShare × threads) of the unclaimed batches, at least one. Measured in
  // bench/slime: fixed claims of 1/8 or 1/2 of a thread's part, and shares of 1/4, were slower.
  static constexpr int kShare = 2;

  template <class Job>
  BatchQueue(const Job& job, int length, int batchSize, int threads)
      : job_(&job),
        run_(&RunBatches<Job>),
        length_(length),
        batchSize_(batchSize),
        batches_((length - 1) / batchSize + 1),
        divisor_(kShare * std::max(1, threads)) {}
  // The queue keeps a pointer to the job, which must outlive it.
  template <class Job>
  BatchQueue(const Job&& job, int length, int batchSize, int threads) = delete;
  BatchQueue(const BatchQueue&) = delete;
  BatchQueue& operator=(const BatchQueue&) = delete;

  int Batches() const { return batches_; }

  // Runs claims until every batch has been taken. A job that throws ends the program: a half-run
  // frame step has no sound state to go back to.
  void Drain() noexcept {
    int first = next_.load(std::memory_order_relaxed);
    while (first < batches_) {
      const int take = std::max(1, (batches_ - first) / divisor_);
      if (!next_.compare_exchange_weak(first, first + take, std::memory_order_relaxed)) continue;
      run_(job_, first, first + take, length_, batchSize_);
      first = next_.load(std::memory_order_relaxed);
    }
  }

 private:
  template <class Job>
  static void RunBatches(const void* job, int first, int end, int length, int batchSize) {
    for (int b = first; b < end; ++b) RunBatch(*static_cast<const Job*>(job), b, length, batchSize);
  }

  const void* job_;
  void (*run_)(const void* job, int first, int end, int length, int batchSize);
  int length_;
  int batchSize_;
  int batches_;
  int divisor_;
  // On a cache line of its own: every thread writes it, the fields above are only read.
  alignas(64) std::atomic<int> next_{0};
};

// The std::thread back end: helper threads that sleep between runs and drain the queue of each run
// beside the thread that started it. Mutex and condition variables carry every hand-off, so what a
// helper wrote is visible to the starting thread when Run returns. One run at a time.
class ThreadTeam {
 public:
  explicit ThreadTeam(int helpers);
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;
  ~ThreadTeam();

  int Helpers() const { return static_cast<int>(threads_.size()); }
  // Drains `queue` on the calling thread and on up to `helpers` of the team; returns when every
  // thread that took part is done.
  void Run(BatchQueue& queue, int helpers);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  BatchQueue* queue_ = nullptr;  // the open run, or null
  uint64_t run_ = 0;             // counts runs, so a helper joins each at most once
  int openSeats_ = 0;            // helpers the open run still takes
  int busy_ = 0;                 // helpers draining
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

class JobRunner {
 public:
  JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;
  ~JobRunner();

  JobMode Mode() const { return mode_; }
  void SetMode(JobMode mode) { mode_ = mode; }

  // Runs `job` over [0, length) in batches of `batchSize` and waits for it. Jobs of fewer than
  // `minParallelBatches` batches run on the calling thread.
  template <class Job>
  void Run(const Job& job, int length, int batchSize = kJobBatchSize, int minParallelBatches = kMinParallelBatches) {
    if (length <= 0) return;
    if (batchSize < 1) batchSize = 1;
    const int batches = (length - 1) / batchSize + 1;
    if (kJobsOnOwnThreads) minParallelBatches = std::min(minParallelBatches, 2);
    if (mode_ == JobMode::SingleThreaded || batches < minParallelBatches) {
      for (int b = 0; b < batches; ++b) RunBatch(job, b, length, batchSize);
      return;
    }
    BatchQueue queue(job, length, batchSize, Threads());
    RunParallel(queue);
  }

  // How many threads a parallel run may use, the calling one included.
  int Threads();

 private:
  void RunParallel(BatchQueue& queue);

  JobMode mode_ = JobMode::Parallel;
  int threads_ = 0;        // 0 until the first parallel run
  bool warmedUp_ = false;  // every worker thread has taken part in a run
  std::unique_ptr<ThreadTeam> team_;  // the std::thread back end's helpers
};

}  // namespace Blobmesh
