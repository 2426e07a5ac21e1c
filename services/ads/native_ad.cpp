/*
 * Loads native ads with generated pictures and texts, and turns clicks on registered objects into
 * ad events. A load either posts a failure or, after the outcome's delay, builds the ad on the SDK
 * thread and hands it to the loader's handlers. Registering objects puts them in a process-wide
 * table of click areas and raises the ad's impression once; a reported click looks the object up
 * there and is passed to its ad. The ad holds its loader, because impressions and clicks are
 * raised on the loader's events, and the table holds ads only weakly.
 */
#include "services/ads/native_ad.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "engine/base/log.h"
#include "services/ads/full_screen_ad.h"
#include "services/ads/mobile_ads.h"

namespace services::ads {
namespace {

// --- click areas ----------------------------------------------------------------------------------

struct ClickAreas {
  // Objects are only compared by address, never dereferenced. A multimap lets several ads share
  // one object, and the weak pointers keep a registration from prolonging an ad's life.
  std::mutex mutex;
  std::multimap<const void*, std::weak_ptr<NativeAd>> byObject;
};

ClickAreas& Areas() {
  static ClickAreas* a = new ClickAreas();
  return *a;
}

// Walks the whole table, removing the entries of `ad` and those whose ad is gone. When called from
// the ad's destructor its weak pointers have already expired, so its entries go by the `!live`
// test and not by the address comparison.
void DropAreasOf(const NativeAd* ad) {
  // The ads seen are let go only after the lock: one of them may be the last owner of its ad,
  // whose destructor comes back here.
  std::vector<std::shared_ptr<NativeAd>> seen;
  ClickAreas& a = Areas();
  // Must stay declared after `seen`: locals are destroyed in reverse order, so the mutex is
  // released before the ads are. The other way round, a destructor run from here would lock the
  // same mutex again.
  std::lock_guard lock(a.mutex);
  for (auto it = a.byObject.begin(); it != a.byObject.end();) {
    auto live = it->second.lock();
    if (!live || live.get() == ad) {
      it = a.byObject.erase(it);
    } else {
      ++it;
    }
    if (live) seen.push_back(std::move(live));
  }
}

// --- generated assets -----------------------------------------------------------------------------

// A small, fixed pseudo-random sequence (SplitMix64), so an ad looks the same for a seed.
struct Rng {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits and divides by 2^53, which a double holds exactly, so the result is at
  // least 0 and always below 1.
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  template <class T>
  const T& Pick(const std::vector<T>& list) {
    // The list must not be empty, as the remainder by a zero size is undefined. Each pick uses up
    // one number of the sequence.
    return list[Next() % list.size()];
  }
};

struct Rgb {
  float r, g, b;
};

Rgb Hue(float h, float s, float v) {
  // `h` counts turns of the colour wheel and must not be negative; whole turns are dropped, so
  // callers may add offsets past 1. With h = 0.5, s = 1, v = 1 it becomes 3.0, so i = 3, f = 0 and
  // the result is {0, 1, 1}, cyan.
  h = std::fmod(h, 1.0f) * 6.0f;
  const int i = static_cast<int>(h);
  const float f = h - static_cast<float>(i);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

void Put(AdImage& img, int x, int y, Rgb c, float alpha = 1.0f) {
  // (x, y) from the top left; the image keeps its bottom row first.
  const int row = img.Height() - 1 - y;
  auto& px = img.MutablePixels();
  // Four bytes per pixel. In a 128 x 128 image the top left pixel (0, 0) has row 127 and starts at
  // byte 127 * 128 * 4 = 65024. Coordinates are not checked, so they must lie inside the image.
  const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(img.Width()) + static_cast<size_t>(x)) * 4;
  // Adding 0.5 before the cast rounds to nearest: 0.5 gives 128. The clamp keeps the cast within a
  // byte.
  auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  px[i] = q(c.r);
  px[i + 1] = q(c.g);
  px[i + 2] = q(c.b);
  px[i + 3] = q(alpha);
}

// Inside a rounded rectangle of the image's size with corner radius `r`.
bool InRounded(int x, int y, int w, int h, float r) {
  // Finds the point nearest the pixel's centre in the rectangle shrunk by `r`, then tests the
  // distance to it. For size 128 and r = 28, pixel (0, 0) is 27.5 away on both axes, 1512.5
  // against 784, so outside; pixel (0, 64) gives 756.25 and is inside. `r` may not exceed half of
  // either side, or the clamp's bounds would cross.
  const float cx = std::clamp(static_cast<float>(x) + 0.5f, r, static_cast<float>(w) - r);
  const float cy = std::clamp(static_cast<float>(y) + 0.5f, r, static_cast<float>(h) - r);
  const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
  return dx * dx + dy * dy <= r * r;
}

// An app icon: a rounded square with a diagonal gradient and a white "logo" (a ring and a dot).
AdImagePtr MakeIcon(float hue) {
  constexpr int n = 128;
  auto img = std::make_shared<AdImage>(n, n);
  const Rgb a = Hue(hue, 0.55f, 1.0f), b = Hue(hue + 0.08f, 0.8f, 0.8f);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!InRounded(x, y, n, n, 28.0f)) {
        Put(*img, x, y, {0, 0, 0}, 0.0f);
        continue;
      }
      Rgb c = Mix(a, b, static_cast<float>(x + y) / (2.0f * n));
      const float dx = static_cast<float>(x) - n * 0.5f, dy = static_cast<float>(y) - n * 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Distances from the centre: the ring lies between 30 and 40 pixels, the dot within 12.
      if ((d > 30 && d < 40) || d < 12) c = {1, 1, 1};
      Put(*img, x, y, c);
    }
  return img;
}

// The ad-choices mark: a pale rounded tag with a blue triangle.
AdImagePtr MakeAdChoices() {
  constexpr int n = 40;
  auto img = std::make_shared<AdImage>(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!InRounded(x, y, n, n, 8.0f)) {
        Put(*img, x, y, {0, 0, 0}, 0.0f);
        continue;
      }
      // The tip is at x = 12 and the half-height grows by 0.55 a pixel, reaching 9.9 at x = 30, so
      // the right edge covers rows 11 to 29.
      const bool tri = x >= 12 && x <= 30 && std::abs(y - 20) <= (x - 12) * 0.55f && std::abs(y - 20) <= 10;
      Put(*img, x, y, tri ? Rgb{0.1f, 0.55f, 0.95f} : Rgb{0.94f, 0.94f, 0.96f}, 0.9f);
    }
  return img;
}

// A landscape picture (1.91 : 1): a sky gradient, a sun and two rolling hills.
AdImagePtr MakeImage(float hue, Rng& rng) {
  constexpr int w = 382, h = 200;
  auto img = std::make_shared<AdImage>(w, h);
  const Rgb skyTop = Hue(hue + 0.55f, 0.45f, 1.0f), skyBottom = Hue(hue + 0.6f, 0.15f, 1.0f);
  const Rgb hill1 = Hue(hue + 0.3f, 0.6f, 0.75f), hill2 = Hue(hue + 0.25f, 0.7f, 0.55f);
  // The centre falls between 60 and 319, so a sun of radius 28 is never cut by the picture's
  // sides.
  const float sunX = static_cast<float>(60 + rng.Next() % 260), sunY = 55.0f;
  const float phase = static_cast<float>(rng.Unit() * 6.28);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = Mix(skyTop, skyBottom, static_cast<float>(y) / h);
      const float dx = static_cast<float>(x) - sunX, dy = static_cast<float>(y) - sunY;
      if (dx * dx + dy * dy < 28 * 28) c = {1.0f, 0.86f, 0.35f};
      const float fx = static_cast<float>(x);
      // Rows grow downwards, so "greater than" fills below the ridge. Later colours replace
      // earlier ones, which puts the second hill in front of the first.
      if (static_cast<float>(y) > 130 + 18 * std::sin(fx / 45.0f + phase)) c = hill1;
      if (static_cast<float>(y) > 158 + 12 * std::sin(fx / 30.0f + phase * 2)) c = hill2;
      Put(*img, x, y, c);
    }
  return img;
}

const std::vector<std::string> kApps = {"Bubble Garden", "Pocket Bakery", "Star Hopper", "Puzzle Harbor",
                                        "Tiny Farm Days", "Word Meadow", "Jelly Jump", "Cozy Cafe Story"};
const std::vector<std::string> kTaglines = {"Pop & Relax", "Cook, Serve, Smile", "Reach the Stars",
                                            "Brain Teasers", "Grow Your Farm", "Find Every Word"};
const std::vector<std::string> kBodies = {
    "Hundreds of cheerful levels to play offline. Free to play, relax anytime!",
    "Join millions of players and build something lovely, one tap at a time.",
    "Short rounds, big smiles: the perfect game for a coffee break.",
    "New puzzles every day. Train your brain and beat your friends!"};
const std::vector<std::string> kAdvertisers = {"Little Lantern Games", "Sandbox Studio", "Maple Pixel",
                                               "Blue Kite Apps"};
const std::vector<std::string> kCalls = {"Install", "Play Now", "Open", "Get It"};

}  // namespace

NativeAd::Assets GenerateNativeAssets(const std::string& unitId, uint64_t seed, const NativeAssetPlan& plan) {
  // The same unit id and seed give the same sequence within a run; std::hash promises no equal
  // values between runs. The order of draws below is part of the result: each picture takes two
  // numbers, so changing the image count also changes the texts after it.
  Rng rng{std::hash<std::string>{}(unitId) ^ (seed * 0x9E3779B97F4A7C15ull)};
  const float hue = static_cast<float>(rng.Unit());
  NativeAd::Assets a;
  if (plan.icon) a.icon = MakeIcon(hue);
  if (plan.adChoices) a.adChoices = MakeAdChoices();
  for (int i = 0; i < plan.images; ++i) a.images.push_back(MakeImage(hue + 0.1f * static_cast<float>(i), rng));
  const std::string app = rng.Pick(kApps);
  // The argument of value_or is evaluated even when the plan supplies a text, so a number is drawn
  // either way and overriding one field leaves the others as they were.
  a.headline = plan.headline.value_or(app + ": " + rng.Pick(kTaglines));
  a.body = plan.body.value_or(rng.Pick(kBodies));
  a.advertiser = plan.advertiser.value_or(rng.Pick(kAdvertisers));
  a.callToAction = plan.callToAction.value_or(rng.Pick(kCalls));
  a.store = plan.store.value_or("App Market");
  a.price = plan.price.value_or(rng.Next() % 4 == 0 ? "0.99" : "Free");
  // Gives 3.5 to 5.0 in steps of a tenth: a draw of 0.5 makes 4.25, rounded to 4.3.
  a.starRating = plan.starRating.value_or(std::round((3.5 + rng.Unit() * 1.5) * 10.0) / 10.0);
  return a;
}

// --- NativeAd -------------------------------------------------------------------------------------

std::shared_ptr<NativeAd> NativeAd::Make(std::string unitId, Assets assets, AdOutcome outcome,
                                         std::shared_ptr<AdLoader> loader) {
  return std::make_shared<NativeAd>(Key{}, std::move(unitId), std::move(assets), std::move(outcome),
                                    std::move(loader));
}

NativeAd::NativeAd(Key, std::string unitId, Assets assets, AdOutcome outcome, std::shared_ptr<AdLoader> loader)
    : unitId_(std::move(unitId)), assets_(std::move(assets)), outcome_(std::move(outcome)), loader_(std::move(loader)) {}

NativeAd::~NativeAd() { DropAreasOf(this); }

int NativeAd::RegisterImageGameObjects(const std::vector<const void*>& objects) {
  // A new registration replaces the ad's earlier one. This happens even if the new list holds only
  // nulls, in which case no impression is raised.
  DropAreasOf(this);
  int count = 0;
  {
    ClickAreas& a = Areas();
    std::lock_guard lock(a.mutex);
    for (const void* o : objects) {
      if (!o) continue;
      a.byObject.emplace(o, weak_from_this());
      ++count;
    }
  }
  if (count == 0) return 0;
  bool first;
  {
    std::lock_guard lock(mutex_);
    // Tested and set under one lock, so registering again, or from two threads at once, still
    // gives a single impression per ad.
    first = !impressed_;
    impressed_ = true;
  }
  if (first) {
    // The ad is on screen: its impression, then its paid value.
    auto self = shared_from_this();
    // The captured `self` keeps the ad alive until its events are raised. The impression goes to
    // the loader's handlers, the paid value to the ad's own.
    SdkThreads::Sdk().Post([self] {
      if (self->loader_) self->loader_->OnNativeAdImpression.Raise();
      if (self->outcome_.paid) self->OnPaidEvent.Raise(self->outcome_.PaidValue());
    });
  }
  return count;
}

void NativeAd::Unregister() { DropAreasOf(this); }

bool NativeAd::ReportClick(const void* object) {
  // Ads are collected under the lock and notified after it. The strong references are also let go
  // after it, since releasing the last one runs a destructor that takes the same lock.
  std::vector<std::shared_ptr<NativeAd>> hit;
  {
    ClickAreas& a = Areas();
    std::lock_guard lock(a.mutex);
    auto [from, to] = a.byObject.equal_range(object);
    for (auto it = from; it != to; ++it)
      if (auto ad = it->second.lock()) hit.push_back(std::move(ad));
  }
  for (auto& ad : hit) ad->Clicked();
  return !hit.empty();
}

void NativeAd::Clicked() {
  auto self = shared_from_this();
  SdkThreads::Sdk().Post([self] {
    if (self->loader_) self->loader_->OnNativeAdClicked.Raise();
  });
}

// --- AdLoader -------------------------------------------------------------------------------------

std::shared_ptr<AdLoader> AdLoader::Builder::Build() const {
  return std::make_shared<AdLoader>(Key{}, unitId_, native_);
}

void AdLoader::LoadAd(const AdRequest&) {
  // Shared by all loaders, so two loads of one unit id get different seeds and usually look
  // different.
  static std::atomic<uint64_t> loads{0};
  AdsTesting::RecordLoad(AdFormat::Native, unitId_);
  // The load holds the loader until it reports, as callers often keep only the handlers.
  auto self = shared_from_this();
  auto fail = [self](std::shared_ptr<LoadAdError> error, double delay) {
    SdkThreads::Sdk().PostDelayed(delay, [self, error] { self->OnAdFailedToLoad.Raise(AdFailedToLoadEventArgs{*error}); });
  };
  if (FullScreenLoader::IsBlank(unitId_)) {
    fail(FullScreenLoader::EmptyUnitError(), 0.0);
    return;
  }
  if (!native_) {
    fail(std::make_shared<LoadAdError>(static_cast<int>(AdErrorCode::InvalidRequest),
                                       "Invalid request: the loader was built for no ad format."),
         0.0);
    return;
  }
  // Resolved now and captured by value, so scripts changed during the delay do not affect this
  // load.
  const AdOutcome outcome = AdsSandbox::Resolve(AdFormat::Native, unitId_);
  if (!outcome.fill) {
    fail(FullScreenLoader::NoFillError(outcome), outcome.loadDelay);
    return;
  }
  // Only filled loads take a seed, starting at 1; a failed load does not shift the look of later
  // ads.
  const uint64_t seed = ++loads;
  SdkThreads::Sdk().PostDelayed(outcome.loadDelay, [self, outcome, seed] {
    // The pictures are drawn on the SDK thread, so the caller of LoadAd does not wait for them.
    // This function keeps no reference to the ad after the event, so a handler that wants it must
    // hold on to it.
    auto ad = NativeAd::Make(self->unitId_, GenerateNativeAssets(self->unitId_, seed, outcome.native), outcome, self);
    self->OnNativeAdLoaded.Raise(NativeAdEventArgs{ad});
  });
}

}  // namespace services::ads
