/*
 * Loads and shows interstitial, rewarded and app-open ads through one shared path. LoadFullScreen
 * resolves an outcome and hands the callback either a new ad carrying it or an error. ShowInternal
 * uses the ad up, raises its opening events and offers a Session to the presenter; if the
 * presenter does not draw it, a timer completes and closes the session instead. Callbacks and
 * events are posted to the SDK thread, so none of them runs inside the Load or Show call that
 * caused it.
 */
#include "services/ads/full_screen_ad.h"

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"
#include "services/ads/mobile_ads.h"

namespace services::ads {
namespace {

std::atomic<uint64_t> g_nextSession{1};

FullScreenKind KindOf(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return FullScreenKind::Rewarded;
    case AdFormat::AppOpen: return FullScreenKind::AppOpen;
    // Interstitial is also the answer for any format without a case of its own.
    default: return FullScreenKind::Interstitial;
  }
}

// One showing. Complete() and Close() post to the SDK thread, so the reward always runs before the
// closed event when both are asked for in that order.
class Session final : public FullScreenSession {
 public:
  Session(std::shared_ptr<FullScreenAd> ad, AdOutcome outcome, std::function<void(Reward)> onReward)
      : id_(g_nextSession++), ad_(std::move(ad)), outcome_(std::move(outcome)), onReward_(std::move(onReward)) {}

  uint64_t Id() const override { return id_; }
  FullScreenKind Kind() const override { return KindOf(ad_->Format()); }
  const std::string& UnitId() const override { return ad_->GetAdUnitID(); }
  Reward GrantedReward() const override { return outcome_.GrantedReward(); }
  // The same time after which an undrawn ad completes by itself, so a presenter can grant the
  // reward at the same point.
  double RewardAfter() const override { return outcome_.showDuration; }

  void Complete() override {
    // The first call wins, and a call after Close() grants nothing. closed_ is tested first, so a
    // late call does not mark the session as completed.
    if (closed_.load() || completed_.exchange(true)) return;
    // The callback is empty for ads shown without a reward, and an outcome may withhold the
    // reward.
    if (!onReward_ || !outcome_.rewardEarned) return;
    auto reward = outcome_.GrantedReward();
    // The task gets copies instead of this, since the session may be gone by the time it runs.
    auto callback = onReward_;
    SdkThreads::Sdk().Post([callback, reward] { callback(reward); });
  }

  void Close() override {
    // Repeated calls raise the closed event only once.
    if (closed_.exchange(true)) return;
    auto ad = ad_;
    SdkThreads::Sdk().Post([ad] { ad->OnAdFullScreenContentClosed.Raise(); });
  }

 private:
  const uint64_t id_;
  // A strong reference, so an ad whose owner has dropped it lives on while its session does.
  const std::shared_ptr<FullScreenAd> ad_;
  const AdOutcome outcome_;
  const std::function<void(Reward)> onReward_;
  std::atomic<bool> completed_{false};
  std::atomic<bool> closed_{false};
};

// T must have a LoadCallback type and a constructor taking the unit id and the outcome. The
// callback gets either an ad and a null error, or a null ad and an error.
template <class T>
void LoadFullScreen(AdFormat format, const std::string& unitId, typename T::LoadCallback callback) {
  AdsTesting::RecordLoad(format, unitId);
  if (FullScreenLoader::IsBlank(unitId)) {
    auto error = FullScreenLoader::EmptyUnitError();
    SdkThreads::Sdk().Post([callback = std::move(callback), error] {
      if (callback) callback(nullptr, error);
    });
    return;
  }
  // Resolving at the call hands scripts out in load order. It also means a load without a callback
  // still uses one up.
  const AdOutcome outcome = AdsSandbox::Resolve(format, unitId);
  SdkThreads::Sdk().PostDelayed(outcome.loadDelay, [callback = std::move(callback), unitId, outcome] {
    if (!callback) return;
    // With answerTwice the callback runs twice in a row. Each turn builds its own object, so two
    // filled answers deliver two separate ads that can each be shown once.
    for (int answer = outcome.answerTwice ? 2 : 1; answer > 0; --answer) {
      if (!outcome.fill) {
        callback(nullptr, FullScreenLoader::NoFillError(outcome));
      } else {
        callback(std::make_shared<T>(unitId, outcome), nullptr);
      }
    }
  });
}

}  // namespace

bool FullScreenLoader::IsBlank(const std::string& unitId) {
  // An empty id counts as blank too, because all_of is true for an empty range. The parameter is
  // unsigned char because isspace is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  return std::all_of(unitId.begin(), unitId.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::shared_ptr<LoadAdError> FullScreenLoader::EmptyUnitError() {
  return std::make_shared<LoadAdError>(static_cast<int>(AdErrorCode::InvalidRequest),
                                       "Invalid request: the ad unit id is empty.");
}

std::shared_ptr<LoadAdError> FullScreenLoader::NoFillError(const AdOutcome& outcome) {
  return std::make_shared<LoadAdError>(static_cast<int>(AdErrorCode::NoFill), outcome.noFillMessage);
}

// After this, Show only logs a warning. Events already posted still run but find no handlers. A
// reward callback handed to Show is not an event, so clearing these does not drop it.
void FullScreenAd::Destroy() {
  destroyed_ = true;
  OnAdFullScreenContentOpened.Clear();
  OnAdFullScreenContentClosed.Clear();
  OnAdFullScreenContentFailed.Clear();
  OnAdPaid.Clear();
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
}

void FullScreenAd::ShowInternal(std::function<void(Reward)> onReward) {
  if (destroyed_.load()) {
    engine::Log::Warning("[Ads] Show called on a destroyed ad (" + unitId_ + ")");
    return;
  }
  // Needs the ad to be owned by a shared_ptr, as LoadFullScreen creates it. The posted tasks hold
  // this reference, so the ad outlives them.
  auto self = shared_from_this();
  // Marked before showFailure is looked at, so a failed showing uses the ad up as well: the first
  // Show raises ShowFailed, the second AlreadyShown.
  if (shown_.exchange(true)) {
    SdkThreads::Sdk().Post([self] {
      self->OnAdFullScreenContentFailed.Raise(
          AdError(static_cast<int>(AdErrorCode::AlreadyShown), "The ad has already been shown."));
    });
    return;
  }
  if (outcome_.showFailure) {
    SdkThreads::Sdk().Post([self] {
      self->OnAdFullScreenContentFailed.Raise(
          AdError(static_cast<int>(AdErrorCode::ShowFailed), self->outcome_.showFailureMessage));
    });
    return;
  }
  SdkThreads::Sdk().Post([self, onReward = std::move(onReward)] {
    self->OnAdFullScreenContentOpened.Raise();
    self->OnAdImpressionRecorded.Raise();
    if (self->outcome_.paid) self->OnAdPaid.Raise(self->outcome_.PaidValue());
    auto session = std::make_shared<Session>(self, self->outcome_, onReward);
    // Stays false if the presenter throws, so the timer below still closes the ad.
    bool drawn = false;
    try {
      drawn = AdPresentation::Presenter()->ShowFullScreen(session);
    } catch (const std::exception& e) {
      engine::Log::Exception(e);  // a broken presenter must not leave the ad open for ever
    }
    // A presenter that returns true takes over the session, and the closed event then depends on
    // its calling Close().
    if (drawn) return;
    // Nothing draws it: the video plays for showDuration, then grants its reward and closes.
    SdkThreads::Sdk().PostDelayed(self->outcome_.showDuration, [session] {
      // The order matters: Close() first would make Complete() return early, and the reward would
      // be lost.
      session->Complete();
      session->Close();
    });
  });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  LoadFullScreen<InterstitialAd>(AdFormat::Interstitial, adUnitId, std::move(callback));
}

// With no callback, the session's Complete() never posts a reward, whatever the outcome says.
void InterstitialAd::Show() { ShowInternal(nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  LoadFullScreen<RewardedAd>(AdFormat::Rewarded, adUnitId, std::move(callback));
}

// The callback runs on the SDK thread, at most once. If the showing fails, it is dropped and only
// the failed event is raised.
void RewardedAd::Show(std::function<void(Reward)> userRewardEarnedCallback) {
  ShowInternal(std::move(userRewardEarnedCallback));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  LoadFullScreen<AppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(callback));
}

void AppOpenAd::Show() { ShowInternal(nullptr); }

}  // namespace services::ads
