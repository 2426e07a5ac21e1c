#include "content/ads/native_content.h"

#include "content/ads/ads_content.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace content::ads {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Transform;
using engine::UiFactory;
using engine::UiPalette;
using engine::Vector2;

constexpr Color kSoftInk{0.55f, 0.50f, 0.62f, 1};
constexpr Color kStarTrack{0.88f, 0.85f, 0.92f, 1};
constexpr Color kBackdrop{0.14f, 0.09f, 0.20f, 0.94f};
constexpr Color kClickArea{1, 1, 1, 0};

RectTransform* Place(RectTransform* rt, Vector2 position) {
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::Text* Label(const char* name, Transform* parent, int size, Vector2 box, Vector2 at, Color color,
                    TextAnchor alignment = TextAnchor::MiddleLeft) {
  engine::Text* label = UiFactory::CreateText(name, parent, "", size, box, color, alignment);
  Place(label->GetRectTransform(), at);
  return label;
}

// A label clipped to its box, so a text far too long never runs over its neighbours.
engine::Text* Clipped(const char* name, Transform* parent, int size, Vector2 box, Vector2 at, Color color,
                      TextAnchor alignment, bool oneLine) {
  RectTransform* clip = UiFactory::CreateRect(name, parent, box, at);
  clip->GetGameObject()->AddComponent<engine::RectMask2D>();
  engine::Text* label = UiFactory::CreateText("Text", clip, "", size, box, color, alignment);
  UiFactory::Stretch(label->GetRectTransform());
  if (oneLine) label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  return label;
}

// One line: a long text runs on under its box's edge instead of onto the next line.
engine::Text* Line(const char* name, Transform* parent, int size, Vector2 box, Vector2 at, Color color) {
  return Clipped(name, parent, size, box, at, color, TextAnchor::MiddleLeft, true);
}

// Wrapped lines from the top of the box; what does not fit is cut at its bottom.
engine::Text* Paragraph(const char* name, Transform* parent, int size, Vector2 box, Vector2 at, Color color) {
  return Clipped(name, parent, size, box, at, color, TextAnchor::UpperLeft, false);
}

// The lemon "Ad" pill that tells the player what this is.
void AdBadge(Transform* parent, Vector2 at, float height) {
  engine::Image* pill = UiFactory::CreateImage("Ad Badge", parent, {height * 1.75f, height}, UiPalette::Lemon);
  engine::UiArt::Apply(pill, engine::UiArt::Pill());
  pill->SetRaycastTarget(false);
  Place(pill->GetRectTransform(), at);
  engine::Text* label = UiFactory::CreateText("Label", pill->GetTransform(), "Ad", static_cast<int>(height * 0.62f),
                                              {height * 1.75f, height}, UiPalette::Ink);
  label->GetRectTransform()->SetAnchoredPosition({0, height * 0.04f});
}

engine::Image* Picture(const char* name, Transform* parent, Vector2 box, Vector2 at) {
  engine::Image* image = UiFactory::CreateImage(name, parent, box, Color::White());
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  Place(image->GetRectTransform(), at);
  return image;
}

// The panel's own icon when an ad has none: a white play mark on a rounded rose square.
const engine::SpritePtr& FallbackIcon() {
  static const engine::SpritePtr sprite = [] {
    constexpr int n = 128;
    constexpr float radius = 28;
    const engine::SpritePtr glyph = engine::UiArt::IconSprite(engine::UiIcon::Play, n);
    const auto* mark = dynamic_cast<const engine::Texture2D*>(glyph->GetTexture().get());
    const bool usable = mark != nullptr && mark->Width() == n && mark->Height() == n;
    const std::vector<engine::Color32> markPixels = usable ? mark->GetPixels32() : std::vector<engine::Color32>();
    auto texture = std::make_shared<engine::Texture2D>(n, n);
    texture->SetName("native_fallback_icon");
    std::vector<engine::Color32> pixels(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float cx = std::clamp(x + 0.5f, radius, n - radius), cy = std::clamp(y + 0.5f, radius, n - radius);
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        const bool inside = dx * dx + dy * dy <= radius * radius;
        Color c = Color::Lerp(UiPalette::Pink, UiPalette::Rose, static_cast<float>(y) / n);
        if (usable) c = Color::Lerp(c, Color::White(), markPixels[static_cast<size_t>(y) * n + x].a / 255.0f * 0.95f);
        c.a = inside ? 1.0f : 0.0f;
        pixels[static_cast<size_t>(y) * n + x] = engine::Color32::From(c);
      }
    texture->SetPixels32(pixels);
    texture->Apply(false);
    return engine::Sprite::Create(texture, {0, 0, n, n}, {0.5f, 0.5f});
  }();
  return sprite;
}

// The rating bar: pale stars with gold ones over them, filled from the left.
engine::Image* Stars(Transform* parent, float width, Vector2 at) {
  const Vector2 size{width, width / 5.0f};
  engine::Image* track = UiFactory::CreateImage("Stars", parent, size, kStarTrack, NativeStarsSprite());
  track->SetRaycastTarget(false);
  Place(track->GetRectTransform(), at);
  engine::Image* fill = UiFactory::CreateImage("Fill", track->GetTransform(), size, UiPalette::Gold, NativeStarsSprite());
  fill->SetType(engine::ImageType::Filled);
  fill->SetFillMethod(engine::FillMethod::Horizontal);
  fill->SetRaycastTarget(false);
  return fill;
}

engine::Button* CallToAction(Transform* parent, Vector2 size, Vector2 at, engine::Text** label) {
  engine::Button* button = UiFactory::CreateButton("Call To Action", parent, "INSTALL", size);
  Place(button->GetRectTransform(), at);
  if (auto* text = button->GetGameObject()->GetComponentInChildren<engine::Text>(true)) *label = text;
  return button;
}

// The transparent area over the ad that takes its presses, under the close button.
engine::BoxCollider2D* ClickArea(Transform* parent, AdmobNativePanel* panel, Vector2 at) {
  engine::Image* area = UiFactory::CreateImage("Click Area", parent, {}, kClickArea);
  Place(area->GetRectTransform(), at);
  auto* collider = area->GetGameObject()->AddComponent<engine::BoxCollider2D>();
  area->GetGameObject()->AddComponent<NativeAdClickArea>()->panel = engine::Ref<AdmobNativePanel>(panel);
  return collider;
}

engine::Button* CloseButton(Transform* parent, float size) {
  engine::Button* button = UiFactory::CreateButton("Close", parent, "", {size, size}, UiPalette::Ink);
  auto* image = button->GetComponent<engine::Image>();
  image->SetSprite(engine::UiArt::Circle());
  image->SetType(engine::ImageType::Simple);
  UiFactory::CreateIcon("Icon", button->GetTransform(), engine::UiIcon::Close, static_cast<int>(size * 0.5f),
                        Color::White());
  return button;
}

// The panel's root: an object under `parent` that fills it, hidden until an ad is bound.
AdmobNativePanel* PanelRoot(const char* name, Transform* parent, AdmobNativeType type, Vector2 size, bool stretch) {
  RectTransform* root = UiFactory::CreateRect(name, parent, size);
  if (stretch) UiFactory::Stretch(root);
  root->GetGameObject()->SetActive(false);
  auto* panel = root->GetGameObject()->AddComponent<AdmobNativePanel>();
  panel->admobNativeType = type;
  panel->adIconSprite = FallbackIcon();
  // A picture that does not come gives way to a slime of the game's own.
  panel->adImageSprite = engine::UiArt::LoadSprite(LoadingPictures().front());
  return panel;
}

engine::Image* Card(Transform* parent, Vector2 size) {
  engine::Image* card = UiFactory::CreatePanel("Card", parent, size);
  card->SetRaycastTarget(false);
  // Whatever an ad brings stays on its card.
  card->GetGameObject()->AddComponent<engine::RectMask2D>();
  return card;
}

// What the two cards share once their layout is made: the sizes the ad's content is fitted to and,
// with `closeButton`, a close button `closeSide` units across at `closeAt` in its top corner, with
// the auto-close.
void FinishCard(AdmobNativePanel* panel, Transform* card, Vector2 size, bool closeButton, float closeSide,
                Vector2 closeAt) {
  panel->originSizeW = size.x;
  panel->originSizeH = size.y;
  panel->fakeSizeW = 1080;
  panel->fakeSizeH = size.y * 1.5f;
  panel->iconMaxSize = {256, 256};
  panel->adImageMaxSize = {764, 400};
  if (!closeButton) return;
  engine::Button* close = CloseButton(card, closeSide);
  Place(close->GetRectTransform(), closeAt);
  panel->closeBtn = close;
  panel->useCloseBtn = true;
  panel->useAutoClose = true;
}

}  // namespace

const engine::SpritePtr& NativeStarsSprite() {
  static const engine::SpritePtr strip = [] {
    const engine::SpritePtr star = engine::UiArt::IconSprite(engine::UiIcon::Star, 96);
    auto* source = dynamic_cast<engine::Texture2D*>(star->GetTexture().get());
    constexpr int kStar = 96, kGap = 8;
    auto texture = std::make_shared<engine::Texture2D>(5 * kStar + 4 * kGap, kStar);
    texture->SetName("native_stars");
    std::vector<engine::Color32> pixels(static_cast<size_t>(texture->Width()) * kStar, engine::Color32{255, 255, 255, 0});
    if (source != nullptr && source->Width() == kStar && source->Height() == kStar) {
      const std::vector<engine::Color32> one = source->GetPixels32();
      for (int s = 0; s < 5; ++s)
        for (int y = 0; y < kStar; ++y)
          for (int x = 0; x < kStar; ++x)
            pixels[static_cast<size_t>(y) * texture->Width() + s * (kStar + kGap) + x] = one[static_cast<size_t>(y) * kStar + x];
    }
    texture->SetPixels32(pixels);
    texture->Apply(false);
    return engine::Sprite::Create(texture, {0, 0, static_cast<float>(texture->Width()), kStar}, {0.5f, 0.5f});
  }();
  return strip;
}

AdmobNativePanel* BuildNativeBanner(Transform* parent, AdmobNativeType type) {
  const Vector2 size = kNativeBannerSize;
  AdmobNativePanel* panel = PanelRoot("Native Banner", parent, type, size, false);
  Transform* card = Card(panel->GetTransform(), size)->GetTransform();
  AdBadge(card, {-434, 82}, 44);
  panel->adChoice = UiFactory::CreateImage("Ad Choices", card, {40, 40}, Color::White());
  Place(panel->adChoice->GetRectTransform(), {468, 83});
  panel->adIcon = Picture("Icon", card, {150, 150}, {-395, -12});
  panel->adHeadLine = Line("Headline", card, 36, {470, 60}, {-62, 52}, UiPalette::Ink);
  panel->advertiser = Line("Advertiser", card, 30, {470, 44}, {-62, 2}, kSoftInk);
  RectTransform* install = UiFactory::CreateRect("Install", card, {470, 44}, {-62, -54});
  panel->installGroup = install->GetGameObject();
  install->GetGameObject()->SetActive(false);
  panel->starRatingFill = Stars(install, 170, {-150, 0});
  panel->price = Line("Price", install, 30, {120, 44}, {-4, 0}, UiPalette::Berry);
  panel->store = Line("Store", install, 26, {170, 44}, {150, 0}, kSoftInk);
  engine::Text* cta = nullptr;
  panel->callToAction = CallToAction(card, {240, 96}, {350, -10}, &cta)->GetGameObject();
  panel->callToActionText = cta;
  panel->adImageCollider = ClickArea(card, panel, {});
  panel->originSizeW = panel->fakeSizeW = size.x;
  panel->originSizeH = size.y;
  panel->fakeSizeH = size.y * 1.6f;
  panel->iconMaxSize = {256, 256};
  return panel;
}

AdmobNativePanel* BuildNativeCard(Transform* parent, AdmobNativeType type, bool closeButton) {
  const Vector2 size = kNativeCardSize;
  AdmobNativePanel* panel = PanelRoot("Native Card", parent, type, size, false);
  Transform* card = Card(panel->GetTransform(), size)->GetTransform();
  AdBadge(card, {-434, 282}, 48);
  panel->adChoice = UiFactory::CreateImage("Ad Choices", card, {44, 44}, Color::White());
  Place(panel->adChoice->GetRectTransform(), {closeButton ? 372.0f : 462.0f, 284});
  panel->adIcon = Picture("Icon", card, {150, 150}, {-395, 180});
  panel->adHeadLine = Line("Headline", card, 38, {680, 56}, {45, 228}, UiPalette::Ink);
  panel->advertiser = Line("Advertiser", card, 30, {680, 44}, {45, 180}, kSoftInk);
  RectTransform* install = UiFactory::CreateRect("Install", card, {680, 44}, {45, 132});
  panel->installGroup = install->GetGameObject();
  install->GetGameObject()->SetActive(false);
  panel->starRatingFill = Stars(install, 180, {-250, 0});
  panel->price = Line("Price", install, 30, {120, 44}, {-90, 0}, UiPalette::Berry);
  panel->store = Line("Store", install, 28, {240, 44}, {200, 0}, kSoftInk);
  panel->adImage = Picture("Picture", card, {540, 283}, {-200, -52});
  panel->adBody = Paragraph("Body", card, 30, {360, 283}, {285, -52}, UiPalette::Ink);
  engine::Text* cta = nullptr;
  panel->callToAction = CallToAction(card, {920, 90}, {0, -262}, &cta)->GetGameObject();
  panel->callToActionText = cta;
  panel->adImageCollider = ClickArea(card, panel, {});
  FinishCard(panel, card, size, closeButton, 76, {450, 280});
  return panel;
}

AdmobNativePanel* BuildNativeCompactCard(Transform* parent, AdmobNativeType type, bool closeButton) {
  const Vector2 size = kNativeCompactSize;
  AdmobNativePanel* panel = PanelRoot("Native Compact Card", parent, type, size, false);
  Transform* card = Card(panel->GetTransform(), size)->GetTransform();
  // The top strip: the badge on the left, the ad-choices mark (and the close button) on the right.
  AdBadge(card, {-434, 166}, 44);
  panel->adChoice = UiFactory::CreateImage("Ad Choices", card, {40, 40}, Color::White());
  Place(panel->adChoice->GetRectTransform(), {closeButton ? 376.0f : 462.0f, 168});
  // The row: icon, the texts, the picture at the right.
  panel->adIcon = Picture("Icon", card, {150, 150}, {-395, 36});
  panel->adHeadLine = Line("Headline", card, 36, {440, 54}, {-84, 84}, UiPalette::Ink);
  panel->advertiser = Line("Advertiser", card, 28, {440, 40}, {-84, 38}, kSoftInk);
  RectTransform* install = UiFactory::CreateRect("Install", card, {440, 40}, {-84, -6});
  panel->installGroup = install->GetGameObject();
  install->GetGameObject()->SetActive(false);
  panel->starRatingFill = Stars(install, 150, {-145, 0});
  panel->price = Line("Price", install, 28, {110, 40}, {-10, 0}, UiPalette::Berry);
  panel->store = Line("Store", install, 24, {160, 40}, {140, 0}, kSoftInk);
  panel->adImage = Picture("Picture", card, {300, 157}, {318, 32});
  engine::Text* cta = nullptr;
  panel->callToAction = CallToAction(card, {920, 96}, {0, -140}, &cta)->GetGameObject();
  panel->callToActionText = cta;
  panel->adImageCollider = ClickArea(card, panel, {});
  panel->adHeadLineMaxLenght = 17;  // with its "..." it fits the line
  FinishCard(panel, card, size, closeButton, 72, {450, 164});
  return panel;
}

AdmobNativePanel* BuildNativeFullScreen(Transform* parent, AdmobNativeType type) {
  AdmobNativePanel* panel = PanelRoot("Native Full Screen", parent, type, {}, true);
  Transform* root = panel->GetTransform();
  engine::Image* backdrop = UiFactory::CreateImage("Backdrop", root, {}, kBackdrop);
  UiFactory::Stretch(backdrop->GetRectTransform());
  backdrop->SetRaycastTarget(true);  // nothing under the ad reacts
  const Vector2 size{960, 1480};
  engine::Image* cardImage = Card(root, size);
  Place(cardImage->GetRectTransform(), {0, -40});
  Transform* card = cardImage->GetTransform();
  AdBadge(card, {-414, 690}, 56);
  panel->adChoice = UiFactory::CreateImage("Ad Choices", card, {52, 52}, Color::White());
  Place(panel->adChoice->GetRectTransform(), {426, 690});
  panel->adImage = Picture("Picture", card, {880, 461}, {0, 410});
  panel->adIcon = Picture("Icon", card, {180, 180}, {-350, 60});
  panel->adHeadLine = Paragraph("Headline", card, 52, {600, 130}, {100, 95}, UiPalette::Ink);
  panel->adHeadLine->SetLineSpacing(0.95f);
  panel->advertiser = Line("Advertiser", card, 36, {600, 50}, {100, 0}, kSoftInk);
  RectTransform* install = UiFactory::CreateRect("Install", card, {880, 60}, {0, -95});
  panel->installGroup = install->GetGameObject();
  install->GetGameObject()->SetActive(false);
  panel->starRatingFill = Stars(install, 260, {-300, 0});
  panel->price = Line("Price", install, 40, {160, 60}, {-80, 0}, UiPalette::Berry);
  panel->store = Line("Store", install, 36, {330, 60}, {265, 0}, kSoftInk);
  panel->adBody = Paragraph("Body", card, 40, {820, 330}, {0, -310}, UiPalette::Ink);
  engine::Text* cta = nullptr;
  panel->callToAction = CallToAction(card, {780, 150}, {0, -610}, &cta)->GetGameObject();
  panel->callToActionText = cta;
  panel->adImageCollider = ClickArea(card, panel, {});

  engine::Button* close = CloseButton(root, 116);
  RectTransform* closeRt = close->GetRectTransform();
  closeRt->SetAnchors({1, 1}, {1, 1});
  Place(closeRt, {-96, -96});
  panel->closeBtn = close;
  panel->closeTxt = Label("Skip", root, 44, {420, 80}, {-390, -96}, Color::White(), TextAnchor::MiddleRight);
  panel->closeTxt->GetRectTransform()->SetAnchors({1, 1}, {1, 1});

  panel->useCloseBtn = true;
  panel->useDelayClose = true;
  panel->useAutoClose = true;
  panel->originSizeW = size.x;
  panel->originSizeH = size.y;
  panel->fakeSizeW = 1080;
  panel->fakeSizeH = 1920;
  panel->iconMaxSize = {256, 256};
  panel->adImageMaxSize = {764, 400};
  panel->adHeadLineMaxLenght = 24;
  return panel;
}

NativeSplashLayout BuildNativeSplash(Transform* parent) {
  NativeSplashLayout layout;
  const Vector2 size = kNativeSplashSize;
  RectTransform* root = UiFactory::CreateRect("Native Splash", parent, size + Vector2{60, 60}, {0, 40}, {0.5f, 0});
  root->SetPivot({0.5f, 0});
  layout.root = root->GetGameObject();
  layout.background = UiFactory::CreatePanel("Background", root, size, Color::White());
  layout.background->SetRaycastTarget(false);
  layout.background->GetGameObject()->AddComponent<engine::RectMask2D>();

  AdmobNativePanel* panel = PanelRoot("Splash Panel", layout.background->GetTransform(), AdmobNativeType::Splash, size, false);
  layout.panel = panel;
  Transform* body = panel->GetTransform();
  RectTransform* column = UiFactory::CreateRect("Column", body, size);
  auto* group = column->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->SetPadding({40, 40, 36, 36});
  group->SetSpacing(26);
  group->SetChildAlignment(TextAnchor::MiddleCenter);

  RectTransform* media = UiFactory::CreateRect("Media", column, {920, 400});
  panel->adImage = Picture("Picture", media, {764, 400}, {});
  AdBadge(media, {-350, 170}, 50);
  panel->adChoice = UiFactory::CreateImage("Ad Choices", media, {48, 48}, Color::White());
  Place(panel->adChoice->GetRectTransform(), {356, 172});

  RectTransform* details = UiFactory::CreateRect("Details", column, {920, 190});
  panel->adIcon = Picture("Icon", details, {170, 170}, {-365, 0});
  panel->adHeadLine = Line("Headline", details, 40, {680, 64}, {110, 56}, UiPalette::Ink);
  panel->advertiser = Line("Advertiser", details, 32, {680, 50}, {110, 2}, kSoftInk);
  RectTransform* install = UiFactory::CreateRect("Install", details, {660, 50}, {100, -52});
  panel->installGroup = install->GetGameObject();
  install->GetGameObject()->SetActive(false);
  panel->starRatingFill = Stars(install, 210, {-225, 0});
  panel->price = Line("Price", install, 34, {130, 50}, {-40, 0}, UiPalette::Berry);
  panel->store = Line("Store", install, 30, {250, 50}, {205, 0}, kSoftInk);

  RectTransform* call = UiFactory::CreateRect("Call", column, {920, 120});
  engine::Text* cta = nullptr;
  engine::Button* button = CallToAction(call, {860, 120}, {}, &cta);
  UiFactory::Stretch(button->GetRectTransform());
  panel->callToAction = button->GetGameObject();
  panel->callToActionText = cta;
  layout.callToAction = call;
  layout.childSort = {media, details, call};

  layout.fakeCollider = ClickArea(body, panel, {});
  panel->adImageCollider = layout.fakeCollider;
  panel->originSizeW = panel->fakeSizeW = size.x;
  panel->originSizeH = panel->fakeSizeH = size.y;
  panel->iconMaxSize = {256, 256};
  panel->adImageMaxSize = {764, 400};
  return layout;
}

GameNativeHandle* CreateGameNativeHandle(bool useNativeBridge) {
  engine::Engine::DeferActivation defer;  // every field is set before its creation hook looks
  engine::Canvas* canvas = UiFactory::CreateCanvas("GameNativeHandle", kNativeAdsSortingOrder);
  Transform* root = canvas->GetTransform();
  auto* handle = canvas->GetGameObject()->AddComponent<GameNativeHandle>();
  handle->useNativeBridge = useNativeBridge;

  auto container = [&](const char* name, Vector2 size, float bottom) {
    RectTransform* rt = size.x > 0 ? UiFactory::CreateRect(name, root, size, {0, bottom}, {0.5f, 0})
                                   : UiFactory::CreateRect(name, root, {});
    if (size.x > 0) {
      rt->SetPivot({0.5f, 0});
    } else {
      UiFactory::Stretch(rt);
    }
    rt->GetGameObject()->SetActive(false);
    handle->nativeParent.emplace_back(rt->GetGameObject());
    return rt;
  };
  RectTransform* banner = container("Banner", kNativeBannerSize + Vector2{40, 40}, 24);
  RectTransform* collab = container("Collab", kNativeCompactSize + Vector2{40, 40}, 40);
  RectTransform* inter = container("Inter", {}, 0);
  RectTransform* reward = container("Reward", {}, 0);
  RectTransform* splashFull = container("SplashFull", {}, 0);

  handle->nativeDefault = BuildNativeBanner(banner, AdmobNativeType::Default);
  handle->nativeDefault->GetGameObject()->AddComponent<NativeBottomHellper>();
  handle->nativeCollab = BuildNativeCompactCard(collab, AdmobNativeType::Collab, true);
  handle->nativeInter = BuildNativeFullScreen(inter, AdmobNativeType::Inter);
  handle->nativeReward = BuildNativeFullScreen(reward, AdmobNativeType::Reward);
  handle->nativeFullSplash = BuildNativeFullScreen(splashFull, AdmobNativeType::SplashFull);

  NativeSplashLayout splash = BuildNativeSplash(root);
  splash.root->SetActive(false);
  handle->nativeSplash = splash.panel;
  handle->nativeSplashParent = splash.root;
  handle->bgNativeSplash = splash.background;
  handle->callToActionBtn = splash.callToAction;
  for (Transform* child : splash.childSort) handle->splashChildSort.emplace_back(child);
  handle->slpashFakeCollider = splash.fakeCollider;
  handle->bgNativeColor = kOrganicSplashColor;
  // Non-organic users' presses land a little higher than the card shows.
  handle->offsetFullAds = {0, 90};
  return handle;
}

AdNativeGame* CreateAdNativeGame() {
  engine::Engine::DeferActivation defer;
  engine::GameObject* go = engine::GameObject::Create<RectTransform>("AdNativeGame");
  auto* holder = go->AddComponent<AdNativeGame>();
  RectTransform* native = UiFactory::CreateRect("Native Home", go->GetTransform(), kNativeCompactSize);
  native->GetGameObject()->SetActive(false);
  holder->nativeHomeParent = native->GetGameObject();
  holder->nativeHome = BuildNativeCompactCard(native, AdmobNativeType::Home, false);
  return holder;
}

InitNativeHelper* CreateInitNativeHelper() {
  return engine::GameObject::Create("InitNativeHelper")->AddComponent<InitNativeHelper>();
}

AdBannerFakeCollab* CreateAdBannerFakeCollab() {
  engine::Engine::DeferActivation defer;
  engine::Canvas* canvas = UiFactory::CreateCanvas("AdBannerFakeCollab", kNativeAdsSortingOrder - 50);
  Transform* root = canvas->GetTransform();
  auto* overlay = canvas->GetGameObject()->AddComponent<AdBannerFakeCollab>();
  // The MREC (300 x 250 dp, some 840 x 700 units on a phone) sits on this card.
  engine::Image* card = UiFactory::CreatePanel("Background", root, {920, 800});
  card->GetGameObject()->SetActive(false);
  AdBadge(card->GetTransform(), {-380, 360}, 50);
  engine::Button* close = CloseButton(card->GetTransform(), 84);
  Place(close->GetRectTransform(), {430, 370});
  overlay->backGround = card->GetGameObject();
  overlay->closeBtn = close;
  auto handle = [&](const char* name, MrectType type) {
    auto* mrec = engine::GameObject::Create(name, root)->AddComponent<AdmobMrectHandle>();
    mrec->mrectType = type;
    mrec->preload = true;
    mrec->mrec_pos = RectanglePosition::Center;
    return engine::Ref<AdmobMrectHandle>(mrec);
  };
  overlay->homeBanner = handle("Home MREC", MrectType::collab_home);
  overlay->gameBanner = handle("Game MREC", MrectType::collab_game);
  return overlay;
}

NativeAdBridge* CreateNativeAdBridge() {
  engine::GameObject* go = engine::GameObject::Create("NativeAdBridge");
  return go->AddComponent<NativeAdBridge>();
}

}  // namespace content::ads
