// A small task type for the stand-ins' asynchronous calls (the dependency check, the remote-config
// fetch and activation).
//
// A Task<T> is a shared handle to a result that arrives later: a value, an exception, or a cancel.
// ContinueWith(fn) runs fn(task) on the task thread once the task has ended, whatever its outcome;
// ContinueWithOnMainThread(fn) runs it on the main thread through engine::MainThreadDispatcher
// (drained once a frame; tests use Settle() or PumpAll() from services/sandbox/pump.h). Both return
// a task of fn's result (faulted when fn throws). TaskCompletionSource<T> is the producer's side.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/dispatcher.h"
#include "services/sandbox/pump.h"
#include "services/sandbox/sdk_thread.h"

namespace services {

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

class TaskCanceledError : public std::runtime_error {
 public:
  TaskCanceledError() : std::runtime_error("The task was canceled") {}
};

// The thread on which ContinueWith continuations run.
SdkThread& TaskThread();

template <class T>
class Task;

namespace detail {

template <class T>
using TaskStorage = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
  std::mutex mutex;
  std::condition_variable done;
  TaskStatus status = TaskStatus::Running;
  std::optional<TaskStorage<T>> value;
  std::exception_ptr error;
  std::vector<std::function<void()>> continuations;

  // Ends the task once; later attempts return false.
  template <class Fill>
  bool Finish(TaskStatus final, Fill&& fill) {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      if (status != TaskStatus::Running) return false;
      fill(*this);
      status = final;
      run.swap(continuations);
    }
    done.notify_all();
    for (auto& c : run) c();
    return true;
  }

  // Runs `schedule` once the task has ended (at once when it already has).
  void WhenDone(std::function<void()> schedule) {
    {
      std::lock_guard lock(mutex);
      if (status == TaskStatus::Running) {
        continuations.push_back(std::move(schedule));
        return;
      }
    }
    schedule();
  }
};

}  // namespace detail

template <class T>
class TaskCompletionSource;

template <class T>
class Task {
 public:
  using ResultType = T;

  Task() = default;

  TaskStatus Status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  // Ended, whatever the outcome.
  bool IsCompleted() const { return Status() != TaskStatus::Running; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  bool Valid() const { return state_ != nullptr; }

  // The exception of a faulted task (null otherwise).
  std::exception_ptr Exception() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }
  // The faulted task's message, or empty.
  std::string ErrorMessage() const {
    std::exception_ptr e = Exception();
    if (!e) return {};
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      return ex.what();
    } catch (...) {
      return "unknown error";
    }
  }

  // Blocks until the task has ended. Never call it on a thread the task's completion needs.
  void Wait() const {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->status != TaskStatus::Running; });
  }

  // The value of a completed task; throws the task's exception when faulted, TaskCanceledError when
  // canceled and std::logic_error while still running.
  const detail::TaskStorage<T>& Result() const
    requires(!std::is_void_v<T>)
  {
    std::lock_guard lock(state_->mutex);
    ThrowUnlessCompletedLocked();
    return *state_->value;
  }

  template <class F>
  auto ContinueWith(F fn) const {
    return Continue(std::move(fn), [](std::function<void()> run) { TaskThread().Post(std::move(run)); });
  }

  template <class F>
  auto ContinueWithOnMainThread(F fn) const {
    return Continue(std::move(fn), [](std::function<void()> run) {
      engine::MainThreadDispatcher::Instance().Enqueue(std::move(run));
    });
  }

  static Task FromResult(detail::TaskStorage<T> value)
    requires(!std::is_void_v<T>);
  static Task Completed()
    requires(std::is_void_v<T>);
  static Task FromException(std::exception_ptr error);

 private:
  friend class TaskCompletionSource<T>;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  void ThrowUnlessCompletedLocked() const {
    switch (state_->status) {
      case TaskStatus::Running: throw std::logic_error("The task has not ended yet");
      case TaskStatus::Faulted: std::rethrow_exception(state_->error);
      case TaskStatus::Canceled: throw TaskCanceledError();
      case TaskStatus::RanToCompletion: return;
    }
  }

  template <class F, class Post>
  auto Continue(F fn, Post post) const {
    using R = std::invoke_result_t<F, Task<T>>;
    TaskCompletionSource<R> next;
    // The pending continuation holds its task weakly, so a task that never ends does not keep
    // itself alive through its own continuation list; whoever completes it holds the state.
    std::weak_ptr<detail::TaskState<T>> weak = state_;
    state_->WhenDone([weak, fn = std::move(fn), next, post]() mutable {
      Task<T> self(weak.lock());
      post([self, fn = std::move(fn), next]() mutable {
        try {
          if constexpr (std::is_void_v<R>) {
            fn(self);
            next.SetResult();
          } else {
            next.SetResult(fn(self));
          }
        } catch (...) {
          next.SetException(std::current_exception());
        }
      });
    });
    return next.GetTask();
  }

  std::shared_ptr<detail::TaskState<T>> state_ = std::make_shared<detail::TaskState<T>>();
};

// The producer's side. Its setters are const: a source is a shared handle, copied into the
// callbacks that complete it; only the first completion counts.
template <class T>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

  Task<T> GetTask() const { return Task<T>(state_); }

  bool SetResult(detail::TaskStorage<T> value) const
    requires(!std::is_void_v<T>)
  {
    return state_->Finish(TaskStatus::RanToCompletion, [&](auto& s) { s.value.emplace(std::move(value)); });
  }
  bool SetResult() const
    requires(std::is_void_v<T>)
  {
    return state_->Finish(TaskStatus::RanToCompletion, [](auto& s) { s.value.emplace(); });
  }
  bool SetException(std::exception_ptr error) const {
    return state_->Finish(TaskStatus::Faulted, [&](auto& s) { s.error = std::move(error); });
  }
  bool SetCanceled() const {
    return state_->Finish(TaskStatus::Canceled, [](auto&) {});
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> Task<T>::FromResult(detail::TaskStorage<T> value)
  requires(!std::is_void_v<T>)
{
  TaskCompletionSource<T> source;
  source.SetResult(std::move(value));
  return source.GetTask();
}

template <class T>
Task<T> Task<T>::Completed()
  requires(std::is_void_v<T>)
{
  TaskCompletionSource<T> source;
  source.SetResult();
  return source.GetTask();
}

template <class T>
Task<T> Task<T>::FromException(std::exception_ptr error) {
  TaskCompletionSource<T> source;
  source.SetException(std::move(error));
  return source.GetTask();
}

}  // namespace services
