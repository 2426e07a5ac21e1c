// The catalogue keeper: the run-time copies of the materials, their release, the renumbering of
// the catalogues and the keeper's survival of scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "play_fixture.h"

namespace play_test {
namespace {

std::vector<std::weak_ptr<engine::Material>> CopiedMaterials(const DataManager& keeper) {
  std::vector<std::weak_ptr<engine::Material>> copies;
  for (const SlimeMaterialModel& item : keeper._slimeMaterialData->listSlimeMaterials) copies.push_back(item._slimeMaterial);
  return copies;
}

TEST_F(PlayTest, EverySessionDrawsFromFreshMaterialCopiesAndTheOldOnesAreDestroyed) {
  std::shared_ptr<SlimeMaterialData> authored = TestMaterials();
  DataManager* keeper = MakeKeeper(authored);
  Step();
  keeper->ResetMaterial();  // before any copy: nothing to do
  EXPECT_EQ(keeper->_slimeMaterialData, nullptr);

  keeper->InitData();
  ASSERT_TRUE(keeper->IsCreated());
  const std::vector<std::weak_ptr<engine::Material>> first = CopiedMaterials(*keeper);
  ASSERT_EQ(first.size(), 3u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_NE(first[i].lock(), authored->listSlimeMaterials[i]._slimeMaterial);
    EXPECT_EQ(first[i].lock()->Name(), authored->listSlimeMaterials[i]._slimeMaterial->Name());
  }

  keeper->ResetMaterial();
  EXPECT_FALSE(keeper->IsCreated());
  for (const auto& copy : first) EXPECT_TRUE(copy.expired()) << "destroyed";
  for (const SlimeMaterialModel& item : keeper->_slimeMaterialData->listSlimeMaterials) EXPECT_EQ(item._slimeMaterial, nullptr);
  keeper->ResetMaterial();  // a second reset in a row does nothing
  EXPECT_FALSE(keeper->IsCreated());

  keeper->InitData();
  const std::vector<std::weak_ptr<engine::Material>> second = CopiedMaterials(*keeper);
  for (size_t i = 0; i < second.size(); ++i) {
    ASSERT_FALSE(second[i].expired());
    EXPECT_NE(second[i].lock(), authored->listSlimeMaterials[i]._slimeMaterial);
  }
  // The copy's list and records are its own.
  keeper->_slimeMaterialData->listSlimeMaterials[0].typeUnlock = TypeUnlock::Ads;
  EXPECT_EQ(authored->listSlimeMaterials[0].typeUnlock, TypeUnlock::None);
}

TEST(CatalogueTest, ForceDataNumbersTheItemsByPosition) {
  SlimeMaterialData materials;
  materials.listSlimeMaterials.resize(3);
  materials.listSlimeMaterials[0].index = 7;
  materials.listSlimeMaterials[2].index = -1;
  materials.ForceData();
  SlimeColorData colours;
  colours.listColors.resize(3);
  colours.listColors[1].index = 5;
  colours.ForceData();
  Prefab_3D_Data decorations;
  decorations.ForceData();  // an empty list stays empty
  EXPECT_TRUE(decorations.listDecorations.empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(materials.listSlimeMaterials[static_cast<size_t>(i)].index, i);
    EXPECT_EQ(colours.listColors[static_cast<size_t>(i)].index, i);
  }
}

TEST_F(PlayTest, TheKeeperSurvivesALoadOfItsSceneWithItsCopyAndItsHomeFlag) {
  int built = 0;
  engine::SceneManager::RegisterScene("Keeper Scene", [this, &built](engine::Scene&) {
    ++built;
    MakeKeeper();
  });
  ASSERT_TRUE(engine::SceneManager::LoadScene("Keeper Scene"));
  Step(2);  // the scene comes at the end of the first frame, the keeper's first frame after it
  DataManager* first = DataManager::instance();
  ASSERT_NE(first, nullptr);
  first->InitData();
  first->isHome = true;
  const std::shared_ptr<SlimeMaterialData> copy = first->_slimeMaterialData;

  ASSERT_TRUE(engine::SceneManager::LoadScene("Keeper Scene"));
  Step(2);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(DataManager::instance(), first);
  EXPECT_TRUE(first->isHome);
  EXPECT_EQ(first->_slimeMaterialData, copy);
  EXPECT_TRUE(first->IsCreated());
  // The second keeper removed its component; its object stays in the new scene.
  EXPECT_EQ(engine::FindObjectsOfType<DataManager>().size(), 1u);
  engine::SceneManager::UnregisterScene("Keeper Scene");
}

}  // namespace
}  // namespace play_test
