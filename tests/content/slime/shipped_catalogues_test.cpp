// The catalogues the game ships: their size, their unlock kinds and that each loads whole, with
// every icon, material and decoration template it names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/slime/catalogue_content.h"
#include "engine/base/log.h"
#include "game/slime/decoration_spawner.h"

namespace content::testing {
namespace {

// Shared by the three catalogues: an item's index must match its place in the list, and its unlock
// kind follows from that place.
template <class Item>
void ExpectEveryThirdItemAdvertised(const std::vector<Item>& items, const char* catalogue) {
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].index, static_cast<int>(i)) << catalogue;
    // Counting from zero, items 2, 5, 8 and 11 ask for an ad: two of eight materials, four of
    // twelve colours. Comparing two booleans also catches an ad on an item that should not have
    // one.
    EXPECT_EQ(items[i].typeUnlock == TypeUnlock::Ads, i % 3 == 2) << catalogue << " item " << i;
    EXPECT_NE(items[i].icon, nullptr) << catalogue << " item " << i;
  }
}

TEST(ShippedCatalogues, LoadWholeWithAnIconForEveryItemAndEveryThirdItemBehindAnAd) {
  engine::Log::SetConsole(false);
  // Cleared first, so the entries checked below come from this load alone; one warning or error
  // among them fails the test.
  engine::Log::ClearEntries();
  const slime::Catalogues catalogues = slime::LoadCatalogues();
  for (const engine::LogEntry& entry : engine::Log::Entries()) {
    EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
  }
  ASSERT_EQ(catalogues.materials->listSlimeMaterials.size(), 8u);
  ASSERT_EQ(catalogues.colors->listColors.size(), 12u);
  ASSERT_EQ(catalogues.decorations->listDecorations.size(), 8u);
  ExpectEveryThirdItemAdvertised(catalogues.materials->listSlimeMaterials, "materials");
  ExpectEveryThirdItemAdvertised(catalogues.colors->listColors, "colours");
  ExpectEveryThirdItemAdvertised(catalogues.decorations->listDecorations, "decorations");

  std::set<std::string> materialNames;
  for (const SlimeMaterialModel& item : catalogues.materials->listSlimeMaterials) {
    // Fatal on null, because the next lines follow this pointer.
    ASSERT_NE(item._slimeMaterial, nullptr);
    EXPECT_EQ(item._slimeMaterial->GetShader()->Name(), "Squish/Jelly");
    materialNames.insert(item._slimeMaterial->Name());
  }
  // The set drops repeats, so two items sharing a material name would leave fewer than eight.
  EXPECT_EQ(materialNames.size(), 8u) << "eight different materials";
  for (const Prefab_3D_Model& item : catalogues.decorations->listDecorations) {
    EXPECT_TRUE(item._decoration.Valid());
    EXPECT_EQ(item._decoration.RootType(), typeid(Blobmesh::DecorationSpawner));
  }
}

}  // namespace
}  // namespace content::testing
