// The engine: owns the objects, scenes, time and the frame.
//
// One Engine exists at a time (Engine::Current()); it marks its thread as the main thread. Other
// modules (input, physics, tweens, rendering, ...) plug into the frame as EngineSystems, so this core
// knows nothing of them. Tests own an Engine with a ManualClock and call Step(n, dt).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// A module's hooks into the frame, called in the order the systems were added (see Engine::Frame).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnInput() {}                                   // input and pointer events
  virtual void OnFixedStep(float fixedDelta) { (void)fixedDelta; }  // after the FixedUpdate hooks of a step
  virtual void OnUpdate() {}                                  // after the Update hooks
  virtual void OnTweens(float deltaTime, float unscaledDeltaTime) { (void)deltaTime; (void)unscaledDeltaTime; }
  virtual void OnLateUpdate() {}                              // after the LateUpdate hooks
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}                              // after the end-of-frame routines
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}
  // The engine is going away (its objects are already destroyed).
  virtual void OnShutdown() {}
};

class Engine {
 public:
  // nullptr: a RealClock.
  explicit Engine(std::unique_ptr<Clock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  // Runs one frame with the time elapsed on the clock since the previous frame.
  void Frame();
  // Runs `frames` frames of `dt` seconds each (a ManualClock is advanced by dt before each).
  void Step(int frames, double dt);
  bool InFrame() const { return inFrame_; }

  // Quits at the end of the current frame (OnApplicationQuit to every active component).
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  bool HasQuit() const { return hasQuit_; }
  // Application state changes, sent to the components of active objects and to the systems.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  bool ApplicationPaused() const { return paused_; }

  Clock& GetClock() const { return *clock_; }
  // At most this many physics steps per frame (default 8); time beyond them is dropped.
  int MaxFixedStepsPerFrame() const { return maxFixedSteps_; }
  void SetMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n < 1 ? 1 : n; }

  // Systems, called in the order added; the engine owns them.
  EngineSystem* AddSystem(std::unique_ptr<EngineSystem> system);
  template <class T, class... A>
  T* AddSystem(A&&... args) {
    return static_cast<T*>(AddSystem(std::make_unique<T>(std::forward<A>(args)...)));
  }
  void RemoveSystem(EngineSystem* system);
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_) {
      if (T* p = dynamic_cast<T*>(s.get())) return p;
    }
    return nullptr;
  }

  // Holds back Awake/OnEnable of objects made while it lives, until the outermost one ends.
  class DeferActivation {
   public:
    DeferActivation();
    ~DeferActivation();
    DeferActivation(const DeferActivation&) = delete;
    DeferActivation& operator=(const DeferActivation&) = delete;
  };

  // State that lives as long as this engine rather than the process: one T per engine, made with
  // its default constructor on first use and destroyed after the engine's objects and systems
  // (last made, first gone). It is the home of module state that has no component or system to
  // live on (caches, once-only warnings, game-wide flags), so a fresh engine starts clean.
  // Main thread only.
  template <class T>
  T& Local() {
    const std::type_index key(typeid(T));
    for (const auto& [type, value] : locals_) {
      if (type == key) return *static_cast<T*>(value.get());
    }
    auto value = std::make_shared<T>();
    T& made = *value;
    locals_.emplace_back(key, std::move(value));
    return made;
  }
  // The current engine's T (see Local), or nullptr while no engine exists.
  template <class T>
  static T* CurrentLocal() {
    Engine* engine = Current();
    return engine != nullptr ? &engine->Local<T>() : nullptr;
  }
  // The current engine's T; std::logic_error naming T while no engine exists.
  template <class T>
  static T& RequireLocal() {
    if (T* local = CurrentLocal<T>()) return *local;
    throw std::logic_error(TypeName(typeid(T)) + " lives on the engine, and no engine::Engine exists");
  }

  // Counts, for tests and diagnostics.
  size_t GameObjectCount() const;
  size_t PendingDestroyCount() const { return destroyQueue_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend void Destroy(Object*);
  friend void Destroy(Object*, float);
  friend void DontDestroyOnLoad(Object*);
  friend std::vector<GameObject*> AllGameObjects(bool);

  void RunFrame(double dt);
  void RunStarts();
  void CallHooks(void (Component::*hook)(), bool needStarted);
  void ResumeRoutines(RoutinePhase phase);
  template <class F>
  void ForEachSystem(F&& f);
  void Broadcast(void (Component::*hook)(bool), bool value);

  // Objects and components.
  void Register(std::unique_ptr<GameObject> go);
  void RegisterComponent(Component* c);
  void EndDeferActivation();
  void QueueDestroy(Object* object);
  void ProcessDestroyQueue();
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void FreeObjects(const std::vector<GameObject*>& tree);
  void Compact();
  void DestroyEverything();

  // Scenes.
  Scene* CreationScene();
  Scene* NewScene(std::string name);
  Scene* KeptScene();
  void ProcessSceneOperations();
  void ActivateScene(const std::shared_ptr<SceneLoadOperation>& op);
  void UnloadNow(Scene* scene);
  std::vector<Scene*> LoadedScenes() const;

  std::unique_ptr<Clock> clock_;
  double lastMonotonic_ = 0;
  double accumulator_ = 0;
  int maxFixedSteps_ = 8;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  bool hasQuit_ = false;
  bool paused_ = false;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; nullptr = freed, compacted later
  std::vector<Component*> components_;                // update order; nullptr = freed
  std::vector<Ref<Object>> destroyQueue_;
  struct TimedDestroy {
    double time;
    Ref<Object> object;
  };
  std::vector<TimedDestroy> timedDestroys_;
  int deferDepth_ = 0;
  std::vector<Ref<GameObject>> deferred_;

  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order
  std::vector<std::unique_ptr<Scene>> unloadedScenes_;
  Scene* activeScene_ = nullptr;
  Scene* keptScene_ = nullptr;
  Scene* buildingScene_ = nullptr;
  int nextSceneHandle_ = 1;
  struct SceneOp {
    std::shared_ptr<SceneLoadOperation> load;
    std::shared_ptr<SceneUnloadOperation> unload;
    Scene* unloadScene = nullptr;
  };
  std::vector<SceneOp> sceneOps_;
  Event<Scene&, LoadSceneMode> sceneLoaded_;
  Event<Scene&> sceneUnloaded_;

  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> locals_;  // in the order made
};

}  // namespace engine
