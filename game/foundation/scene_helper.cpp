/*
 * Runs scene swaps as coroutines on one registered loader and tracks whether the last scene event
 * has settled. The static entry points only start a routine on that loader; the routine takes a
 * fresh OpenScenes() list after each change, because positions in the list shift when a scene
 * comes or goes. Scene events reach the loader separately from the routines and drive the settled
 * flag alone, so a routine's result and that flag are independent signals.
 */
#include "game/foundation/scene_helper.h"

#include <exception>

#include "engine/base/log.h"

namespace {

// Scaled seconds. A load that replaces a scene waits this four times, so it takes at least 4 x
// 0.25 = 1 s, and a time scale of 0 holds it.
constexpr float kPause = 0.25f;
constexpr float kLoadTimeout = 3.0f;

// Calling an empty std::function throws, so a caller that passes no callback is handled here.
void Report(const std::function<void(bool)>& callback, bool value) {
  if (callback) callback(value);
}

}  // namespace

std::vector<engine::Scene*> SceneHelper::OpenScenes() {
  std::vector<engine::Scene*> out;
  const int count = engine::SceneManager::SceneCount();
  for (int i = 0; i < count; ++i) {
    engine::Scene* s = engine::SceneManager::GetSceneAt(i);
    // A scene still loading is left out, so indexes count loaded scenes only.
    if (s != nullptr && s->IsLoaded() && s->Name() != engine::kDontDestroyOnLoadScene) out.push_back(s);
  }
  return out;
}

void SceneHelper::Awake() {
  SceneHelper* registered = instance.Get();
  // A registered loader already marked for destruction does not count, so its successor can take
  // over in the same frame.
  if (registered != nullptr && registered != this && !registered->IsDestroyPending() &&
      !registered->GetGameObject()->IsDestroyPending()) {
    // Returning before the subscriptions below keeps a duplicate from receiving scene events.
    engine::Destroy(GetGameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(GetGameObject());
  engine::SceneManager::SceneLoaded().Add(this, &SceneHelper::OnSceneLoaded);
  engine::SceneManager::SceneUnloaded().Add(this, &SceneHelper::OnSceneUnloaded);
}

void SceneHelper::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
  (void)mode;
  engine::Log::Info("OnSceneLoaded: " + scene.Name());
  isLoaded_ = false;
  // An unload event starts no such routine, so after one the flag stays false until a later load
  // settles.
  if (GetGameObject()->ActiveInHierarchy()) StartCoroutine(SettleNextFrame());
}

void SceneHelper::OnSceneUnloaded(engine::Scene& scene) {
  engine::Log::Info("OnSceneUnloaded: " + scene.Name());
  isLoaded_ = false;
}

engine::Routine SceneHelper::SettleNextFrame() {
  co_await engine::NextFrame{};
  isLoaded_ = true;
}

// Name and callback are taken by value and moved into the coroutine, which outlives this call;
// references could dangle.
void SceneHelper::LoadScene(std::string sceneName, std::function<void(bool)> callback) {
  if (SceneHelper* loader = instance.Get()) loader->StartCoroutine(DOLoadScene(std::move(sceneName), std::move(callback)));
}

void SceneHelper::Unload(int index) {
  if (SceneHelper* loader = instance.Get()) loader->StartCoroutine(DOUnload(index));
}

engine::Routine SceneHelper::DOLoadScene(std::string sceneName, std::function<void(bool)> callback) {
  co_await engine::WaitForSeconds(kPause);

  std::vector<engine::Scene*> open = OpenScenes();
  // With scenes A and B open, B at index 1 is unloaded and the new scene then takes index 1. With
  // A alone, nothing is unloaded.
  if (open.size() >= 2) {
    std::shared_ptr<engine::SceneUnloadOperation> unload = engine::SceneManager::UnloadSceneAsync(open[1]);
    // No operation means nothing to wait for: the load ends here with false and the new scene is
    // never requested.
    if (!unload) {
      Report(callback, false);
      co_return;
    }
    while (unload->Progress() < 0.9f && !unload->IsDone()) co_await engine::NextFrame{};
    while (!unload->IsDone()) co_await engine::NextFrame{};
    co_await engine::WaitForSeconds(kPause);
  }

  std::shared_ptr<engine::SceneLoadOperation> load =
      engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
  if (!load) {
    Report(callback, false);
    co_return;
  }
  load->SetAllowSceneActivation(true);
  while (load->Progress() < 0.9f) co_await engine::NextFrame{};
  while (!load->IsDone()) co_await engine::NextFrame{};
  co_await engine::WaitForSeconds(kPause);

  open = OpenScenes();
  if (open.size() < 2) {
    co_await engine::WaitForSeconds(kPause);
    Report(callback, true);
    co_return;
  }
  engine::Scene* scene = open[1];
  co_await engine::WaitForEndOfFrame{};

  float timeout = kLoadTimeout;
  while (!scene->IsLoaded()) {
    timeout -= engine::Time::DeltaTime();
    if (timeout <= 0.0f) {
      Report(callback, false);
      co_return;
    }
    co_await engine::NextFrame{};
  }

  bool activated = false;
  // An exception is logged and leaves activated false, so the callback still gets its answer.
  try {
    activated = engine::SceneManager::SetActiveScene(scene);
    if (!activated) engine::Log::Error("SceneHelper: the scene '" + scene->Name() + "' cannot be made the active scene");
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  if (!activated) {
    Report(callback, false);
    co_return;
  }
  co_await engine::WaitForSeconds(kPause);
  Report(callback, true);
}

engine::Routine SceneHelper::DOUnload(int index) {
  std::vector<engine::Scene*> open = OpenScenes();
  // An index out of range unloads nothing, yet the first open scene is still made active below.
  if (index >= 0 && index < static_cast<int>(open.size())) {
    std::shared_ptr<engine::SceneUnloadOperation> unload = engine::SceneManager::UnloadSceneAsync(open[static_cast<size_t>(index)]);
    if (!unload) co_return;
    while (unload->Progress() < 0.9f && !unload->IsDone()) co_await engine::NextFrame{};
    while (!unload->IsDone()) co_await engine::NextFrame{};
    co_await engine::WaitForSeconds(kPause);
  }
  open = OpenScenes();
  if (!open.empty()) engine::SceneManager::SetActiveScene(open.front());
  co_await engine::WaitForSeconds(kPause);
}
