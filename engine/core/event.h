// Event<Args...>: a list of handlers called in the order they were added.
//
// A handler is either an object and one of its member functions, removed again by the same pair
// (identity, as a delegate would be), or a callable, removed by the key Add() returned. The same
// pair may be added twice; Remove() takes away the most recent one.
//
// Invoke() walks a snapshot: handlers added during the call are first called next time; a handler
// removed during the call is not called any more, even later in the same walk (so a handler may
// remove another whose object is about to go away). When the target of a member handler is an
// engine Object that has been destroyed, the handler is dropped instead of called.
//
// Add, Remove and Invoke may be called from any thread; handlers run on the invoking thread, outside
// the lock. An exception from a handler propagates to the caller and ends that walk.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Key = uint64_t;
  using Function = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A callable; the returned key removes it.
  Key Add(Function fn) {
    if (!fn) return 0;
    auto h = std::make_shared<Handler>();
    h->fn = std::move(fn);
    return Insert(std::move(h));
  }

  // An object and one of its member functions (any callable member: const or not, with parameters
  // the arguments convert to).
  template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer_v<M>>>
  void Add(T* object, M method) {
    if (object == nullptr || method == nullptr) return;
    auto h = std::make_shared<Handler>();
    h->identity = MakeIdentity(object, method);
    if constexpr (std::is_base_of_v<Object, T>) {
      Ref<T> ref(object);
      h->alive = [ref] { return static_cast<bool>(ref); };
    }
    h->fn = [object, method](Args... args) { std::invoke(method, object, args...); };
    Insert(std::move(h));
  }

  // Removes the most recent handler added with this object and member; true when one was found.
  template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer_v<M>>>
  bool Remove(T* object, M method) {
    Identity id = MakeIdentity(object, method);
    std::lock_guard lock(mutex_);
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
      if ((*it)->identity == id) {
        (*it)->removed = true;
        handlers_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }

  bool Remove(Key key) {
    std::lock_guard lock(mutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if ((*it)->key == key) {
        (*it)->removed = true;
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }

  template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer_v<M>>>
  bool Contains(T* object, M method) const {
    Identity id = MakeIdentity(object, method);
    std::lock_guard lock(mutex_);
    return std::any_of(handlers_.begin(), handlers_.end(), [&](const auto& h) { return h->identity == id; });
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    for (auto& h : handlers_) h->removed = true;
    handlers_.clear();
  }

  size_t Count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    std::vector<std::shared_ptr<Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (const auto& h : snapshot) {
      if (h->removed) continue;
      if (h->alive && !h->alive()) {
        RemoveHandler(h.get());
        continue;
      }
      h->fn(args...);
    }
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Identity {
    const void* object = nullptr;
    std::type_index type = typeid(void);
    std::array<unsigned char, 32> bytes{};
    bool operator==(const Identity& o) const { return object == o.object && type == o.type && bytes == o.bytes; }
  };
  struct Handler {
    Identity identity;
    Key key = 0;
    Function fn;
    std::function<bool()> alive;
    std::atomic<bool> removed{false};
  };

  template <class T, class M>
  static Identity MakeIdentity(T* object, M method) {
    static_assert(sizeof(M) <= 32, "member function pointer too large");
    Identity id;
    id.object = static_cast<const void*>(object);
    id.type = typeid(M);
    std::memcpy(id.bytes.data(), &method, sizeof(M));
    return id;
  }

  Key Insert(std::shared_ptr<Handler> h) {
    std::lock_guard lock(mutex_);
    h->key = ++nextKey_;
    Key k = h->key;
    handlers_.push_back(std::move(h));
    return k;
  }

  void RemoveHandler(Handler* h) {
    std::lock_guard lock(mutex_);
    h->removed = true;
    std::erase_if(handlers_, [h](const auto& p) { return p.get() == h; });
  }

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Handler>> handlers_;
  Key nextKey_ = 0;
};

}  // namespace engine
