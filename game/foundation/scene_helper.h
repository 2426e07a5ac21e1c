// Loads one scene additively over the open ones (replacing the additive scene loaded before it),
// makes it the active scene and reports the outcome through a callback; unloads a scene by index;
// and keeps a flag telling whether the last scene event has settled.
//
// Scenes are addressed by their index among the open scenes in the order they were opened: 0 is the
// first scene, 1 the first one added to it. The engine's scene of objects kept across loads is not
// one of them (it cannot be unloaded or made active).
//
// One loader component, kept across loads; a second one destroys its own scene object. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

class SceneHelper : public engine::Component {
 public:
  // Starts DOLoadScene on the registered loader; without one nothing happens (no callback either).
  static void LoadScene(std::string sceneName, std::function<void(bool)> callback);
  // The load routine; `callback` (when set) gets true or false once, at its end.
  static engine::Routine DOLoadScene(std::string sceneName, std::function<void(bool)> callback);
  static void Unload(int index);
  static engine::Routine DOUnload(int index);

  // False from every scene-loaded and scene-unloaded event; true one frame after a scene-loaded one.
  // The registered loader keeps it (no loader yet: false).
  static bool isLoaded() {
    const SceneHelper* loader = instance.Get();
    return loader != nullptr && loader->isLoaded_;
  }

  // The open scenes in the order above.
  static std::vector<engine::Scene*> OpenScenes();

 protected:
  void Awake() override;

  static inline engine::Ref<SceneHelper> instance;

 private:
  void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
  void OnSceneUnloaded(engine::Scene& scene);
  engine::Routine SettleNextFrame();

  bool isLoaded_ = false;
};
