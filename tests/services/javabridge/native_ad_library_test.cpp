/*
 * Drives the simulated native ad library through Java-style calls, as the game does, and compares
 * the listener callbacks that come back. Start fetches the activity, gets the library from
 * getInstance and registers a RecordingListener; a show call then leads to callbacks on the
 * library's own thread, which the listener stores under a mutex until a test takes them. Time is
 * simulated: WaitAllIdle runs what is due now, SdkClock::Advance moves the clock, and Pump also
 * runs work still waiting for its delay. SetScript chooses delays, failures and revenue, and has
 * to come before the calls it should affect.
 */
#include "services/javabridge/native_ad_library.h"

#include <gtest/gtest.h>

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sdk_thread.h"

namespace services::java {
namespace {

// Equality looks at the method and ad type alone, so expected lists can leave msg and thread
// empty. Tests that care about those two compare them separately.
struct Callback {
  std::string method;
  std::string adType;
  std::string msg;  // the revenue's "micros currency" for onAdRevenuePaid
  std::thread::id thread;
  bool operator==(const Callback& o) const { return method == o.method && adType == o.adType; }
};

// The game-side listener: records what the library calls.
class RecordingListener : public AndroidJavaProxy {
 public:
  RecordingListener() : AndroidJavaProxy(kNativeAdListenerInterface) {
    // These callbacks share one shape, two strings, so one handler body serves them. m is captured
    // by value and points to a literal, which outlives the loop. Revenue is registered apart
    // because it carries a 64-bit amount and a currency.
    for (const char* m : {"onAdLoaded", "onAdShowSuccess", "onAdImpression", "onAdOpened", "onAdClosed", "onAdClicked", "onAdShowFail"})
      Implement(m, [this, m](const JavaArgs& a) {
        Record({m, Arg<std::string>(a, 0), Arg<std::string>(a, 1), std::this_thread::get_id()});
        return JavaValue();
      });
    Implement("onAdRevenuePaid", [this](const JavaArgs& a) {
      Record({"onAdRevenuePaid", Arg<std::string>(a, 0),
              std::to_string(Arg<int64_t>(a, 1)) + " " + Arg<std::string>(a, 2), std::this_thread::get_id()});
      return JavaValue();
    });
  }
  // Empties the list while returning it, so each call yields just the callbacks since the previous
  // one. Tests use this to discard load callbacks before the step they check.
  std::vector<Callback> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(seen_, {});
  }

 private:
  // Runs on whichever thread invokes the proxy, normally the library's, while the test thread may
  // be in Take; both therefore hold the mutex.
  void Record(Callback c) {
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(c));
  }
  std::mutex mutex_;
  std::vector<Callback> seen_;
};

class NativeAdLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    engine::SetMainThread();
    SdkThread::SetDeterministic(true);
    // The library and JavaVM are shared by the whole process, so what an earlier test scripted or
    // left on screen has to go before this one starts.
    NativeAdLibrary::Reset();
    JavaVM::Reset();
    listener_ = std::make_shared<RecordingListener>();
  }
  void TearDown() override {
    NativeAdLibrary::Reset();
    SdkThread::SetDeterministic(false);
  }
  // The start-up the game's bridge performs.
  AndroidJavaObject Start() {
    // Throws AndroidJavaException when the script hides the library class or makes setListener
    // fail, so the script must be in place before this is called.
    AndroidJavaClass player(kPlayerClass);
    AndroidJavaObject activity = player.GetStatic<AndroidJavaObject>("currentActivity");
    AndroidJavaObject library = AndroidJavaClass(kVornelNativeAdClass).CallStatic<AndroidJavaObject>("getInstance", activity);
    library.Call("setListener", ProxyHandle(listener_));
    return library;
  }
  static std::vector<std::string> Methods(const std::vector<Callback>& cs) {
    std::vector<std::string> out;
    for (const auto& c : cs) out.push_back(c.method);
    return out;
  }
  std::shared_ptr<RecordingListener> listener_;
};

TEST_F(NativeAdLibraryTest, EachRequestReportsItsKindsCallbacksOnTheLibraryThread) {
  using V = std::vector<std::string>;
  struct Case {
    const char* kind;
    std::function<void(const AndroidJavaObject&)> show;
    V expected;
  } cases[] = {
      {"nativeSplash", [](const AndroidJavaObject& l) { l.Call("showNativeSplash", "unit-s", 4, 0, 0, 1, true); },
       V{"onAdLoaded", "onAdImpression", "onAdRevenuePaid"}},
      {"nativeCollab", [](const AndroidJavaObject& l) { l.Call("showNativeCollab", "unit-c", 4, 0, 0, 2, true); },
       V{"onAdLoaded", "onAdImpression", "onAdRevenuePaid"}},
      {"nativeBanner", [](const AndroidJavaObject& l) { l.Call("showNativeBanner", "unit-b", 4, 0, 100, 1, true); },
       V{"onAdLoaded", "onAdImpression", "onAdRevenuePaid"}},
      {"nativeFull", [](const AndroidJavaObject& l) { l.Call("showNativeFull", "unit-f", 2, true); },
       V{"onAdLoaded", "onAdOpened", "onAdImpression", "onAdRevenuePaid"}},
  };
  // One library serves the whole table, so kinds from earlier rows are still on screen while later
  // ones load. Take empties the record within each row, which keeps the sequences apart.
  AndroidJavaObject library = Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    c.show(library);
    SdkThread::WaitAllIdle();
    EXPECT_TRUE(listener_->Take().empty());  // nothing before the load delay has passed
    // Long enough for the default load delay, yet short of the full-screen ad's automatic close,
    // since IsShowing must still hold at the end of the row.
    SdkClock::Advance(0.2);
    SdkThread::WaitAllIdle();
    const auto seen = listener_->Take();
    EXPECT_EQ(Methods(seen), c.expected);
    for (const auto& cb : seen) {
      EXPECT_EQ(cb.adType, c.kind);
      EXPECT_EQ(cb.thread, NativeAdLibrary::CallbackThread().Id());
      EXPECT_NE(cb.thread, engine::MainThreadId());
    }
    EXPECT_TRUE(NativeAdLibrary::IsShowing(c.kind));
  }
}

TEST_F(NativeAdLibraryTest, HidingClosesWhatIsShowingAndNothingElse) {
  AndroidJavaObject library = Start();
  library.Call("hideAdSplash");  // nothing on screen yet
  library.Call("showNativeSplash", "u", 4, 0, 0, 1, true);
  library.Call("showNativeBanner", "u", 4, 0, 100, 1, true);
  SdkThread::Pump();
  // Drops the callbacks from loading, so the comparisons below see closings alone.
  listener_->Take();
  library.Call("setAdSplashPosition", 0, 10, 20);
  library.Call("hideAdSplash");
  library.Call("hideAdSplash");  // the second finds it gone
  SdkThread::Pump();
  // Two hide calls give one closing, and the banner is not touched. The empty msg and thread are
  // not compared.
  EXPECT_EQ(listener_->Take(), (std::vector<Callback>{{"onAdClosed", "nativeSplash", "", {}}}));
  EXPECT_FALSE(NativeAdLibrary::IsShowing("nativeSplash"));
  // The static call closes whatever is still up. The splash is already gone, so the banner's
  // closing is the sole one reported.
  AndroidJavaClass(kVornelNativeAdClass).CallStatic("hideAdFromVornel");
  SdkThread::Pump();
  EXPECT_EQ(listener_->Take(), (std::vector<Callback>{{"onAdClosed", "nativeBanner", "", {}}}));
}

TEST_F(NativeAdLibraryTest, FullScreenAdClosesAfterItsShowTimeOrWhenTheUserClosesIt) {
  // With no load delay, WaitAllIdle is enough to bring the ad up without moving the clock, so the
  // five seconds are measured from a known start.
  NativeAdLibrary::SetScript({.kinds = {{"nativeFull", {.loadDelay = 0, .showSeconds = 5}}}});
  AndroidJavaObject library = Start();
  library.Call("showNativeFull", "u", 2, true);
  SdkThread::WaitAllIdle();
  listener_->Take();
  SdkClock::Advance(4.9);
  SdkThread::WaitAllIdle();
  EXPECT_TRUE(listener_->Take().empty());
  // 4.9 + 0.1 reaches the five seconds exactly: the ad has to close at the limit, not at some
  // later tick.
  SdkClock::Advance(0.1);
  SdkThread::WaitAllIdle();
  EXPECT_EQ(Methods(listener_->Take()), std::vector<std::string>{"onAdClosed"});

  library.Call("showNativeFull", "u", 2, true);
  SdkThread::WaitAllIdle();
  listener_->Take();
  NativeAdLibrary::UserClose("nativeFull");
  SdkThread::Pump();  // runs the pending automatic close too: it must not close twice
  EXPECT_EQ(Methods(listener_->Take()), std::vector<std::string>{"onAdClosed"});
}

TEST_F(NativeAdLibraryTest, NoFillAndEmptyUnitFailAndRevenueIsA64BitMicroValue) {
  // nativeSplash has no entry here, so its failure below comes from its blank unit id. The revenue
  // of 5'000'000'000 is above 2'147'483'647, the largest 32-bit int, so a narrowed amount would
  // change the text.
  NativeAdLibrary::SetScript({.kinds = {{"nativeCollab", {.fill = false, .failMessage = "No ad to show"}},
                                        {"nativeFull", {.revenueMicros = 5'000'000'000LL, .currency = "EUR"}}}});
  AndroidJavaObject library = Start();
  library.Call("showNativeCollab", "u", 4, 0, 0, 1, true);
  library.Call("showNativeSplash", "  ", 4, 0, 0, 1, true);
  library.Call("showNativeFull", "u", 2, true);
  SdkThread::Pump();
  const auto seen = listener_->Take();
  // Stops the test before seen[0] and seen[1] are read from a shorter list. Failures are expected
  // in request order, the collab's missing fill and then the splash's unit id.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "onAdShowFail");
  EXPECT_EQ(seen[0].msg, "No ad to show");
  EXPECT_EQ(seen[1].method, "onAdShowFail");
  EXPECT_EQ(seen[1].msg, "Invalid unit id");
  auto revenue = std::find_if(seen.begin(), seen.end(), [](const Callback& c) { return c.method == "onAdRevenuePaid"; });
  ASSERT_NE(revenue, seen.end());
  EXPECT_EQ(revenue->msg, "5000000000 EUR");
}

TEST_F(NativeAdLibraryTest, ScriptedFailuresAndTypesReachTheGameAsTheRealLibrarysWould) {
  // A class that is not there.
  NativeAdLibrary::SetScript({.missingClass = true});
  EXPECT_THROW(AndroidJavaClass{kVornelNativeAdClass}, AndroidJavaException);
  // Throwing calls.
  NativeAdLibrary::SetScript({.throwOn = {"setListener", "showNativeFull"}});
  EXPECT_THROW(Start(), AndroidJavaException);
  // Fetched by hand because Start would throw again at setListener, although getInstance itself
  // works.
  AndroidJavaObject library =
      AndroidJavaClass(kVornelNativeAdClass)
          .CallStatic<AndroidJavaObject>("getInstance", AndroidJavaClass(kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity"));
  try {
    library.Call("showNativeFull", "u", 1, true);
    ADD_FAILURE();
  } catch (const AndroidJavaException& e) {
    EXPECT_EQ(e.JavaClassName(), "java.lang.IllegalStateException");
  }
  // A listener of another interface is refused; a null activity too.
  class Other : public AndroidJavaProxy {
   public:
    Other() : AndroidJavaProxy("com.test.Other") {}
  };
  EXPECT_THROW(library.Call("setListener", ProxyHandle(std::make_shared<Other>())), AndroidJavaException);
  EXPECT_THROW(AndroidJavaClass(kVornelNativeAdClass).CallStatic<AndroidJavaObject>("getInstance", AndroidJavaObject()),
               AndroidJavaException);
}

TEST_F(NativeAdLibraryTest, AnUnknownReportedAdTypeIsSentAsScriptedAndLogged) {
  // The map key still selects the kind by its usual name; adType changes just the name reported to
  // the listener, here with a capital N.
  NativeAdLibrary::SetScript({.kinds = {{"nativeSplash", {.loadDelay = 0, .adType = "NativeSplash"}}}});
  AndroidJavaObject library = Start();
  library.Call("showNativeSplash", "u", 4, 0, 0, 1, true);
  SdkThread::Pump();
  const auto seen = listener_->Take();
  ASSERT_FALSE(seen.empty());
  for (const auto& c : seen) EXPECT_EQ(c.adType, "NativeSplash");
  EXPECT_TRUE(engine::Log::Contains("unknown adType \"NativeSplash\"", engine::LogLevel::Warning));
}

TEST_F(NativeAdLibraryTest, AListenerThatThrowsIsLoggedAndLaterCallbacksStillCome) {
  class Partial : public AndroidJavaProxy {
   public:
    Partial() : AndroidJavaProxy(kNativeAdListenerInterface) {
      // The banner reports onAdLoaded first, and this proxy has no handler for it, so that
      // invocation throws. An impression count of 1 shows that the library logged the failure and
      // went on.
      Implement("onAdImpression", [this](const JavaArgs&) {
        ++impressions;
        return JavaValue();
      });
    }
    // Atomic because the library's thread increments it and the test thread reads it.
    std::atomic<int> impressions{0};
  };
  auto partial = std::make_shared<Partial>();
  AndroidJavaObject library = Start();
  // Takes the place of the RecordingListener that Start registered.
  library.Call("setListener", ProxyHandle(partial));
  library.Call("showNativeBanner", "u", 4, 0, 100, 1, true);
  SdkThread::Pump();
  EXPECT_EQ(partial->impressions.load(), 1);
  EXPECT_TRUE(engine::Log::Contains("The listener failed in onAdLoaded", engine::LogLevel::Error));
}

TEST_F(NativeAdLibraryTest, SectionIsAppliedAndItsMistakesNamed) {
  RegisterNativeLibrarySandbox();
  Sandbox::Reset();
  struct Case {
    const char* json;
    // The dotted path the error must contain. A wrong type is named down to its key, while an
    // unknown method name is reported against the throwOn list.
    const char* named;
  } bad[] = {
      {R"({"nativeLibrary": {"throwOn": ["showNativeFul"]}})", "nativeLibrary.throwOn"},
      {R"({"nativeLibrary": {"kinds": {"nativeFull": {"loadDelay": "soon"}}}})", "nativeLibrary.kinds.nativeFull.loadDelay"},
      {R"({"nativeLibrary": {"missingClass": 1}})", "nativeLibrary.missingClass"},
  };
  for (const auto& c : bad) {
    const SandboxResult r = Sandbox::LoadText(c.json);
    EXPECT_FALSE(r.ok) << c.json;
    EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
  }
  ASSERT_TRUE(Sandbox::LoadText(R"({"nativeLibrary": {"kinds": {"nativeBanner": {"fill": false}}}})").ok);
  // The loaded section takes effect through this call, so it comes before the show request; the
  // banner then reports its failure and no load.
  ApplyNativeLibrarySandbox();
  AndroidJavaObject library = Start();
  library.Call("showNativeBanner", "u", 4, 0, 100, 1, true);
  SdkThread::Pump();
  EXPECT_EQ(Methods(listener_->Take()), std::vector<std::string>{"onAdShowFail"});
  // The fixture's TearDown does not reset Sandbox, so the test does it itself.
  Sandbox::Reset();
}

}  // namespace
}  // namespace services::java
