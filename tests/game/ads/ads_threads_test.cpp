// The facade's hand-offs under real threads (these tests also run under ThreadSanitizer): posts
// from many threads while the main thread drains, and SDK-thread reactions that reach the game only
// on the main thread, in the order they were made.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/assets_root.h"
#include "ads_fixture.h"
#include "content/ads/ads_content.h"
#include "engine/base/main_thread.h"
#include "game/ads/ads_loading.h"
#include "game/ads/ui_wait_screen.h"

namespace ads_test {
namespace {

// Calls the ad facade, the loading overlay and the wait screen from other threads and checks on
// the main thread what arrived. Each test follows one path: a call made off the main thread is
// queued, Step() drains the queue on the main thread, and the checks read the effects afterwards.
// Because the callbacks run inside Step(), the vectors and counters they fill need no lock. Every
// test joins its threads and then steps again, so the last calls are drained before the final
// checks.
class AdsThreadsTest : public AdsTest {
 protected:
  AdsManager* Facade() {
    AdsManager* ads = MakeFacade();
    Step();
    return ads;
  }
};

TEST_F(AdsThreadsTest, PostsFromManyThreadsDuringDrainsAreAllRunOnceEachThreadInItsOrder) {
  AdsManager* ads = Facade();
  constexpr int kThreads = 8;
  constexpr int kPosts = 3000;
  std::vector<std::vector<int>> seen(kThreads);  // written on the main thread only
  std::atomic<int> running{kThreads};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // The thread index is captured by value because the loop goes on changing it while earlier
    // threads already run.
    posters.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        ads->CallEventInMainThread([&seen, t, i] { seen[static_cast<size_t>(t)].push_back(i); });
        if (i % 500 == 0) std::this_thread::yield();
      }
      // Counted down only after this thread's last post, so once the main loop reads 0, all 8 x
      // 3000 = 24000 posts are queued or already run.
      running.fetch_sub(1);
    });
  }
  while (running.load() > 0) Step();  // drains race the posts
  for (std::thread& p : posters) p.join();
  // Runs the posts that came in after the loop's last drain; without it the end of some thread's
  // list could be missing.
  Step();
  for (int t = 0; t < kThreads; ++t) {
    const std::vector<int>& got = seen[static_cast<size_t>(t)];
    ASSERT_EQ(got.size(), static_cast<size_t>(kPosts)) << "thread " << t;
    // Exactly 3000 entries with entry i equal to i rule out a lost, doubled or reordered post. The
    // size is asserted first so that this index stays in range.
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], i) << "thread " << t;
  }
}

TEST_F(AdsThreadsTest, SdkThreadReactionsChangeNothingUntilTheMainThreadRunsThemInCallingOrder) {
  AdsManager* ads = Facade();
  ads->Inititalize();
  std::vector<std::string> heard;
  std::vector<std::thread::id> threads;
  // This callback is heard twice: the refused request answers false here, and the SDK thread's
  // ExecuteInterstitialCallback(true) further down reaches it again with true.
  ads->ShowInterstitial(
      [&](bool shown) {
        heard.push_back(shown ? "inter true" : "inter false");
        threads.push_back(std::this_thread::get_id());
      },
      "OnHomeSetting");
  Step();
  ASSERT_EQ(heard, (std::vector<std::string>{"inter false"}));  // the interstitial switch is off
  ads->_OnSlashADsShowComplete.Add([&] {
    heard.push_back("splash complete at count " + std::to_string(ads->StepLoadSplash()));
    threads.push_back(std::this_thread::get_id());
  });
  ads->_OnInterLoaded.Add([&] { heard.push_back("inter loaded"); });

  // What a provider's ad events do on the SDK's thread.
  std::thread sdk([ads] {
    ads->MuteGameSound();
    ads->AddStepLoadSplash();
    ads->ResetInterstitialDelayTime();
    ads->_SplashAdsShowCompleteCallBack();
    ads->ExecuteInterstitialCallback(true);
    ads->_ExcuteInterLoadedCallBack();
    ads->OpenGameSound();
    ads->ExecuteRewardVideoCallback(true);  // no rewarded request is waiting: nothing
    ads->OnAdPaid("inter_home", services::ads::AdValue(2500, "USD"));
  });
  sdk.join();
  EXPECT_EQ(ads->StepLoadSplash(), 0);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(heard.size(), 1u);
  Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"inter false", "splash complete at count 1", "inter true", "inter loaded"}));
  for (std::thread::id id : threads) EXPECT_EQ(id, engine::MainThreadId());
  EXPECT_EQ(ads->StepLoadSplash(), 1);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "muted, then opened again";
  EXPECT_EQ(provider_->Count("OnAdPaid"), 1);
  Run(1.1);
  EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);
}

TEST_F(AdsThreadsTest, TheGameKeepsPlayingWhileTheSdkThreadReportsAndNothingIsLost) {
  AdsManager* ads = Facade();
  ads->Inititalize();
  int delivered = 0;
  // One request is answered 300 times. Only a true answer adds to the count, so a refusal passed
  // as false changes nothing.
  ads->ShowInterstitial([&](bool shown) { delivered += shown ? 1 : 0; }, "OnRefreshInGame");
  constexpr int kReports = 300;
  std::atomic<bool> go{false};
  std::atomic<bool> done{false};
  std::thread sdk([ads, &go, &done] {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kReports; ++i) {
      ads->MuteGameSound();
      ads->ResetInterstitialDelayTime();
      ads->AddStepLoadSplash();
      ads->ExecuteInterstitialCallback(true);
      ads->OpenGameSound();
    }
    done.store(true);
  });
  // The main thread reads what the reports change, frame after frame, while they arrive.
  go.store(true);
  // At least one frame runs even when the thread finishes first. Reports still queued when `done`
  // is seen are left to the step after the join.
  do {
    Step();
    ads->CheckInterstitialTime();
    EXPECT_LE(ads->StepLoadSplash(), kReports);
  } while (!done.load());
  sdk.join();
  Step();
  EXPECT_EQ(ads->StepLoadSplash(), kReports);
  EXPECT_EQ(delivered, kReports);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(AdsThreadsTest, TheOverlayAndTheWaitScreenCalledFromAnotherThreadActOnTheMainThread) {
  engine::Resources::SetRoot(squish_test::AssetsRoot());
  AdsLoading* overlay = engine::Instantiate<AdsLoading>(content::ads::AdsLoadingTemplate(), nullptr);
  UIWaitScreen* screen = content::ads::CreateWaitScreen();
  Step();
  int completed = 0;
  screen->_waitForLoading("Time to break!", 5, nullptr, [&] { ++completed; });
  Step();
  std::thread sdk([screen] {
    screen->_forceHide();
    AdsLoading::ShowLoading("Loading... please wait!", 10.6f, true, true);
  });
  sdk.join();
  EXPECT_TRUE(screen->isActive) << "handed over, not done on the SDK's thread";
  Step();
  EXPECT_FALSE(screen->isActive);
  EXPECT_EQ(overlay->message->GetText(), "Loading... please wait!");
  // Runs 6 s, past the 5 given to the wait, to show that a screen hidden by force does not call
  // its completion later.
  Run(6.0);
  EXPECT_EQ(completed, 0);
  engine::Resources::SetRoot({});
}

}  // namespace
}  // namespace ads_test
