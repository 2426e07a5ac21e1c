/*
 * Loads interstitial, rewarded and app-open ads against a JSON sandbox or scripted outcomes, shows
 * them, and checks both results and event order. A test sets the sandbox, starts a load, lets the
 * SDK thread work through PumpAll or through WaitIdle with hand-made clock steps, then reads what
 * the callback stored. Results cross from the SDK thread to the test in a mutex-guarded record,
 * while ad events become short words in the fixture's recorder, compared as one comma-joined
 * string. Handlers have to be attached between the load and the show, or the first events go
 * unrecorded.
 */
#include "services/ads/full_screen_ad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "tests/services/ads/ads_fixture.h"

namespace services::ads {
namespace {

// Written by the load callback on the SDK thread and read by the test. `called` tells a load that
// has not reported yet from one that failed, since `ad` is null in both cases.
struct LoadResult {
  std::mutex mutex;
  bool called = false;
  std::shared_ptr<FullScreenAd> ad;
  std::string error;
  // Stays -1 unless the callback brings an error, so -1 beside an ad shows that no error came with
  // it.
  int code = -1;
  std::thread::id thread;
};

// Returns without waiting for the load; the record fills in later, once the SDK thread has run and
// the load's delay has passed on the clock.
std::shared_ptr<LoadResult> StartLoad(AdFormat format, const std::string& unit) {
  auto out = std::make_shared<LoadResult>();
  // The callback holds its own share of the record, so a load that reports after the caller has
  // dropped the result still writes to live memory.
  auto note = [out](std::shared_ptr<FullScreenAd> ad, std::shared_ptr<LoadAdError> error) {
    std::lock_guard lock(out->mutex);
    out->called = true;
    out->ad = std::move(ad);
    if (error) {
      out->error = error->GetMessage();
      out->code = error->GetCode();
    }
    out->thread = std::this_thread::get_id();
  };
  switch (format) {
    case AdFormat::Interstitial: InterstitialAd::Load(unit, AdRequest(), note); break;
    case AdFormat::Rewarded: RewardedAd::Load(unit, AdRequest(), note); break;
    case AdFormat::AppOpen: AppOpenAd::Load(unit, AdRequest(), note); break;
    // The record is still returned, but with `called` left false because no load was started.
    default: ADD_FAILURE() << "not a full-screen format";
  }
  return out;
}

// Show is reached through the concrete type, so the cast picks the branch and rewarded ads get
// their extra reward callback. A null ad matches no branch and nothing is shown.
void ShowAny(const std::shared_ptr<FullScreenAd>& ad, Recorder& rec) {
  if (auto r = std::dynamic_pointer_cast<RewardedAd>(ad)) {
    // The int conversion keeps decimals out of the text: an amount of 3 gives "reward:gems:3".
    r->Show([&rec](Reward reward) { rec.Note("reward:" + reward.Type() + ":" + std::to_string(int(reward.Amount()))); });
  } else if (auto i = std::dynamic_pointer_cast<InterstitialAd>(ad)) {
    i->Show();
  } else if (auto o = std::dynamic_pointer_cast<AppOpenAd>(ad)) {
    o->Show();
  }
}

// Turns each event into one word, so the joined text shows order as well as presence. Calling it
// twice on one ad would double the words. The handlers keep a reference to `rec`, which must
// outlive any showing still in progress.
void Listen(FullScreenAd& ad, Recorder& rec) {
  ad.OnAdFullScreenContentOpened.Add([&rec] { rec.Note("opened"); });
  ad.OnAdImpressionRecorded.Add([&rec] { rec.Note("impression"); });
  // Value and currency are joined without a space: 2500 micro-units in USD become "paid:2500USD".
  ad.OnAdPaid.Add([&rec](AdValue v) { rec.Note("paid:" + std::to_string(v.Value()) + v.CurrencyCode()); });
  ad.OnAdFullScreenContentFailed.Add([&rec](AdError e) { rec.Note("failed:" + e.GetMessage()); });
  ad.OnAdFullScreenContentClosed.Add([&rec] { rec.Note("closed"); });
}

const AdFormat kFullScreen[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};

class FullScreenTest : public AdsTest {};

TEST_F(FullScreenTest, LoadOutcomesPerFormat) {
  // "fills" takes its half-second delay from the default entry, while "slow" replaces it with 2.0.
  UseSandbox(R"({"ads": {
    "default": {"loadDelay": 0.5},
    "units": {
      "fills": {"fill": true},
      "empty-inventory": {"fill": false, "noFillMessage": "Nothing to show right now."},
      "slow": {"loadDelay": 2.0}
    }}})");
  struct Case {
    const char* unit;
    bool ad;
    const char* error;  // part of the message, when it fails
    int code;
  };
  // An id made of spaces is refused just like an empty one, with InvalidRequest rather than
  // NoFill.
  const Case cases[] = {
      {"fills", true, "", -1},
      {"empty-inventory", false, "Nothing to show right now.", static_cast<int>(AdErrorCode::NoFill)},
      {"slow", true, "", -1},
      {"", false, "ad unit id is empty", static_cast<int>(AdErrorCode::InvalidRequest)},
      {"   ", false, "ad unit id is empty", static_cast<int>(AdErrorCode::InvalidRequest)},
  };
  for (AdFormat format : kFullScreen) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ToString(format)) + " / '" + c.unit + "'");
      auto result = StartLoad(format, c.unit);
      // This moves the sandbox clock as well as emptying the thread's queue; otherwise the delayed
      // loads would not have reported by the next lines.
      PumpAll();
      std::lock_guard lock(result->mutex);
      ASSERT_TRUE(result->called);
      EXPECT_EQ(result->ad != nullptr, c.ad);
      if (c.ad) {
        EXPECT_EQ(result->ad->Format(), format);
        EXPECT_EQ(result->ad->GetAdUnitID(), c.unit);
        EXPECT_TRUE(result->ad->CanShowAd());
        EXPECT_EQ(result->code, -1) << "a filled load carries no error";
      } else {
        EXPECT_THAT(result->error, ::testing::HasSubstr(c.error));
        EXPECT_EQ(result->code, c.code);
      }
      EXPECT_EQ(result->thread, SdkId());
      // Not implied by the check above: it would also catch the SDK's work running on the main
      // thread itself.
      EXPECT_NE(result->thread, engine::MainThreadId());
    }
  }
}

TEST_F(FullScreenTest, ALoadArrivesOnlyAfterItsDelay) {
  UseSandbox(R"({"ads": {"units": {"slow": {"loadDelay": 2.0}}}})");
  auto result = StartLoad(AdFormat::Interstitial, "slow");
  // Finishes whatever the load queued on the SDK thread before the clock moves.
  SdkThreads::Sdk().WaitIdle();
  SdkClock::Advance(1.75);
  SdkThreads::Sdk().WaitIdle();
  {
    // The lock must be released before the next WaitIdle: the callback needs this mutex on the SDK
    // thread, so holding it while waiting for that thread would deadlock.
    std::lock_guard lock(result->mutex);
    EXPECT_FALSE(result->called);
  }
  // 1.75 + 0.25 reaches the 2.0 of the delay exactly, so a load is due at its delay, not some time
  // after it.
  SdkClock::Advance(0.25);
  SdkThreads::Sdk().WaitIdle();
  std::lock_guard lock(result->mutex);
  EXPECT_TRUE(result->called);
  EXPECT_NE(result->ad, nullptr);
}

TEST_F(FullScreenTest, UnknownUnitsFollowTheDefaultAndTestUnitsAlwaysFill) {
  // The last unit key has to match TestUnitIds::AppOpen; if it did not, that test id would fill
  // and its case would fail.
  UseSandbox(R"({"ads": {
    "default": {"fill": false, "noFillMessage": "default says no"},
    "formats": {"rewarded": {"fill": true}},
    "units": {"named": {"fill": true}, "sandbox-test/android/app-open": {"fill": false}}}})");
  struct Case {
    AdFormat format;
    const char* unit;
    bool ad;
  };
  const Case cases[] = {
      {AdFormat::Interstitial, "never-heard-of", false},  // the default
      {AdFormat::Interstitial, "named", true},            // its own entry
      {AdFormat::Rewarded, "never-heard-of", true},       // the format's entry over the default
      {AdFormat::Interstitial, TestUnitIds::Interstitial, true},  // test ids fill whatever the default
      {AdFormat::AppOpen, TestUnitIds::AppOpen, false},   // ...unless the file names them
      {AdFormat::Interstitial, " named ", false},         // ids are taken as given: blanks make another id
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    auto result = StartLoad(c.format, c.unit);
    PumpAll();
    std::lock_guard lock(result->mutex);
    ASSERT_TRUE(result->called);
    EXPECT_EQ(result->ad != nullptr, c.ad) << result->error;
  }
}

// Scripted outcomes are queued per unit and used up one per load: the first load of "u" takes the
// refusal, the second the default-built outcome, which fills. The third load asks for another unit
// and is untouched by the queue.
TEST_F(FullScreenTest, ScriptedOutcomesWinOnceInOrder) {
  AdOutcome noFill;
  noFill.fill = false;
  noFill.noFillMessage = "scripted";
  AdsSandbox::Script("u", noFill);
  AdsSandbox::Script("u", AdOutcome{});
  auto first = StartLoad(AdFormat::Interstitial, "u");
  auto second = StartLoad(AdFormat::Interstitial, "u");
  auto third = StartLoad(AdFormat::Interstitial, TestUnitIds::Interstitial);
  PumpAll();
  EXPECT_EQ(first->ad, nullptr);
  EXPECT_EQ(first->error, "scripted");
  EXPECT_NE(second->ad, nullptr);
  EXPECT_NE(third->ad, nullptr);
  // The log holds requests in the order made and counts the refused one too.
  const auto loads = AdsTesting::Loads();
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].unitId, "u");
  EXPECT_EQ(loads[2].unitId, TestUnitIds::Interstitial);
}

TEST_F(FullScreenTest, ShowSequences) {
  struct Case {
    AdFormat format;
    const char* outcome;  // the unit's sandbox entry
    const char* expected;
  };
  // A show failure replaces the whole sequence, with neither "opened" nor "closed", whereas
  // turning off payment or the reward drops just that one word.
  const Case cases[] = {
      {AdFormat::Interstitial, R"({})", "opened,impression,paid:2500USD,closed"},
      {AdFormat::AppOpen, R"({"paid": false})", "opened,impression,closed"},
      {AdFormat::Rewarded, R"({"reward": {"type": "gems", "amount": 3}})",
       "opened,impression,paid:2500USD,reward:gems:3,closed"},
      {AdFormat::Rewarded, R"({"rewardEarned": false})", "opened,impression,paid:2500USD,closed"},
      {AdFormat::Interstitial, R"({"showFailure": true, "showFailureMessage": "broken player"})",
       "failed:broken player"},
      {AdFormat::Rewarded, R"({"showFailure": true})", "failed:The ad could not be shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.format)) + " " + c.outcome);
    // The wrapper opens three braces and closes three around the case's entry. A new sandbox
    // replaces the old one: the second case turns payment off, yet the third expects
    // "paid:2500USD" again.
    UseSandbox(std::string(R"({"ads": {"units": {"u": )") + c.outcome + "}}}");
    // The recorder is shared by the cases, so leftovers would lead the next expected text.
    rec_.Clear();
    auto result = StartLoad(c.format, "u");
    PumpAll();
    ASSERT_NE(result->ad, nullptr);
    Listen(*result->ad, rec_);
    ShowAny(result->ad, rec_);
    // Checked before the pump, so the change has to happen inside Show, even where the show goes
    // on to fail.
    EXPECT_FALSE(result->ad->CanShowAd()) << "false from the moment Show is called";
    PumpAll();
    EXPECT_EQ(rec_.Joined(), c.expected);
    EXPECT_TRUE(rec_.AllOn(SdkId()));
    EXPECT_TRUE(rec_.NoneOnMainThread());
  }
}

TEST_F(FullScreenTest, ASecondShowFailsAndADestroyedAdStaysQuiet) {
  auto result = StartLoad(AdFormat::Interstitial, "u");
  PumpAll();
  auto ad = std::dynamic_pointer_cast<InterstitialAd>(result->ad);
  ASSERT_NE(ad, nullptr);
  Listen(*ad, rec_);
  ad->Show();
  // The refusal arrives while the first showing is still open, hence "failed" before "closed", and
  // it does not cut that showing short.
  ad->Show();
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "opened,impression,paid:2500USD,failed:The ad has already been shown.,closed");

  auto other = StartLoad(AdFormat::Interstitial, "u");
  PumpAll();
  rec_.Clear();
  Listen(*other->ad, rec_);
  // Showing after this raises no event, not even a failure; the log warning is the one trace the
  // test finds.
  other->ad->Destroy();
  EXPECT_FALSE(other->ad->CanShowAd());
  std::dynamic_pointer_cast<InterstitialAd>(other->ad)->Show();
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "");
  EXPECT_TRUE(engine::Log::Contains("destroyed ad", engine::LogLevel::Warning));
}

TEST_F(FullScreenTest, WithNothingDrawingItTheAdClosesAfterItsShowDuration) {
  UseSandbox(R"({"ads": {"units": {"u": {"showDuration": 5.0}}}})");
  auto result = StartLoad(AdFormat::Rewarded, "u");
  PumpAll();
  Listen(*result->ad, rec_);
  ShowAny(result->ad, rec_);
  // WaitIdle leaves the clock alone. PumpAll would move it and could close the ad before the check
  // at 4.9 seconds.
  SdkThreads::Sdk().WaitIdle();
  SdkClock::Advance(4.9);
  SdkThreads::Sdk().WaitIdle();
  EXPECT_EQ(rec_.Joined(), "opened,impression,paid:2500USD");
  // 4.9 + 0.1 makes up the 5.0 seconds. The reward comes at the end of the showing together with
  // the close, not when the ad opens.
  SdkClock::Advance(0.1);
  SdkThreads::Sdk().WaitIdle();
  EXPECT_EQ(rec_.Joined(), "opened,impression,paid:2500USD,reward:coins:10,closed");
}

// A presenter that keeps the sessions for the test to finish, as the window would.
class HoldingPresenter : public AdPresenter {
 public:
  // Returning true takes charge of the showing: the ad then waits for the session to be closed
  // instead of closing by the clock.
  bool ShowFullScreen(std::shared_ptr<FullScreenSession> session) override {
    std::lock_guard lock(mutex);
    sessions.push_back(std::move(session));
    return true;
  }
  void BannerChanged(const BannerState&) override {}
  void BannerDestroyed(uint64_t) override {}
  // Gives the newest session, or null if nothing was shown. Earlier ones stay in the list, so the
  // second case must ask for the last, not the first.
  std::shared_ptr<FullScreenSession> Last() {
    std::lock_guard lock(mutex);
    return sessions.empty() ? nullptr : sessions.back();
  }
  std::mutex mutex;
  std::vector<std::shared_ptr<FullScreenSession>> sessions;
};

TEST_F(FullScreenTest, APresenterDecidesWhenTheAdClosesAndWhetherTheRewardIsEarned) {
  auto presenter = std::make_shared<HoldingPresenter>();
  AdPresentation::SetPresenter(presenter);
  struct Case {
    const char* name;
    bool complete;  // the video played to its end
    const char* expected;
  };
  const Case cases[] = {
      {"watched to the end", true, "opened,impression,paid:2500USD,reward:coins:10,closed"},
      {"closed early", false, "opened,impression,paid:2500USD,closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec_.Clear();
    auto result = StartLoad(AdFormat::Rewarded, TestUnitIds::Rewarded);
    PumpAll();
    Listen(*result->ad, rec_);
    ShowAny(result->ad, rec_);
    PumpAll();  // nothing closes it while the presenter holds it, however long
    SdkClock::Advance(3600);
    PumpAll();
    EXPECT_EQ(rec_.Joined(), "opened,impression,paid:2500USD");
    auto session = presenter->Last();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Kind(), FullScreenKind::Rewarded);
    if (c.complete) session->Complete();
    session->Close();
    // In the "closed early" case a late completion that still counted would add a reward to the
    // expected text.
    session->Complete();  // after the close: nothing
    session->Close();     // twice: nothing
    PumpAll();
    EXPECT_EQ(rec_.Joined(), c.expected);
  }
}

TEST_F(FullScreenTest, PaidValuesKeepSixtyFourBitMicroUnits) {
  // 5 000 000 000 000 micro-units (5 000 000 units) does not fit in 32 bits.
  UseSandbox(R"({"ads": {"units": {"u": {"paid": {"valueMicros": 5000000000000, "currency": "EUR",
                                                   "precision": "precise"}}}}})");
  auto result = StartLoad(AdFormat::Interstitial, "u");
  PumpAll();
  std::mutex m;
  // Optional, so that a missing event is not mistaken for a value of zero.
  std::optional<AdValue> seen;
  result->ad->OnAdPaid.Add([&](AdValue v) {
    std::lock_guard lock(m);
    seen = v;
  });
  std::dynamic_pointer_cast<InterstitialAd>(result->ad)->Show();
  PumpAll();
  std::lock_guard lock(m);
  ASSERT_TRUE(seen.has_value());
  // Cut to 32 bits, the value would come out as 658067456.
  EXPECT_EQ(seen->Value(), int64_t{5000000000000});
  EXPECT_EQ(seen->CurrencyCode(), "EUR");
  EXPECT_EQ(seen->Precision(), AdValue::PrecisionType::Precise);
}

TEST_F(FullScreenTest, AThrowingHandlerDoesNotStopTheSequence) {
  auto result = StartLoad(AdFormat::Interstitial, "u");
  PumpAll();
  // Shares its event with the handler Listen adds. "opened" in the expected text shows that one
  // handler's exception does not keep the other from running; left uncaught on the SDK thread, it
  // would end the process.
  result->ad->OnAdFullScreenContentOpened.Add([] { throw std::runtime_error("handler bug"); });
  Listen(*result->ad, rec_);
  std::dynamic_pointer_cast<InterstitialAd>(result->ad)->Show();
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "opened,impression,paid:2500USD,closed");
  EXPECT_TRUE(engine::Log::Contains("handler bug", engine::LogLevel::Exception));
}

}  // namespace
}  // namespace services::ads
