#include "services/sandbox/pump.h"

#include <cstddef>
#include <string>

#include "engine/base/log.h"
#include "engine/core/dispatcher.h"
#include "services/sandbox/sdk_thread.h"

namespace services {
namespace {

// A chain of callbacks that keeps posting more is a fault in the code under test; give up with an
// error rather than hang.
constexpr int kMaxPasses = 10000;

size_t DrainMainThread() {
  return engine::MainThreadDispatcher::Instance().Drain() + engine::NextFrameQueue::Instance().Drain();
}

size_t PendingOnMainThread() {
  return engine::MainThreadDispatcher::Instance().Pending() + engine::NextFrameQueue::Instance().Pending();
}

template <class RunThreads>
void RunUntilQuiet(RunThreads runThreads, const char* name) {
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    runThreads();
    if (DrainMainThread() == 0) {
      // Nothing was queued for the main thread; one more look at the threads, since a callback may
      // have been about to post.
      runThreads();
      if (PendingOnMainThread() == 0) return;
    }
  }
  engine::Log::Error(std::string("[Services] ") + name + " gave up: callbacks keep posting more callbacks");
}

}  // namespace

void Settle() { RunUntilQuiet([] { SdkThread::WaitAllIdle(); }, "Settle"); }

void PumpAll() { RunUntilQuiet([] { SdkThread::Pump(); }, "PumpAll"); }

}  // namespace services
