// The bridge to the platform-side native-ad library: its start, the requests and their guards, the
// per-kind states the library's callbacks drive, the events by ad type, analytics and revenue, and
// what happens when the library is missing, fails or says something unexpected.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/audio/audio_listener.h"
#include "game/ads/native_ad_bridge.h"
#include "native_fixture.h"

namespace ads_test {
namespace {

using Bridge = NativeAdBridge;
using Position = NativeAdBridge::NativePosition;
using Case = NativeAdBridge::NativeAdCase;
using FullType = NativeAdBridge::NativeAdFullType;
using services::java::JavaArgs;

// Drives the native-ad bridge against a scripted library and checks the requests it sends, the
// flags it keeps and the events it raises. Start() puts a bridge in the scene and runs its first
// frame, which calls getInstance and setListener, so a test's own requests are recorded from index
// 2 on. Answers travel through the registered listener on the library's thread and raise events
// only in the next engine frame: WaitAllIdle() stops before that frame, while Settle() includes
// it. The events are shared by all bridges rather than owned by one, and Listen() records what
// they raise.
class NativeAdBridgeTest : public NativeTest {
 protected:
  // The bridge's object; its first frame (the library's start) has run.
  Bridge* Start() {
    bridge_ = engine::GameObject::Create("NativeAdBridge")->AddComponent<Bridge>();
    Settle();
    return bridge_;
  }
  // Every request the bridge can make, by kind.
  bool Request(const std::string& kind) {
    if (kind == "nativeSplash") return bridge_->ShowNativeSplash(Position::BottomCenter, 0, 0);
    if (kind == "nativeCollab") return bridge_->ShowNativeCollab(Position::BottomCenter, 0, 0, Case::ForceClick);
    if (kind == "nativeBanner") return bridge_->ShowNativeBanner(Position::BottomCenter, 0, 100);
    // Reached for "nativeFull", but also for a name that matches none of the kinds above, so a
    // misspelt kind would send a full-screen request instead of failing.
    return bridge_->ShowNativeFull(Case::Default, FullType::Inter);
  }
  // Records every raise of every event as "Event(msg)".
  void Listen() {
    Bridge::EventSet& e = Bridge::Events();
    // Four groups of seven events. The group without a kind in its names (OnAdLoaded and so on)
    // belongs to the collab ad, as the table of ad types further down shows.
    const std::vector<std::pair<const char*, NativeAdEvent*>> all = {
        {"OnAdLoaded", &e.OnAdLoaded},
        {"OnAdShowSuccess", &e.OnAdShowSuccess},
        {"OnAdImpression", &e.OnAdImpression},
        {"OnAdOpened", &e.OnAdOpened},
        {"OnAdClosed", &e.OnAdClosed},
        {"OnAdClicked", &e.OnAdClicked},
        {"OnAdFailed", &e.OnAdFailed},
        {"OnNativeFullAdLoaded", &e.OnNativeFullAdLoaded},
        {"OnNativeFullAdShowSuccess", &e.OnNativeFullAdShowSuccess},
        {"OnNativeFullAdImpression", &e.OnNativeFullAdImpression},
        {"OnNativeFullAdOpened", &e.OnNativeFullAdOpened},
        {"OnNativeFullAdClosed", &e.OnNativeFullAdClosed},
        {"OnNativeFullAdClicked", &e.OnNativeFullAdClicked},
        {"OnNativeFullAdFailed", &e.OnNativeFullAdFailed},
        {"OnNativeSplashLoaded", &e.OnNativeSplashLoaded},
        {"OnNativeSplashShowSuccess", &e.OnNativeSplashShowSuccess},
        {"OnNativeSplashImpression", &e.OnNativeSplashImpression},
        {"OnNativeSplashOpened", &e.OnNativeSplashOpened},
        {"OnNativeSplashClosed", &e.OnNativeSplashClosed},
        {"OnNativeSplashClicked", &e.OnNativeSplashClicked},
        {"OnNativeSplashFailed", &e.OnNativeSplashFailed},
        {"OnNativeBannerLoaded", &e.OnNativeBannerLoaded},
        {"OnNativeBannerShowSuccess", &e.OnNativeBannerShowSuccess},
        {"OnNativeBannerImpression", &e.OnNativeBannerImpression},
        {"OnNativeBannerOpened", &e.OnNativeBannerOpened},
        {"OnNativeBannerClosed", &e.OnNativeBannerClosed},
        {"OnNativeBannerClicked", &e.OnNativeBannerClicked},
        {"OnNativeBannerFailed", &e.OnNativeBannerFailed},
    };
    for (const auto& [name, event] : all) {
      // The name is copied into a string the handler owns, because the handler outlives this loop.
      // Each raise adds one entry to both lists, so raised_[i] ran on threads_[i] as long as a
      // test clears the two together.
      event->Add([this, name = std::string(name)](std::string msg) {
        raised_.push_back(name + "(" + msg + ")");
        threads_.push_back(std::this_thread::get_id());
      });
    }
  }
  // The library calls its listener, as it would from its own thread.
  static void Callback(const std::string& method, const std::string& adType, const std::string& msg) {
    NativeAdLibrary::SendCallback(method, adType, msg);
  }
  // The ad unit id is the first argument of every show call, whatever the kind, so one helper
  // reads it for all of them.
  static std::string Unit(const services::java::NativeLibraryCall& call) {
    return services::java::Arg<std::string>(call.args, 0);
  }

  Bridge* bridge_ = nullptr;
  std::vector<std::string> raised_;
  std::vector<std::thread::id> threads_;
};

TEST_F(NativeAdBridgeTest, TheLibraryStartsOnceOnTheFirstFrameWithTheListener) {
  bridge_ = engine::GameObject::Create("NativeAdBridge")->AddComponent<Bridge>();
  EXPECT_TRUE(JavaCalls().empty()) << "nothing before the first frame";
  Settle();
  // Three more frames would bring out a start that repeats itself: the list below must still hold
  // one getInstance and one setListener.
  Frames(3);
  EXPECT_EQ(JavaCalls(), (std::vector<std::string>{"getInstance", "setListener"}));
  EXPECT_FALSE(bridge_->nativeAdManager.IsNull());
  const auto calls = NativeAdLibrary::Calls();
  // Call 0 is getInstance and call 1 is setListener, whose first argument is the proxy object the
  // library calls back on. Other tests fetch the listener from the same place.
  auto listener = services::java::Arg<services::java::ProxyHandle>(calls[1].args, 0);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->JavaInterface(), "com.ads.android.nativemedia.vornel.NativeAdListener");
  for (const char* m : {"onAdLoaded", "onAdShowSuccess", "onAdImpression", "onAdOpened", "onAdClosed", "onAdClicked",
                        "onAdShowFail", "onAdRevenuePaid"})
    EXPECT_TRUE(listener->Implements(m)) << m;
}

// What each show does when the library is missing, the kind is still busy with a request, or the
// library's call throws: nothing is sent, no flag stays set, no call event, and the game's sound
// is as before.
TEST_F(NativeAdBridgeTest, ShowsSendNothingAndLeaveNoFlagWithoutALibraryWhileBusyOrWhenTheCallThrows) {
  Facade();
  struct Row {
    const char* kind;
    const char* method;
    const char* callType;
    std::function<bool(Bridge*)> flag;
  };
  // The flag column holds what each kind sets while a request is out. For the collab ad that is
  // isCollabLoaded, which despite its name is true from the request until the loaded answer and
  // false after it.
  const std::vector<Row> rows = {
      {"nativeSplash", "showNativeSplash", "native_splash", [](Bridge* b) { return b->isNativeSplashLoading; }},
      {"nativeCollab", "showNativeCollab", "native_collab", [](Bridge* b) { return b->isCollabLoaded; }},
      {"nativeBanner", "showNativeBanner", "native_banner", [](Bridge* b) { return b->isNativeBannerLoading; }},
      {"nativeFull", "showNativeFull", "native_full", [](Bridge* b) { return b->IsNativeFullLoading(); }},
  };
  enum class Fault { None, NoLibrary, Throws };
  // Three faults times four kinds make twelve passes, each with a new bridge. The pass without a
  // fault is the control: it shows that the same request does go out and does set its flag when
  // nothing is wrong.
  for (Fault fault : {Fault::NoLibrary, Fault::Throws, Fault::None}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.kind) + (fault == Fault::NoLibrary ? " without a library"
                                            : fault == Fault::Throws  ? " with a throwing call"
                                                                      : ""));
      NativeLibraryScript script;
      script.missingClass = fault == Fault::NoLibrary;
      if (fault == Fault::Throws) script.throwOn = {row.method};
      NativeAdLibrary::Reset();
      // The script has to be in place before Start(), since a missing class already makes the
      // bridge's first frame fail, long before any request.
      NativeAdLibrary::SetScript(script);
      services::firebase::FirebaseAnalytics::Reset();
      // The log is emptied for each pass, so an error found below comes from this bridge and not
      // from an earlier row.
      engine::Log::ClearEntries();
      Start();
      const bool sent = Request(row.kind);
      EXPECT_EQ(sent, fault == Fault::None);
      EXPECT_EQ(row.flag(bridge_), fault == Fault::None);
      EXPECT_EQ(Funnel(row.callType).size(), fault == Fault::None ? 1u : 0u);
      EXPECT_EQ(engine::Time::TimeScale(), fault == Fault::None && std::string(row.kind) == "nativeFull" ? 0.0f : 1.0f)
          << "only a sent full-screen request mutes";
      if (fault == Fault::NoLibrary) {
        EXPECT_TRUE(Logged("Failed to initialize Native Ad: java.lang.ClassNotFoundException", engine::LogLevel::Error));
      }
      if (fault == Fault::Throws) {
        EXPECT_TRUE(Logged(std::string("[NativeAdBridge] ") + row.method + " failed: ", engine::LogLevel::Error));
        // The kind is free again: a second try reaches the library.
        Request(row.kind);
        const std::vector<std::string> calls = JavaCalls();
        // The library records a call even when it throws, so the count is 2: the failed first try
        // and the second one. A flag left set by the failure would have kept the second from being
        // sent, and the count at 1.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), row.method), 2);
      }
      // The old bridge must be gone before the next pass starts one, because a second bridge
      // beside a registered one removes itself. The time scale is then put back by hand, as a sent
      // full-screen request leaves it at 0.
      engine::Destroy(bridge_->GetGameObject());
      services::PumpAll();
      Settle();
      engine::Time::SetTimeScale(1.0f);
    }
  }
}

TEST_F(NativeAdBridgeTest, AKindRefusesASecondRequestWhileTheFirstIsOutstandingExceptTheFullScreenOne) {
  Facade();
  Start();
  // No frame runs between these requests, so the library cannot answer and each first request is
  // still outstanding when the second one comes. Of the eight requests, five reach the library.
  EXPECT_TRUE(Request("nativeSplash"));
  EXPECT_FALSE(Request("nativeSplash"));
  EXPECT_TRUE(Request("nativeCollab"));
  EXPECT_FALSE(Request("nativeCollab"));
  EXPECT_TRUE(Request("nativeBanner"));
  EXPECT_FALSE(Request("nativeBanner"));
  EXPECT_TRUE(Request("nativeFull"));
  EXPECT_TRUE(Request("nativeFull")) << "no in-flight guard: two requests, two mutes";
  std::map<std::string, int> sent;
  for (const std::string& m : JavaCalls()) ++sent[m];
  EXPECT_EQ(sent["showNativeSplash"], 1);
  EXPECT_EQ(sent["showNativeCollab"], 1);
  EXPECT_EQ(sent["showNativeBanner"], 1);
  EXPECT_EQ(sent["showNativeFull"], 2);
  // A refused request reports no call event either: two splash requests leave a single entry.
  EXPECT_EQ(Funnel("native_splash"), std::vector<std::string>{"native_splash_call(everyWhere)"});
  Frame();
  EXPECT_EQ(CountLines("[AdsManager] SetVolumeFade"), 2);
}

TEST_F(NativeAdBridgeTest, RequestsCarryTheKindsUnitThePositionAndTheCaseByTheUsersOrganicStatus) {
  Facade();
  Start();
  bridge_->nativeSplashUnitId = "splash-unit";
  bridge_->nativeCollabUnitId = "collab-unit";
  bridge_->nativeBanner = "banner-unit";
  bridge_->nativeInterFull = "inter-full";
  bridge_->nativeRewardFull = "reward-full";
  bridge_->nativeSplashFull = "splash-full";
  bridge_->ShowNativeSplash(Position::BottomCenter, 0, 0);
  bridge_->ShowNativeCollab(Position::TopLeft, 3, 4, Case::CountDount);
  bridge_->ShowNativeFull(Case::ForceClick, FullType::Reward);
  bridge_->ShowNativeFull(Case::Default, FullType::Splash);
  bridge_->ShowNativeFull(Case::Default, FullType::Inter);
  GameFlowFlags::SetUseFullAds(true);  // judged non-organic: the banner asks for the click
  // The splash and banner requests take no case from the caller; the bridge picks it from the
  // organic status at the time of the request. The splash above went out before the switch and
  // carries 1, while this banner goes out after it and carries 2.
  bridge_->ShowNativeBanner(Position::BottomCenter, 0, 100);
  const auto calls = NativeAdLibrary::Calls();
  // Two start calls and six shows. Asserting the size first keeps the indexes below in range.
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[2].args, (JavaArgs{std::string("splash-unit"), 4, 0, 0, 1, true})) << "organic: Default";
  // Positions and cases cross to the library as plain numbers: TopLeft is 1 and BottomCenter 4,
  // Default is 1, ForceClick 2 and CountDount 3. Changing the order or values of those enums would
  // change what the library receives.
  EXPECT_EQ(calls[3].args, (JavaArgs{std::string("collab-unit"), 1, 3, 4, 3, true}));
  EXPECT_EQ(calls[4].args, (JavaArgs{std::string("reward-full"), 2, true}));
  EXPECT_EQ(Unit(calls[5]), "splash-full");
  EXPECT_EQ(Unit(calls[6]), "inter-full");
  EXPECT_EQ(calls[7].args, (JavaArgs{std::string("banner-unit"), 4, 0, 100, 2, true})) << "non-organic: ForceClick";
}

TEST_F(NativeAdBridgeTest, DebugModeSendsTheDebugUnitForEveryKind) {
  settings_->isDebug = true;
  Facade();
  Start();
  // Every production unit is filled in, so a kind that ignored debug mode would send "production"
  // and fail the comparison below.
  bridge_->nativeSplashUnitId = bridge_->nativeCollabUnitId = bridge_->nativeBanner = "production";
  bridge_->nativeInterFull = bridge_->nativeRewardFull = bridge_->nativeSplashFull = "production";
  for (const char* kind : {"nativeSplash", "nativeCollab", "nativeBanner", "nativeFull"}) Request(kind);
  // Request("nativeFull") covers only the Inter type. These two add Reward and Splash, since each
  // full-screen type has a unit field of its own.
  bridge_->ShowNativeFull(Case::Default, FullType::Reward);
  bridge_->ShowNativeFull(Case::Default, FullType::Splash);
  const auto calls = NativeAdLibrary::Calls();
  ASSERT_EQ(calls.size(), 8u);
  for (size_t i = 2; i < calls.size(); ++i) EXPECT_EQ(Unit(calls[i]), bridge_->debugUnitId) << calls[i].method;
}

// Every callback of every ad type reaches its group's event, with the library's message, on the
// main thread; an ad type that is none of the four (even by letter case) raises nothing.
TEST_F(NativeAdBridgeTest, EachCallbackRaisesTheEventOfItsAdTypesGroupOnTheMainThread) {
  Start();
  Listen();
  const std::vector<std::pair<std::string, std::string>> groups = {
      {"nativeCollab", "OnAd"}, {"nativeFull", "OnNativeFullAd"}, {"nativeSplash", "OnNativeSplash"},
      {"nativeBanner", "OnNativeBanner"}};
  const std::vector<std::pair<std::string, std::string>> callbacks = {
      {"onAdLoaded", "Loaded"},   {"onAdShowSuccess", "ShowSuccess"}, {"onAdImpression", "Impression"},
      {"onAdOpened", "Opened"},   {"onAdClosed", "Closed"},           {"onAdClicked", "Clicked"},
      {"onAdShowFail", "Failed"}};
  for (const auto& [adType, prefix] : groups) {
    for (const auto& [method, suffix] : callbacks) {
      SCOPED_TRACE(adType + " " + method);
      raised_.clear();
      // No request precedes the callback, so the event depends only on the ad type and the method.
      // For example, "onAdShowFail" for "nativeCollab" must give exactly
      // "OnAdFailed(m-onAdShowFail)": the group's prefix, the suffix and the message.
      Callback(method, adType, "m-" + method);
      services::SdkThread::WaitAllIdle();
      EXPECT_TRUE(raised_.empty()) << "not before the main thread's next frame";
      Settle();
      EXPECT_EQ(raised_, std::vector<std::string>{prefix + suffix + "(m-" + method + ")"});
      ASSERT_EQ(threads_.size(), 1u);
      EXPECT_EQ(threads_.back(), std::this_thread::get_id());
      threads_.clear();
    }
  }
  raised_.clear();
  // The first type differs from a known one only by its capital N, and the second lacks the
  // "native" part. Neither may be matched loosely to a group.
  Callback("onAdLoaded", "NativeSplash", "m");
  Callback("onAdShowSuccess", "banner", "m");
  Settle();
  EXPECT_TRUE(raised_.empty());
  EXPECT_TRUE(Logged("[NativeAdBridge] Unknown ad type \"NativeSplash\" in onAdLoaded: no event raised",
                     engine::LogLevel::Warning));
  EXPECT_EQ(Funnel("banner"), std::vector<std::string>{"banner_show_success(everyWhere)"})
      << "the analytics event still goes out, under that type";
}

TEST_F(NativeAdBridgeTest, TheListenerLogsEachCallbackOnTheLibrarysThreadAndSendsItsAnalytics) {
  Start();
  Callback("onAdLoaded", "nativeCollab", "ok");
  Callback("onAdShowSuccess", "nativeCollab", "done");
  Callback("onAdOpened", "nativeFull", "o");
  Callback("onAdImpression", "nativeFull", "i");
  Callback("onAdShowFail", "nativeSplash", "No fill");
  // Lets the library's thread finish without running an engine frame. Whatever is visible before
  // Settle() was therefore done on that thread: the log lines and the loaded event, but none of
  // the other analytics.
  services::SdkThread::WaitAllIdle();
  EXPECT_TRUE(HasLine("[NativeAdBridge] Ad loaded: nativeCollabok"));
  EXPECT_TRUE(HasLine("[NativeAdBridge] Ad show success: nativeCollabdone"));
  EXPECT_TRUE(Logged("[NativeAdBridge] Ad failed: nativeSplashNo fill", engine::LogLevel::Error));
  EXPECT_EQ(Funnel(), std::vector<std::string>{"nativeCollab_loaded(everyWhere)"}) << "the loaded event is sent there";
  Settle();
  // Five callbacks give four analytics events, in calling order, because the impression sends
  // none. A failure is named "load_failed" even though the callback is onAdShowFail.
  EXPECT_EQ(Funnel(), (std::vector<std::string>{"nativeCollab_loaded(everyWhere)",
                                                "nativeCollab_show_success(everyWhere)", "nativeFull_opened(everyWhere)",
                                                "nativeSplash_load_failed(No fill)"}))
      << "the failure's message stands in the placement; impressions send nothing";
}

TEST_F(NativeAdBridgeTest, TheSplashAndCollabShowOnLoadedAndEndOnShowSuccessClosedOrFailed) {
  Facade();
  Start();
  for (const char* end : {"onAdShowSuccess", "onAdClosed", "onAdShowFail"}) {
    SCOPED_TRACE(end);
    ASSERT_TRUE(Request("nativeSplash"));
    ASSERT_TRUE(Request("nativeCollab"));
    EXPECT_TRUE(bridge_->isNativeSplashLoading);
    EXPECT_TRUE(bridge_->isCollabLoaded);
    // Half a second is 16 frames of 1/32 s, enough for the scripted loaded answer. That answer
    // alone turns "requested" into "showing" for both kinds; unlike the banner, they do not wait
    // for an impression.
    Run(0.5);  // the library's answers: loaded (on screen), impression, revenue
    EXPECT_FALSE(bridge_->isNativeSplashLoading);
    EXPECT_TRUE(bridge_->isSplashShowing);
    EXPECT_FALSE(bridge_->isCollabLoaded);
    EXPECT_TRUE(bridge_->isCollabShowing);
    EXPECT_FALSE(Request("nativeBanner")) << "no banner while the collab ad is up";

    bridge_->HideAdSplash();
    EXPECT_TRUE(bridge_->isSplashShowing) << "until the library says so";
    // Each of the three callbacks must end the ad, onAdShowSuccess included: for these kinds it
    // means that the ad has been shown and is over, not that it has just appeared.
    Callback(end, "nativeSplash", "");
    Callback(end, "nativeCollab", "");
    Settle();
    EXPECT_FALSE(bridge_->isSplashShowing);
    EXPECT_FALSE(bridge_->isNativeSplashLoading);
    EXPECT_FALSE(bridge_->isCollabShowing);
    // Lets the SDK threads finish what this pass left behind, then handles it in a frame, so a
    // late answer cannot disturb the flags of the next pass.
    services::PumpAll();
    Settle();
  }
  // Hiding the collab ad frees it at once, library or not.
  Request("nativeCollab");
  // No frame runs between this call and the checks, so the flags are cleared by the call itself.
  // HideAdSplash() above differs: its flag stays set until the library reports the end.
  bridge_->HideAdCollab();
  EXPECT_FALSE(bridge_->isCollabLoaded);
  EXPECT_FALSE(bridge_->isCollabShowing);
}

TEST_F(NativeAdBridgeTest, TheBannerShowsOnlyOnItsImpressionAndAHideBeforeThatDoesNothing) {
  Start();
  ASSERT_TRUE(Request("nativeBanner"));
  // Settle() does not move the SDK threads' clock, so the scripted answers to the request stay
  // pending and only the callbacks sent by hand decide the state.
  Callback("onAdLoaded", "nativeBanner", "");
  Settle();
  EXPECT_FALSE(bridge_->isNativeBannerLoading);
  EXPECT_FALSE(bridge_->isBannerShowing);
  // Empties the record of start and request calls, so that the lists below hold nothing but calls
  // made by hiding.
  NativeAdLibrary::ClearCalls();
  bridge_->HideNativeBanner();
  EXPECT_TRUE(JavaCalls().empty()) << "a loaded banner without an impression is not showing";
  Callback("onAdImpression", "nativeBanner", "");
  Settle();
  EXPECT_TRUE(bridge_->isBannerShowing);
  // Once the banner is showing, hiding calls the library and clears the flag at once, without
  // waiting for a closed callback.
  bridge_->HideNativeBanner();
  EXPECT_EQ(JavaCalls(), std::vector<std::string>{"hideNativeBanner"});
  EXPECT_FALSE(bridge_->isBannerShowing);
}

TEST_F(NativeAdBridgeTest, ClicksSkipTheNextResumeAdAndAFullScreenAdUnmutesWhenItEnds) {
  Facade();
  Start();
  for (const char* adType : {"nativeCollab", "nativeFull", "nativeBanner"}) {
    // Cleared before each click, so that a flag left by the previous ad type cannot pass for this
    // one's.
    provider_->hideApp = false;
    Callback("onAdClicked", adType, "");
    Settle();
    EXPECT_TRUE(provider_->hideApp) << adType;
  }
  for (const char* end : {"onAdClosed", "onAdShowSuccess", "onAdShowFail"}) {
    SCOPED_TRACE(end);
    ASSERT_TRUE(Request("nativeFull"));
    Frame();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Callback("onAdLoaded", "nativeFull", "");
    Settle();
    // Loading and muting end at different moments: the loaded answer clears the loading flag, but
    // the time scale stays 0 until a callback that ends the ad.
    EXPECT_FALSE(bridge_->IsNativeFullLoading());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "still on screen";
    Callback(end, "nativeFull", "");
    Settle();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    Run(1.5);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
  }
}

// A full-screen request the library never answers: after the time-out the game's sound comes back
// and the failure is raised once; a late answer raises its own event and nothing more.
TEST_F(NativeAdBridgeTest, AFullScreenRequestWithoutAnyAnswerTimesOutOnceInRealTime) {
  Facade();
  NativeLibraryScript script;
  script.kinds["nativeFull"].loadDelay = 3600;  // never within the test
  NativeAdLibrary::SetScript(script);
  Start();
  Listen();
  bridge_->nativeFullTimeout = 4.0f;
  ASSERT_TRUE(Request("nativeFull"));
  // 3.9 s rounds to 125 frames of 1/32 s, or 3.906 s, just short of the 4 s limit. The time scale
  // is 0 throughout, so a time-out counted in game time would never come.
  Run(3.9);
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the time-out counts real time while the game stands still";
  EXPECT_TRUE(raised_.empty());
  // Six more frames make 131 in all, or 4.094 s, which is past the limit. The time-out raises the
  // same event as a failure from the library, with its own message.
  Run(0.2);
  EXPECT_EQ(raised_, std::vector<std::string>{"OnNativeFullAdFailed(Timed out)"});
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(bridge_->IsNativeFullLoading());
  EXPECT_TRUE(Logged("[NativeAdBridge] The full-screen ad got no answer in 4", engine::LogLevel::Warning));
  // Ten more seconds are well over two further time-out periods, so a timer that was not stopped
  // after firing would raise the failure again.
  Run(10);
  EXPECT_EQ(raised_.size(), 1u);

  // An answered request is not timed out, however long the ad stays up.
  raised_.clear();
  // An empty script brings back the default answers for the next request. The 4 s limit set above
  // stays in force.
  NativeAdLibrary::SetScript({});
  ASSERT_TRUE(Request("nativeFull"));
  Run(0.5);  // loaded, opened, impression
  Run(2);    // the headless ad closes after 3 s
  // Together the three runs cover 12.5 s, past both the close at about 3 s and the 4 s limit, so a
  // time-out still armed after the answer would show up in the count.
  Run(10);
  EXPECT_EQ(std::count(raised_.begin(), raised_.end(), "OnNativeFullAdFailed(Timed out)"), 0);
  EXPECT_EQ(std::count(raised_.begin(), raised_.end(), "OnNativeFullAdClosed(Closed)"), 1);
}

TEST_F(NativeAdBridgeTest, RevenueInMicroUnitsReachesTheAttributionServiceAndAnalyticsOnTheMainThread) {
  Start();
  struct Row {
    const char* adType;
    int64_t micros;
    double value;
  };
  // Amounts arrive in millionths of the currency unit: 2500 / 1000000 = 0.0025. The row with 0
  // shows that an impression without revenue is still reported rather than dropped.
  const Row rows[] = {{"nativeFull", 2500, 0.0025}, {"nativeCollab", 1234567, 1.234567}, {"nativeSplash", 0, 0.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.adType);
    services::appsflyer::AppsFlyer::Reset();
    services::firebase::FirebaseAnalytics::Reset();
    auto listener = services::java::Arg<services::java::ProxyHandle>(NativeAdLibrary::Calls()[1].args, 0);
    // Callback() carries only a type and a message, so this three-argument call goes to the
    // listener directly. The listener and the row are captured by value because the task runs
    // later, on the library's thread.
    NativeAdLibrary::CallbackThread().Post([listener, row] {
      listener->Invoke("onAdRevenuePaid", JavaArgs{std::string(row.adType), row.micros, std::string("EUR")});
    });
    services::SdkThread::WaitAllIdle();
    EXPECT_TRUE(HasLine(std::string("[NativeAdBridge] Ad revenue paid: Type=") + row.adType +
                        ", Revenue=" + std::to_string(row.micros) + ", Currency=EUR"));
    EXPECT_TRUE(services::appsflyer::AppsFlyer::AdRevenues().empty()) << "not before the main thread";
    Settle();
    const auto reports = services::appsflyer::AppsFlyer::AdRevenues();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].data.MonetizationNetwork(), row.adType);
    EXPECT_EQ(reports[0].data.MediationNetwork(), services::appsflyer::MediationNetwork::GoogleAdMob);
    EXPECT_EQ(reports[0].data.CurrencyIso4217Code(), "EUR");
    EXPECT_DOUBLE_EQ(reports[0].data.EventRevenue(), row.value);
    EXPECT_TRUE(reports[0].additionalParameters.empty());
    const auto events = services::firebase::FirebaseAnalytics::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, std::string(row.adType) + "_admob_revenue");
    EXPECT_DOUBLE_EQ(events[0].parameters[0].Double(), row.value);
  }
}

// Callbacks the bridge cannot make sense of are logged and dropped, and a subscriber that throws
// stops neither the rest of that callback's work nor the callbacks after it.
TEST_F(NativeAdBridgeTest, UnreadableCallbacksAndThrowingSubscribersAreLoggedAndTheBridgeGoesOn) {
  Start();
  Listen();
  auto listener = services::java::Arg<services::java::ProxyHandle>(NativeAdLibrary::Calls()[1].args, 0);
  NativeAdLibrary::CallbackThread().Post([listener] {
    // The first three calls fail in different ways: an argument is missing, the ad type is a
    // number, and the amount is text. The fourth has the right count and types, and its message is
    // never parsed, so broken JSON in it does no harm.
    listener->Invoke("onAdLoaded", JavaArgs{std::string("nativeSplash")});
    listener->Invoke("onAdClosed", JavaArgs{42, std::string("m")});
    listener->Invoke("onAdRevenuePaid", JavaArgs{std::string("nativeFull"), std::string("lots"), std::string("USD")});
    listener->Invoke("onAdLoaded", JavaArgs{std::string("nativeSplash"), std::string("{\"not\": json")});
  });
  services::SdkThread::WaitAllIdle();
  EXPECT_TRUE(Logged("[NativeAdBridge] onAdLoaded with arguments it cannot read", engine::LogLevel::Error));
  EXPECT_TRUE(Logged("[NativeAdBridge] onAdClosed with arguments it cannot read", engine::LogLevel::Error));
  EXPECT_TRUE(Logged("[NativeAdBridge] onAdRevenuePaid with arguments it cannot read", engine::LogLevel::Error));
  Settle();
  EXPECT_EQ(raised_, std::vector<std::string>{"OnNativeSplashLoaded({\"not\": json)"}) << "the message passes as it is";
  EXPECT_TRUE(services::appsflyer::AppsFlyer::AdRevenues().empty());

  raised_.clear();
  // Added after the recorders from Listen(), so the same event now has both a recorder and a
  // handler that throws.
  Bridge::Events().OnNativeSplashShowSuccess.Add([](std::string) { throw std::runtime_error("a faulty screen"); });
  Callback("onAdShowSuccess", "nativeSplash", "a");
  Callback("onAdClosed", "nativeSplash", "b");
  Settle();
  EXPECT_TRUE(Logged("[NativeAdBridge] A handler of onAdShowSuccess (nativeSplash) failed: a faulty screen",
                     engine::LogLevel::Error));
  // The raise for "a" is recorded despite the throw, and the closed callback queued behind it
  // still gets its turn in the same frame.
  EXPECT_EQ(raised_, (std::vector<std::string>{"OnNativeSplashShowSuccess(a)", "OnNativeSplashClosed(b)"}));
  EXPECT_EQ(Funnel("nativeSplash_show"), std::vector<std::string>{"nativeSplash_show_success(everyWhere)"});
}

// A second bridge, brought by a scene loaded again, goes away at once without taking the real
// bridge's subscribers; the registered bridge's end drops them all.
TEST_F(NativeAdBridgeTest, OnlyTheRegisteredBridgesDestructionClearsTheEvents) {
  Start();
  int loaded = 0;
  Bridge::Events().OnNativeSplashLoaded.Add([&](std::string) { ++loaded; });
  // Held through a Ref because the duplicate is destroyed during the next frame: the Ref then
  // tests false, where a plain pointer would dangle.
  const engine::Ref<Bridge> duplicate(engine::GameObject::Create("NativeAdBridge (2)")->AddComponent<Bridge>());
  Settle();
  EXPECT_EQ(Bridge::Instance(), bridge_);
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(JavaCalls(), (std::vector<std::string>{"getInstance", "setListener"})) << "the duplicate starts nothing";
  Callback("onAdLoaded", "nativeSplash", "");
  Settle();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(bridge_->isSplashShowing) << "the bridge's own handlers still run too";

  engine::Destroy(bridge_->GetGameObject());
  Settle();
  EXPECT_TRUE(Bridge::Events().OnNativeSplashLoaded.Empty());
  // The library still holds the listener after the bridge is gone and may call it late. That call
  // must reach no old subscriber, so the counter stays at 1.
  Callback("onAdLoaded", "nativeSplash", "");
  Settle();
  EXPECT_EQ(loaded, 1);
}

}  // namespace
}  // namespace ads_test
