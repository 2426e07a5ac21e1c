// The screen hooks: the banners and the default MREC that come and go with their screens, the
// collab MREC overlay, the home native-ad holder that screens borrow, the bottom native banner and
// its hook.
#include <gtest/gtest.h>

#include "content/ads/ads_content.h"
#include "content/ads/native_content.h"
#include "game/ads/game_native_handle.h"
#include "game/ads/screen_hooks.h"
#include "native_fixture.h"

namespace ads_test {
namespace {

// Drives the screen hooks by switching the object that holds them on and off, then reads the
// effect from the calls recorded by `native_`, from the call log of `NativeAdLibrary`, or from the
// state of the overlay, holder or orchestrator. The tests build the facade first and the content
// object they need after it, and step a frame before relying on that object. User kind and ad
// switches are shared state that a test may change halfway, so the order of its lines matters.
class NativeHooksTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    Switches();
    GameFlowFlags::SetGameLoaded(true);
  }
  // A screen object holding a component of type T; it starts inactive.
  template <class T>
  T* Screen() {
    engine::GameObject* go = engine::GameObject::Create("Screen");
    // Switched off before the component goes on, so a test can still set the hook's fields, and
    // its first SetActive(true) is a real change from inactive to active.
    go->SetActive(false);
    return go->AddComponent<T>();
  }
};

TEST_F(NativeHooksTest, TheSmallBannerComesAndGoesWithItsScreen) {
  Facade();
  struct Row {
    bool showOnEnable;
    const char* onEnable;
    const char* onDisable;
  };
  for (const Row& row : {Row{true, "ShowBanner", "HideBanner"}, Row{false, "HideBanner", "ShowBanner"}}) {
    SCOPED_TRACE(row.showOnEnable);
    auto* hook = Screen<UISmallBannerHelper>();
    hook->showOnEnable = row.showOnEnable;
    // The rows share one recorder; clearing it here leaves only the calls of this row's four
    // switches.
    native_->ClearCalls();
    // Two rounds show that the hook acts on every change and not just the first: with showOnEnable
    // true the calls run Show, Hide, Show, Hide.
    for (int i = 0; i < 2; ++i) {
      hook->GetGameObject()->SetActive(true);
      hook->GetGameObject()->SetActive(false);
    }
    EXPECT_EQ(native_->Calls(),
              (std::vector<std::string>{row.onEnable, row.onDisable, row.onEnable, row.onDisable}));
  }
}

TEST_F(NativeHooksTest, TheDefaultMrecIsForNonOrganicUsersAndHidesWhenTheScreenGoes) {
  Facade();
  auto* hook = Screen<UIMrecDefaultHelper>();
  hook->GetGameObject()->SetActive(true);  // no orchestrator yet
  hook->GetGameObject()->SetActive(false);
  EXPECT_EQ(native_->Count("ShowMrecDefault") + native_->Count("HideMrecDefault"), 0);

  content::ads::CreateGameNativeHandle();
  Frame();
  hook->GetGameObject()->SetActive(true);  // organic
  EXPECT_EQ(native_->Count("ShowMrecDefault"), 0);
  // The user kind changes while the screen is up, so the hide below depends on the kind at the
  // moment of disabling, not on whether a show went out earlier.
  GameFlowFlags::SetUseFullAds(true);
  hook->GetGameObject()->SetActive(false);
  EXPECT_EQ(native_->Count("HideMrecDefault"), 1) << "hidden although shown while organic";
  hook->GetGameObject()->SetActive(true);
  EXPECT_EQ(native_->Count("ShowMrecDefault(everyWhere)"), 1);
  EXPECT_EQ(native_->lastMrecPosition, RectanglePosition::None);
  EXPECT_EQ(native_->lastMrecOffset, (Vector2Int{0, 0}));
}

TEST_F(NativeHooksTest, InBridgeModeTheDefaultMrecHookShowsTheLibrarysBanner) {
  Facade();
  content::ads::CreateNativeAdBridge();
  content::ads::CreateGameNativeHandle(true);
  Frame();
  GameFlowFlags::SetUseFullAds(true);
  auto* hook = Screen<UIMrecDefaultHelper>();
  hook->GetGameObject()->SetActive(true);
  Run(0.5);  // loaded, impression: on screen
  hook->GetGameObject()->SetActive(false);
  std::vector<std::string> calls;
  for (const auto& c : NativeAdLibrary::Calls()) calls.push_back(c.method);
  EXPECT_EQ(calls, (std::vector<std::string>{"getInstance", "setListener", "showNativeBanner", "hideNativeBanner"}));
  // Entry 2 is the showNativeBanner call of the list compared just above.
  EXPECT_EQ(services::java::Arg<int32_t>(NativeAdLibrary::Calls()[2].args, 3), 100);
  EXPECT_EQ(native_->Count("ShowMrecDefault"), 0);
}

// The overlay preloads its two MRECs, shows the one asked for with its background (hiding the
// other), and hides it when a screen with the collab hook comes up or its close button is pressed.
TEST_F(NativeHooksTest, TheCollabOverlayShowsOneMrecAtATimeOverItsBackground) {
  Facade();
  AdBannerFakeCollab* overlay = content::ads::CreateAdBannerFakeCollab();
  Frame();
  Run(0.5);
  ASSERT_TRUE(overlay->homeBanner->mrectBanner);
  ASSERT_TRUE(overlay->gameBanner->mrectBanner);
  EXPECT_FALSE(overlay->backGround->ActiveSelf()) << "preloaded, hidden";

  overlay->_ShowBanner(true);
  Run(0.2);
  EXPECT_TRUE(overlay->homeBanner->showmrectBanner);
  EXPECT_TRUE(overlay->backGround->ActiveSelf());
  // No hide comes in between: asking for the game MREC must itself take the home one down.
  overlay->_ShowBanner(false);
  Run(0.2);
  EXPECT_FALSE(overlay->homeBanner->showmrectBanner);
  EXPECT_TRUE(overlay->gameBanner->showmrectBanner);
  EXPECT_TRUE(overlay->backGround->ActiveSelf());

  // The hook is given no pointer to the overlay; enabling its screen is enough to hide it.
  Screen<UIBannerCollabHelper>()->GetGameObject()->SetActive(true);
  EXPECT_FALSE(overlay->backGround->ActiveSelf());
  EXPECT_FALSE(overlay->gameBanner->showmrectBanner);

  // Shown again because the hook has just hidden it; otherwise the close button would have nothing
  // to hide.
  overlay->_ShowBanner(false);
  Run(0.2);
  overlay->closeBtn->Press();
  EXPECT_FALSE(overlay->backGround->ActiveSelf());

  // Both MRECs are loaded by now, so only the switch can keep the home one from showing.
  Switches().UseMrecBanner = false;
  overlay->_ShowBanner(true);
  Run(0.2);
  EXPECT_FALSE(overlay->homeBanner->showmrectBanner) << "the overlay tests the switch itself";
}

TEST_F(NativeHooksTest, TheHomeHolderLendsItsNativeAdToTheLastSlotAndTakesItBack) {
  Facade();
  AdNativeGame* holder = content::ads::CreateAdNativeGame();
  Frame();
  GameFlowFlags::SetUseFullAds(true);
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Mode Choice", 10);
  engine::RectTransform* first = engine::UiFactory::CreateRect("Slot 1", canvas->GetTransform(), {1000, 640}, {0, 300});
  engine::RectTransform* second = engine::UiFactory::CreateRect("Slot 2", canvas->GetTransform(), {1000, 640}, {0, -300});
  holder->SetNativeHomeParent(first);
  // Moved off centre on purpose: the zero position checked below then proves that the second
  // lending resets it.
  holder->nativeHomeParent->GetTransformAs<engine::RectTransform>()->SetAnchoredPosition({5, 5});
  holder->SetNativeHomeParent(second);
  EXPECT_EQ(native_->Count("RequestNativeAds"), 2) << "a new ad each time";
  engine::GameObject* native = holder->nativeHomeParent.Get();
  EXPECT_EQ(native->GetTransform()->Parent(), second);
  EXPECT_EQ(native->GetTransformAs<engine::RectTransform>()->AnchoredPosition(), (engine::Vector2{0, 0}));
  EXPECT_TRUE(native->ActiveSelf());
  EXPECT_TRUE(holder->canShow);
  Run(0.5);
  EXPECT_TRUE(holder->nativeHome->GetGameObject()->ActiveInHierarchy()) << "its ad shows in the slot";

  // A null slot is how a screen gives the ad back: the same object returns under the holder,
  // inactive, with canShow cleared.
  holder->SetNativeHomeParent(nullptr);
  EXPECT_EQ(native->GetTransform()->Parent(), holder->GetTransform());
  EXPECT_FALSE(native->ActiveSelf());
  EXPECT_FALSE(holder->canShow);
  // True although nothing is lent out at this point; the answer turns with the user kind, as the
  // next two lines show.
  EXPECT_TRUE(holder->UseNativeBanner());
  GameFlowFlags::SetUseFullAds(false);
  EXPECT_FALSE(holder->UseNativeBanner());
}

TEST_F(NativeHooksTest, ASecondHomeHolderGoesWithItsNativeObjectAndTheFirstKeepsServing) {
  Facade();
  AdNativeGame* first = content::ads::CreateAdNativeGame();
  Frame();
  AdNativeGame* second = content::ads::CreateAdNativeGame();
  // Taken before the frame in which the second holder goes: a Ref tests false once its object is
  // destroyed, where a raw pointer would dangle.
  const engine::Ref<AdNativeGame> secondRef(second);
  const engine::Ref<engine::GameObject> secondNative(second->nativeHomeParent);
  Frame();
  EXPECT_FALSE(secondRef);
  EXPECT_FALSE(secondNative);
  EXPECT_EQ(AdNativeGame::Instance(), first);
  EXPECT_TRUE(first->nativeHomeParent);
}

TEST_F(NativeHooksTest, TheBottomBannerIsQueuedAtHomeAndItsHookTellsWhenItShows) {
  Facade();
  GameNativeHandle* handle = content::ads::CreateGameNativeHandle();
  Frame();
  content::ads::CreateInitNativeHelper();
  Frame();
  EXPECT_TRUE(handle->nativeParent[0]->ActiveSelf());
  EXPECT_EQ(NativeBottomHellper::Instance(), nullptr) << "nothing shows before an ad is there";

  std::vector<std::pair<bool, bool>> heard;  // (argument, isShow when raised)
  handle->nativeDefault->_HandleRequestNativeAds({"bottom"}, true);
  Run(0.5);
  NativeBottomHellper* hook = NativeBottomHellper::Instance();
  ASSERT_NE(hook, nullptr);
  EXPECT_TRUE(hook->isShow);
  // Added after the first show, so that one is not in `heard`. Reading isShow inside the handler
  // checks that the flag is already updated when the event is raised.
  const auto key = hook->_OnNativeBottomShow.Add([&](bool shown) { heard.emplace_back(shown, hook->isShow); });

  handle->_EnqueueNative(NativePriority::Collab);  // a collab ad over the bottom banner
  // The enqueue covers the banner at once, giving {false, false}; the dequeue only acts on a later
  // frame, so {true, true} needs the Frame() below.
  handle->_DequeueNative(NativePriority::Collab);
  Frame();
  EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
  // The handler captures locals by reference, so it must be gone before they are, in case the
  // banner changes again during teardown.
  hook->_OnNativeBottomShow.Remove(key);
}

}  // namespace
}  // namespace ads_test
