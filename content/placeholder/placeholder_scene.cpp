/*
 * Registers a builder for a small test scene; the objects are made only when that builder runs. It
 * makes an orthographic camera, a lit cube that carries the spinner, and an unlit quad whose
 * texture is painted pixel by pixel. The builder captures nothing, so each run makes its own
 * materials and badge texture.
 */
#include "content/placeholder/placeholder_scene.h"

#include <cmath>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace {

// A round badge drawn in code: a soft pink disc with a white ring, transparent outside.
std::shared_ptr<engine::Texture2D> MakeBadgeTexture() {
  constexpr int kSize = 64;
  auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The half-pixel offset samples pixel centres, which keeps the disc symmetric: x = 0 gives
      // about -0.984 and x = 63 about +0.984.
      float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      engine::Color c = r < 0.72f ? engine::Color{1.0f, 0.62f, 0.78f, 1} : engine::Color{1, 1, 1, 1};
      // A pixel is 2/64 = 1/32 wide in these units, so the factor 32 fades the alpha over the last
      // pixel inside r = 1: r = 63/64 gives 0.5, and the corners, beyond 1, clamp to 0.
      c.a = std::clamp((1.0f - r) * kSize * 0.5f, 0.0f, 1.0f);
      texture->SetPixel(x, y, c);
    }
  }
  texture->Apply();
  return texture;
}

engine::GameObject* MakeMeshObject(const char* name, engine::MeshPtr mesh, engine::MaterialPtr material) {
  engine::GameObject* object = engine::GameObject::Create(name);
  object->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  return object;
}

}  // namespace

void PlaceholderSpinner::Start() { engine::Log::Info("Placeholder scene running"); }

void PlaceholderSpinner::Update() {
  // Scaling by the frame's time keeps the speed independent of the frame rate: at 45 degrees per
  // second, a frame of 0.02 s turns 0.9 degrees.
  GetTransform()->Rotate({0, degreesPerSecond * engine::Time::DeltaTime(), 0});
}

void RegisterPlaceholderScene() {
  engine::SceneManager::RegisterScene(kPlaceholderScene, [](engine::Scene&) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition({0, 0, -10});
    engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor({0.93f, 0.9f, 0.96f, 1});

    auto lit = std::make_shared<engine::Material>("Squish/Lit");
    lit->SetColor("_Color", {0.55f, 0.8f, 1.0f, 1});
    engine::GameObject* cube = MakeMeshObject("Placeholder", engine::primitives::Cube(2.2f), lit);
    cube->GetTransform()->SetLocalRotation(engine::Quaternion::Euler(25, 30, 0));
    cube->AddComponent<PlaceholderSpinner>();

    auto unlit = std::make_shared<engine::Material>("Squish/Unlit");
    unlit->SetTexture("_MainTex", MakeBadgeTexture());
    engine::GameObject* badge = MakeMeshObject("Badge", engine::primitives::Quad(1.6f, 1.6f), unlit);
    badge->GetTransform()->SetPosition({1.4f, 3.2f, -1});
  });
}
