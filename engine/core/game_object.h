// Scene objects, their components and transforms.
//
// A GameObject lives in a Scene (the engine owns it; the scene lists its root objects) and owns its
// components. Every GameObject has exactly one Transform, its first component, which links it into the
// hierarchy. Keep references to all of these as Ref<T>; raw pointers only within one call.
//
// Lifecycle hooks of a component, in order (the Engine calls them; see Engine::Frame for the frame):
//   Awake        once, when its object is first active in the hierarchy (an object made inactive gets it
//                only when first activated); also for a disabled component
//   OnEnable     whenever it becomes enabled and its object active (right after Awake the first time)
//   Start        once, before its first FixedUpdate or Update, at the next start pass of the frame
//   FixedUpdate  every physics step; Update every frame; LateUpdate after the tweens
//   OnDisable    whenever it stops being enabled-and-active (also before OnDestroy, and for every
//                object of a scene being unloaded before anything of it is destroyed)
//   OnDestroy    once, at the end of the frame in which it (or its object) was destroyed, if it had Awake
//   OnApplicationPause(bool) / OnApplicationFocus(bool) / OnApplicationQuit
// Objects made inside a template or while a scene is built get Awake/OnEnable only after the whole
// tree is made (so the builder can set their fields first).
// Activation cascades: an object is active in the hierarchy when it and all its parents are active.
// Deactivating an object stops the routines of all its components (disabling one component does not).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Engine;
void DontDestroyOnLoad(Object* object);
std::vector<GameObject*> AllGameObjects(bool includeInactive);

class Component : public Object {
 public:
  ~Component() override;

  // A component's name is its object's name.
  const std::string& Name() const override;
  void SetName(std::string name) override;

  GameObject* GetGameObject() const { return gameObject_; }
  Transform* GetTransform() const;
  bool Enabled() const { return enabled_; }
  // Runs OnEnable / OnDisable when the object is active. A Transform cannot be disabled.
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;

  // Starts a routine owned by this component (its first step runs now). Fails with a logged error
  // when the object is inactive.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopCoroutine(const Routine& routine);
  void StopAllCoroutines();
  RoutineRunner& Routines() { return routines_; }

 protected:
  Component();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Transform;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awakeCalled_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool destroyCalled_ = false;
  size_t listIndex_ = SIZE_MAX;  // place in the engine's update list
  RoutineRunner routines_;
};

// Position, rotation and scale relative to the parent, and the hierarchy links. Subclasses (such as the
// UI's RectTransform) hear about changes through the virtual hooks.
class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  // World scale as the product of the scales up the hierarchy (exact without rotated non-uniform scales).
  Vector3 LossyScale() const;
  void SetLossyScale(Vector3 s);

  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;  // rotation only
  Vector3 InverseTransformDirection(Vector3 d) const;
  Vector3 TransformVector(Vector3 v) const;  // rotation and scale
  Vector3 InverseTransformVector(Vector3 v) const;
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  void Translate(Vector3 delta, bool relativeToSelf = true);
  void Rotate(Vector3 eulerDegrees, bool relativeToSelf = true);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());

  Transform* Parent() const { return parent_; }
  // Re-parents (nullptr: a root of the object's current scene). With worldPositionStays the world
  // position, rotation and scale are kept, otherwise the local ones. Parenting under itself or one of
  // its descendants is refused with a logged error.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Child by name; "a/b/c" walks down the path.
  Transform* Find(std::string_view path) const;
  Transform* Root();
  bool IsChildOf(const Transform* other) const;  // true for itself too
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }

 protected:
  // After this transform moved under another parent.
  virtual void OnTransformParentChanged() {}
  // After its local position, rotation or scale changed.
  virtual void OnTransformChanged() {}
  // After a child was added, removed or reordered.
  virtual void OnTransformChildrenChanged() {}
  // For subclasses that keep their own placement: marks the world matrices of this subtree stale.
  void MarkWorldDirty();

 private:
  friend class GameObject;
  friend class Engine;
  void LocalChanged();
  void Detach();
  void Attach(Transform* parent, int index);
  void NotifyParentChanged();

  Vector3 localPosition_{};
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
  mutable Matrix4x4 localToWorld_;
  mutable bool worldDirty_ = true;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class GameObject final : public Object {
 public:
  // A new active object with a plain Transform, under `parent` (local placement identity) or a root of
  // the scene being built, else of the active scene. Needs a live Engine.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr) {
    return Create<Transform>(std::move(name), parent);
  }
  // The same with a Transform subclass (e.g. RectTransform) as its transform.
  template <class TTransform>
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  ~GameObject() override;

  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  // Itself first, then its descendants depth first; objects inactive in the hierarchy only with
  // includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Itself first, then its ancestors.
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  size_t ComponentCount() const { return components_.size(); }
  Component* GetComponentAt(size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

  Transform* GetTransform() const { return transform_; }
  template <class TTransform>
  TTransform* GetTransformAs() const { return dynamic_cast<TTransform*>(transform_); }

  void SetActive(bool active);
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // The scene of its root object.
  Scene* GetScene() const;

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  friend void DontDestroyOnLoad(Object*);
  friend std::vector<GameObject*> AllGameObjects(bool);
  explicit GameObject(std::string name);

  static GameObject* Finish(std::unique_ptr<GameObject> object, std::unique_ptr<Transform> transform, Transform* parent);
  void AttachComponent(std::unique_ptr<Component> component);
  bool ShouldBeActive() const;
  // Brings activeInHierarchy up to date for this subtree, running the hooks.
  void RefreshActive();
  void CollectSubtree(std::vector<GameObject*>& out);
  void MarkDestroyPending();

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;  // meaningful for root objects
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool deferred_ = false;    // made inside a template or scene build that has not finished yet
  bool destroying_ = false;  // being destroyed right now
  size_t registryIndex_ = SIZE_MAX;
};

// Destroys at the end of the frame (a GameObject with its children and components). Destroying a
// Transform is refused; destroying twice or a dead object does nothing.
void Destroy(Object* object);
// The same after `delaySeconds` of scaled time.
void Destroy(Object* object, float delaySeconds);
template <class T>
void Destroy(const Ref<T>& object) { Destroy(static_cast<Object*>(object.Get())); }
// Moves a root object (with its subtree) into the scene that is kept across scene loads. For a
// component, its object. Non-root objects are left alone with a warning.
void DontDestroyOnLoad(Object* object);

// Every live object, in creation order. includeInactive also gives objects inactive in the hierarchy.
std::vector<GameObject*> AllGameObjects(bool includeInactive);
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// The first active object with the tag, or nullptr.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
// An active object by name, or nullptr.
GameObject* FindGameObject(std::string_view name);

namespace detail {
// The object a component under construction belongs to (set by AddComponent / Create).
GameObject*& ConstructingOwner();
struct OwnerScope {
  explicit OwnerScope(GameObject* go) : previous(ConstructingOwner()) { ConstructingOwner() = go; }
  ~OwnerScope() { ConstructingOwner() = previous; }
  GameObject* previous;
};
}  // namespace detail

// ---- templates ----

template <class TTransform>
GameObject* GameObject::Create(std::string name, Transform* parent) {
  static_assert(std::is_base_of_v<Transform, TTransform>, "the transform type must derive from Transform");
  std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
  std::unique_ptr<Transform> t;
  {
    detail::OwnerScope scope(go.get());
    t = std::make_unique<TTransform>();
  }
  return Finish(std::move(go), std::move(t), parent);
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
  static_assert(!std::is_base_of_v<Transform, T>, "an object has one Transform: use GameObject::Create<TTransform>");
  std::unique_ptr<T> c;
  {
    detail::OwnerScope scope(this);
    c = std::make_unique<T>(std::forward<A>(args)...);
  }
  T* p = c.get();
  AttachComponent(std::move(c));
  return p;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (T* p = dynamic_cast<T*>(c.get())) return p;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (T* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* p = GetComponent<T>()) return p;
  for (int i = 0; i < transform_->ChildCount(); ++i) {
    if (T* p = transform_->GetChild(i)->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return p;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* p : GetComponents<T>()) out.push_back(p);
  for (int i = 0; i < transform_->ChildCount(); ++i) {
    for (T* p : transform_->GetChild(i)->GetGameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(p);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t != nullptr; t = t->Parent()) {
    const GameObject* go = t->GetGameObject();
    if (!includeInactive && !go->activeInHierarchy_) continue;
    if (T* p = go->GetComponent<T>()) return p;
  }
  return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  for (GameObject* go : AllGameObjects(includeInactive)) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return go;
    } else if (T* p = go->GetComponent<T>()) {
      return p;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : AllGameObjects(includeInactive)) {
    if constexpr (std::is_same_v<T, GameObject>) {
      out.push_back(go);
    } else {
      for (T* p : go->GetComponents<T>()) out.push_back(p);
    }
  }
  return out;
}

}  // namespace engine
