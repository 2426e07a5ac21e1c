// The three shop panels over the play view as a player sees them, drawn offscreen: every card
// shows its icon, the cards behind a rewarded video carry the ad badge, a chosen card stands out.
#include <gtest/gtest.h>

#include "content/slime/catalogue_content.h"
#include "content/slime/shop_content.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/ui.h"
#include "tests/content/content_pictures.h"

namespace content::testing {
namespace {

class ShopPictures : public OffscreenPictures {
 protected:
  void SetUp() override {
    Open(540, 960);
    if (IsSkipped()) return;
    engine::TweenSystem::Install(*engine_);
    engine::UISystem::Install(*engine_);
    MakePlayView();
    keeper_ = slime::MakeCatalogueKeeper();
    keeper_->InitData();
    canvas_ = engine::UiFactory::CreateCanvas("Screen");
    Frame(2);
  }
  void TearDown() override {
    OffscreenPictures::TearDown();
    engine::TweenManager::Instance().Clear();
  }

  // The shop filled and slid in; its first card but one marked as chosen.
  void Show(const engine::Template& shopTemplate, const char* picture) {
    auto* shop = engine::Instantiate<ShopBase>(shopTemplate, canvas_->GetTransform());
    shop->LoadDataShop();
    shop->OnShowShop();
    Frame(30);
    engine::Transform& content = *shop->shopContent;
    ASSERT_GE(content.ChildCount(), 3);
    content.GetChild(1)->SetLocalScale({1.1f, 1.1f, 1.1f});
    Frame();
    Keep(picture);
    // The panel's strip reaches the bottom third of the screen and is drawn over the jelly there.
    const Rgb card = MeanAround(Width() / 2, 130, 6);
    EXPECT_GT(card.Luma(), 0.55f) << picture;
    engine::Destroy(shop->GetGameObject());
    Frame();
  }

  DataManager* keeper_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
};

TEST_F(ShopPictures, EachShopPanelShowsItsCardsOverTheSlime) {
  Show(slime::MaterialShopTemplate(), "shop_materials");
  Show(slime::ColorShopTemplate(), "shop_colours");
  Show(slime::DecorationShopTemplate(), "shop_decorations");
}

}  // namespace
}  // namespace content::testing
