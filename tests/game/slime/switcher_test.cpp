/*
 * Runs two small components inside a bare engine: one puts the next material of a list on a
 * renderer, the other shows one child object at a time. Both keep an index that wraps to 0 after
 * the last entry, and both are also tried with nothing to cycle through. The material switcher is
 * driven by direct calls, while the toggler first needs an engine step to set its starting state.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/slime/child_transform_toggler.h"
#include "game/slime/material_switcher.h"

namespace Blobmesh {
namespace {

using engine::GameObject;

class SlimeComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    // GameObject::Create is given no engine, so one has to exist before a test makes its objects.
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  }
  void TearDown() override { engine_.reset(); }
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SlimeComponentsTest, MaterialSwitcherCyclesAndSurvivesAnEmptyListOrABadIndex) {
  GameObject* go = GameObject::Create("Slime");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* switcher = go->AddComponent<MaterialSwitcher>();
  std::vector<engine::MaterialPtr> materials;
  // The materials need no shader, as the checks compare only which pointer the renderer holds.
  for (int i = 0; i < 3; ++i) materials.push_back(std::make_shared<engine::Material>(engine::ShaderPtr{}));

  // No renderer and no materials: nothing happens, nothing fails.
  switcher->InitMaterialSlime();
  switcher->NextMaterial();
  EXPECT_EQ(switcher->MaterialIndex(), 0);

  switcher->OnSetM_Renderer(renderer);
  switcher->SetMaterials(materials);
  switcher->InitMaterialSlime();
  EXPECT_EQ(renderer->SharedMaterial(), materials[0]);
  // Three materials starting from index 0: the third call wraps from 2 back to 0.
  const int expected[] = {1, 2, 0, 1};
  for (int index : expected) {
    switcher->NextMaterial();
    EXPECT_EQ(switcher->MaterialIndex(), index);
    EXPECT_EQ(renderer->SharedMaterial(), materials[static_cast<size_t>(index)]);
  }
  // An index outside the list is not used by Init, and Next starts the list again.
  switcher->SetMaterialIndex(7);
  switcher->InitMaterialSlime();
  // Still materials[1], left by the last round of the loop: Init with index 7 does not touch the
  // renderer.
  EXPECT_EQ(renderer->SharedMaterial(), materials[1]);
  switcher->SetMaterialIndex(-2);
  switcher->InitMaterialSlime();
  EXPECT_EQ(renderer->SharedMaterial(), materials[1]);
  switcher->NextMaterial();
  // From -2 the next index is 0, not -1.
  EXPECT_EQ(switcher->MaterialIndex(), 0);
  EXPECT_EQ(renderer->SharedMaterial(), materials[0]);
}

TEST_F(SlimeComponentsTest, ChildTransformTogglerShowsOneChildAtATime) {
  GameObject* parent = GameObject::Create("Decorations");
  std::vector<GameObject*> children;
  for (int i = 0; i < 3; ++i) children.push_back(GameObject::Create("Child", parent->GetTransform()));
  auto* toggler = parent->AddComponent<ChildTransformToggler>();
  // The children are all created active; this step lets the toggler hide all but the first.
  engine_->Step(1, 0.02);
  auto shown = [&] {
    std::vector<bool> out;
    for (GameObject* c : children) out.push_back(c->ActiveSelf());
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  toggler->Next();
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  toggler->Next();
  // Two calls from index 1 go through 2 and wrap to 0.
  toggler->Next();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(toggler->Index(), 0);

  // Without children Next does nothing.
  GameObject* empty = GameObject::Create("Empty");
  auto* lone = empty->AddComponent<ChildTransformToggler>();
  engine_->Step(1, 0.02);
  lone->Next();
  // With no children there is no count to wrap by, so the index stays 0.
  EXPECT_EQ(lone->Index(), 0);
}

}  // namespace
}  // namespace Blobmesh
