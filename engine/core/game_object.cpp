/*
 * Keeps the transform hierarchy, each object's cached active state and the component hooks in step
 * with one another. A change of parent, activity or enabled state first updates the stored links
 * and flags, then runs the hooks, each one guarded so that an exception is logged and the work
 * goes on. Hooks may call back into this code, so loops walk copies made of Refs and check their
 * state again after a hook. World matrices are computed on demand from the local values and cached
 * until something above or at that node changes. Creating objects and queueing their destruction
 * need a live Engine.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

namespace detail {
// Hands out a reference to a per-thread slot, so OwnerScope can set it and put the old value back.
// The Component constructor reads it, which is why GetGameObject() already works inside a derived
// component's constructor. Saving the previous value lets one constructor create another object or
// component.
GameObject*& ConstructingOwner() {
  thread_local GameObject* owner = nullptr;
  return owner;
}

// Runs one hook; an exception is logged and the caller goes on.
template <class F>
void Guarded(F&& f) {
  RunLoggingExceptions(std::forward<F>(f), "a component hook");
}
}  // namespace detail

namespace {
Engine& RequireEngine() {
  Engine* e = Engine::Current();
  if (e == nullptr) throw std::logic_error("engine objects need a live engine::Engine");
  return *e;
}
}  // namespace

// ---- Component ----

Component::Component() : gameObject_(detail::ConstructingOwner()) { routines_.SetOwner(this); }

Component::~Component() = default;

// Returns a reference, so the fallback for a component without an object has to be a static string
// that outlives the call.
const std::string& Component::Name() const {
  static const std::string empty;
  return gameObject_ != nullptr ? gameObject_->Name() : empty;
}

void Component::SetName(std::string name) {
  if (gameObject_ != nullptr) gameObject_->SetName(std::move(name));
}

Transform* Component::GetTransform() const { return gameObject_ != nullptr ? gameObject_->GetTransform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (dynamic_cast<Transform*>(this) != nullptr || enabled_ == enabled) return;
  enabled_ = enabled;
  // While the object is inactive only the flag is recorded; RefreshActive() reads it when the
  // object is next activated.
  if (gameObject_ == nullptr || !gameObject_->activeInHierarchy_) return;
  // The awakeCalled_ test keeps OnEnable from running ahead of Awake. If Awake itself calls
  // SetEnabled(false), neither branch runs, and the code that called Awake then sees enabled_
  // false and skips OnEnable.
  if (enabled && !enableCalled_ && awakeCalled_) {
    // The flag changes before the hook runs. A SetEnabled(false) made inside OnEnable therefore
    // finds it set and runs the matching OnDisable.
    enableCalled_ = true;
    detail::Guarded([this] { OnEnable(); });
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    detail::Guarded([this] { OnDisable(); });
  }
}

// Built on enableCalled_ rather than enabled_: false during Awake, true from inside OnEnable on,
// and false again by the time OnDisable runs.
bool Component::IsActiveAndEnabled() const { return enableCalled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy_; }

const std::string& Component::Tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ != nullptr ? gameObject_->Tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return Tag() == tag; }

// Tests the object's activity and not enabled_, so a disabled component on an active object can
// still start routines. On failure the caller gets a default handle.
RoutineHandle Component::StartCoroutine(Routine routine) {
  if (gameObject_ == nullptr || !gameObject_->activeInHierarchy_) {
    Log::Error("StartCoroutine: the routine cannot start because the object '" + Name() + "' is inactive");
    return {};
  }
  return routines_.Start(std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) { routines_.Stop(handle); }
void Component::StopCoroutine(const Routine& routine) { routines_.Stop(routine); }
void Component::StopAllCoroutines() { routines_.StopAll(); }

// ---- Transform ----

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::MarkWorldDirty() {
  if (worldDirty_) return;  // a stale node's subtree is stale already
  worldDirty_ = true;
  for (Transform* c : children_) c->MarkWorldDirty();
}

void Transform::LocalChanged() {
  worldDirty_ = false;  // force the walk below even when this node was already stale
  MarkWorldDirty();
  detail::Guarded([this] { OnTransformChanged(); });
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  LocalChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
  // Normalized here because Rotation() returns this value as it is for a root, and
  // LocalToWorldMatrix() builds its matrix from it.
  localRotation_ = q.Normalized();
  LocalChanged();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  LocalChanged();
}

// Sets both values before a single LocalChanged(), so OnTransformChanged runs once and sees the
// final placement.
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = q.Normalized();
  LocalChanged();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
  // Computing a node first brings its whole parent chain up to date, so a clean node has clean
  // ancestors. MarkWorldDirty() relies on this when it stops at a node that is already stale.
  if (worldDirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The parent's matrix stands on the left, so a point goes through the local transform first
    // and then the parent's.
    localToWorld_ = parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return localToWorld_;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

Vector3 Transform::Position() const {
  const Matrix4x4& m = LocalToWorldMatrix();
  // The translation is in m[3], so the first index selects the column.
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::SetPosition(Vector3 p) {
  // The world point is expressed in the parent's space. Under an unrotated, unscaled parent at
  // (10, 0, 0), world (12, 0, 0) is stored as local (2, 0, 0).
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
  LocalChanged();
}

// Multiplies up the parent chain on each call without a cache, so the cost grows with depth.
Quaternion Transform::Rotation() const {
  return parent_ != nullptr ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  // Solves parent * local = q for local. With the parent turned 90 degrees about y and q being 120
  // degrees about y, the stored local rotation is 30 degrees.
  localRotation_ = parent_ != nullptr ? (parent_->Rotation().Inverse() * q).Normalized() : q.Normalized();
  LocalChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ != nullptr ? (parent_->Rotation().Inverse() * q).Normalized() : q.Normalized();
  LocalChanged();
}

Vector3 Transform::LossyScale() const {
  return parent_ != nullptr ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::SetLossyScale(Vector3 s) {
  Vector3 p = parent_ != nullptr ? parent_->LossyScale() : Vector3::One();
  // Divides out the parent's scale for each axis: a wanted 6 under a parent scale of 2 stores 3.
  // Where the parent's scale is 0 no local value can give the wanted size, so the wanted number
  // itself is stored instead of dividing by zero.
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  localScale_ = {div(s.x, p.x), div(s.y, p.y), div(s.z, p.z)};
  LocalChanged();
}

// For an unrotated transform at (10, 0, 0) with scale 2, the input (1, 0, 0) gives (12, 0, 0)
// here, (2, 0, 0) from TransformVector and (1, 0, 0) from TransformDirection.
Vector3 Transform::TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformDirection(Vector3 d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return Rotation().Inverse() * d; }
Vector3 Transform::TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(Vector3 v) const { return WorldToLocalMatrix().MultiplyVector(v); }

void Transform::Translate(Vector3 delta, bool relativeToSelf) {
  // A self-relative delta is rotated but not scaled, so its length stays in world units.
  SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool relativeToSelf) {
  Quaternion r = Quaternion::Euler(eulerDegrees);
  if (relativeToSelf) {
    // The new turn goes on the right to act about the object's own axes; in the other branch it
    // goes on the left to act about the world axes.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - Position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
  // alone.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) {
    throw std::out_of_range("Transform::GetChild: index " + std::to_string(index) + " out of range (" +
                            std::to_string(ChildCount()) + " children)");
  }
  return children_[static_cast<size_t>(index)];
}

// For "a/b", the first pass finds child a and leaves "b", the second finds b under it. The first
// child with a matching name is taken without backtracking, so a later sibling of the same name is
// not searched. An empty path gives nullptr, and "a/" gives a.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (t != nullptr && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->Name() == part) {
        next = c;
        break;
      }
    }
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t == this ? nullptr : t);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

int Transform::SiblingIndex() const {
  if (parent_ != nullptr) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  // Roots are ordered by the scene's list instead of a parent's; a root without a scene reports 0.
  Scene* s = GetGameObject()->scene_;
  if (s == nullptr) return 0;
  auto it = std::find(s->roots_.begin(), s->roots_.end(), GetGameObject());
  return static_cast<int>(it - s->roots_.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    // The index counts positions after the item has been taken out. Moving A to 1 in [A, B, C]
    // leaves [B, C] and gives [B, A, C]. Negative values mean the front and large ones the end,
    // which SetAsLastSibling() uses.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    return true;
  };
  if (parent_ != nullptr) {
    if (move(parent_->children_, this)) {
      Transform* p = parent_;
      detail::Guarded([p] { p->OnTransformChildrenChanged(); });
    }
  } else if (Scene* s = GetGameObject()->scene_) {
    move(s->roots_, GetGameObject());
  }
}

// Unlinks without running hooks or marking matrices stale; SetParent() does both afterwards.
// scene_ ends up null in either case because only a root carries a scene.
void Transform::Detach() {
  GameObject* go = GetGameObject();
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  } else if (go->scene_ != nullptr) {
    go->scene_->RemoveRoot(go);
  }
  go->scene_ = nullptr;
}

// Unlike in SetSiblingIndex(), a negative index appends. The child must already be detached, since
// no old link is removed here.
void Transform::Attach(Transform* parent, int index) {
  parent_ = parent;
  auto& list = parent->children_;
  size_t at = index < 0 ? list.size() : std::min(static_cast<size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Tells the whole subtree, parents before children, since a descendant's ancestry changed too. The
// children are copied as Refs because a hook may rearrange or destroy them.
void Transform::NotifyParentChanged() {
  detail::Guarded([this] { OnTransformParentChanged(); });
  std::vector<Ref<Transform>> kids(children_.begin(), children_.end());
  for (auto& k : kids) {
    if (Transform* t = k.Get()) t->NotifyParentChanged();
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf() is true for the node itself, so this one test refuses both self-parenting and
  // cycles, which would make the upward walks endless.
  if (parent != nullptr && parent->IsChildOf(this)) {
    Log::Error("Transform::SetParent: '" + Name() + "' cannot become a child of itself or of its own descendant '" +
               parent->Name() + "'");
    return;
  }
  GameObject* go = GetGameObject();
  // The world placement and the scene must be read before Detach(), which clears the parent link
  // and scene_ they are derived from.
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();
  Scene* scene = go->GetScene();
  Transform* oldParent = parent_;

  Detach();
  if (parent != nullptr) {
    Attach(parent, -1);
  } else if (scene != nullptr) {
    go->scene_ = scene;
    scene->roots_.push_back(go);
  }
  if (worldPositionStays) {
    parent_ = nullptr;  // compute locals against the new parent only
    localPosition_ = parent != nullptr ? parent->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent != nullptr ? (parent->Rotation().Inverse() * worldRot).Normalized() : worldRot;
    Vector3 ps = parent != nullptr ? parent->LossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    parent_ = parent;
  }
  worldDirty_ = false;
  MarkWorldDirty();

  Ref<Transform> self(this);
  NotifyParentChanged();
  if (oldParent != nullptr) detail::Guarded([oldParent] { oldParent->OnTransformChildrenChanged(); });
  if (parent != nullptr) detail::Guarded([parent] { parent->OnTransformChildrenChanged(); });
  // The new parent may differ in activity from the old one, so the cached state of the subtree is
  // brought up to date last, once the links are settled.
  if (self) go->RefreshActive();
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
  // Components go in reverse order of adding; the Transform (first) last.
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Finish(std::unique_ptr<GameObject> object, std::unique_ptr<Transform> transform, Transform* parent) {
  Engine& e = RequireEngine();
  GameObject* go = object.get();
  go->transform_ = transform.get();
  // The transform must be the first component: RefreshActive() starts its walk at index 1 to leave
  // it out.
  go->components_.push_back(std::move(transform));
  e.Register(std::move(object));
  if (parent != nullptr) {
    go->transform_->Attach(parent, -1);
    go->transform_->worldDirty_ = true;
    Transform* p = parent;
    detail::Guarded([p] { p->OnTransformChildrenChanged(); });
  } else if (Scene* s = e.CreationScene()) {
    go->scene_ = s;
    s->roots_.push_back(go);
  }
  // A deferred object counts as inactive in ShouldBeActive(), so components added to it meanwhile
  // wait for their Awake.
  if (e.deferDepth_ > 0) {
    go->deferred_ = true;
    e.deferred_.emplace_back(go);
  }
  go->RefreshActive();
  return go;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  RequireEngine().RegisterComponent(c);
  // On an inactive object Awake and OnEnable are left to the first activation in RefreshActive().
  if (!activeInHierarchy_) return;
  Ref<Component> ref(c);
  c->awakeCalled_ = true;
  detail::Guarded([c] { c->Awake(); });
  // Awake may have destroyed or disabled the component, enabled it by itself, or deactivated the
  // object, so everything is tested again.
  if (ref && c->enabled_ && !c->enableCalled_ && activeInHierarchy_) {
    c->enableCalled_ = true;
    detail::Guarded([c] { c->OnEnable(); });
  }
}

Scene* GameObject::GetScene() const {
  const Transform* t = transform_;
  while (t->Parent() != nullptr) t = t->Parent();
  return t->GetGameObject()->scene_;
}

bool GameObject::ShouldBeActive() const {
  if (!activeSelf_ || deferred_ || destroying_) return false;
  // Reads the parent's cached state rather than walking up, so a parent has to be refreshed before
  // its children.
  if (Transform* p = transform_->Parent()) return p->GetGameObject()->activeInHierarchy_;
  return scene_ != nullptr && !scene_->unloading_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  bool want = ShouldBeActive();
  // An unchanged state ends the walk here, so the subtree below is not visited.
  if (want == activeInHierarchy_) return;
  Ref<GameObject> self(this);
  // Set before any hook runs, so that a component added inside a hook sees the new state and gets
  // its own Awake from AttachComponent(); it is not in the copy made below.
  activeInHierarchy_ = want;
  std::vector<Ref<Component>> comps;
  comps.reserve(components_.size());
  for (size_t i = 1; i < components_.size(); ++i) comps.emplace_back(components_[i].get());
  if (want) {
    for (auto& r : comps) {
      Component* c = r.Get();
      if (c == nullptr) continue;
      if (!self || !activeInHierarchy_) return;  // a hook deactivated us; that call did the rest
      if (!c->awakeCalled_) {
        c->awakeCalled_ = true;
        detail::Guarded([c] { c->Awake(); });
      }
      if (r && self && activeInHierarchy_ && c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        detail::Guarded([c] { c->OnEnable(); });
      }
    }
  } else {
    for (auto& r : comps) {
      Component* c = r.Get();
      if (c == nullptr) continue;
      // Routines stop even for a disabled component, because disabling alone leaves them running.
      c->routines_.StopAll();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        detail::Guarded([c] { c->OnDisable(); });
      }
      if (!self || activeInHierarchy_) return;  // a hook reactivated us; that call did the rest
    }
  }
  if (!self || activeInHierarchy_ != want) return;
  std::vector<Ref<Transform>> kids(transform_->children_.begin(), transform_->children_.end());
  for (auto& k : kids) {
    Transform* t = k.Get();
    // A hook may have moved this child to another parent; SetParent() has then refreshed it
    // already.
    if (t != nullptr && t->parent_ == transform_) t->GetGameObject()->RefreshActive();
    if (!self) return;
  }
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (Transform* c : transform_->children_) c->GetGameObject()->CollectSubtree(out);
}

void GameObject::MarkDestroyPending() {
  std::vector<GameObject*> tree;
  CollectSubtree(tree);
  for (GameObject* g : tree) g->destroyPending_ = true;
}

// ---- free functions ----

void Destroy(Object* object) {
  if (object == nullptr) return;
  RequireEngine().QueueDestroy(object);
}

void Destroy(Object* object, float delaySeconds) {
  if (object == nullptr) return;
  if (delaySeconds <= 0) {
    Destroy(object);
    return;
  }
  Engine& e = RequireEngine();
  e.timedDestroys_.push_back({Time::TimeSinceStartup() + delaySeconds, Ref<Object>(object)});
}

void DontDestroyOnLoad(Object* object) {
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(object)) go = c->GetGameObject();
  }
  if (go == nullptr) return;
  if (go->GetTransform()->Parent() != nullptr) {
    Log::Warning("DontDestroyOnLoad: '" + go->Name() + "' is not a root object and stays in its scene");
    return;
  }
  Engine& e = RequireEngine();
  Scene* kept = e.KeptScene();
  // Returning here keeps an object that is already kept from being listed twice among the roots.
  if (go->scene_ == kept) return;
  if (go->scene_ != nullptr) go->scene_->RemoveRoot(go);
  go->scene_ = kept;
  kept->roots_.push_back(go);
}

// Returns a separate list, so callers may create objects while walking it. Without an engine the
// result is empty, where RequireEngine() would throw.
std::vector<GameObject*> AllGameObjects(bool includeInactive) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Current();
  if (e == nullptr) return out;
  for (const auto& go : e->objects_) {
    if (go && !go->destroying_ && (includeInactive || go->activeInHierarchy_)) out.push_back(go.get());
  }
  return out;
}

// Each search builds the full list of active objects first, so its cost grows with their number
// even when the match comes early.
GameObject* FindWithTag(std::string_view tag) {
  for (GameObject* go : AllGameObjects(false)) {
    if (go->CompareTag(tag)) return go;
  }
  return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : AllGameObjects(false)) {
    if (go->CompareTag(tag)) out.push_back(go);
  }
  return out;
}

GameObject* FindGameObject(std::string_view name) {
  for (GameObject* go : AllGameObjects(false)) {
    if (go->Name() == name) return go;
  }
  return nullptr;
}

// Keeps the order of the remaining roots and does nothing if go is not listed. The object's scene_
// is left for the caller to update.
void Scene::RemoveRoot(GameObject* go) { std::erase(roots_, go); }

}  // namespace engine
