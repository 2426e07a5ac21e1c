// The Slime component in real engine frames: companions, the rebuild's side effects (shader bounds,
// collider, mesh), the per-frame upload, pointer events through the collider, and the two sounds.
#include <cmath>
#include <cstring>

#include "engine/render/material.h"
#include "tests/game/slime/slime_scene.h"

namespace Blobmesh::testing {
namespace {

using engine::InputState;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

TEST_F(SlimeScene, RebuildSetsBoundsColliderAndMesh) {
  engine::Shader::SetGlobalVector(Slime::kBoundsName, {});
  Slime* slime = MakeSlime();
  Frame();
  const Vector4 bounds = engine::Shader::GetGlobalVector("_Slime_Bounds");
  EXPECT_FLOAT_EQ(bounds.x, -2.8125f);
  EXPECT_FLOAT_EQ(bounds.y, -5.0f);
  EXPECT_FLOAT_EQ(bounds.z, 2.8125f);
  EXPECT_FLOAT_EQ(bounds.w, 5.0f);
  auto* collider = slime->GetComponent<engine::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->Size(), Vector3(5.625f, 10, 0.1f));
  auto* filter = slime->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(slime->GetComponent<engine::MeshRenderer>(), nullptr);
  const engine::MeshPtr& mesh = filter->SharedMesh();
  ASSERT_EQ(mesh, slime->Mesh());
  EXPECT_EQ(mesh->Name(), "Blobmesh Mesh");
  EXPECT_TRUE(mesh->IsDynamic());
  EXPECT_EQ(mesh->VertexCount(), 2345);
  EXPECT_EQ(mesh->VertexStride(), 40);
  EXPECT_EQ(mesh->IndexCount(), 13464);
  ASSERT_EQ(mesh->SubMeshCount(), 1);
  EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 13464);
  EXPECT_EQ(mesh->GetIndexFormat(), engine::IndexFormat::UInt32);

  // A change of the view that keeps both counts sets nothing again.
  engine::Shader::SetGlobalVector(Slime::kBoundsName, {1, 2, 3, 4});
  camera_->SetOrthographicSize(5.01f);
  Frame();
  EXPECT_EQ(engine::Shader::GetGlobalVector(Slime::kBoundsName), Vector4(1, 2, 3, 4));
  EXPECT_EQ(collider->Size(), Vector3(5.625f, 10, 0.1f));
}

TEST_F(SlimeScene, PerspectiveViewFromTheFrustumAtTheSlimesDepth) {
  camera_->SetOrthographic(false);
  camera_->SetFieldOfView(60);
  Slime* slime = MakeSlime({0, 0, 5});  // 15 units in front of the camera
  Frame();
  const float h = 2 * 15 * std::tan(30.0f * 3.14159265f / 180);
  EXPECT_NEAR(slime->ViewSize().y, h, 1e-3);
  EXPECT_NEAR(slime->ViewSize().x, h * 0.5625f, 1e-3);
  EXPECT_NEAR(slime->GetComponent<engine::BoxCollider>()->Size().y, h, 1e-3);
}

TEST_F(SlimeScene, EveryFrameUploadsTheVerticesInOneBlockAndKeepsTheBounds) {
  Slime* slime = MakeSlime();
  Frame();
  const engine::MeshPtr mesh = slime->Mesh();
  const engine::Bounds rebuilt = mesh->GetBounds();
  InputState::Current().QueuePointerDown(0, ScreenOf({0, 0, 0}));
  for (int f = 0; f < 5; ++f) {
    const uint64_t version = mesh->VertexVersion();
    Frame();
    EXPECT_GT(mesh->VertexVersion(), version) << "frame " << f;
    const auto vertices = slime->Vertices();
    ASSERT_EQ(mesh->VertexData().size(), vertices.size_bytes());
    EXPECT_EQ(std::memcmp(mesh->VertexData().data(), vertices.data(), vertices.size_bytes()), 0) << "frame " << f;
  }
  // The sheet is dented now, but the bounds are still those of the flat sheet.
  EXPECT_GT(slime->Vertices()[NearestVertex(*slime, {0, 0})].position.z, 0.5f);
  EXPECT_EQ(mesh->GetBounds().center, rebuilt.center);
  EXPECT_EQ(mesh->GetBounds().extents, rebuilt.extents);
}

// Pointer events reach the slime through its box collider and the main camera, and become points
// in the slime's own coordinates, also when the slime is moved.
TEST_F(SlimeScene, PointerDownDragUpThroughTheCollider) {
  Slime* slime = MakeSlime({1.5f, 0, 0});
  Frame();
  InputState::Current().QueuePointerDown(3, ScreenOf({2, 1, 0}));
  Frame();
  ASSERT_EQ(slime->Pointers().size(), 1u);
  EXPECT_EQ(slime->Pointers()[0].pointerId, 3);
  EXPECT_NEAR(slime->Pointers()[0].position.x, 0.5f, 1e-3);
  EXPECT_NEAR(slime->Pointers()[0].position.y, 1.0f, 1e-3);
  EXPECT_EQ(slime->Pointers()[0].delta, Vector2());

  // A resting finger presses: the vertex under it is raised at once to the inner depth.
  const int under = NearestVertex(*slime, {0.5f, 1});
  EXPECT_GT(slime->TargetPositions()[under].z, 1.2f);

  // Past the drag threshold the moves arrive as drags; the frame after measures the delta.
  InputState::Current().QueuePointerMove(3, ScreenOf({2.5f, 1, 0}));
  Frame();
  ASSERT_EQ(slime->Pointers().size(), 1u);
  EXPECT_NEAR(slime->Pointers()[0].position.x, 1.0f, 1e-3);
  EXPECT_NEAR(slime->Pointers()[0].delta.x, 0.5f, 1e-3);
  Frame();
  EXPECT_EQ(slime->Pointers()[0].delta, Vector2());

  InputState::Current().QueuePointerUp(3, ScreenOf({2.5f, 1, 0}));
  Frame();
  EXPECT_TRUE(slime->Pointers().empty());
}

TEST_F(SlimeScene, APressBesideTheColliderDoesNotReachTheSlime) {
  Slime* slime = MakeSlime({4, 0, 0});  // the collider covers x from 1.19 to 6.81
  Frame();
  InputState::Current().QueuePointerDown(0, ScreenOf({0.5f, 0, 0}));
  Frame();
  EXPECT_TRUE(slime->Pointers().empty());
  InputState::Current().QueuePointerUp(0, ScreenOf({0.5f, 0, 0}));
  InputState::Current().QueuePointerDown(1, ScreenOf({2, 0, 0}));
  Frame();
  EXPECT_EQ(slime->Pointers().size(), 1u);
}

TEST_F(SlimeScene, TouchSoundOnNewPointersOnlyAndStoppedByAnyLift) {
  Slime* slime = MakeSlime();
  engine::AudioSource* touch = MakeSource("touch");
  slime->SetSFXOnTouchDown(touch);
  Frame();
  engine::PointerEventData down;
  down.pointerId = 1;
  down.position = ScreenOf({0, 0, 0});
  slime->OnPointerDown(down);
  EXPECT_TRUE(touch->IsPlaying());
  touch->Stop();
  // The same id again, with no lift in between: the record is replaced, no sound.
  down.position = ScreenOf({1, 1, 0});
  slime->OnPointerDown(down);
  ASSERT_EQ(slime->Pointers().size(), 1u);
  EXPECT_NEAR(slime->Pointers()[0].position.x, 1, 1e-3);
  EXPECT_FALSE(touch->IsPlaying());
  // A second finger plays it; lifting the first stops it while the second stays down.
  down.pointerId = 2;
  slime->OnPointerDown(down);
  EXPECT_TRUE(touch->IsPlaying());
  engine::PointerEventData up;
  up.pointerId = 1;
  slime->OnPointerUp(up);
  EXPECT_FALSE(touch->IsPlaying());
  ASSERT_EQ(slime->Pointers().size(), 1u);
  EXPECT_EQ(slime->Pointers()[0].pointerId, 2);
  // A destroyed source counts as not set.
  engine::Destroy(touch->GetGameObject());
  Frame();
  down.pointerId = 5;
  slime->OnPointerDown(down);
  EXPECT_EQ(slime->Pointers().size(), 2u);
}

struct VolumeCase {
  const char* name;
  double dt;
};

// While a finger drags, the drag sound's volume closes dt x 10 of its gap to 1 each frame; when
// the finger rests it falls the same way, and the source pauses only at exactly 0.
TEST_F(SlimeScene, DragSoundVolumeFollowsTheDragging) {
  const VolumeCase cases[] = {{"60fps", 1.0 / 60}, {"30fps", 1.0 / 30}, {"slow", 0.1}, {"slower", 0.25}};
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AudioSource* drag = MakeSource("drag");
    engine::GameObject* go = nullptr;
    Slime* slime = nullptr;
    {
      engine::Engine::DeferActivation hold;
      go = engine::GameObject::Create("Slime");
      slime = go->AddComponent<Slime>();
      slime->SetCamera(camera_);
      slime->SetAutoGenerateMesh(true);
      slime->SetSFXContinuous(drag);
    }
    // Prepared when enabled: looping, silent, started and paused.
    EXPECT_TRUE(drag->Loop());
    EXPECT_EQ(drag->Volume(), 0.0f);
    EXPECT_TRUE(drag->IsPaused());
    engine_->Step(1, c.dt);

    engine::PointerEventData e;
    e.pointerId = 0;
    e.position = ScreenOf({0, 0, 0});
    slime->OnPointerDown(e);
    const float step = std::min(1.0f, static_cast<float>(c.dt) * 10.0f);
    float expected = 0;
    for (int f = 0; f < 4; ++f) {
      e.position.x += 20;
      slime->OnDrag(e);
      engine_->Step(1, c.dt);
      expected += (1 - expected) * step;
      EXPECT_NEAR(drag->Volume(), expected, 1e-5) << "drag frame " << f;
      EXPECT_TRUE(drag->IsPlaying());
    }
    for (int f = 0; f < 60; ++f) {
      engine_->Step(1, c.dt);
      expected -= expected * step;
      EXPECT_NEAR(drag->Volume(), expected, 1e-5);
      EXPECT_EQ(drag->IsPlaying(), drag->Volume() > 0.0f);
    }
    // A frame of 0.1 s or longer closes the whole gap: silent and paused at once. Shorter frames
    // only approach 0, and the source keeps playing while the volume is above it.
    if (step == 1.0f) {
      EXPECT_EQ(drag->Volume(), 0.0f);
      EXPECT_TRUE(drag->IsPaused());
    } else {
      EXPECT_LT(drag->Volume(), 1e-4f);
    }
    engine::Destroy(go);
    engine::Destroy(drag->GetGameObject());
    engine_->Step(1, c.dt);
  }
}

TEST_F(SlimeScene, DisableReleasesEverythingAndEnableBuildsAgain) {
  Slime* slime = MakeSlime();
  Frame();
  auto* filter = slime->GetComponent<engine::MeshFilter>();
  engine::PointerEventData e;
  e.position = ScreenOf({0, 0, 0});
  slime->OnPointerDown(e);
  slime->SetEnabled(false);
  EXPECT_EQ(slime->Mesh(), nullptr);
  EXPECT_EQ(filter->SharedMesh(), nullptr);
  EXPECT_EQ(slime->VertexCount(), 0);
  EXPECT_TRUE(slime->Pointers().empty());
  Frame();
  slime->SetEnabled(true);
  EXPECT_EQ(slime->VertexCount(), 2345);
  ASSERT_NE(filter->SharedMesh(), nullptr);
  EXPECT_EQ(filter->SharedMesh()->VertexCount(), 2345);
}

TEST_F(SlimeScene, WithoutACameraNothingIsBuiltAndNothingFails) {
  engine::GameObject* go = engine::GameObject::Create("Slime");
  Slime* slime = go->AddComponent<Slime>();
  slime->SetAutoGenerateMesh(true);
  engine::PointerEventData e;
  slime->OnPointerDown(e);
  Frame(3);
  EXPECT_EQ(slime->VertexCount(), 0);
  EXPECT_TRUE(slime->Pointers().empty());
  EXPECT_TRUE(engine::Log::Contains("Slime: no camera is set", engine::LogLevel::Error));
  // Given one later, the next frame builds.
  slime->SetCamera(camera_);
  Frame();
  EXPECT_EQ(slime->VertexCount(), 2345);
}

}  // namespace
}  // namespace Blobmesh::testing
