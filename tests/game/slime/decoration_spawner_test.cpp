// The DecorationSpawner component over a real slime: particle systems per kind, the visible count
// from the fill, placement along the normal and into dents, and a slime rebuilt under it.
#include <set>

#include "engine/base/random.h"
#include "engine/render/mesh.h"
#include "tests/game/slime/slime_scene.h"

namespace Blobmesh::testing {
namespace {

using engine::Vector3;

class SpawnerScene : public SlimeScene {
 protected:
  DecorationSpawner* MakeSpawner(Slime* slime, std::vector<DecorationInfo> kinds) {
    engine::GameObject* go = engine::GameObject::Create("Decorations");
    auto* spawner = go->AddComponent<DecorationSpawner>();
    spawner->SetDecorationInfos(std::move(kinds));
    spawner->SetSlime(slime);
    return spawner;
  }
  static DecorationInfo Kind(float fill) {
    DecorationInfo info;
    info.mesh = engine::primitives::Cube(1);
    info.material = std::make_shared<engine::Material>("Squish/Lit");
    info.fill = fill;
    info.scale = 0.3f;
    info.normalOffset = 0.1f;
    info.pressOffset = 0.3f;
    return info;
  }
};

TEST_F(SpawnerScene, OneParticleSystemPerKindInTheSlimesSpace) {
  Slime* slime = MakeSlime({0.5f, 0.25f, 0});
  DecorationSpawner* spawner = MakeSpawner(slime, {Kind(0.5f), Kind(0.25f)});
  Frame(2);
  ASSERT_EQ(spawner->ParticleSystems().size(), 2u);
  // 1,172.5 rounds to even: 1,172 vertices, shared 781 and 391 (rounded 781.33 and 390.67).
  EXPECT_EQ(spawner->RandomIndices().size(), 1172u);
  const int expected[] = {781, 391};
  for (int k = 0; k < 2; ++k) {
    engine::ParticleSystem* system = spawner->ParticleSystems()[static_cast<size_t>(k)].Get();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetGameObject()->Name(), "Particle System");
    EXPECT_EQ(system->GetTransform()->Parent(), spawner->GetTransform());
    EXPECT_EQ(system->CustomSimulationSpace(), slime->GetTransform());
    EXPECT_EQ(system->SimulationSpace(), engine::ParticleSystemSimulationSpace::Custom);
    EXPECT_EQ(system->MaxParticles(), expected[k]);
    EXPECT_EQ(system->ParticleCount(), expected[k]);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(system->GetRenderer()->GetMesh(), spawner->DecorationInfos()[static_cast<size_t>(k)].mesh);
    EXPECT_TRUE(system->GetRenderer()->EnableGPUInstancing());
  }
  // The spawner follows the slime's placement.
  EXPECT_EQ(spawner->GetTransform()->Position(), Vector3(0.5f, 0.25f, 0));

  // The fill shows the first share of each kind, without choosing again.
  const std::vector<int> chosen = spawner->RandomIndices();
  spawner->SetFill(0.25f);
  Frame();
  EXPECT_EQ(spawner->ParticleSystems()[0]->ParticleCount(), 195);  // 195.25
  EXPECT_EQ(spawner->ParticleSystems()[1]->ParticleCount(), 98);   // 97.75
  EXPECT_EQ(spawner->RandomIndices(), chosen);
  spawner->SetFill(0);
  Frame();
  EXPECT_EQ(spawner->ParticleSystems()[0]->ParticleCount(), 0);
}

// Each particle sits at its vertex, normalOffset x scale out along the vertex normal and
// pressOffset x scale x press back in. Regeneration off and UpdateSpeed x dt = 1 hold the dented
// sheet still, so the spawner's frame and the slime's frame see the same vertices.
TEST_F(SpawnerScene, ParticlesSitOutAlongTheNormalAndSinkIntoDents) {
  Slime* slime = MakeSlime();
  DecorationSpawner* spawner = MakeSpawner(slime, {Kind(1.0f)});
  spawner->SetScale(2);
  Frame();
  engine::InputState::Current().QueuePointerDown(0, ScreenOf({0, 0, 0}));
  Frame(40);
  engine::InputState::Current().QueuePointerUp(0, ScreenOf({0, 0, 0}));
  slime->ToggleRegenerateOverTime();
  slime->SetUpdateSpeed(60);
  Frame(3);

  const auto vertices = slime->Vertices();
  const auto datas = spawner->DecorationDatas(0);
  const auto particles = spawner->ParticleSystems()[0]->Particles();
  ASSERT_EQ(particles.size(), vertices.size());
  int pressed = 0;
  for (size_t i = 0; i < particles.size(); ++i) {
    const VertexData& v = vertices[static_cast<size_t>(datas[i].vertexIndex)];
    const Vector3 expected = v.position - v.normal * v.uv0.z * 0.6f + v.normal * 0.2f;
    ASSERT_NEAR(particles[i].position.x, expected.x, 1e-5) << i;
    ASSERT_NEAR(particles[i].position.y, expected.y, 1e-5) << i;
    ASSERT_NEAR(particles[i].position.z, expected.z, 1e-5) << i;
    EXPECT_FLOAT_EQ(particles[i].startSize, 0.6f);
    if (v.uv0.z == 0.0f && v.normal == Vector3(0, 0, -1)) {
      // Untouched: 0.2 towards the camera.
      EXPECT_FLOAT_EQ(particles[i].position.z, -0.2f);
    }
    if (v.uv0.z > 0.5f) ++pressed;
  }
  EXPECT_GT(pressed, 0);
}

// A slime rebuilt smaller while the decoration count rounds to the same number: the chosen vertex
// may lie past the new arrays, and the spawner chooses again instead of reading there.
TEST_F(SpawnerScene, ASmallerSlimeWithTheSameCountChoosesAgain) {
  Slime* slime = MakeSlime();
  DecorationSpawner* spawner = MakeSpawner(slime, {Kind(0.0004f)});  // 0.938 of 2,345 rounds to 1
  Frame();
  // Orthographic size 4 gives 29 x 54 = 1,566 vertices, where 0.626 still rounds to 1.
  for (int tries = 0; tries < 200 && spawner->RandomIndices()[0] < 1566; ++tries) spawner->RebuildIfNeeded(true);
  ASSERT_GE(spawner->RandomIndices()[0], 1566);
  camera_->SetOrthographicSize(4);
  Frame();
  const int n = slime->VertexCount();
  ASSERT_EQ(n, 1566);
  ASSERT_EQ(spawner->RandomIndices().size(), 1u);
  for (int index : spawner->RandomIndices()) EXPECT_LT(index, n);
  Frame();
  for (const engine::Particle& p : spawner->ParticleSystems()[0]->Particles()) {
    EXPECT_LT(std::fabs(p.position.x), 5.0f);
    EXPECT_LT(std::fabs(p.position.y), 5.0f);
  }
}

TEST_F(SpawnerScene, NoSlimeOrNoKindsDoNothing) {
  DecorationSpawner* lone = MakeSpawner(nullptr, {Kind(1.0f)});
  Slime* slime = MakeSlime();
  DecorationSpawner* empty = MakeSpawner(slime, {});
  Frame(2);
  EXPECT_TRUE(lone->ParticleSystems().empty());
  EXPECT_TRUE(empty->ParticleSystems().empty());
  EXPECT_EQ(lone->GetTransform()->ChildCount(), 0);
}

}  // namespace
}  // namespace Blobmesh::testing
