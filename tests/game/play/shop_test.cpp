// The shops and their entries, with the real ads facade and a provider of the test's own: the
// entries a shop makes, the panels' drop when they fill, and what choosing an entry does for each
// answer of the facade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ads/ads_content.h"
#include "content/slime/shop_content.h"
#include "engine/audio/audio_system.h"
#include "engine/core/dispatcher.h"
#include "engine/ui/ui.h"
#include "game/ads/game_flow_flags.h"
#include "game/analytics/firebase_handle.h"
#include "game/foundation/audio.h"
#include "game/play/shops.h"
#include "play_fixture.h"
#include "services/ads/mobile_ads.h"
#include "tests/game/ads/recording_ad_provider.h"

namespace play_test {
namespace {

// Adds sound, screens and the ads facade to the play session. A pressed entry asks the facade,
// which passes the request to the recording provider; the provider notes the call and leaves the
// answer open. The test then answers through the manager's Execute callbacks and steps a frame
// before looking at the session, so it decides when and how each request ends.
class ShopTest : public PlayTest {
 protected:
  // The order matters: the base makes the engine that the systems are added to, the provider is
  // registered before the manager is created, and the manager gets a frame before it is
  // initialised. The session follows once the ads are ready.
  void SetUp() override {
    PlayTest::SetUp();
    services::ads::AdsTesting::Reset();
    engine_->AddSystem<engine::AudioSystem>(engine::AudioSystemOptions{false, true});
    engine::UISystem::Install(*engine_);
    // Every switch on and no interstitial delay: the facade passes each request to the provider.
    FirebaseRemoteData& switches =
        engine::GameObject::Create("Firebase")->AddComponent<FirebaseHandle>()->RemoteData();
    switches.TimeDelayShowInter = -1;
    switches.UseInter = true;
    switches.UseReward = true;
    provider_ = std::make_shared<ads_test::RecordingAdProvider>();
    AdsManager::SetAdvertisingModules({provider_});
    ads_ = content::ads::CreateAdsManager(std::make_shared<AdsSetting>());
    Step();
    ads_->Inititalize();
    GameFlowFlags::SetGameLoaded(true);
    session_ = StartSession();
    canvas_ = engine::UiFactory::CreateCanvas("Screen");
    // Whatever the start-up asked of the provider is dropped, so the tests can compare whole call
    // lists and counts from zero.
    provider_->ClearCalls();
  }

  // The engine goes first, while the ads services are still there. The dispatcher outlives the
  // engine, so work left in its queue would otherwise run in the next test.
  void TearDown() override {
    PlayTest::TearDown();
    engine::MainThreadDispatcher::Instance().Clear();
    services::ads::AdsTesting::Reset();
  }

  // A shop of the content's template under the screen, filled.
  template <class Shop>
  Shop* FilledShop(const engine::Template& shopTemplate) {
    // Filling makes the entries at once, but they bind their buttons on their next frame. A test
    // that presses one has to step first.
    Shop* shop = engine::Instantiate<Shop>(shopTemplate, canvas_->GetTransform());
    shop->LoadDataShop();
    return shop;
  }

  // Entries come back in child order. A child without the component keeps its place as null, so
  // the length still equals the child count and positions still match the catalogue.
  template <class Entry>
  static std::vector<Entry*> Entries(const ShopBase& shop) {
    std::vector<Entry*> entries;
    engine::Transform& content = *shop.shopContent;
    for (int i = 0; i < content.ChildCount(); ++i) entries.push_back(content.GetChild(i)->GetGameObject()->GetComponent<Entry>());
    return entries;
  }

  static float Scale(const engine::Component* c) { return c->GetTransform()->LocalScale().x; }

  std::shared_ptr<ads_test::RecordingAdProvider> provider_;
  AdsManager* ads_ = nullptr;
  GameSlimeManager* session_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
};

// One entry per item in catalogue order, with the item's icon, its index and the badge on
// exactly the items behind a rewarded video; an item without an icon dims its icon area.
template <class Entry, class Item>
void ExpectEntriesOf(const std::vector<Entry*>& entries, const std::vector<Item>& items, const char* shop) {
  // A failed ASSERT leaves this helper but not the calling test. It guards the indexing below, as
  // a shorter entry list would be read past its end.
  ASSERT_EQ(entries.size(), items.size()) << shop;
  for (size_t i = 0; i < items.size(); ++i) {
    ASSERT_NE(entries[i], nullptr) << shop;
    EXPECT_EQ(entries[i]->_index, static_cast<int>(i)) << shop;
    // The position and the item's own index are checked separately: the first comes from the order
    // of filling, the second is carried over from the catalogue.
    EXPECT_EQ(entries[i]->_itemModel.index, items[i].index) << shop;
    EXPECT_EQ(entries[i]->_iconAds->ActiveSelf(), items[i].typeUnlock == TypeUnlock::Ads) << shop << " item " << i;
    if (items[i].icon) {
      EXPECT_EQ(entries[i]->_iconImage->GetSprite(), items[i].icon) << shop;
    } else {
      EXPECT_EQ(entries[i]->_iconImage->Color(), engine::Color(0, 0, 0, 0.45f)) << shop << " item " << i;
    }
  }
}

TEST_F(ShopTest, EachShopListsItsCatalogueInOrderWithIconsAndBadges) {
  DataManager& keeper = *session_->_data;
  // The catalogues are changed before any shop is filled, because an entry takes its badge and
  // icon while it is made. A different position is marked in each catalogue, so a badge tied to a
  // fixed place would be caught. Only colour 0 has an icon, which takes the helper through both of
  // its icon branches.
  keeper._slimeColorData->listColors[1].typeUnlock = TypeUnlock::Ads;
  keeper._slimeColorData->listColors[0].icon = engine::UiArt::Circle();
  keeper._prefab3D_Data->listDecorations[2].typeUnlock = TypeUnlock::Ads;
  keeper._slimeMaterialData->listSlimeMaterials[0].typeUnlock = TypeUnlock::Ads;

  auto* materials = FilledShop<SlimeMaterialShop>(content::slime::MaterialShopTemplate());
  auto* colours = FilledShop<SlimeColorShop>(content::slime::ColorShopTemplate());
  auto* decorations = FilledShop<Prefab3DShop>(content::slime::DecorationShopTemplate());
  ExpectEntriesOf(Entries<UISelectSlime>(*materials), keeper._slimeMaterialData->listSlimeMaterials, "materials");
  ExpectEntriesOf(Entries<UISelectSlimeColor>(*colours), keeper._slimeColorData->listColors, "colours");
  ExpectEntriesOf(Entries<UISelect3D>(*decorations), keeper._prefab3D_Data->listDecorations, "decorations");
}

TEST_F(ShopTest, FillingLowersTheDecorationAndColourPanelsAndASecondFillListsEverythingTwice) {
  struct Case {
    const engine::Template* shopTemplate;
    float drop;
  };
  const Case cases[] = {{&content::slime::MaterialShopTemplate(), 0.0f},
                        {&content::slime::ColorShopTemplate(), 500.0f},
                        {&content::slime::DecorationShopTemplate(), 500.0f}};
  // Each row makes its own shop and ends with it hidden. Positions are compared with where that
  // shop was made, so the rows do not disturb one another.
  for (const Case& c : cases) {
    auto* shop = engine::Instantiate<ShopBase>(*c.shopTemplate, canvas_->GetTransform());
    const engine::Vector3 resting = shop->GetTransform()->LocalPosition();
    shop->LoadDataShop();
    const int once = shop->shopContent->ChildCount();
    EXPECT_EQ(shop->GetTransform()->LocalPosition(), resting - engine::Vector3(0, c.drop, 0)) << c.shopTemplate->Name();
    // Filling neither clears the list nor checks for an earlier fill. Entries double, and the drop
    // adds up: a colour panel is 500 lower after the first fill and 1000 after the second.
    shop->LoadDataShop();
    EXPECT_EQ(shop->shopContent->ChildCount(), 2 * once) << c.shopTemplate->Name();
    EXPECT_EQ(shop->GetTransform()->LocalPosition(), resting - engine::Vector3(0, 2 * c.drop, 0)) << c.shopTemplate->Name();
    // The first show slides it back to where it was made.
    shop->OnShowShop();
    // 30 frames are 0.6 s, enough for the slide to end. The panel must land exactly on its first
    // place even from 1000 below, so the show moves it to a fixed spot and not up by one drop.
    Step(30);
    EXPECT_EQ(shop->GetTransform()->LocalPosition(), resting) << c.shopTemplate->Name();
    shop->OnHideShop();
    Step(30);
    EXPECT_FALSE(shop->GetGameObject()->ActiveSelf()) << c.shopTemplate->Name();
  }
}

// What the provider does once the facade has handed it the show (nothing when switched off).
enum class Answer { Closed, NotShown, Earned, Failed, ClosedEarly, SwitchedOff };

// One answer for one kind of item, with the outcome expected. Both None and Normal go by way of an
// interstitial; Ads is the kind that needs a rewarded video.
struct ChoiceCase {
  const char* name;
  TypeUnlock unlock;
  Answer answer;
  bool applied;
};

// An interstitial does not stand in the way: shown, missing or switched off, the item is applied.
// A rewarded video must be earned, so failing, closing early or being switched off leaves the old
// decoration. For example, NotShown with None ends at Hearts, while Failed with Ads stays at
// Stars.
TEST_F(ShopTest, ChoosingAnEntryAppliesItsItemOnlyWhenTheAnswerLetsItThrough) {
  const ChoiceCase cases[] = {
      {"an interstitial shown and closed", TypeUnlock::Normal, Answer::Closed, true},
      {"no interstitial to show", TypeUnlock::None, Answer::NotShown, true},
      {"interstitials switched off", TypeUnlock::Normal, Answer::SwitchedOff, true},
      {"a reward earned", TypeUnlock::Ads, Answer::Earned, true},
      {"a rewarded video that failed", TypeUnlock::Ads, Answer::Failed, false},
      {"a video closed before its reward", TypeUnlock::Ads, Answer::ClosedEarly, false},
      {"rewarded videos switched off", TypeUnlock::Ads, Answer::SwitchedOff, false},
  };
  auto* decorations = FilledShop<Prefab3DShop>(content::slime::DecorationShopTemplate());
  Step();  // the entries bind their buttons
  FirebaseRemoteData& switches = FirebaseHandle::Instance()->RemoteData();
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows use the same session and entries, so each first undoes what the last one left: the
    // shown decoration, the enlarged entry and the badge. Starting from Stars makes Hearts a clear
    // sign that entry 1 was applied.
    session_->OnChangeDecoration(0);
    std::vector<UISelect3D*> entries = Entries<UISelect3D>(*decorations);
    for (UISelect3D* e : entries) e->GetTransform()->SetLocalScale(engine::Vector3::One());
    UISelect3D* entry = entries[1];
    // The entry decides from its own item model when pressed, so changing that is enough. The
    // badge was set while filling and has to be brought into line by hand.
    entry->_itemModel.typeUnlock = c.unlock;
    entry->_iconAds->SetActive(c.unlock == TypeUnlock::Ads);
    // Only the switch of the kind under test goes off. For SwitchedOff with Normal, UseInter is
    // false and UseReward stays true, so an entry that asked for the wrong kind would show up as a
    // recorded call.
    switches.UseInter = !(c.answer == Answer::SwitchedOff && c.unlock != TypeUnlock::Ads);
    switches.UseReward = !(c.answer == Answer::SwitchedOff && c.unlock == TypeUnlock::Ads);
    // A click still sounding from the row before would pass for this row's click in the check
    // below.
    Audio::Stop(std::nullopt);
    Step();  // the stopped click is let go
    provider_->ClearCalls();

    entry->btnSelect->Press();
    const bool rewarded = c.unlock == TypeUnlock::Ads;
    const bool handedOn = c.answer != Answer::SwitchedOff;
    // The whole list is compared, so a second request or a wrong placement fails too. With the
    // switch off the facade must not reach the provider at all.
    EXPECT_EQ(provider_->Calls(), handedOn ? std::vector<std::string>{rewarded ? "ShowRewardedVideo(OnChangeDecorationAds)"
                                                                            : "ShowInterstitial(OnChangeDecorationNormal)"}
                                           : std::vector<std::string>{});
    EXPECT_EQ(Scale(entry), 1.0f) << "nothing happens at the tap";
    // Two answers have no line here. ClosedEarly means that no reward is ever reported, so the
    // entry simply hears nothing; SwitchedOff is settled by the facade itself, since the provider
    // was not asked.
    if (c.answer == Answer::Closed) ads_->ExecuteInterstitialCallback(true);
    if (c.answer == Answer::Earned) ads_->ExecuteRewardVideoCallback(true);
    if (c.answer == Answer::NotShown) ads_->ExecuteInterstitialCallback(false);
    if (c.answer == Answer::Failed) ads_->ExecuteRewardVideoCallback(false);
    // The result is read a frame after the answer, when it has reached the entry.
    Step();

    EXPECT_EQ(ShownDecorations(*session_), std::vector<std::string>{c.applied ? "Hearts" : "Stars"});
    EXPECT_EQ(Scale(entry), c.applied ? 1.1f : 1.0f);
    // Just the chosen entry may grow; the others were set to 1 at the start of the row.
    for (UISelect3D* other : entries) {
      if (other != entry) {
        EXPECT_EQ(Scale(other), 1.0f);
      }
    }
    EXPECT_EQ(Audio::IsSoundPlaying("TouchingButton"), c.applied);
    // For an interstitial item the badge was already off, so both sides are false. For a rewarded
    // one it stays on until the reward is earned.
    EXPECT_EQ(entry->_iconAds->ActiveSelf(), rewarded && !c.applied) << "the badge goes with an earned reward";
    EXPECT_EQ(entry->_itemModel.typeUnlock, c.unlock) << "nothing about the unlock is kept";
  }
}

// Earning a reward applies the item once and hides the badge on that entry, but leaves the
// catalogue's typeUnlock as it was. That is why the second press asks again and a newly built
// entry has its badge.
TEST_F(ShopTest, AnUnlockedItemAsksForAnotherVideoEveryTimeAndABuiltAgainShopShowsItsBadge) {
  DataManager& keeper = *session_->_data;
  keeper._slimeMaterialData->listSlimeMaterials[2].typeUnlock = TypeUnlock::Ads;
  auto* materials = FilledShop<SlimeMaterialShop>(content::slime::MaterialShopTemplate());
  Step();
  UISelectSlime* entry = Entries<UISelectSlime>(*materials)[2];
  for (int choice = 1; choice <= 2; ++choice) {
    entry->btnSelect->Press();
    // The count runs on over both rounds, so it must be 1 after the first press and 2 after the
    // second.
    EXPECT_EQ(provider_->Count("ShowRewardedVideo"), choice);
    ads_->ExecuteRewardVideoCallback(true);
    Step();
    EXPECT_EQ(DrawnMaterial(*session_), keeper._slimeMaterialData->listSlimeMaterials[2]._slimeMaterial);
    EXPECT_FALSE(entry->_iconAds->ActiveSelf());
  }
  // The screen closes (its shop goes with it) and opens again: new entries, the badge is back.
  engine::Destroy(materials->GetGameObject());
  // The old shop is gone after this frame, so the entries read next belong to the new one.
  Step();
  auto* again = FilledShop<SlimeMaterialShop>(content::slime::MaterialShopTemplate());
  EXPECT_TRUE(Entries<UISelectSlime>(*again)[2]->_iconAds->ActiveSelf());
}

TEST_F(ShopTest, MaterialAndColourEntriesApplyThroughTheSessionWithTheirPlacements) {
  DataManager& keeper = *session_->_data;
  auto* materials = FilledShop<SlimeMaterialShop>(content::slime::MaterialShopTemplate());
  auto* colours = FilledShop<SlimeColorShop>(content::slime::ColorShopTemplate());
  Step();
  Entries<UISelectSlime>(*materials)[1]->btnSelect->Press();
  // The first request is answered as shown and the second as not shown; both let their item
  // through.
  ads_->ExecuteInterstitialCallback(true);
  Step();
  EXPECT_EQ(DrawnMaterial(*session_), keeper._slimeMaterialData->listSlimeMaterials[1]._slimeMaterial);
  Entries<UISelectSlimeColor>(*colours)[1]->btnSelect->Press();
  ads_->ExecuteInterstitialCallback(false);
  Step();
  // The colour lands on material 1, which the press before it put on the slime, so the order of
  // the two presses matters.
  EXPECT_EQ(DrawnMaterial(*session_)->GetColor(), keeper._slimeColorData->listColors[1].slimeColor);
  // Material and colour entries share the placement OnChangeSlimeNormal, so the provider's record
  // tells them apart by order alone.
  EXPECT_EQ(provider_->Calls(),
            (std::vector<std::string>{"ShowInterstitial(OnChangeSlimeNormal)", "ShowInterstitial(OnChangeSlimeNormal)"}));
}

TEST_F(ShopTest, AnAnswerThatArrivesAfterTheEntryIsGoneDoesNothing) {
  auto* decorations = FilledShop<Prefab3DShop>(content::slime::DecorationShopTemplate());
  Step();
  // The request is open when the shop and its entries are destroyed. The frame before the answer
  // makes sure that the entry is really gone when the callback runs.
  Entries<UISelect3D>(*decorations)[2]->btnSelect->Press();
  engine::Destroy(decorations->GetGameObject());
  Step();
  ads_->ExecuteInterstitialCallback(true);
  Step();
  // The session hid its decorations when it spawned them and none was chosen since, so an empty
  // list means the late answer applied nothing.
  EXPECT_TRUE(ShownDecorations(*session_).empty());
  // The callback must notice the missing entry by itself. SetUp cleared the log, so a match could
  // only come from this run.
  EXPECT_FALSE(engine::Log::Contains("exception"));
}

}  // namespace
}  // namespace play_test
