#include "content/placeholder/placeholder_scene.h"

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

void PlaceholderSpinner::Start() { engine::Log::Info("Placeholder scene running"); }

void PlaceholderSpinner::Update() {
  GetTransform()->Rotate({0, degreesPerSecond * engine::Time::DeltaTime(), 0});
}

void RegisterPlaceholderScene() {
  engine::SceneManager::RegisterScene(kPlaceholderScene, [](engine::Scene&) {
    engine::GameObject* root = engine::GameObject::Create("Placeholder");
    root->AddComponent<PlaceholderSpinner>();
  });
}
