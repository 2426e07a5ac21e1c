// The ad network handler's calls into the flow arriving on other threads: each is handed to the
// main thread and runs there, in the order its thread made them; the flags are written on the main
// thread only (this program also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/main_thread.h"
#include "flow_fixture.h"

namespace startup_test {
namespace {

TEST_F(FlowTest, CallsFromOtherThreadsRunOnTheMainThreadInOrder) {
  GameFlowHandle* flow = Loaded();
  services::firebase::FirebaseAnalytics::Reset();
  recording_->openAdsReady = false;
  GameFlowLink* link = GameFlowLink::Instance();
  ASSERT_EQ(link, static_cast<GameFlowLink*>(flow));

  // Two SDK threads at once, while the main thread runs frames: one reports three paid
  // impressions, the last with revenue; the other a resume without a preloaded app-open ad.
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  threads.emplace_back([link, &done] {
    EXPECT_FALSE(engine::IsMainThread());
    link->CheckFullAds(true);
    link->CheckFullAds(true);
    link->CheckFullAds(false);
    ++done;
  });
  threads.emplace_back([link, &done] {
    link->WaitAdsOpen();
    ++done;
  });
  while (done.load() < 2) Frame();
  for (std::thread& t : threads) t.join();
  Frame();

  // In order: two organic impressions, then the paid one turns full ads on (out of order, the
  // paid one would have decided at the first check).
  EXPECT_EQ(flow->CurrentCheck(), 3);
  EXPECT_TRUE(GameFlowHandle::useFullAds());
  EXPECT_EQ(TrackerStatuses(), (std::vector<std::string>{"Ad-paid-Organic", "Ad-paid-Non-organic", "init_success"}));
  ASSERT_TRUE(OverlayShown());
  EXPECT_EQ(AdsLoading::instance()->message->GetText(), "Loading... please wait!");

  // The ad is shown once ready; its end, reported from another thread, gives the time back.
  recording_->openAdsReady = true;
  Frame();
  EXPECT_GE(recording_->Count("ShowOpenAds"), 1);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  recording_->openAdsReady = false;
  std::thread closer([link] { link->ShowAdsOpenDone(); });
  closer.join();
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the time scale too is set on the main thread";
  Frame();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace startup_test
