// The screens drawn through the offscreen GL backend, as a player sees them. With SQUISH_UI_SHOTS
// set to a folder, every picture is also written there as a PNG file.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/ads/ads_content.h"
#include "content/ads/native_content.h"
#include "engine/base/random.h"
#include "engine/render/graphics_device.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_draw.h"
#include "game/ads/admob_native_panel.h"
#include "game/ads/game_native_handle.h"
#include "game/ads/screen_hooks.h"
#include "game/foundation/sc_static.h"
#include "game/screens/capture_screen_shot.h"
#include "game/screens/ui_choose_mode.h"
#include "game/screens/ui_game_play.h"
#include "game/screens/ui_game_play_mode_step.h"
#include "game/screens/ui_game_play_take_care.h"
#include "game/screens/ui_home.h"
#include "game/screens/ui_setting.h"
#include "screens_fixture.h"
#include "services/ads/ads_sandbox.h"
#include "services/presentation/placement.h"
#include "services/sandbox/pump.h"
#include "tests/offscreen_pictures.h"

namespace screens_test {
namespace {

class ScreensRenderTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    engine::Random::InitState(1);  // the slime's decorations fall the same way in every run (the saved pictures)
    auto opened = squish_test::OpenOffscreen(540, 960);
    ASSERT_TRUE(opened) << opened.error;
    // The cameras draw first, then the canvases over them.
    engine_->RemoveSystem(engine_->GetSystem<engine::UISystem>());
    engine_->AddSystem<engine::RenderSystem>();
    engine::UISystem::Install(*engine_);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    engine::GraphicsDevice::Shutdown();
  }

  // The last frame; written to $SQUISH_UI_SHOTS/<name>.png when that is set. Gives the number of
  // distinct colours in it (a blank or broken frame has very few).
  size_t Shot(const std::string& name) {
    return squish_test::ShotColours(name);
  }
  // Gives `panel` an ad from the ad network's stand-in, which answers on its own threads.
  void LoadFromStandIn(AdmobNativePanel* panel) {
    panel->_HandleRequestNativeAds({"sandbox-native-unit"}, true);
    for (int i = 0; i < 500 && !panel->canShow; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      services::PumpAll();
      Step();
    }
    ASSERT_TRUE(panel->canShow);
  }
  void Play(int mode) {
    ASSERT_NO_FATAL_FAILURE(ChooseMode(mode));
    Run(0.6);
  }
};

TEST_F(ScreensRenderTest, HomeLoadingSettingsAndModeChoice) {
  Open(ScStatic::HOMESCENE);
  Run(0.3);
  EXPECT_GT(Shot("loading"), 200u);
  Run(1.0);
  EXPECT_GT(Shot("home"), 200u);
  UIHome::Instance()->OnSetting();
  Run(0.5);
  EXPECT_GT(Shot("settings_home"), 200u);

  Open(ScStatic::GAMEPLAY);
  Run(0.6);
  EXPECT_GT(Shot("mode_choice"), 200u);
}

TEST_F(ScreensRenderTest, FreePlayWithEachShopAndTheSettings) {
  Play(1);
  EXPECT_GT(Shot("free_play_jelly"), 200u);
  UIGamePlay* screen = UIGamePlay::Instance();
  Press(screen->btnItemShop);
  Run(0.6);
  EXPECT_GT(Shot("free_play_toppings"), 200u);
  Press(screen->btnNextItem);
  Press(screen->btnNextSlime);
  Run(0.3);
  EXPECT_GT(Shot("free_play_next"), 200u);
  Press(screen->btnSetting);
  Run(0.6);
  EXPECT_GT(Shot("settings_play"), 200u);
}

TEST_F(ScreensRenderTest, GuidedStepsTheCelebrationAndTheFinishWithThePictureOfTheSlime) {
  Play(2);
  EXPECT_GT(Shot("steps_1"), 200u);
  UIGamePlayModeStep* screen = UIGamePlayModeStep::Instance();
  Session()->OnChangeSlimeMaterial(2);
  Session()->OnChangeDecoration(1);
  screen->OnPassStep();
  Run(0.9);
  EXPECT_GT(Shot("steps_2_celebration"), 200u);
  Run(1.4);
  EXPECT_GT(Shot("steps_2"), 200u);
  screen->OnPassStep();
  Run(0.6);
  EXPECT_GT(Shot("steps_3"), 200u);
  screen->OnPassStep();
  Run(1.1);
  EXPECT_TRUE(screen->finishObj->ActiveSelf());
  EXPECT_GT(Shot("steps_finish"), 200u);

  engine::PngDecodeResult picture = engine::LoadPngFile(CaptureScreenShot::FilePath());
  ASSERT_TRUE(picture) << picture.error;
  EXPECT_EQ(picture.image.width, 540);
  EXPECT_EQ(picture.image.height, 960);
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < picture.image.pixels.size(); i += 4) {
    const uint8_t* p = &picture.image.pixels[i];
    colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
  }
  EXPECT_GT(colours.size(), 200u) << "the slime's shading, not a blank picture";
}

TEST_F(ScreensRenderTest, TakeCareWithDirtAndTheSponge) {
  Play(3);
  EXPECT_GT(Shot("take_care"), 200u);
  // As dirty as ten seconds without washing make it.
  Session()->ChangeFillDirty(1.0f);
  UIGamePlayTakeCare::Instance()->_fillShower->SetFillAmount(1.0f);
  UIGamePlayTakeCare::Instance()->_fillHappy->SetFillAmount(0.35f);
  Run(0.1);
  EXPECT_GT(Shot("take_care_dirty"), 200u);
  Press(UIGamePlayTakeCare::Instance()->_btnShower);
  Run(0.3);
  EXPECT_GT(Shot("take_care_sponge"), 200u);
  Press(UIGamePlayTakeCare::Instance()->btnShowShop);
  Run(0.5);
  EXPECT_GT(Shot("take_care_folded"), 200u);
}

// A rectangle's place on the screen, in pixels from the bottom left.
engine::Rect OnScreen(const engine::RectTransform* rt) {
  const std::array<engine::Vector3, 4> corners = rt->GetWorldCorners();
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

// The ad network's own ads at the bottom of a phone of the test screen's shape (a 384 dp wide
// phone like ours): its collab and an MREC, in screen pixels from the bottom left.
struct BottomAd {
  const char* name;
  engine::Rect rect;
};
std::vector<BottomAd> NetworkBottomAds() {
  // The ad network draws on the device's pixels, top-left origin.
  services::ads::DeviceMetrics phone;
  phone.screenWidth = 540;
  phone.screenHeight = 960;
  phone.density = 540.0f / 384.0f;
  services::ads::BannerState mrec;
  mrec.size = services::ads::AdSize::MediumRectangle;
  mrec.position = services::ads::AdPosition::Bottom;
  const BottomAd topLeft[] = {
      {"the library's collab", services::presentation::NativeAdRect(
                                   "nativeCollab", static_cast<int>(services::presentation::NativeAnchor::BottomCenter),
                                   0, 0, phone)},
      {"an MREC at the bottom", services::presentation::BannerRect(mrec, phone)},
  };
  std::vector<BottomAd> fromBottom;
  for (const BottomAd& ad : topLeft)
    fromBottom.push_back({ad.name, {ad.rect.x, 960.0f - ad.rect.yMax(), ad.rect.width, ad.rect.height}});
  return fromBottom;
}

// The topmost thing under a screen point lies under `root`.
bool TopmostUnder(engine::Vector2 point, const engine::Component* root) {
  const std::vector<engine::UIRaycastResult> hits = engine::RaycastUI(point);
  if (hits.empty()) return false;
  for (const engine::Transform* t = hits.front().gameObject->GetTransform(); t != nullptr; t = t->Parent()) {
    if (t == root->GetTransform()) return true;
  }
  return false;
}

// The ads that come at the bottom of the home screen leave its Play button in view: the game's
// own collab card, and the ad network's collab and MREC anchored at the bottom of a phone of the
// same shape. With the collab card up, a press on Play still starts the game.
TEST_F(ScreensRenderTest, HomesPlayButtonStaysAboveTheBottomAdsAndTakesAPressWithTheCollabCardUp) {
  Open(ScStatic::HOMESCENE);
  Run(1.3);  // the loading card has gone
  UIHome* home = UIHome::Instance();
  ASSERT_NE(home, nullptr);
  const engine::Rect play = OnScreen(home->btnStart->GetRectTransform());
  ASSERT_GT(play.width, 100.0f);
  EXPECT_GT(play.yMin(), 0.0f);
  EXPECT_LT(play.yMax(), 960.0f);
  const auto bare = squish_test::Shot("home_before_collab");
  const engine::Color playBare = bare->GetPixel(static_cast<int>(play.center().x), static_cast<int>(play.center().y));

  GameNativeHandle* handle = content::ads::CreateGameNativeHandle(false);
  Step();
  AdmobNativePanel* collab = handle->nativeCollab.Get();
  ASSERT_NO_FATAL_FAILURE(LoadFromStandIn(collab));
  handle->_EnqueueNative(NativePriority::Collab);
  Run(0.5);
  ASSERT_TRUE(collab->GetGameObject()->ActiveInHierarchy());
  const engine::Rect card = OnScreen(collab->GetGameObject()->GetTransformAs<engine::RectTransform>());
  EXPECT_LT(card.yMin(), 60.0f) << "the card is the one at the bottom";
  EXPECT_FALSE(play.Overlaps(card));
  EXPECT_GT(play.yMin(), card.yMax() + 20) << "a clear gap above the card";

  for (const BottomAd& ad : NetworkBottomAds()) {
    SCOPED_TRACE(ad.name);
    EXPECT_FALSE(play.Overlaps(ad.rect));
    EXPECT_GT(play.yMin(), ad.rect.yMax());
  }

  // In view, drawn as before, and the topmost thing under a finger.
  const auto covered = squish_test::Shot("home_with_collab");
  EXPECT_LT(squish_test::ColourDistance(
                covered->GetPixel(static_cast<int>(play.center().x), static_cast<int>(play.center().y)), playBare),
            0.05f);
  const std::vector<engine::UIRaycastResult> hits = engine::RaycastUI(play.center());
  ASSERT_FALSE(hits.empty());
  bool onPlay = false;
  for (const engine::Transform* t = hits.front().gameObject->GetTransform(); t != nullptr; t = t->Parent())
    onPlay = onPlay || t == home->btnStart->GetTransform();
  EXPECT_TRUE(onPlay) << hits.front().gameObject->Name();
  engine::InputState::Current().QueuePointerDown(0, play.center());
  Step();
  engine::InputState::Current().QueuePointerUp(0, play.center());
  Step(3);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), ScStatic::GAMEPLAY);
  handle->_DequeueNative(NativePriority::Collab);
}

// The game's own ads lie over the play screen, whose canvas is a dialog's: the native ads, and over
// them the loading overlay with its "Ad break". Each is checked at a button of the screen: the
// button is drawn over, and a press there reaches the ad (or the overlay's dim), not the button.
TEST_F(ScreensRenderTest, TheNativeAdsAndTheAdBreakLieOverThePlayScreen) {
  Play(1);
  GameNativeHandle* handle = content::ads::CreateGameNativeHandle(false);
  AdsLoading* overlay = engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
  Step();
  for (AdmobNativePanel* panel : {handle->nativeCollab.Get(), handle->nativeInter.Get()})
    ASSERT_NO_FATAL_FAILURE(LoadFromStandIn(panel));
  Run(0.3);
  UIGamePlay* screen = UIGamePlay::Instance();
  auto topmostUnder = [](engine::Vector2 point, const engine::Component* root) {
    const std::vector<engine::UIRaycastResult> hits = engine::RaycastUI(point);
    if (hits.empty()) return false;
    for (const engine::Transform* t = hits.front().gameObject->GetTransform(); t != nullptr; t = t->Parent()) {
      if (t == root->GetTransform()) return true;
    }
    return false;
  };
  // Screen pixels, origin bottom left: the freeze button at the top left, the first material of
  // the shop at the bottom, where the collab card's plain cream lies between its icon and its call
  // to action (what the ad brings, its icon or picture, differs from ad to ad).
  const engine::Vector2 freeze{61, 893};
  const engine::Vector2 material{72, 102};
  ASSERT_TRUE(topmostUnder(freeze, screen));
  ASSERT_TRUE(topmostUnder(material, screen));
  const auto bare = squish_test::Shot("play_before_ads");
  const engine::Color freezeBare = bare->GetPixel(61, 893);
  const engine::Color materialBare = bare->GetPixel(72, 102);

  handle->_EnqueueNative(NativePriority::Collab);
  Run(0.5);
  const auto collab = squish_test::Shot("play_native_collab");
  EXPECT_TRUE(topmostUnder(material, handle)) << "the collab card takes the press";
  EXPECT_LT(squish_test::ColourDistance(collab->GetPixel(72, 102), engine::UiPalette::Cream), 0.1f) << "the card";
  EXPECT_GT(squish_test::ColourDistance(collab->GetPixel(72, 102), materialBare), 0.3f);

  handle->_EnqueueNative(NativePriority::Inter);
  Run(0.5);
  const auto full = squish_test::Shot("play_native_full_screen");
  EXPECT_TRUE(topmostUnder(freeze, handle)) << "the full-screen native ad takes the press";
  EXPECT_GT(squish_test::ColourDistance(full->GetPixel(61, 893), freezeBare), 0.5f);
  handle->_DequeueNative(NativePriority::Inter);
  handle->_DequeueNative(NativePriority::Collab);

  UIWaitScreen* wait = content::ads::CreateWaitScreen();
  Step();
  wait->_waitForLoading("Time to break!", 5, nullptr, nullptr);
  Run(1.0);
  const auto adBreak = squish_test::Shot("play_ad_break");
  EXPECT_TRUE(topmostUnder(freeze, overlay)) << "the overlay's dim takes the press";
  const engine::Color dimmed = adBreak->GetPixel(61, 893);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, freezeBare.r + freezeBare.g + freezeBare.b - 0.3f) << "dimmed";
}

// The mode choice lends its slot to the home native card: the card, and each asset a player must
// see on it (the "Ad" badge and the ad-choices mark, the icon, headline, picture and the call to
// action), lie whole on the screen and on the card; the three mode buttons stay clear above it,
// drawn and the topmost thing under a finger.
TEST_F(ScreensRenderTest, TheModeChoicesNativeAdLiesInsideTheScreenUnderTheModeButtons) {
  AdNativeGame* holder = content::ads::CreateAdNativeGame();
  GameFlowFlags::SetUseFullAds(true);  // a user who gets native ads
  Step();
  LoadFromStandIn(holder->nativeHome.Get());
  Open(ScStatic::GAMEPLAY);
  Run(0.6);
  UIChooseMode* choice = UIChooseMode::Instance();
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(holder->nativeHomeParent->GetTransform()->Parent(), choice->nativePos->GetTransform());
  AdmobNativePanel* panel = holder->nativeHome.Get();
  ASSERT_TRUE(panel->GetGameObject()->ActiveInHierarchy());
  squish_test::Shot("mode_choice_native");

  const engine::Rect screen{0, 0, 540, 960};
  auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMin() >= outer.yMin() - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
  };
  const engine::Rect card = OnScreen(panel->GetGameObject()->GetTransformAs<engine::RectTransform>());
  EXPECT_TRUE(inside(card, screen)) << card.y << " .. " << card.yMax();
  engine::Transform* badge = panel->GetTransform()->Find("Card/Ad Badge");
  ASSERT_NE(badge, nullptr);
  const struct {
    const char* name;
    const engine::GameObject* asset;
  } assets[] = {
      {"the Ad badge", badge->GetGameObject()},
      {"the ad-choices mark", panel->adChoice->GetGameObject()},
      {"the icon", panel->adIcon->GetGameObject()},
      // The headline's box is the clip around its text.
      {"the headline", panel->adHeadLine->GetTransform()->Parent()->GetGameObject()},
      {"the picture", panel->adImage->GetGameObject()},
      {"the call to action", panel->callToAction.Get()},
  };
  for (const auto& a : assets) {
    SCOPED_TRACE(a.name);
    ASSERT_NE(a.asset, nullptr);
    EXPECT_TRUE(a.asset->ActiveInHierarchy());
    const engine::Rect r = OnScreen(a.asset->GetTransformAs<engine::RectTransform>());
    EXPECT_GT(r.width * r.height, 100.0f);
    EXPECT_TRUE(inside(r, card));
    EXPECT_TRUE(inside(r, screen));
  }
  EXPECT_TRUE(TopmostUnder(OnScreen(panel->callToAction->GetTransformAs<engine::RectTransform>()).center(), panel))
      << "the call to action takes a press";

  for (const engine::Button* button : {choice->btnMode_1.Get(), choice->btnMode_2.Get(), choice->btnMode_3.Get()}) {
    SCOPED_TRACE(button->GetGameObject()->Name());
    const engine::Rect r = OnScreen(button->GetRectTransform());
    EXPECT_GT(r.height, 110.0f) << "a comfortable target";
    EXPECT_FALSE(r.Overlaps(card));
    EXPECT_GT(r.yMin(), card.yMax());
    EXPECT_TRUE(TopmostUnder(r.center(), button));
  }
}

// Settings opened from a play screen while the collab card is up: the card lies over the dialog
// (the ads are over the screens), but the dialog's Home and close buttons lie above it and above
// the ad network's own bottom ads, drawn and the topmost thing under a finger.
TEST_F(ScreensRenderTest, TheSettingsButtonsMissTheCollabCardAndTheBottomAds) {
  Play(1);
  GameNativeHandle* handle = content::ads::CreateGameNativeHandle(false);
  Step();
  AdmobNativePanel* collab = handle->nativeCollab.Get();
  LoadFromStandIn(collab);
  Press(UIGamePlay::Instance()->btnSetting);
  Run(0.6);
  UISetting* settings = UISetting::Instance();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->btnHome->GetGameObject()->ActiveInHierarchy()) << "Home shows during play";
  const auto bare = squish_test::Shot("settings_play_before_collab");

  handle->_EnqueueNative(NativePriority::Collab);
  Run(0.5);
  ASSERT_TRUE(collab->GetGameObject()->ActiveInHierarchy());
  const auto covered = squish_test::Shot("settings_play_with_collab");
  const engine::Rect card = OnScreen(collab->GetGameObject()->GetTransformAs<engine::RectTransform>());
  EXPECT_LT(card.yMin(), 60.0f) << "the card is the one at the bottom";
  EXPECT_LT(card.height, 240.0f) << "a compact card: under a quarter of the screen";
  for (const engine::Button* button : {settings->btnHome.Get(), settings->btnClose.Get()}) {
    SCOPED_TRACE(button->GetGameObject()->Name());
    const engine::Rect r = OnScreen(button->GetRectTransform());
    EXPECT_LT(r.yMax(), 960.0f);
    EXPECT_FALSE(r.Overlaps(card));
    EXPECT_GT(r.yMin(), card.yMax() + 20) << "a clear gap above the card";
    for (const BottomAd& ad : NetworkBottomAds()) {
      SCOPED_TRACE(ad.name);
      EXPECT_GT(r.yMin(), ad.rect.yMax());
    }
    const int x = static_cast<int>(r.center().x), y = static_cast<int>(r.center().y);
    EXPECT_LT(squish_test::ColourDistance(covered->GetPixel(x, y), bare->GetPixel(x, y)), 0.05f) << "drawn as before";
    EXPECT_TRUE(TopmostUnder(r.center(), button));
  }
  handle->_DequeueNative(NativePriority::Collab);
}

}  // namespace
}  // namespace screens_test
