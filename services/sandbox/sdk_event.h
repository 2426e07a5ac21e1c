// An event that SDK stand-ins raise on their own threads while the game adds and removes handlers
// on the main thread.
//
// Add(fn) returns a key for Remove(key); Add(obj, &Class::Method) is removed by the same pair, as a
// delegate is. Invoke() runs a snapshot taken under the lock, outside it: a handler may add or
// remove handlers (the change counts from the next Invoke) and two threads may raise at once.
// A handler that throws stops nothing: Invoke rethrows the first exception after the other
// handlers have run; Raise logs it instead.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace services {

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Key = uint64_t;

  SdkEvent() = default;
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;

  Key Add(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(mutex_);
    const Key key = ++nextKey_;
    entries_.push_back({key, std::move(handler), {}});
    return key;
  }

  template <class C, class M>
  Key Add(C* object, M method) {
    static_assert(std::is_member_function_pointer_v<M>, "Add(object, &Class::Method)");
    Identity id = IdentityOf(object, method);
    std::lock_guard lock(mutex_);
    const Key key = ++nextKey_;
    entries_.push_back({key, [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); },
                        std::move(id)});
    return key;
  }

  // Removes one handler added with this key (false when none).
  bool Remove(Key key) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->key == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }

  // Removes the most recently added handler of this object and method, as a delegate does.
  template <class C, class M>
  bool Remove(C* object, M method) {
    const Identity id = IdentityOf(object, method);
    std::lock_guard lock(mutex_);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->id.Set() && it->id == id) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

  bool Empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
  }

  size_t Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

  void Invoke(Args... args) const {
    std::vector<Handler> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot.reserve(entries_.size());
      for (const auto& e : entries_) snapshot.push_back(e.handler);
    }
    std::exception_ptr first;
    for (const auto& h : snapshot) {
      try {
        h(args...);
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
  }

  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

  // Invoke for the SDK threads: a handler's exception is logged, and the sequence that raised the
  // event (open, pay, close...) goes on.
  void Raise(Args... args) const {
    try {
      Invoke(args...);
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    } catch (...) {
      engine::Log::Exception(std::string_view("an event handler threw a non-standard exception"));
    }
  }

 private:
  // Object address, method type and the method pointer's bytes.
  struct Identity {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    std::vector<unsigned char> bytes;

    bool Set() const { return type != nullptr; }
    bool operator==(const Identity& o) const { return object == o.object && *type == *o.type && bytes == o.bytes; }
  };

  template <class C, class M>
  static Identity IdentityOf(C* object, M method) {
    Identity id;
    id.object = static_cast<const void*>(object);
    id.type = &typeid(M);
    id.bytes.resize(sizeof(M));
    std::memcpy(id.bytes.data(), &method, sizeof(M));
    return id;
  }

  struct Entry {
    Key key;
    Handler handler;
    Identity id;
  };

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  Key nextKey_ = 0;
};

}  // namespace services
