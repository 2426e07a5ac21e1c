// AdmobNativePanel: one native ad of the ad network drawn inside the game's own interface.
//
// The ad network handler starts every load (AdMobHandler::RequestNativeAds, through the facade): it
// clears `canShow`, picks the unit list of the panel's kind from the ad configuration and calls
// `_HandleRequestNativeAds(list, true)`. The panel walks that list as a waterfall of its own, one
// native-ad loader per attempt; with `trackingTier` the list is first cut by the user's country
// tier (tier_1 keeps it whole, tier_2 from its second id to its third, tier_3 its third only; a
// shorter list gives its last ids instead), and the start moves one id on after repeated failures.
//
// A loaded ad is bound to the labels and images (headline, body, advertiser, call to action, icon,
// picture, ad-choices mark, store, star rating, price, with the fallbacks below), the click area is
// registered with the SDK (which then counts the impression and reports the paid value), and the
// panel raises `_OnNativeLoaded`. The owner (the native-ad orchestrator, the home native-ad holder)
// decides where the panel is seen by activating its parents.
//
// The panel closes itself through its close button (held back by a skip countdown, or until the
// ad is clicked), or after `autoClosetime`; a panel without close button asks for a new ad every
// `timeReloadNative` seconds it is shown.
//
// Events: `_OnNativeLoaded` (an ad was bound), `_OnNativeClick` (the ad was clicked; posted to the
// main-thread dispatcher), `_OnNativeClose`, `_OnRequireReload`, `_OnNativeLoadFailed` (no unit of
// the list gave an ad).
//
// Threads: used on the main thread. The SDK reports on its own thread; the panel sends the loaded
// analytics event there and carries every other reaction (binding, failures and the next attempt,
// clicks, impressions) to the main thread with the SDK's run-on-the-next-frame call, so loads never
// overlap and the interface is only touched there. Paid values reach the facade through the
// main-thread dispatcher.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/colliders.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_setting.h"
#include "services/ads/native_ad.h"

class UIAnimBase;

class AdmobNativePanel : public engine::Component {
 public:
  // --- editor data --------------------------------------------------------------------------------

  // Cut the unit list by the country tier and step its start after failures.
  bool trackingTier = false;
  // The kind of panel: selects its unit group and names its analytics type ("native_" + lower case).
  AdmobNativeType admobNativeType = AdmobNativeType::Default;
  engine::Ref<engine::GameObject> containter;
  engine::Ref<engine::Text> adHeadLine;
  int adHeadLineMaxLenght = 24;
  engine::Ref<engine::Text> advertiser;
  engine::Ref<engine::Text> adBody;
  int adBodyMaxLenght = 256;
  engine::Ref<engine::Image> adIcon;
  // Shown when the ad has no icon.
  engine::SpritePtr adIconSprite;
  engine::Ref<engine::AspectRatioFitter> adIconAspectRatioFitter;
  Vector2Int iconMaxSize{50, 50};
  engine::Ref<engine::Image> adChoice;
  engine::Ref<engine::Image> adImage;
  // Shown when the ad's first picture is missing.
  engine::SpritePtr adImageSprite;
  engine::Ref<engine::AspectRatioFitter> adImageAspectRatioFitter;
  Vector2Int adImageMaxSize{200, 200};
  // The ad's click area (its object also carries a transparent image that catches the presses).
  engine::Ref<engine::BoxCollider2D> adImageCollider;
  engine::Ref<engine::GameObject> callToAction;
  engine::Ref<engine::Text> callToActionText;
  // The store, the rating and the price.
  engine::Ref<engine::GameObject> installGroup;
  engine::Ref<engine::Image> starRatingFill;
  engine::Ref<engine::Text> store;
  engine::Ref<engine::Text> price;
  bool useCloseBtn = false;
  bool useDelayClose = false;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Text> closeTxt;
  // Seconds of the skip countdown.
  int timeDelay = 5;
  // Played when an ad loads while the panel is shown.
  std::vector<engine::Ref<UIAnimBase>> anim;
  bool useAutoClose = false;
  float autoClosetime = 8.6f;
  // The click area's size, and the one used while `useFakeCollider` is set.
  float originSizeW = 2500, originSizeH = 600;
  float fakeSizeW = 2500, fakeSizeH = 600;
  // Scale the click area to the safe area.
  bool useScaleSize = true;

  // --- what owners read, set and hear -------------------------------------------------------------

  // A load is in flight.
  bool isLoading = false;
  // An ad is bound and not yet closed or clicked.
  bool canShow = false;
  // Use the fake click-area size and keep the close button disabled (set by the owner).
  bool useFakeCollider = false;

  engine::Event<> _OnNativeClick;
  engine::Event<> _OnNativeLoaded;
  engine::Event<> _OnNativeClose;
  engine::Event<> _OnRequireReload;
  engine::Event<> _OnNativeLoadFailed;

  // --- state (kept as long as the panel, never stored) --------------------------------------------

  float timeShowCount = 0;
  bool isShowing = false;
  int nativeFullShowCount = 0;
  int saveCurrent = 0;
  int loadFailCount = 0;
  int loadSuccessCount = 0;
  int _tempCount = 0;
  int currentNativeRetry = 0;

  // The remote switches the panel reads (15, 1 and 7 without the analytics handler).
  static float timeReloadNative();
  static int nativeFullShowTimer();
  static int nativeFullLoadFailMax();

  // --- operations ---------------------------------------------------------------------------------

  // Starts a load from `_ID` (the handler with `reset`; the panel's next attempt without). Ignored
  // while a load is in flight.
  virtual void _HandleRequestNativeAds(std::vector<std::string> _ID, bool reset);
  // The close button, the owners' click handlers and the auto-close: `canShow` false, the panel's
  // object off, `_OnNativeClose`.
  void OnClose();
  // The ad was clicked (the SDK's click report).
  void OnClick();
  // After binding: the panel's animations when shown, `canShow`, `_OnNativeLoaded`.
  void OnLoaded();
  // Binds the ad's assets to the labels and images and registers the click area.
  void SetNativeAds(const std::shared_ptr<services::ads::NativeAd>& nativeAd);
  void ShowContent(bool show);
  // Rescales `texture` in place (bilinear, through a temporary render target) and gives it back.
  static engine::Texture2D* Resize(engine::Texture2D* texture, int newWidth, int newHeight);
  // The click area's size scaled to the safe area (unchanged without `scaleSize`).
  static float GetWidthSize(float width, bool scaleSize);
  static float GetHeightSize(float bannerSizeH, bool scaleSize);
  // The ad's paid event: the value goes to the facade on the main thread.
  void OnPaidEvent(const services::ads::AdValue& adValue);

  // A press on the click area: reported to the SDK as a press on the registered object.
  void ReportPress();
  // The analytics type: "native_" + the kind in lower case.
  std::string TypeName() const;
  // The unit list the current waterfall walks (after the tier cut).
  const std::vector<std::string>& UnitList() const { return ids_; }
  // The ad bound last, or nullptr.
  const std::shared_ptr<services::ads::NativeAd>& BoundAd() const { return nativeAd_; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static void PostPaid(const std::string& type, const services::ads::AdValue& adValue);
  void _HandleLoadFail();
  void LoadFailed(const std::string& unitId, const std::string& message);
  engine::Routine SkipCountdown();
  void BindIcon(const services::ads::NativeAd& ad);
  void BindImage(const services::ads::NativeAd& ad);
  void BindClickArea(services::ads::NativeAd& ad);
  // The ad's picture in a texture of its own, named `name`; nullptr (and a warning) when broken.
  engine::Texture2DPtr Picture(const services::ads::AdImagePtr& image, const std::string& name,
                               const char* what) const;

  std::vector<std::string> ids_;
  std::shared_ptr<services::ads::NativeAd> nativeAd_;
  const void* registered_ = nullptr;
  engine::RoutineHandle countdown_;
};

// The panel's click area: a press on its transparent image is a press on the ad. The image covers
// the rectangle of the object's BoxCollider2D (size and offset in screen pixels), placed around the
// object's resting position.
class NativeAdClickArea : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<AdmobNativePanel> panel;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Vector2 restingPosition_{};
};
