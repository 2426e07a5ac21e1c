// Bases for component types that keep one registered object, reached through T::Instance().
//
//   class AudioHome : public Singleton<AudioHome> { ... };
//
// StaticInstance<T> registers the object in its creation hook (Awake) and clears the registration
// when that object is destroyed or the application quits. Singleton<T> keeps the first live object
// and destroys the scene object of any later one. PersistentSingleton<T> also keeps its object across
// scene loads, so a scene loaded again brings a duplicate that removes itself.
//
// A derived class that overrides Awake, OnApplicationQuit or OnDestroy calls the base hook first.
// Main thread only.
#pragma once

#include "engine/core/core.h"

template <class T>
class StaticInstance : public engine::Component {
 public:
  // The registered object, or nullptr (before the first registration, after it was cleared, or
  // once the registered object has been freed).
  static T* Instance() { return instance_.Get(); }

 protected:
  StaticInstance() = default;

  void Awake() override { instance_ = engine::Ref<T>(dynamic_cast<T*>(this)); }

  void OnApplicationQuit() override {
    if (T* registered = instance_.Get()) registered->StopAllCoroutines();
    instance_.Reset();
    engine::Destroy(GetGameObject());
  }

  void OnDestroy() override {
    T* registered = instance_.Get();
    if (registered != nullptr && static_cast<engine::Component*>(registered) == this) {
      registered->StopAllCoroutines();
      instance_.Reset();
    }
  }

  // Destroy() was called on the object or its scene object (it goes at the end of the frame).
  static bool BeingDestroyed(const engine::Component* c) {
    return c->IsDestroyPending() || c->GetGameObject()->IsDestroyPending();
  }

  // For the derived bases: whether a live object other than this one is registered.
  static bool HasOtherLive(const engine::Component* self) {
    T* registered = instance_.Get();
    return registered != nullptr && static_cast<const engine::Component*>(registered) != self &&
           !BeingDestroyed(registered);
  }

 private:
  inline static engine::Ref<T> instance_;
};

template <class T>
class Singleton : public StaticInstance<T> {
 public:
  // Sets the active state of the registered object's scene object, whichever object of T this is
  // called on; nothing when no live object is registered.
  void SetActive(bool isActive) {
    T* registered = StaticInstance<T>::Instance();
    if (registered != nullptr && !StaticInstance<T>::BeingDestroyed(registered)) {
      registered->GetGameObject()->SetActive(isActive);
    }
  }

 protected:
  Singleton() = default;

  void Awake() override {
    if (StaticInstance<T>::HasOtherLive(this)) {
      // A duplicate: it goes away at the end of this frame and the registered object stays.
      engine::Destroy(this->GetGameObject());
      return;
    }
    StaticInstance<T>::Awake();
  }

  // True when this object lost the registration in Awake (its scene object is being destroyed).
  bool IsDuplicate() const {
    return static_cast<const engine::Component*>(StaticInstance<T>::Instance()) != static_cast<const engine::Component*>(this);
  }
};

template <class T>
class PersistentSingleton : public Singleton<T> {
 protected:
  PersistentSingleton() = default;

  void Awake() override {
    Singleton<T>::Awake();
    // A duplicate is already on its way out; only the registered object moves to the kept scene.
    if (!this->IsDuplicate()) engine::DontDestroyOnLoad(this->GetGameObject());
  }
};
