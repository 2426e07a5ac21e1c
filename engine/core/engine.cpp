#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/core/dispatcher.h"
#include "engine/core/template.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

template <class F>
void Guarded(F&& f) {
  RunLoggingExceptions(std::forward<F>(f), "the frame loop");
}

// The build list: process wide, so content can register before an engine exists.
struct BuildList {
  std::mutex mutex;
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
};
BuildList& Builds() {
  static BuildList list;
  return list;
}

SceneManager::Builder FindBuilder(std::string_view name) {
  BuildList& b = Builds();
  std::lock_guard lock(b.mutex);
  auto it = b.builders.find(name);
  return it != b.builders.end() ? it->second : SceneManager::Builder();
}

Engine& RequireEngine() {
  Engine* e = Engine::Current();
  if (e == nullptr) throw std::logic_error("the scene manager needs a live engine::Engine");
  return *e;
}

}  // namespace

// ---- construction ----

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()) {
  if (g_current != nullptr) throw std::logic_error("only one engine::Engine may exist at a time");
  g_current = this;
  SetMainThread();
  detail::ResetTime();
  lastMonotonic_ = clock_->Monotonic();
  detail::TimeStateRef().startMonotonic = lastMonotonic_;
  activeScene_ = NewScene("Untitled");
}

Engine::~Engine() {
  DestroyEverything();
  for (auto& s : systems_) Guarded([&] { s->OnShutdown(); });
  // Last added, first gone: a system may hold on to one added before it.
  while (!systems_.empty()) systems_.pop_back();
  while (!locals_.empty()) locals_.pop_back();
  g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

size_t Engine::GameObjectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& p) { return p != nullptr; }));
}

EngineSystem* Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  EngineSystem* p = system.get();
  if (p != nullptr) systems_.push_back(std::move(system));
  return p;
}

void Engine::RemoveSystem(EngineSystem* system) {
  for (auto& s : systems_) {
    if (s.get() == system) s.reset();  // compacted after the frame; a walk may be on it
  }
  if (!inFrame_) std::erase(systems_, nullptr);
}

template <class F>
void Engine::ForEachSystem(F&& f) {
  size_t end = systems_.size();  // systems added during the walk join the next phase
  for (size_t i = 0; i < end && i < systems_.size(); ++i) {
    if (EngineSystem* s = systems_[i].get()) Guarded([&] { f(*s); });
  }
}

// ---- the frame ----

void Engine::Frame() {
  double now = clock_->Monotonic();
  double dt = std::max(0.0, now - lastMonotonic_);
  lastMonotonic_ = now;
  RunFrame(dt);
}

void Engine::Step(int frames, double dt) {
  auto* manual = dynamic_cast<ManualClock*>(clock_.get());
  for (int i = 0; i < frames; ++i) {
    if (manual != nullptr) manual->Advance(dt);
    lastMonotonic_ = clock_->Monotonic();
    RunFrame(dt);
  }
}

// One frame, in this order:
//   1. time: frame count + 1; unscaled delta = dt; scaled delta = dt * time scale (bounded by
//      Time::MaximumDeltaTime when set); scaled and unscaled time advance.
//   2. input: EngineSystem::OnInput (input sources, pointer events).
//   3. hand-offs: MainThreadDispatcher, then NextFrameQueue (each a snapshot of what was posted).
//   4. start pass: Start of every enabled, active component that has not started.
//   5. physics: the scaled delta goes into an accumulator; while it holds a fixed step (0.02 s by
//      default), one step: FixedUpdate hooks, then EngineSystem::OnFixedStep; at most
//      MaxFixedStepsPerFrame steps (8), whole steps beyond that are dropped.
//   6. start pass again (components made by input, hand-offs or physics).
//   7. Update hooks, then EngineSystem::OnUpdate.
//   8. routines resumed (components' runners in update order, then the dispatcher's).
//   9. tweens: EngineSystem::OnTweens(scaled delta, unscaled delta).
//  10. LateUpdate hooks, then EngineSystem::OnLateUpdate.
//  11. render: EngineSystem::OnRender.
//  12. end-of-frame routines, then EngineSystem::OnEndOfFrame.
//  13. deferred destruction (due timed destroys join), scene unloads and activations, the destruction
//      asked for by those, then compaction of the object lists.
//  14. quit, when asked: OnApplicationQuit to components and systems.
// Every hook runs guarded: an exception (a MissingReferenceException included) is logged and the
// frame goes on. Lists are walked with their end noted first (or over a snapshot), so hooks may add
// and destroy objects freely; what is added joins at the next pass.
void Engine::RunFrame(double dt) {
  if (inFrame_) {
    Log::Error("Engine::Frame was called from inside a frame; ignored");
    return;
  }
  inFrame_ = true;
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;  // a clock that went back (or a bad step) moves nothing
  detail::TimeState& ts = detail::TimeStateRef();
  ++ts.frameCount;
  float unscaled = static_cast<float>(dt);
  float scaled = unscaled * Time::TimeScale();
  if (ts.maxDelta > 0) scaled = std::min(scaled, ts.maxDelta);
  ts.unscaledDelta = unscaled;
  ts.delta = scaled;
  ts.unscaledTime += dt;
  ts.time += static_cast<double>(scaled);

  ForEachSystem([](EngineSystem& s) { s.OnInput(); });

  Guarded([] { MainThreadDispatcher::Instance().Drain(); });
  Guarded([] { NextFrameQueue::Instance().Drain(); });

  RunStarts();

  accumulator_ += static_cast<double>(scaled);
  const double fixed = ts.fixedDelta;
  int steps = 0;
  while (accumulator_ + 1e-9 >= fixed && steps < maxFixedSteps_) {
    accumulator_ = std::max(0.0, accumulator_ - fixed);
    ++steps;
    ts.inFixedStep = true;
    CallHooks(&Component::FixedUpdate, true);
    ForEachSystem([&](EngineSystem& s) { s.OnFixedStep(ts.fixedDelta); });
    ts.inFixedStep = false;
  }
  if (accumulator_ >= fixed) accumulator_ = std::fmod(accumulator_, fixed);

  RunStarts();

  CallHooks(&Component::Update, true);
  ForEachSystem([](EngineSystem& s) { s.OnUpdate(); });

  ResumeRoutines(RoutinePhase::Update);

  ForEachSystem([&](EngineSystem& s) { s.OnTweens(ts.delta, ts.unscaledDelta); });

  CallHooks(&Component::LateUpdate, true);
  ForEachSystem([](EngineSystem& s) { s.OnLateUpdate(); });

  ForEachSystem([](EngineSystem& s) { s.OnRender(); });

  ResumeRoutines(RoutinePhase::EndOfFrame);
  ForEachSystem([](EngineSystem& s) { s.OnEndOfFrame(); });

  for (size_t i = 0; i < timedDestroys_.size();) {
    if (timedDestroys_[i].time <= ts.time) {
      if (Object* o = timedDestroys_[i].object.Get()) QueueDestroy(o);
      timedDestroys_.erase(timedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  ProcessDestroyQueue();
  ProcessSceneOperations();
  ProcessDestroyQueue();
  Compact();

  if (quitRequested_ && !hasQuit_) {
    hasQuit_ = true;
    CallHooks(&Component::OnApplicationQuit, false);
    ForEachSystem([](EngineSystem& s) { s.OnApplicationQuit(); });
    ProcessDestroyQueue();
    Compact();
  }
  std::erase(systems_, nullptr);
  inFrame_ = false;
}

void Engine::RunStarts() {
  // Walks to the current end each time: components made inside Start also start in this pass.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c == nullptr || c->started_ || !c->enableCalled_ || c->IsDestroyPending() ||
        c->gameObject_->IsDestroyPending()) {
      continue;
    }
    c->started_ = true;
    Guarded([c] { c->Start(); });
  }
}

void Engine::CallHooks(void (Component::*hook)(), bool needStarted) {
  size_t end = components_.size();
  for (size_t i = 0; i < end; ++i) {
    Component* c = components_[i];
    if (c == nullptr || !c->enableCalled_ || (needStarted && !c->started_) || c->IsDestroyPending() ||
        c->gameObject_->IsDestroyPending()) {
      continue;
    }
    Guarded([c, hook] { (c->*hook)(); });
  }
}

void Engine::Broadcast(void (Component::*hook)(bool), bool value) {
  size_t end = components_.size();
  for (size_t i = 0; i < end; ++i) {
    Component* c = components_[i];
    if (c == nullptr || !c->enableCalled_) continue;
    Guarded([c, hook, value] { (c->*hook)(value); });
  }
}

void Engine::ResumeRoutines(RoutinePhase phase) {
  size_t end = components_.size();
  for (size_t i = 0; i < end; ++i) {
    Component* c = components_[i];
    if (c == nullptr || c->routines_.Empty() || c->IsDestroyPending() || c->gameObject_->IsDestroyPending()) continue;
    Guarded([c, phase] { c->routines_.Resume(phase); });
  }
  Guarded([phase] { MainThreadDispatcher::Instance().Runner().Resume(phase); });
}

void Engine::SetApplicationPaused(bool paused) {
  paused_ = paused;
  Broadcast(&Component::OnApplicationPause, paused);
  ForEachSystem([paused](EngineSystem& s) { s.OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
  Broadcast(&Component::OnApplicationFocus, focused);
  ForEachSystem([focused](EngineSystem& s) { s.OnApplicationFocus(focused); });
}

// ---- objects ----

void Engine::Register(std::unique_ptr<GameObject> go) {
  go->registryIndex_ = objects_.size();
  objects_.push_back(std::move(go));
}

void Engine::RegisterComponent(Component* c) {
  if (dynamic_cast<Transform*>(c) != nullptr) return;
  c->listIndex_ = components_.size();
  components_.push_back(c);
}

Engine::DeferActivation::DeferActivation() {
  Engine* e = Engine::Current();
  if (e != nullptr) ++e->deferDepth_;
}

Engine::DeferActivation::~DeferActivation() {
  Engine* e = Engine::Current();
  if (e != nullptr && --e->deferDepth_ == 0) e->EndDeferActivation();
}

void Engine::EndDeferActivation() {
  std::vector<Ref<GameObject>> list;
  list.swap(deferred_);
  for (auto& r : list) {
    if (GameObject* go = r.Get()) go->deferred_ = false;
  }
  // In creation order: a parent comes before its children and its refresh covers them.
  for (auto& r : list) {
    if (GameObject* go = r.Get()) go->RefreshActive();
  }
}

void Engine::QueueDestroy(Object* object) {
  if (object->IsDestroyPending()) return;
  if (dynamic_cast<Transform*>(object) != nullptr) {
    Log::Error("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject ('" + object->Name() + "')");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->MarkDestroyPending();
  } else {
    object->destroyPending_ = true;
  }
  destroyQueue_.emplace_back(object);
}

void Engine::ProcessDestroyQueue() {
  // OnDestroy hooks may destroy more; a bounded number of rounds, the rest waits a frame.
  for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
    std::vector<Ref<Object>> batch;
    batch.swap(destroyQueue_);
    for (auto& r : batch) {
      Object* o = r.Get();
      if (o == nullptr) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c);
      }
    }
  }
}

void Engine::DestroyGameObjectNow(GameObject* go) {
  if (go->destroying_) return;
  Ref<GameObject> ref(go);
  go->destroying_ = true;
  go->RefreshActive();  // disable hooks of the whole subtree first
  if (!ref) return;
  std::vector<GameObject*> tree;
  go->CollectSubtree(tree);  // children moved out by a disable hook survive
  std::vector<Ref<Component>> comps;
  for (GameObject* g : tree) {
    g->destroying_ = true;
    g->destroyPending_ = true;
    for (auto& c : g->components_) comps.emplace_back(c.get());
  }
  for (auto& r : comps) {
    Component* c = r.Get();
    if (c == nullptr) continue;
    c->routines_.StopAll();
    if (c->awakeCalled_ && !c->destroyCalled_) {
      c->destroyCalled_ = true;
      Guarded([c] { c->OnDestroy(); });
    }
  }
  FreeObjects(tree);
}

void Engine::FreeObjects(const std::vector<GameObject*>& tree) {
  std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
  // Children added to the tree by an OnDestroy hook are not in `tree`: they become roots.
  for (auto& r : refs) {
    GameObject* g = r.Get();
    if (g == nullptr) continue;
    std::vector<Transform*> kids = g->transform_->children_;
    for (Transform* k : kids) {
      GameObject* kg = k->GetGameObject();
      if (!kg->destroying_) {
        Scene* s = g->GetScene();
        k->Detach();
        kg->scene_ = s;
        if (s != nullptr) s->roots_.push_back(kg);
        k->MarkWorldDirty();
      }
    }
  }
  if (GameObject* root = refs.front().Get()) root->transform_->Detach();
  for (auto& r : refs) {
    GameObject* g = r.Get();
    if (g == nullptr) continue;
    g->transform_->children_.clear();
    g->transform_->parent_ = nullptr;
    for (auto& c : g->components_) {
      c->routines_.StopAll();
      if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c.get()) components_[c->listIndex_] = nullptr;
    }
  }
  for (auto& r : refs) {
    GameObject* g = r.Get();
    if (g == nullptr) continue;
    size_t idx = g->registryIndex_;
    if (idx < objects_.size() && objects_[idx].get() == g) objects_[idx].reset();
  }
}

void Engine::DestroyComponentNow(Component* c) {
  Ref<Component> ref(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    Guarded([c] { c->OnDisable(); });
  }
  if (!ref) return;
  c->routines_.StopAll();
  if (c->awakeCalled_ && !c->destroyCalled_) {
    c->destroyCalled_ = true;
    Guarded([c] { c->OnDestroy(); });
  }
  if (!ref) return;
  if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c) components_[c->listIndex_] = nullptr;
  auto& list = c->gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Engine::Compact() {
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    if (components_[r] == nullptr) continue;
    components_[r]->listIndex_ = w;
    components_[w++] = components_[r];
  }
  components_.resize(w);
  w = 0;
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    objects_[r]->registryIndex_ = w;
    if (w != r) objects_[w] = std::move(objects_[r]);
    ++w;
  }
  objects_.resize(w);
}

void Engine::DestroyEverything() {
  // Disable hooks of every scene first, then destroy.
  std::vector<Scene*> all;
  for (auto& s : scenes_) all.push_back(s.get());
  for (Scene* s : all) s->unloading_ = true;
  for (Scene* s : all) {
    std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
    for (auto& r : roots) {
      if (GameObject* go = r.Get()) go->RefreshActive();
    }
  }
  for (int round = 0; round < 16; ++round) {
    bool any = false;
    for (auto& o : objects_) {
      if (o && o->transform_->Parent() == nullptr) {
        any = true;
        DestroyGameObjectNow(o.get());
      }
    }
    if (!any) break;
  }
  MainThreadDispatcher::Instance().Runner().StopAll();
  destroyQueue_.clear();
  timedDestroys_.clear();
  objects_.clear();
  components_.clear();
}

// ---- scenes ----

Scene* Engine::NewScene(std::string name) {
  scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), nextSceneHandle_++)));
  return scenes_.back().get();
}

Scene* Engine::CreationScene() {
  if (buildingScene_ != nullptr) return buildingScene_;
  if (activeScene_ == nullptr || !activeScene_->loaded_) activeScene_ = NewScene("Untitled");
  return activeScene_;
}

Scene* Engine::KeptScene() {
  if (keptScene_ == nullptr) keptScene_ = NewScene(std::string(kDontDestroyOnLoadScene));
  return keptScene_;
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

void Engine::ProcessSceneOperations() {
  std::vector<SceneOp> ops;
  ops.swap(sceneOps_);
  std::vector<SceneOp> keep;
  for (SceneOp& op : ops) {
    if (op.load) {
      auto& l = *op.load;
      bool ready = l.immediate_ || Time::FrameCount() > l.requestFrame_;
      if (l.progress_ < 0.9f) l.progress_ = 0.9f;
      if (ready && l.allowActivation_) {
        ActivateScene(op.load);
      } else {
        keep.push_back(op);
      }
    } else if (op.unload) {
      if (op.unloadScene != nullptr && op.unloadScene->loaded_) UnloadNow(op.unloadScene);
      op.unload->done_ = true;
    }
  }
  // Operations asked for while these ran (by hooks or builders) wait for the next frame.
  for (auto& op : sceneOps_) keep.push_back(op);
  sceneOps_ = std::move(keep);
}

void Engine::ActivateScene(const std::shared_ptr<SceneLoadOperation>& op) {
  SceneManager::Builder builder = FindBuilder(op->name_);
  if (op->mode_ == LoadSceneMode::Single) {
    for (Scene* s : LoadedScenes()) {
      if (s != keptScene_ && s->loaded_) UnloadNow(s);
    }
  }
  Scene* scene = NewScene(op->name_);
  // The new scene is active before its objects wake, so what their Awake makes lands in it too.
  if (op->mode_ == LoadSceneMode::Single || activeScene_ == nullptr || !activeScene_->loaded_) activeScene_ = scene;
  Scene* previous = buildingScene_;
  {
    DeferActivation hold;
    buildingScene_ = scene;
    try {
      if (builder) builder(*scene);
    } catch (const std::exception& e) {
      Log::Exception("while building scene '" + op->name_ + "': " + e.what());
    } catch (...) {
      Log::Exception("unknown exception while building scene '" + op->name_ + "'");
    }
    buildingScene_ = previous;
  }  // Awake / OnEnable of the scene's objects run here
  op->scene_ = scene;
  op->progress_ = 1.0f;
  op->done_ = true;
  Guarded([&] { sceneLoaded_.Invoke(*scene, op->mode_); });
}

void Engine::UnloadNow(Scene* scene) {
  scene->unloading_ = true;
  std::vector<Ref<GameObject>> roots(scene->roots_.begin(), scene->roots_.end());
  for (auto& r : roots) {
    if (GameObject* go = r.Get()) go->RefreshActive();
  }
  // Whatever is still in the scene now goes; objects a hook moved elsewhere stay.
  for (int round = 0; round < 16 && !scene->roots_.empty(); ++round) {
    std::vector<Ref<GameObject>> left(scene->roots_.begin(), scene->roots_.end());
    for (auto& r : left) {
      if (GameObject* go = r.Get()) {
        if (go->scene_ == scene) DestroyGameObjectNow(go);
      }
    }
  }
  scene->roots_.clear();
  scene->loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& p) { return p.get() == scene; });
  if (it != scenes_.end()) {
    unloadedScenes_.push_back(std::move(*it));
    scenes_.erase(it);
  }
  if (keptScene_ == scene) keptScene_ = nullptr;
  if (activeScene_ == scene) {
    activeScene_ = nullptr;
    for (auto& s : scenes_) {
      if (s.get() != keptScene_) {
        activeScene_ = s.get();
        break;
      }
    }
  }
  Guarded([&] { sceneUnloaded_.Invoke(*scene); });
}

// ---- SceneManager ----

void SceneManager::RegisterScene(std::string name, Builder builder) {
  BuildList& b = Builds();
  std::lock_guard lock(b.mutex);
  b.builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
  BuildList& b = Builds();
  std::lock_guard lock(b.mutex);
  return b.builders.find(name) != b.builders.end();
}

std::vector<std::string> SceneManager::RegisteredScenes() {
  BuildList& b = Builds();
  std::lock_guard lock(b.mutex);
  std::vector<std::string> out;
  for (auto& [name, builder] : b.builders) out.push_back(name);
  return out;
}

void SceneManager::UnregisterScene(std::string_view name) {
  BuildList& b = Builds();
  std::lock_guard lock(b.mutex);
  auto it = b.builders.find(name);
  if (it != b.builders.end()) b.builders.erase(it);
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto op = LoadSceneAsync(name, mode);
  if (!op) return false;
  op->immediate_ = true;
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  Engine& e = RequireEngine();
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + std::string(name) + "' cannot be loaded: it is not in the build list");
    return nullptr;
  }
  auto op = std::make_shared<SceneLoadOperation>();
  op->name_ = std::string(name);
  op->mode_ = mode;
  // Asked between frames counts as asked in the coming frame.
  op->requestFrame_ = Time::FrameCount() + (e.InFrame() ? 0 : 1);
  e.sceneOps_.push_back({op, nullptr, nullptr});
  return op;
}

std::shared_ptr<SceneUnloadOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

std::shared_ptr<SceneUnloadOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  Engine& e = RequireEngine();
  if (scene == nullptr || !scene->IsLoaded()) {
    Log::Error("UnloadSceneAsync: no such scene is loaded");
    return nullptr;
  }
  if (scene == e.keptScene_) {
    Log::Error("UnloadSceneAsync: the scene of objects kept across loads cannot be unloaded");
    return nullptr;
  }
  int others = 0;
  for (Scene* s : e.LoadedScenes()) others += (s != scene && s != e.keptScene_) ? 1 : 0;
  if (others == 0) {
    Log::Error("UnloadSceneAsync: '" + scene->Name() + "' is the last loaded scene and cannot be unloaded");
    return nullptr;
  }
  auto op = std::make_shared<SceneUnloadOperation>();
  e.sceneOps_.push_back({nullptr, op, scene});
  return op;
}

Scene* SceneManager::GetActiveScene() { return RequireEngine().activeScene_; }

bool SceneManager::SetActiveScene(Scene* scene) {
  Engine& e = RequireEngine();
  if (scene == nullptr || !scene->IsLoaded() || scene == e.keptScene_) return false;
  e.activeScene_ = scene;
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (Scene* s : RequireEngine().LoadedScenes()) {
    if (s->Name() == name) return s;
  }
  return nullptr;
}

int SceneManager::SceneCount() { return static_cast<int>(RequireEngine().scenes_.size()); }

Scene* SceneManager::GetSceneAt(int index) {
  auto scenes = RequireEngine().LoadedScenes();
  return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[static_cast<size_t>(index)] : nullptr;
}

Event<Scene&, LoadSceneMode>& SceneManager::SceneLoaded() { return RequireEngine().sceneLoaded_; }
Event<Scene&>& SceneManager::SceneUnloaded() { return RequireEngine().sceneUnloaded_; }

// ---- templates ----

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
  if (!tmpl.Valid()) {
    Log::Error("Instantiate: the template '" + tmpl.Name() + "' has no builder");
    return nullptr;
  }
  GameObject* root = nullptr;
  Ref<GameObject> ref;
  {
    Engine::DeferActivation hold;
    root = tmpl.GetBuilder()(parent);
    ref = root;
  }
  if (!ref) {
    Log::Error("Instantiate: the template '" + tmpl.Name() + "' made no object");
    return nullptr;
  }
  return ref.Get();
}

}  // namespace engine
