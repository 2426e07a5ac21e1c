// A list of readiness conditions (callbacks returning bool), evaluated in the order they were
// added until the first one says no. Conditions are added as callables (removed by the key Add
// returned) or as an object and one of its member functions (removed by the same pair, the most
// recent one first; the same pair may be added more than once). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <vector>

class ReadyConditions {
 public:
  using Condition = std::function<bool()>;
  using Key = uint64_t;

  Key Add(Condition condition) {
    if (!condition) return 0;
    entries_.push_back({++nextKey_, {}, std::move(condition)});
    return nextKey_;
  }
  template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer_v<M>>>
  void Add(T* object, M method) {
    if (object == nullptr || method == nullptr) return;
    entries_.push_back({++nextKey_, IdentityOf(object, method), [object, method] { return (object->*method)(); }});
  }

  bool Remove(Key key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->key == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  template <class T, class M, class = std::enable_if_t<std::is_member_function_pointer_v<M>>>
  bool Remove(T* object, M method) {
    const Identity id = IdentityOf(object, method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->identity == id) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  void Clear() { entries_.clear(); }

  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  // True when every condition returns true, asking them in the order added and stopping at the
  // first false. A condition added or removed by a condition counts from the next evaluation.
  bool AllTrue() const {
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (!e.condition()) return false;
    }
    return true;
  }

 private:
  struct Identity {
    const void* object = nullptr;
    std::type_index type = typeid(void);
    std::array<unsigned char, 32> bytes{};
    bool operator==(const Identity& o) const { return object == o.object && type == o.type && bytes == o.bytes; }
  };
  struct Entry {
    Key key = 0;
    Identity identity;
    Condition condition;
  };

  template <class T, class M>
  static Identity IdentityOf(T* object, M method) {
    static_assert(sizeof(M) <= 32, "member function pointer too large");
    Identity id;
    id.object = static_cast<const void*>(object);
    id.type = typeid(M);
    std::memcpy(id.bytes.data(), &method, sizeof(M));
    return id;
  }

  std::vector<Entry> entries_;
  Key nextKey_ = 0;
};
