#include <gtest/gtest.h>

#include <atomic>

#include "engine/input/colliders.h"
#include "engine/render/camera.h"
#include "services/ads/full_screen_ad.h"
#include "services/presentation/placement.h"
#include "tests/services/presentation/presentation_fixture.h"

namespace services::presentation {
namespace {

using engine::GameObject;

// A game object under the ad: counts the presses that reach it.
class PressCounter : public engine::Component, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(engine::PointerEventData&) override { ++presses; }
  int presses = 0;
};

class FullScreenTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    // The game: a jelly-sized collider in the middle of the screen under the main camera, and one
    // of its dialogs at the highest order the game uses.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    cam->GetTransform()->SetPosition({0, 0, -10});
    GameObject* slime = GameObject::Create("Slime");
    slime->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
    slime_ = slime->AddComponent<PressCounter>();
    engine::Canvas* dialog = engine::UiFactory::CreateCanvas("Game Dialog", 999999);
    engine::Image* strip = engine::UiFactory::CreateImage("Strip", dialog->GetTransform(), {1080, 200}, engine::Color::White());
    // Moved away from the centre so that a tap at kMiddle reaches the collider and a tap on the
    // strip reaches the dialog. The two counters then cover world input and UI input separately.
    strip->GetRectTransform()->SetAnchoredPosition({0, 700});
    dialogStrip_ = strip->GetGameObject()->AddComponent<PressCounter>();
    dialog_ = dialog;
    Run();
  }

  // Loads an ad and waits for it. The callback captures locals by reference, so it has to run
  // inside PumpAll, before this function returns. The mutex is there because the callback runs on
  // another thread. The result stays null when no ad was delivered, which is why callers assert on
  // it.
  template <class T>
  std::shared_ptr<T> Load(const std::string& unit) {
    std::shared_ptr<T> loaded;
    std::mutex m;
    T::Load(unit, ads::AdRequest(), [&](std::shared_ptr<T> ad, std::shared_ptr<ads::LoadAdError>) {
      std::lock_guard lock(m);
      loaded = std::move(ad);
    });
    PumpAll();
    std::lock_guard lock(m);
    return loaded;
  }
  // Call it before Show, or the first events go by unrecorded. Clicks are not noted.
  void Watch(ads::FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened.Add([this] { rec_.Note("opened"); });
    ad.OnAdImpressionRecorded.Add([this] { rec_.Note("impression"); });
    ad.OnAdPaid.Add([this](ads::AdValue) { rec_.Note("paid"); });
    ad.OnAdFullScreenContentClosed.Add([this] { rec_.Note("closed"); });
    ad.OnAdFullScreenContentFailed.Add([this](ads::AdError) { rec_.Note("failed"); });
  }
  // Null for no view and also for two or more, so one null check in a test proves that exactly one
  // ad is up.
  FullScreenAdView* OnlyView() {
    auto views = presenters_.ads->FullScreenViews();
    return views.size() == 1 ? views.front() : nullptr;
  }
  // Looks for a text component under the root whose whole text is equal; a label that merely
  // contains the words does not count.
  static bool HasLabel(const engine::Component* root, const std::string& text) {
    for (engine::Text* t : root->GetGameObject()->GetComponentsInChildren<engine::Text>())
      if (t->GetText() == text) return true;
    return false;
  }
  // Half of the 1080 x 2400 pixels of kPhone.
  const engine::Vector2 kMiddle{540, 1200};

  PressCounter* slime_ = nullptr;
  PressCounter* dialogStrip_ = nullptr;
  engine::Canvas* dialog_ = nullptr;
};

struct FormatCase {
  const char* name;
  ads::AdFormat format;
  const char* formatLabel;
};

// The formats that can be closed at once. The rewarded ad has a countdown and gets its own test
// below.
class ClosableFormats : public FullScreenTest, public ::testing::WithParamInterface<FormatCase> {};

// The press counters tell the story: 1 each before the ad, still 1 while it is up, and 2 for the
// collider once it has closed.
TEST_P(ClosableFormats, DrawnOnTopBlockingTheGameUntilItsCloseButtonClosesIt) {
  ASSERT_EQ(slime_->presses, 0);
  Tap(kMiddle);
  // Worked out before the ad is shown, then used again for the tap at the same spot while the ad
  // covers it.
  const engine::Vector2 strip = ScreenRect(dialogStrip_->GetGameObject()->GetTransformAs<engine::RectTransform>()).center();
  Tap(strip);
  ASSERT_EQ(slime_->presses, 1) << "the collider takes presses while no ad is up";
  ASSERT_EQ(dialogStrip_->presses, 1) << "and so does the dialog";

  // Holds the ad through its base type after the branch's own pointer has gone out of scope, so it
  // stays alive while its view is on screen.
  std::shared_ptr<ads::FullScreenAd> ad;
  if (GetParam().format == ads::AdFormat::AppOpen) {
    auto appOpen = Load<ads::AppOpenAd>(ads::TestUnitIds::AppOpen);
    ASSERT_TRUE(appOpen);
    Watch(*appOpen);
    appOpen->Show();
    ad = appOpen;
  } else {
    auto interstitial = Load<ads::InterstitialAd>(ads::TestUnitIds::Interstitial);
    ASSERT_TRUE(interstitial);
    Watch(*interstitial);
    interstitial->Show();
    ad = interstitial;
  }
  Run();
  FullScreenAdView* view = OnlyView();
  ASSERT_NE(view, nullptr);
  EXPECT_GE(view->GetCanvas()->SortingOrder(), kFullScreenSortingOrder);
  // The last canvas in the draw order is painted over the others, so this compares against the
  // real dialog and not just against a constant.
  EXPECT_EQ(engine::Canvas::DrawOrder().back(), view->GetCanvas()) << "above the game's highest dialog";
  EXPECT_TRUE(HasLabel(view, "Test Ad"));
  EXPECT_TRUE(HasLabel(view, GetParam().formatLabel));
  EXPECT_TRUE(view->Closable()) << "no countdown for this format";

  // Presses on the jelly and on the game's dialog go to the ad's backdrop.
  Tap(kMiddle);
  Tap(strip);
  EXPECT_EQ(slime_->presses, 1);
  EXPECT_EQ(dialogStrip_->presses, 1);
  // The same list also proves that the two taps on the backdrop did not close the ad.
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened", "impression", "paid"}));

  TapOn(view->CloseButton());
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
  EXPECT_TRUE(rec_.AllOn(AdsThread()));
  EXPECT_TRUE(presenters_.ads->FullScreenViews().empty());
  Tap(kMiddle);
  EXPECT_EQ(slime_->presses, 2) << "the game gets its input back";
}

INSTANTIATE_TEST_SUITE_P(Formats, ClosableFormats,
                         ::testing::Values(FormatCase{"Interstitial", ads::AdFormat::Interstitial, "Interstitial ad"},
                                           FormatCase{"AppOpen", ads::AdFormat::AppOpen, "App open ad"}),
                         [](const ::testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.name); });

// The reward comes after the countdown and before the close, and the countdown runs on real
// time: the game stops its clock (time scale 0) behind a rewarded ad.
TEST_F(FullScreenTest, RewardedCountsDownThenRewardsThenCloses) {
  ads::AdOutcome outcome;
  // Sets the countdown the checks below are timed against: at about 2.5 s the reward is still
  // pending, and the further 0.75 s carries the ad past 3 s.
  outcome.showDuration = 3.0;
  ads::AdsSandbox::Script(ads::TestUnitIds::Rewarded, outcome);
  auto ad = Load<ads::RewardedAd>(ads::TestUnitIds::Rewarded);
  ASSERT_TRUE(ad);
  Watch(*ad);
  engine::Time::SetTimeScale(0);
  ad->Show([this](ads::Reward r) { rec_.Note("reward " + r.Type()); });
  Run();
  FullScreenAdView* view = OnlyView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(HasLabel(view, "Rewarded ad"));

  RunFor(2.5);
  EXPECT_FALSE(view->Closable());
  EXPECT_FALSE(view->RewardEarned());
  ASSERT_NE(view->CountdownLabel(), nullptr);
  // About half a second is left, and the label rounds it up to 1.
  EXPECT_EQ(view->CountdownLabel()->GetText(), "Reward in 1 s");
  // Where the close button will be, nothing closes the ad yet.
  Tap({1080 - 60, 2400 - 60});
  EXPECT_EQ(presenters_.ads->FullScreenViews().size(), 1u);
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened", "impression", "paid"}));

  RunFor(0.75);
  EXPECT_TRUE(view->RewardEarned());
  EXPECT_TRUE(view->Closable());
  EXPECT_EQ(view->CountdownLabel()->GetText(), "Reward earned");
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened", "impression", "paid", "reward coins"}));

  TapOn(view->CloseButton());
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened", "impression", "paid", "reward coins", "closed"}));
  EXPECT_TRUE(rec_.AllOn(AdsThread()));
  // The scale is set through a static call, so it is put back for the tests that run after this
  // one in the same process.
  engine::Time::SetTimeScale(1);
}

// An ad view that goes away without its button (a test tearing the scene down, a bug elsewhere)
// still ends the session, once: the game must not wait for an ad that is no longer there.
TEST_F(FullScreenTest, AViewDestroyedOtherwiseClosesItsSessionOnce) {
  auto ad = Load<ads::RewardedAd>(ads::TestUnitIds::Rewarded);
  ASSERT_TRUE(ad);
  Watch(*ad);
  ad->Show([this](ads::Reward) { rec_.Note("reward"); });
  Run();
  FullScreenAdView* view = OnlyView();
  ASSERT_NE(view, nullptr);
  engine::Destroy(view->GetGameObject());
  Run();
  // Offers the session a second chance to end after its view is already gone. A doubled "closed"
  // would show in the list below.
  presenters_.ads->Clear();
  Run();
  EXPECT_EQ(rec_.Events(), (std::vector<std::string>{"opened", "impression", "paid", "closed"}))
      << "closed early: no reward";
}

TEST_F(FullScreenTest, EachNewAdGoesAboveTheOnesUp) {
  auto first = Load<ads::InterstitialAd>(ads::TestUnitIds::Interstitial);
  auto second = Load<ads::AppOpenAd>(ads::TestUnitIds::AppOpen);
  ASSERT_TRUE(first && second);
  first->Show();
  Run();
  second->Show();
  Run();
  auto views = presenters_.ads->FullScreenViews();
  // The checks by index rely on the views being listed in the order they were shown: the
  // interstitial first, the app open ad second.
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1]->Session().Kind(), ads::FullScreenKind::AppOpen);
  EXPECT_GT(views[1]->GetCanvas()->SortingOrder(), views[0]->GetCanvas()->SortingOrder());
  TapOn(views[1]->CloseButton());
  // Fetched again because the earlier list was taken before the tap and still holds the closed
  // view.
  views = presenters_.ads->FullScreenViews();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0]->Session().Kind(), ads::FullScreenKind::Interstitial);
}

}  // namespace
}  // namespace services::presentation
