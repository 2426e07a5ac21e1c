// A record of callbacks and the threads they ran on, shared by the stand-ins' tests.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread.h"

namespace services::testing {

class CallbackRecorder {
 public:
  void Note(std::string what) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::string Joined() const {
    std::lock_guard lock(mutex_);
    std::string s;
    for (const auto& e : events_) s += (s.empty() ? "" : ",") + e;
    return s;
  }
  // True when every noted callback ran on `thread`.
  bool AllOn(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    for (auto t : threads_)
      if (t != thread) return false;
    return true;
  }
  bool NoneOnMainThread() const {
    std::lock_guard lock(mutex_);
    for (auto t : threads_)
      if (t == engine::MainThreadId()) return false;
    return true;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

}  // namespace services::testing
