#include "game/slime/job_runner.h"

#include <array>
#include <chrono>

#if !SQUISH_JOBS_ON_OWN_THREADS
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#endif

namespace Blobmesh {

// ---- ThreadTeam ----

ThreadTeam::ThreadTeam(int helpers) {
  threads_.reserve(static_cast<size_t>(std::max(0, helpers)));
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Loop(); });
}

ThreadTeam::~ThreadTeam() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ThreadTeam::Run(BatchQueue& queue, int helpers) {
  {
    std::lock_guard lock(mutex_);
    queue_ = &queue;
    openSeats_ = std::min(helpers, Helpers());
    ++run_;
  }
  wake_.notify_all();
  queue.Drain();
  std::unique_lock lock(mutex_);
  // Helpers that wake from now on find the run closed; those inside it finish their claim.
  queue_ = nullptr;
  openSeats_ = 0;
  done_.wait(lock, [this] { return busy_ == 0; });
}

void ThreadTeam::Loop() {
  uint64_t joined = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || (queue_ != nullptr && openSeats_ > 0 && run_ != joined); });
    if (stop_) return;
    joined = run_;
    --openSeats_;
    ++busy_;
    BatchQueue* queue = queue_;
    lock.unlock();
    queue->Drain();
    lock.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}

// ---- oneTBB back end ----
//
// tbb::parallel_for takes its task objects from oneTBB's per-thread pools on every call (thousands
// a frame on the largest sheet). A run here needs no tree of tasks: one flat task per helper, all
// living on the stack of the starting thread, which waits for them. These are the task, spawn and
// wait primitives that oneTBB's own algorithms and task_group are built on (namespace
// tbb::detail::d1, the exported interface of libtbb.so.12).

#if !SQUISH_JOBS_ON_OWN_THREADS
namespace {

namespace d1 = tbb::detail::d1;

// Most helpers a run spawns (their tasks take 64 bytes of stack each).
constexpr int kMaxHelpers = 63;

// Holds every thread of a warm-up run until all have arrived, or until the deadline passes (when
// oneTBB gives fewer workers than asked for).
class Rendezvous {
 public:
  Rendezvous(int threads, std::chrono::milliseconds patience)
      : expected_(threads), deadline_(std::chrono::steady_clock::now() + patience) {}
  void ArriveAndWait() {
    arrived_.fetch_add(1, std::memory_order_relaxed);
    while (arrived_.load(std::memory_order_relaxed) < expected_ && std::chrono::steady_clock::now() < deadline_) {
      std::this_thread::yield();
    }
  }

 private:
  std::atomic<int> arrived_{0};
  const int expected_;
  const std::chrono::steady_clock::time_point deadline_;
};

class Helper final : public d1::task {
 public:
  BatchQueue* queue = nullptr;
  Rendezvous* rendezvous = nullptr;
  d1::wait_context* done = nullptr;

  d1::task* execute(d1::execution_data&) override {
    if (rendezvous != nullptr) rendezvous->ArriveAndWait();
    if (queue != nullptr) queue->Drain();
    done->release();
    return nullptr;
  }
  d1::task* cancel(d1::execution_data&) override {
    done->release();
    return nullptr;
  }
};

// Spawns `helpers` tasks that each meet at `rendezvous` (when set) and drain `queue` (when set),
// does the same on the calling thread, and waits for them all.
void RunOnWorkers(BatchQueue* queue, Rendezvous* rendezvous, int helpers) {
  helpers = std::min(helpers, kMaxHelpers);
  std::array<Helper, kMaxHelpers> tasks;
  d1::wait_context done(static_cast<uint32_t>(helpers));
  tbb::task_group_context context;
  for (int i = 0; i < helpers; ++i) {
    Helper& task = tasks[static_cast<size_t>(i)];
    task.queue = queue;
    task.rendezvous = rendezvous;
    task.done = &done;
    d1::spawn(task, context);
  }
  if (rendezvous != nullptr) rendezvous->ArriveAndWait();
  if (queue != nullptr) queue->Drain();
  d1::wait(done, context);
}

}  // namespace
#endif

// ---- JobRunner ----

JobRunner::JobRunner() = default;
JobRunner::~JobRunner() = default;

int JobRunner::Threads() {
  if (threads_ == 0) {
#if SQUISH_JOBS_ON_OWN_THREADS
    threads_ = std::max(3, static_cast<int>(std::thread::hardware_concurrency()));
#else
    threads_ = std::clamp(tbb::this_task_arena::max_concurrency(), 1, kMaxHelpers + 1);
#endif
  }
  return threads_;
}

void JobRunner::RunParallel(BatchQueue& queue) {
  const int helpers = std::min(Threads() - 1, queue.Batches() - 1);
  if (helpers <= 0) {
    queue.Drain();
    return;
  }
#if SQUISH_JOBS_ON_OWN_THREADS
  if (team_ == nullptr) team_ = std::make_unique<ThreadTeam>(Threads() - 1);
  team_->Run(queue, helpers);
#else
  if (!warmedUp_) {
    // oneTBB starts its workers when work first arrives, and each allocates its own state when it
    // first runs a task, possibly frames later. One run in which every worker must take part
    // (for at most a fifth of a second) gets that done before the first real run.
    Rendezvous everyone(Threads(), std::chrono::milliseconds(200));
    RunOnWorkers(nullptr, &everyone, Threads() - 1);
    warmedUp_ = true;
  }
  RunOnWorkers(&queue, nullptr, helpers);
#endif
}

}  // namespace Blobmesh
