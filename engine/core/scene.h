// Scenes and the scene manager.
//
// Scenes are built by code: a builder registered under a name (the build list) makes the scene's
// objects. Loading runs at the end of a frame (the scene activation point of Engine::Frame):
//   - LoadScene(name) loads at the end of the current frame (or of the next one when called between
//     frames) and returns false, with a logged error, for a name that is not registered.
//   - LoadSceneAsync(name) returns an operation, or nullptr (with a logged error) for an unknown
//     name. Its progress is 0 until the end of the frame it was asked in, then 0.9; it is activated
//     (built) at the end of a later frame once activation is allowed (the default), and only then is it
//     done with progress 1. So a load takes at least one frame.
// Activation in Single mode first unloads every loaded scene except the one kept across loads, then
// builds the new one and makes it the active scene; Additive keeps the others and the active scene.
// A built scene's objects get Awake/OnEnable after the builder returns, then SceneLoaded fires; their
// Start comes in the next frame.
// Unloading runs the disable hooks of every object of the scene before destroying any of them; an
// object that a disable hook moves into another scene survives. Then SceneUnloaded fires.
// Scene objects stay allocated (not loaded) after their unload, so a Scene* never dangles while the
// engine lives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/async_operation.h"
#include "engine/core/event.h"

namespace engine {

class GameObject;
class Engine;
class Object;
void DontDestroyOnLoad(Object* object);

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& Name() const { return name_; }
  // Unique per load.
  int Handle() const { return handle_; }
  bool IsLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const { return roots_; }
  size_t RootCount() const { return roots_.size(); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  friend void DontDestroyOnLoad(Object*);
  Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  void RemoveRoot(GameObject* go);

  std::string name_;
  int handle_;
  bool loaded_ = true;
  bool unloading_ = false;
  std::vector<GameObject*> roots_;
};

class SceneLoadOperation : public AsyncOperation {
 public:
  bool IsDone() const override { return done_; }
  float Progress() const override { return progress_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  const std::string& SceneName() const { return name_; }
  LoadSceneMode Mode() const { return mode_; }
  // The loaded scene once done.
  Scene* GetScene() const { return scene_; }

 private:
  friend class Engine;
  friend class SceneManager;
  std::string name_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  bool allowActivation_ = true;
  bool done_ = false;
  float progress_ = 0;
  bool immediate_ = false;
  int64_t requestFrame_ = 0;
  Scene* scene_ = nullptr;
};

class SceneUnloadOperation : public AsyncOperation {
 public:
  bool IsDone() const override { return done_; }

 private:
  friend class Engine;
  bool done_ = false;
};

// Static front of the current Engine's scenes (the build list itself is process wide).
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Adds or replaces a scene of the build list.
  static void RegisterScene(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);
  static std::vector<std::string> RegisteredScenes();
  static void UnregisterScene(std::string_view name);

  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name,
                                                            LoadSceneMode mode = LoadSceneMode::Single);
  // nullptr (with a logged error) when no such scene is loaded, or it is the last one.
  static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(std::string_view name);
  static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(Scene* scene);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(std::string_view name);
  // Loaded scenes, the kept-across-loads one included once it exists.
  static int SceneCount();
  static Scene* GetSceneAt(int index);

  static Event<Scene&, LoadSceneMode>& SceneLoaded();
  static Event<Scene&>& SceneUnloaded();
};

// Name of the scene that holds the objects kept across loads.
inline constexpr std::string_view kDontDestroyOnLoadScene = "DontDestroyOnLoad";

}  // namespace engine
