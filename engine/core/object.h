// Engine objects and the weak handle every reference to one goes through.
//
// Every Object (scene objects and their components) takes a slot in one handle table when it is
// made. The slot carries a generation that is bumped when the object is freed, so a Ref<T> that
// remembers (slot, generation) can always tell whether its object still exists, even after the
// memory and the slot were reused. The table is used from the main thread only.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {

// Thrown when a Ref<T> that is unset, or whose object was destroyed, is dereferenced. The frame loop
// catches it around every hook, logs it and goes on.
class MissingReferenceException : public std::runtime_error {
 public:
  explicit MissingReferenceException(const std::string& what) : std::runtime_error(what) {}
};

// Readable name of a type for messages ("Blobmesh::Slime" rather than a mangled name).
std::string TypeName(const std::type_info& type);

struct HandleId {
  uint32_t slot = 0;  // 0 = none
  uint32_t generation = 0;
  constexpr bool operator==(const HandleId&) const = default;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& Name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  // Unique for the life of the process, never reused.
  int64_t InstanceId() const { return instanceId_; }
  HandleId Handle() const { return handle_; }
  // True between Destroy() and the end of the frame, when the object is really freed.
  bool IsDestroyPending() const { return destroyPending_; }

  // True when `id` names an object that has not been freed yet.
  static bool IsAlive(HandleId id);
  static size_t LiveCount();

 protected:
  Object();
  explicit Object(std::string name);

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  int64_t instanceId_;
  HandleId handle_;
  bool destroyPending_ = false;
};

// A weak, generation-checked reference to an engine object. "Set and alive" is its boolean test;
// Get() gives nullptr once the object is gone; -> and * throw MissingReferenceException then.
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object) {                  // NOLINT(google-explicit-constructor)
    if (object != nullptr) {
      id_ = static_cast<const Object*>(object)->Handle();
      ptr_ = object;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& other) : id_(other.Id()), ptr_(other.Id().slot ? other.Unchecked() : nullptr) {}  // NOLINT

  // Alive object or nullptr.
  T* Get() const { return Object::IsAlive(id_) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  // Whether this handle was ever given an object (alive or not).
  bool IsSet() const { return id_.slot != 0; }
  void Reset() { *this = Ref(); }
  HandleId Id() const { return id_; }
  // The remembered pointer without the liveness check (for conversions and hashing only).
  T* Unchecked() const { return ptr_; }

  // Two handles are equal when they give the same live object; all dead or unset handles are equal
  // (a destroyed object counts as absent).
  template <class U>
  bool operator==(const Ref<U>& o) const { return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get()); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* Checked() const {
    T* p = Get();
    if (p == nullptr) {
      throw MissingReferenceException(
          id_.slot == 0 ? "MissingReferenceException: a Ref<" + TypeName(typeid(T)) + "> was used but never set"
                        : "MissingReferenceException: the " + TypeName(typeid(T)) +
                              " this Ref points to has been destroyed, but it is still being used");
    }
    return p;
  }

  HandleId id_;
  T* ptr_ = nullptr;
};

// Handle to a live object of dynamic type T, or an unset handle.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept {
    return std::hash<uint64_t>()((uint64_t(r.Id().slot) << 32) | r.Id().generation);
  }
};
