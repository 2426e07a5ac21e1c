/*
 * Loads a native ad for one panel from an ordered list of unit ids, fills the panel's interface
 * with it and runs the close button and timers. A request chooses where in the list to start; each
 * failure moves on to the next id until one loads or the list ends and _OnNativeLoadFailed runs.
 * The panel's reactions to the SDK's reports are posted to the main thread and dropped if the
 * panel has gone by then. A loaded ad passes through SetNativeAds, which binds the icon before the
 * picture because BindImage looks at the icon's result, then through OnLoaded, which sets canShow.
 */
#include "game/ads/admob_native_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/dispatcher.h"
#include "engine/input/screen.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "game/ads/ads_manager.h"
#include "game/analytics/firebase_handle.h"
#include "game/analytics/firebase_log_handle.h"
#include "game/analytics/user_tracking_helper.h"
#include "game/foundation/ui_anim_base.h"
#include "services/ads/mobile_ads.h"

namespace {

using services::ads::AdImagePtr;
using services::ads::NativeAd;

constexpr const char* kEveryWhere = "everyWhere";
// SetNativeAds falls back to these texts when the ad's own field is empty. The default headline
// and body still pass through Shortened, so a small length limit cuts them too.
constexpr const char* kDefaultHeadline = "Thank for playing out game";
constexpr const char* kDefaultBody = "We apologize for any inconvenience the advertisement may cause!";
constexpr const char* kDefaultAdvertiser = "Google AdMob";
constexpr const char* kDefaultPrice = "FREE";
// What the call-to-action button says when the ad brings no text of its own.
constexpr const char* kDefaultCallToAction = "OPEN";

// --- text ---------------------------------------------------------------------------------------

// Characters, not bytes: a cut never splits a UTF-8 sequence.
size_t CharacterCount(const std::string& text) {
  // In UTF-8 every byte after the first of a sequence has the form 10xxxxxx, so counting the other
  // bytes counts code points: "é" is two bytes but adds 1.
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// Cuts just before the first byte of character number `count`, counted from 0. With "héllo" and 2,
// the cut falls at byte 3, the first "l", and gives "hé". A text with no more than `count`
// characters comes back whole.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

// ASCII letters only, so UTF-8 sequences pass through whole.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The first `max` characters and "..." when the text is longer.
std::string Shortened(const std::string& text, int max) {
  // A negative limit counts as 0, which turns any non-empty text into "..." alone. The dots come
  // on top of the limit: "Hello world" with 5 gives "Hello...", eight characters.
  const size_t limit = static_cast<size_t>(std::max(max, 0));
  return CharacterCount(text) > limit ? FirstCharacters(text, limit) + "..." : text;
}

std::string TwoDecimals(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  return buffer;
}

// Covers the full texture with the pivot at its centre. The texture is dereferenced here, so
// callers pass only one that Picture has returned non-null.
engine::SpritePtr WholeSprite(const engine::Texture2DPtr& texture) {
  return engine::Sprite::Create(texture,
                                {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())},
                                {0.5f, 0.5f});
}

// A texture wider or taller than `max` is scaled to the height max.y and the width max.x times its
// aspect (width over height).
void FitWithin(engine::Texture2D* texture, Vector2Int max) {
  if (texture->Width() > max.x || texture->Height() > max.y) {
    const int width = static_cast<int>(std::floor(static_cast<float>(texture->Width()) /
                                                  static_cast<float>(texture->Height()) * static_cast<float>(max.x)));
    AdmobNativePanel::Resize(texture, width, max.y);
  }
}

// Null until a FirebaseHandle exists; the three switches below then answer with their built-in
// values of 15 seconds, 1 show and 7 failures. They ask again at each call, so a handle that
// appears later takes effect at once.
const FirebaseRemoteData* Remote() {
  const FirebaseHandle* handle = FirebaseHandle::Instance();
  return handle != nullptr ? &handle->RemoteData() : nullptr;
}

// False while the ads facade or its settings are missing, so tier tracking then works as it does
// outside debug mode.
bool DebugMode() {
  const AdsManager* ads = AdsManager::Instance();
  return ads != nullptr && ads->GetAdsSetting() && ads->GetAdsSetting()->isDebug;
}

}  // namespace

// --- remote switches ------------------------------------------------------------------------------

float AdmobNativePanel::timeReloadNative() {
  const FirebaseRemoteData* remote = Remote();
  return remote != nullptr ? remote->timeReloadNative : 15.0f;
}

int AdmobNativePanel::nativeFullShowTimer() {
  const FirebaseRemoteData* remote = Remote();
  return remote != nullptr ? remote->nativeFullShowTimer : 1;
}

int AdmobNativePanel::nativeFullLoadFailMax() {
  const FirebaseRemoteData* remote = Remote();
  return remote != nullptr ? remote->nativeFullLoadFailMax : 7;
}

// The lower-cased name is the type under which this panel's calls, loads, failures, impressions
// and paid values are reported, so changing its form splits those records.
std::string AdmobNativePanel::TypeName() const {
  std::string name = ToString(admobNativeType);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return "native_" + name;
}

// --- loading --------------------------------------------------------------------------------------

void AdmobNativePanel::_HandleRequestNativeAds(std::vector<std::string> _ID, bool reset) {
  // One load at a time: a request made while another runs is dropped whole, its list included, and
  // neither event fires for it.
  if (isLoading) return;
  canShow = false;
  // The list arrives by value, which lets LoadFailed pass ids_ itself: the copy is made before the
  // member is overwritten.
  ids_ = std::move(_ID);
  if (reset) {
    currentNativeRetry = 0;
    // Starting at saveCurrent carries over what earlier failures taught _HandleLoadFail. In debug
    // mode, or without trackingTier, a reset walks the given list from its first id.
    if (trackingTier && !DebugMode()) {
      currentNativeRetry = saveCurrent;
      // tier_1 walks the whole list, tier_2 its second and third ids, tier_3 its third; a shorter
      // list gives its last ids instead of ids it does not have.
      const UserTrackingTier tier = UserTrackingHelper::userTrackingTier();
      if (tier != UserTrackingTier::tier_1 && !ids_.empty()) {
        // With three ids, tier_2 keeps indices 1 and 2 and tier_3 keeps index 2. With two ids,
        // tier_3 gets min(2, 1) = 1 and keeps the second; with one id, both tiers keep that one.
        // Ids past the third are cut off for both. currentNativeRetry then counts within the
        // shortened list.
        const size_t wanted = tier == UserTrackingTier::tier_2 ? 1 : 2;
        const size_t first = std::min(wanted, ids_.size() - 1);
        const size_t end = std::min<size_t>(3, ids_.size());
        ids_ = std::vector<std::string>(ids_.begin() + static_cast<std::ptrdiff_t>(first),
                                        ids_.begin() + static_cast<std::ptrdiff_t>(end));
      }
    }
  }
  if (currentNativeRetry < 0 || static_cast<size_t>(currentNativeRetry) >= ids_.size()) {
    // Nothing to load: the owner hears of it, as of a list whose every unit failed.
    engine::Log::Info("[AdsManager] " + ToString(admobNativeType) + " has no unit id at index " +
                      std::to_string(currentNativeRetry) + " of " + std::to_string(ids_.size()) + ": nothing loads");
    if (!_OnNativeLoadFailed.Empty()) _OnNativeLoadFailed.Invoke();
    return;
  }
  // Set before LoadAd, so that a second request cannot start a load beside this one. Both the
  // success and the failure report clear it.
  isLoading = true;
  const std::string unitId = ids_[static_cast<size_t>(currentNativeRetry)];
  const std::string type = TypeName();
  FirebaseLogHandle::OnAdsCall(type, kEveryWhere, unitId);

  auto loader = services::ads::AdLoader::Builder(unitId).ForNativeAd().Build();
  // The callbacks hold this reference instead of `this`, because the panel may be destroyed while
  // a load runs. Each posted reaction checks it again at the moment it runs.
  const engine::Ref<AdmobNativePanel> self(this);
  loader->OnNativeAdLoaded.Add([self, type, unitId](services::ads::NativeAdEventArgs args) {
    FirebaseLogHandle::OnAdsLoaded(type, kEveryWhere, unitId);
    services::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, ad = std::move(args.nativeAd)] {
      AdmobNativePanel* panel = self.Get();
      if (panel == nullptr) return;
      // Cleared before the ad is bound and listeners run, so that an _OnNativeLoaded listener can
      // already request the next ad.
      panel->isLoading = false;
      panel->SetNativeAds(ad);
      panel->OnLoaded();
      ++panel->loadSuccessCount;
    });
  });
  loader->OnAdFailedToLoad.Add([self, unitId](services::ads::AdFailedToLoadEventArgs args) {
    services::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, unitId, message = args.loadAdError.GetMessage()] {
      if (AdmobNativePanel* panel = self.Get()) panel->LoadFailed(unitId, message);
    });
  });
  loader->OnNativeAdClicked.Add([self] {
    services::ads::MobileAdsEventExecutor::ExecuteInUpdate([self] {
      AdmobNativePanel* panel = self.Get();
      if (panel == nullptr) return;
      panel->OnClick();
      if (AdsManager* ads = AdsManager::Instance()) ads->ResetInterstitialDelayTime();
    });
  });
  loader->OnNativeAdImpression.Add([self, type] {
    services::ads::MobileAdsEventExecutor::ExecuteInUpdate([self, type] {
      if (self) FirebaseLogHandle::OnAdImpression(type, kEveryWhere);
    });
  });
  loader->LoadAd(services::ads::AdRequest());
}

// Runs on the main thread for one failed unit, not for a whole walk: a list of three that fails
// throughout comes here three times, and only the last one raises _OnNativeLoadFailed.
void AdmobNativePanel::LoadFailed(const std::string& unitId, const std::string& message) {
  isLoading = false;
  if (admobNativeType != AdmobNativeType::Default) {
    // This can change saveCurrent but not the walk in progress, which goes by currentNativeRetry.
    // A new starting point counts from the next request with reset.
    _HandleLoadFail();
    FirebaseLogHandle::OnAdsLoadFailed(TypeName(), std::string(ToString(UserTrackingHelper::userTrackingTier())), unitId);
  }
  if (static_cast<size_t>(currentNativeRetry) + 1 < ids_.size()) {
    ++currentNativeRetry;
    // Passing false keeps the index just advanced and the list already cut to the tier; true would
    // cut it a second time and start over. isLoading must be false by now, or the call would
    // return at once.
    _HandleRequestNativeAds(ids_, false);
  } else if (!_OnNativeLoadFailed.Empty()) {
    _OnNativeLoadFailed.Invoke();
  }
  engine::Log::Info("[AdsManager] " + ToString(admobNativeType) + message);
}

// Moves the starting point of later requests past units that keep failing. Once five loads have
// succeeded, failures are no longer counted and saveCurrent stays where it is.
void AdmobNativePanel::_HandleLoadFail() {
  if (loadSuccessCount > 4 || !trackingTier || DebugMode()) return;
  ++loadFailCount;
  const int max = nativeFullLoadFailMax();
  switch (UserTrackingHelper::userTrackingTier()) {
    case UserTrackingTier::tier_1:
      // With a maximum of 7, the seventh failure moves the start from the first id to the second
      // and the fourteenth to the third. The cap of 2 is the last index of a three-id list.
      if (loadFailCount >= max) {
        loadFailCount = 0;
        saveCurrent = std::min(saveCurrent + 1, 2);
      }
      break;
    case UserTrackingTier::tier_2:
      // tier_2 gives up on a unit sooner: with a maximum of 7 the limit is floor(4.9) = 4
      // failures. Its cap is 1 because its list holds two ids at most.
      if (loadFailCount >= static_cast<int>(std::floor(static_cast<float>(max) * 0.7f))) {
        loadFailCount = 0;
        saveCurrent = std::min(saveCurrent + 1, 1);
      }
      break;
    // tier_3 is left with a single id, so there is no later starting point to move to.
    case UserTrackingTier::tier_3: break;
  }
}

// --- the ad's reports -----------------------------------------------------------------------------

void AdmobNativePanel::OnClick() {
  // A click releases the close button, which OnEnable may have switched off until this moment.
  if (engine::Button* button = closeBtn.Get()) button->SetInteractable(true);
  if (engine::BoxCollider2D* area = adImageCollider.Get()) {
    // The click area stops catching presses.
    if (auto* image = area->GetComponent<engine::Image>()) image->SetRaycastTarget(false);
  }
  // The clicked ad counts as used up; canShow returns only when another one loads.
  canShow = false;
  if (!_OnNativeClick.Empty()) {
    const engine::Ref<AdmobNativePanel> self(this);
    // Listeners run from the dispatcher, after this handler has finished, and the panel is looked
    // up again because it may be gone by then.
    engine::MainThreadDispatcher::Instance().Enqueue([self] {
      if (AdmobNativePanel* panel = self.Get()) panel->_OnNativeClick.Invoke();
    });
  }
}

// Comes after SetNativeAds, so the animations and the _OnNativeLoaded listeners find the new ad
// already in place. The animations play only while the panel is showing.
void AdmobNativePanel::OnLoaded() {
  if (isShowing) {
    for (const engine::Ref<UIAnimBase>& a : anim)
      if (UIAnimBase* panelAnim = a.Get()) panelAnim->Show();
  }
  canShow = true;
  if (!_OnNativeLoaded.Empty()) _OnNativeLoaded.Invoke();
}

void AdmobNativePanel::OnClose() {
  canShow = false;
  GetGameObject()->SetActive(false);
  if (!_OnNativeClose.Empty()) _OnNativeClose.Invoke();
}

void AdmobNativePanel::OnPaidEvent(const services::ads::AdValue& adValue) { PostPaid(TypeName(), adValue); }

// Needs no panel: it carries only the type and the value, so revenue is still reported when the
// panel was destroyed before the SDK raised the event.
void AdmobNativePanel::PostPaid(const std::string& type, const services::ads::AdValue& adValue) {
  engine::MainThreadDispatcher::Instance().Enqueue([type, adValue] {
    if (AdsManager* ads = AdsManager::Instance()) ads->OnAdPaid(type, adValue);
  });
}

// Passes a press on the click area to the SDK under the object that BindClickArea registered.
// Before the first binding, or when there was no object to register, a press does nothing.
void AdmobNativePanel::ReportPress() {
  if (registered_ != nullptr) NativeAd::ReportClick(registered_);
}

void NativeAdClickArea::OnPointerClick(engine::PointerEventData&) {
  if (AdmobNativePanel* owner = panel.Get()) owner->ReportPress();
}

// Keeps the laid-out position as a fixed base. LateUpdate adds the collider's offset to it each
// frame; adding to the current position would make the area drift.
void NativeAdClickArea::Awake() {
  if (auto* rt = GetGameObject()->GetTransformAs<engine::RectTransform>()) restingPosition_ = rt->AnchoredPosition();
}

// Makes the pressable rectangle follow the collider that BindClickArea sizes. At a canvas scale of
// 2, a collider 600 pixels wide gives a rectangle of 300 units.
void NativeAdClickArea::LateUpdate() {
  auto* rt = GetGameObject()->GetTransformAs<engine::RectTransform>();
  const engine::BoxCollider2D* collider = GetComponent<engine::BoxCollider2D>();
  engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
  if (rt == nullptr || collider == nullptr || canvas == nullptr) return;
  // The collider measures screen pixels; the interface lays out canvas units.
  const float scale = canvas->RootCanvas()->ScaleFactor();
  // Guards the divisions below while the canvas reports no usable scale; the rectangle then keeps
  // its last size.
  if (scale <= 0) return;
  rt->SetSizeDelta(collider->Size() / scale);
  rt->SetAnchoredPosition(restingPosition_ + collider->Offset() / scale);
}

// --- binding --------------------------------------------------------------------------------------

engine::Texture2DPtr AdmobNativePanel::Picture(const AdImagePtr& image, const std::string& name,
                                               const char* what) const {
  if (!image) return nullptr;
  // Negative sizes become 0 and are rejected below. The product is taken in size_t, so large
  // dimensions do not overflow int.
  const size_t pixels = static_cast<size_t>(std::max(image->Width(), 0)) * static_cast<size_t>(std::max(image->Height(), 0));
  // Four bytes per pixel: a 100 x 50 image needs 20000. The check keeps the copy below from
  // reading past the end of a short buffer; surplus bytes are ignored.
  if (pixels == 0 || image->Pixels().size() < pixels * 4) {
    engine::Log::Warning("[AdsManager] " + ToString(admobNativeType) + ": the ad's " + what + " is broken (" +
                         std::to_string(image->Width()) + " x " + std::to_string(image->Height()) + ", " +
                         std::to_string(image->Pixels().size()) + " bytes): it is left out");
    return nullptr;
  }
  image->SetName(name);
  auto texture = std::make_shared<engine::Texture2D>(image->Width(), image->Height());
  std::copy_n(image->Pixels().begin(), pixels * 4, texture->RawData().begin());
  texture->SetName(name);
  texture->Apply();
  return texture;
}

// Scales by drawing the texture into a temporary render target and reading the result back, so the
// same texture object is changed and returned. Sizes below 1 are raised to 1.
engine::Texture2D* AdmobNativePanel::Resize(engine::Texture2D* texture, int newWidth, int newHeight) {
  if (texture == nullptr) return nullptr;
  newWidth = std::max(newWidth, 1);
  newHeight = std::max(newHeight, 1);
  const engine::RenderTexturePtr target = engine::RenderTexture::GetTemporary(newWidth, newHeight, 0);
  const engine::RenderTexturePtr previous = engine::RenderTexture::Active();
  engine::RenderTexture::SetActive(target);
  texture->SetFilterMode(engine::FilterMode::Bilinear);
  // The draw has to come before Reinitialize, which gives the texture its new size and so ends the
  // use of its old pixels as a source.
  engine::Graphics::Blit(texture, target.get());
  texture->Reinitialize(newWidth, newHeight, texture->Format(), false);
  texture->SetFilterMode(engine::FilterMode::Bilinear);
  texture->ReadPixels({0, 0, static_cast<float>(newWidth), static_cast<float>(newHeight)}, 0, 0);
  texture->Apply();
  // The previous target is made active again before the temporary one is released, so that later
  // drawing does not go to a returned target.
  engine::RenderTexture::SetActive(previous);
  engine::RenderTexture::ReleaseTemporary(target);
  return texture;
}

// Scales a width from a reference screen 1080 wide in portrait or 1920 in landscape; a square safe
// area counts as landscape. In a portrait safe area 1440 wide, 300 becomes 1440 / 1080 * 300 =
// 400.
float AdmobNativePanel::GetWidthSize(float width, bool scaleSize) {
  if (!scaleSize) return width;
  const engine::Rect safe = engine::Screen::SafeArea();
  return safe.width / (safe.height > safe.width ? 1080.0f : 1920.0f) * width;
}

// The same for heights, with the references swapped: in a portrait safe area 2400 high, 240
// becomes 2400 / 1920 * 240 = 300.
float AdmobNativePanel::GetHeightSize(float bannerSizeH, bool scaleSize) {
  if (!scaleSize) return bannerSizeH;
  const engine::Rect safe = engine::Screen::SafeArea();
  return safe.height / (safe.height > safe.width ? 1920.0f : 1080.0f) * bannerSizeH;
}

// Runs on the main thread. A null ad leaves the panel as it was, and each interface part is
// optional: an unset reference is skipped.
void AdmobNativePanel::SetNativeAds(const std::shared_ptr<NativeAd>& nativeAd) {
  if (!nativeAd) return;
  nativeAd_ = nativeAd;
  const std::string typeName = ToString(admobNativeType);
  // The SDK reports the value on its own thread: the handler holds the type, not the panel.
  nativeAd->OnPaidEvent.Add([type = TypeName()](services::ads::AdValue value) { PostPaid(type, value); });

  BindIcon(*nativeAd);

  if (engine::Text* label = adHeadLine.Get()) {
    const std::string headline = nativeAd->GetHeadlineText().empty() ? kDefaultHeadline : nativeAd->GetHeadlineText();
    label->SetText(Upper(Shortened(headline, adHeadLineMaxLenght)));
  }
  if (engine::Text* label = adBody.Get()) {
    const std::string body = nativeAd->GetBodyText().empty() ? kDefaultBody : nativeAd->GetBodyText();
    label->SetText(Shortened(body, adBodyMaxLenght));
  }
  if (engine::Text* label = advertiser.Get()) {
    label->SetText(nativeAd->GetAdvertiserText().empty() ? kDefaultAdvertiser : nativeAd->GetAdvertiserText());
  }
  if (engine::Text* label = callToActionText.Get()) {
    label->SetText(Upper(nativeAd->GetCallToActionText().empty() ? kDefaultCallToAction
                                                                 : nativeAd->GetCallToActionText()));
  }
  if (engine::Image* logo = adChoice.Get()) {
    if (engine::Texture2DPtr texture = Picture(nativeAd->GetAdChoicesLogoTexture(), "adChoiceTexture_" + typeName,
                                               "ad-choices mark")) {
      logo->SetSprite(WholeSprite(texture));
      logo->SetPreserveAspect(true);
      logo->GetGameObject()->SetActive(true);
    } else {
      // Hidden rather than left alone, so that the mark of an earlier ad does not stay beside this
      // one.
      logo->GetGameObject()->SetActive(false);
    }
  }

  BindImage(*nativeAd);
  BindClickArea(*nativeAd);

  if (engine::GameObject* group = installGroup.Get()) {
    if (!nativeAd->GetStore().empty()) {
      group->SetActive(true);
      if (engine::Text* label = store.Get()) label->SetText(nativeAd->GetStore());
    }
    if (engine::Image* stars = starRatingFill.Get()) {
      double rating = nativeAd->GetStarRating();
      // No rating (or nonsense): a good one, so the bar never looks empty.
      if (!(rating > 0.0)) rating = static_cast<double>(engine::Random::Range(4.0f, 4.5f));
      // Five stars fill the bar: a rating of 4.5 gives 0.9, and anything above 5 is held at 1.
      stars->SetFillAmount(static_cast<float>(std::clamp(rating * 0.2, 0.0, 1.0)));
    }
    if (engine::Text* label = price.Get()) label->SetText(nativeAd->GetPrice().empty() ? kDefaultPrice : nativeAd->GetPrice());
  }

  // Activated last, so the panel appears with its texts, pictures and click area already set.
  GetGameObject()->SetActive(true);
}

void AdmobNativePanel::BindIcon(const NativeAd& ad) {
  engine::Image* icon = adIcon.Get();
  if (icon == nullptr) return;
  if (engine::Texture2DPtr texture = Picture(ad.GetIconTexture(), "iconTexture_" + ToString(admobNativeType), "icon")) {
    FitWithin(texture.get(), iconMaxSize);
    icon->SetSprite(WholeSprite(texture));
    icon->SetPreserveAspect(true);
  } else {
    // This sprite also serves as a sign: BindImage compares the icon with adIconSprite to learn
    // that the ad brought no usable icon.
    icon->SetSprite(adIconSprite);
  }
  if (engine::AspectRatioFitter* fitter = adIconAspectRatioFitter.Get()) fitter->SetAspectRatio(1.0f);
}

void AdmobNativePanel::BindImage(const NativeAd& ad) {
  engine::Image* image = adImage.Get();
  const std::vector<AdImagePtr> textures = ad.GetImageTextures();
  if (image == nullptr || textures.empty()) return;
  const std::string typeName = ToString(admobNativeType);
  std::vector<engine::Texture2DPtr> pictures;
  for (size_t i = 0; i < textures.size(); ++i) {
    const AdImagePtr& t = textures[i];
    const std::string name = t ? "adImageTexture_" + std::to_string(t->Width()) + "x" + std::to_string(t->Height()) + "_" + typeName
                               : std::string();
    // Only the first picture is shown; the others are named as the SDK's textures are.
    if (i == 0) {
      // The loop stores exactly one entry, for index 0, and that entry is null when the picture is
      // missing or broken. As the list is not empty here, front() below is valid.
      pictures.push_back(Picture(t, name, "picture"));
    } else if (t) {
      t->SetName(name);
    }
  }
  engine::AspectRatioFitter* iconFitter = adIconAspectRatioFitter.Get();
  if (const engine::Texture2DPtr& first = pictures.front()) {
    // Taken before FitWithin, which may change the texture's size; the fitters need the
    // proportions of the picture as delivered.
    const float aspect = static_cast<float>(first->Width()) / static_cast<float>(first->Height());
    FitWithin(first.get(), adImageMaxSize);
    if (engine::AspectRatioFitter* fitter = adImageAspectRatioFitter.Get()) fitter->SetAspectRatio(aspect);
    engine::SpritePtr sprite = WholeSprite(first);
    image->SetSprite(sprite);
    image->SetPreserveAspect(true);
    engine::Image* icon = adIcon.Get();
    if (icon != nullptr && icon->GetSprite() == adIconSprite) {
      // The ad had no icon: its picture stands in.
      icon->SetSprite(sprite);
      if (iconFitter != nullptr) iconFitter->SetAspectRatio(aspect);
    }
  } else if (adImageSprite) {
    if (iconFitter != nullptr && adImageSprite->GetTexture() && adImageSprite->GetTexture()->Height() > 0) {
      iconFitter->SetAspectRatio(static_cast<float>(adImageSprite->GetTexture()->Width()) /
                                 static_cast<float>(adImageSprite->GetTexture()->Height()));
    }
    image->SetSprite(adImageSprite);
  }
}

void AdmobNativePanel::BindClickArea(NativeAd& ad) {
  std::vector<const void*> objects;
  if (engine::Image* image = adImage.Get()) {
    objects.push_back(image->GetGameObject());
  } else if (engine::BoxCollider2D* area = adImageCollider.Get()) {
    objects.push_back(area->GetGameObject());
  }
  // The same object must be used for registering and for ReportClick, so its address is remembered
  // here. The picture's object is preferred; the collider's is used only when there is no adImage.
  registered_ = objects.empty() ? nullptr : objects.front();
  const int registeredCount = ad.RegisterImageGameObjects(objects);
  engine::BoxCollider2D* area = adImageCollider.Get();
  if (area == nullptr) return;
  const float w = useFakeCollider ? fakeSizeW : originSizeW;
  const float h = useFakeCollider ? fakeSizeH : originSizeH;
  const engine::Vector2 size{GetWidthSize(w, useScaleSize), GetHeightSize(h, useScaleSize)};
  area->SetSize(size);
  // Undoes what OnClick did after the previous ad was pressed; without it the new ad would take no
  // presses.
  if (auto* image = area->GetComponent<engine::Image>()) image->SetRaycastTarget(true);
  engine::Log::Info("[AdsManager]:" + ToString(admobNativeType) +
                    (registeredCount != 0 ? " Sucess adImageCollider " : " Failed to register adImageCollider ") + "(" +
                    TwoDecimals(size.x) + ", " + TwoDecimals(size.y) + ")");
}

void AdmobNativePanel::ShowContent(bool show) {
  if (engine::GameObject* content = containter.Get()) content->SetActive(show);
}

// --- close button, countdown and timers -----------------------------------------------------------

void AdmobNativePanel::Start() {
  if (useCloseBtn) {
    if (engine::Button* button = closeBtn.Get()) {
      // Old listeners go first, so that one press runs OnClose once.
      button->OnClick().RemoveAllListeners();
      button->OnClick().AddListener(this, &AdmobNativePanel::OnClose);
    }
  }
}

void AdmobNativePanel::OnEnable() {
  timeShowCount = 0;
  isShowing = true;
  if (!useCloseBtn) return;
  engine::Button* button = closeBtn.Get();
  // With useFakeCollider the button starts switched off; OnClick switches it on, and so does the
  // end of the countdown when one runs.
  if (button != nullptr) button->SetInteractable(!useFakeCollider);
  if (!useDelayClose) return;
  // With the built-in value of 1, the first show has no countdown and its button waits for a
  // click, while the second and later shows count down.
  if (nativeFullShowCount < nativeFullShowTimer()) {
    // The first shows keep the button off until the ad is clicked.
    ++nativeFullShowCount;
    if (button != nullptr) button->SetInteractable(false);
    if (engine::Text* label = closeTxt.Get()) label->SetText("");
  } else {
    countdown_ = StartCoroutine(SkipCountdown());
  }
}

// With a timeDelay of 5 the label runs from 5 down to 1, one second each, and then the button is
// switched on. A delay of 0 or less skips the wait and switches it on straight away.
engine::Routine AdmobNativePanel::SkipCountdown() {
  if (engine::Button* button = closeBtn.Get()) button->SetInteractable(false);
  _tempCount = timeDelay;
  while (_tempCount > 0) {
    if (engine::Text* label = closeTxt.Get()) label->SetText("Skip ads in " + std::to_string(_tempCount));
    --_tempCount;
    co_await engine::WaitForSeconds(1.0f);
  }
  if (engine::Text* label = closeTxt.Get()) label->SetText("");
  if (engine::Button* button = closeBtn.Get()) button->SetInteractable(true);
}

void AdmobNativePanel::OnDisable() { isShowing = false; }

void AdmobNativePanel::Update() {
  if (!isShowing) return;
  const float dt = engine::Time::DeltaTime();
  if (!useCloseBtn) {
    timeShowCount += dt;
    if (timeShowCount > timeReloadNative()) {
      // Starting again from 0 lets the owner be asked for another ad later, for as long as the
      // panel stays up.
      timeShowCount = 0;
      if (!_OnRequireReload.Empty()) _OnRequireReload.Invoke();
    }
  }
  if (useAutoClose) {
    timeShowCount += dt;
    if (timeShowCount > autoClosetime) {
      timeShowCount = 0;
      OnClose();
    }
  }
}
