/*
 * Runs a banner's life: creation, loading, periodic refresh, moving, hiding and destruction. Each
 * change is made under the banner's mutex and then sent to the presenter as a BannerState
 * snapshot, after the mutex is released. Load results and refreshes run as SDK-thread tasks that
 * hold only a weak reference and the generation number of the LoadAd that started them. A task
 * that finds the banner gone, destroyed or loaded anew does nothing, which is how old loads and
 * refresh chains end.
 */
#include "services/ads/banner_view.h"

#include "engine/base/log.h"
#include "services/ads/full_screen_ad.h"

namespace services::ads {
namespace {
std::atomic<uint64_t> g_nextBanner{1};
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, const AdSize& size, AdPosition position) {
  auto banner = std::make_shared<BannerView>(Key{}, adUnitId, size, position, 0, 0);
  // The presenter hears of the banner at once, as visible but not loaded. This happens after
  // construction, so the snapshot is taken from a complete object.
  banner->Notify();
  return banner;
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, const AdSize& size, int x, int y) {
  auto banner = std::make_shared<BannerView>(Key{}, adUnitId, size, AdPosition::Custom, x, y);
  banner->Notify();
  return banner;
}

BannerView::BannerView(Key, std::string unitId, AdSize size, AdPosition position, int x, int y)
    : id_(g_nextBanner++), unitId_(std::move(unitId)), size_(size), position_(position), x_(x), y_(y) {}

BannerView::~BannerView() {
  // Whichever of Destroy and the destructor sets the flag first tells the presenter, so
  // BannerDestroyed is sent once per banner.
  if (!destroyed_.exchange(true)) AdPresentation::Presenter()->BannerDestroyed(id_);
}

float BannerView::GetWidthInPixels() const {
  // A full-width banner spans the screen exactly, whatever the rounding of its width in dp.
  if (size_.Width() == AdSize::FullWidth) return static_cast<float>(Device::Metrics().screenWidth);
  return static_cast<float>(size_.ResolvedWidth()) * Device::Density();
}

float BannerView::GetHeightInPixels() const { return static_cast<float>(size_.Height()) * Device::Density(); }

BannerState BannerView::State() const {
  BannerState s;
  s.id = id_;
  s.unitId = unitId_;
  s.size = size_;
  s.widthPixels = GetWidthInPixels();
  s.heightPixels = GetHeightInPixels();
  std::lock_guard lock(mutex_);
  s.position = position_;
  s.x = x_;
  s.y = y_;
  s.loaded = loaded_;
  s.visible = visible_;
  s.refreshCount = refreshCount_;
  // Numbered under the same lock that copies the fields, so a higher revision never carries older
  // values, even if two snapshots reach the presenter out of order. Calls from elsewhere use up
  // numbers too, so the presenter may see gaps.
  s.revision = ++revision_;
  return s;
}

bool BannerView::IsVisible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}

bool BannerView::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

// Call this without holding mutex_: State() locks it, and a std::mutex cannot be locked twice by
// one thread. That is why the setters below change their fields in an inner block first.
void BannerView::Notify() {
  if (destroyed_.load()) return;
  AdPresentation::Presenter()->BannerChanged(State());
}

void BannerView::Show() {
  {
    std::lock_guard lock(mutex_);
    visible_ = true;
  }
  Notify();
}

void BannerView::Hide() {
  {
    std::lock_guard lock(mutex_);
    visible_ = false;
  }
  Notify();
}

void BannerView::SetPosition(AdPosition position) {
  {
    std::lock_guard lock(mutex_);
    // x_ and y_ keep their old values here.
    position_ = position;
  }
  Notify();
}

void BannerView::SetPosition(int x, int y) {
  {
    std::lock_guard lock(mutex_);
    position_ = AdPosition::Custom;
    x_ = x;
    y_ = y;
  }
  Notify();
}

void BannerView::Destroy() {
  if (destroyed_.exchange(true)) return;
  {
    std::lock_guard lock(mutex_);
    // Makes pending load and refresh tasks out of date, since each compares this number with its
    // own.
    ++loadGeneration_;
    loaded_ = false;
    visible_ = false;
  }
  OnBannerAdLoaded.Clear();
  OnBannerAdLoadFailed.Clear();
  OnAdPaid.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  AdPresentation::Presenter()->BannerDestroyed(id_);
}

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_.load()) {
    engine::Log::Warning("[Ads] LoadAd called on a destroyed banner (" + unitId_ + ")");
    return;
  }
  // Recorded before the id and size are checked, so rejected loads count as well; loads on a
  // destroyed banner do not.
  AdsTesting::RecordLoad(AdFormat::Banner, unitId_);
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    // The newest call wins. If a second LoadAd raises this to 2 while the first still waits with
    // 1, the first ends without raising an event.
    generation = ++loadGeneration_;
  }
  // A strong reference in the tasks would keep a banner alive through its refresh chain after its
  // owner let go of it.
  std::weak_ptr<BannerView> weak = weak_from_this();
  if (FullScreenLoader::IsBlank(unitId_) || !size_.IsValid()) {
    const auto error = FullScreenLoader::IsBlank(unitId_)
                           ? FullScreenLoader::EmptyUnitError()
                           : std::make_shared<LoadAdError>(static_cast<int>(AdErrorCode::InvalidRequest),
                                                           "Invalid request: the ad size is not valid.");
    // Posted rather than raised here, so handlers get this error on the SDK thread, as they do the
    // other load results.
    SdkThreads::Sdk().Post([weak, error] {
      if (auto self = weak.lock(); self && !self->destroyed_.load()) self->OnBannerAdLoadFailed.Raise(*error);
    });
    return;
  }
  // Resolved now, not when the delay ends, so scripted outcomes go to loads in the order of the
  // LoadAd calls.
  const AdOutcome outcome = AdsSandbox::Resolve(AdFormat::Banner, unitId_);
  SdkThreads::Sdk().PostDelayed(outcome.loadDelay, [weak, outcome, generation] {
    auto self = weak.lock();
    if (!self || self->destroyed_.load()) return;
    {
      std::lock_guard lock(self->mutex_);
      if (self->loadGeneration_ != generation) return;  // a newer LoadAd took over
      // A load without fill does not reset loaded_, so a banner that already shows an ad still
      // counts as loaded.
      if (outcome.fill) self->loaded_ = true;
    }
    if (!outcome.fill) {
      self->OnBannerAdLoadFailed.Raise(*FullScreenLoader::NoFillError(outcome));
      // Leaves before the timer is set: a failed load starts no refresh chain.
      return;
    }
    self->Notify();
    self->OnBannerAdLoaded.Raise();
    self->OnAdImpressionRecorded.Raise();
    if (outcome.paid) self->OnAdPaid.Raise(outcome.PaidValue());
    // A handler above may have called LoadAd or Destroy. The timer is then still posted, but
    // Refresh finds the generation changed and drops it.
    if (outcome.refreshPeriod > 0.0) {
      // A timer, so that Pump() does not chase an endless refresh chain.
      SdkThreads::Sdk().PostTimer(outcome.refreshPeriod, [weak, generation] {
        if (auto banner = weak.lock()) banner->Refresh(generation);
      });
    }
  });
}

// One link of the refresh chain: it resolves an outcome, raises the events and posts the next link
// with the same generation. The outcome's loadDelay is not applied here.
void BannerView::Refresh(uint64_t generation) {
  if (destroyed_.load()) return;
  {
    std::lock_guard lock(mutex_);
    // Returning before a new timer is posted is what ends an outdated chain.
    if (loadGeneration_ != generation) return;
  }
  // Each refresh asks the sandbox again: the unit may stop filling.
  const AdOutcome outcome = AdsSandbox::Resolve(AdFormat::Banner, unitId_);
  std::weak_ptr<BannerView> weak = weak_from_this();
  if (!outcome.fill) {
    // A refresh that finds no ad keeps the current one on screen and tries again later.
    OnBannerAdLoadFailed.Raise(*FullScreenLoader::NoFillError(outcome));
  } else {
    {
      std::lock_guard lock(mutex_);
      // Counts only refreshes that brought an ad, not the first load or a refresh without fill.
      ++refreshCount_;
    }
    Notify();
    OnBannerAdLoaded.Raise();
    OnAdImpressionRecorded.Raise();
    if (outcome.paid) OnAdPaid.Raise(outcome.PaidValue());
  }
  // The new outcome sets the next wait, so the period can change between refreshes, and 0 ends the
  // chain until the next LoadAd.
  if (outcome.refreshPeriod > 0.0) {
    SdkThreads::Sdk().PostTimer(outcome.refreshPeriod, [weak, generation] {
      if (auto banner = weak.lock()) banner->Refresh(generation);
    });
  }
}

}  // namespace services::ads
