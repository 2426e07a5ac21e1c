// NativeAdBridge: the game's side of the platform-side native-ad library, reached over the Java
// object bridge (services/javabridge). It starts the library, asks it for the four kinds of native
// ad (a splash ad, the collab ad, a full-screen ad and a banner) and hides them. The library's
// listener (NativeAdListenerProxy) brings its callbacks to the main thread and raises them as the
// bridge's events, one group of seven per kind, which the native-ad orchestrator and the bridge
// itself subscribe to. Analytics and the attribution service hear of the ads here too.
//
// Java side: class "com.ads.android.nativemedia.vornel.VornelNativeAd", listener interface
// "com.ads.android.nativemedia.vornel.NativeAdListener":
//   static getInstance(activity) -> the library; setListener(listener)
//   showNativeSplash / showNativeCollab / showNativeBanner(String unit, int position, int x, int y,
//                                                          int adCase, boolean true)
//   showNativeFull(String unit, int adCase, boolean true)
//   hideAdSplash(), hideAdCollab(), hideNativeBanner()
//   setAdCollabPosition / setAdSplashPosition(int position, int x, int y)
// The listener is called by name on the library's threads: onAdLoaded, onAdShowSuccess,
// onAdImpression, onAdOpened, onAdClosed, onAdClicked, onAdShowFail (String adType, String msg) and
// onAdRevenuePaid(String adType, long micros, String currency).
//
// Per kind the bridge keeps a request's state: splash and collab go idle -> requested -> showing
// (on loaded) -> idle (show success, closed or failed; the collab also on HideAdCollab); the banner
// shows on its impression; a full-screen request is in flight until its first answer. A kind
// refuses a new request while one is outstanding (the full-screen kind excepted).
//
// What the game can count on: a show that returns false sent nothing (no library, the kind is
// busy, or the library's call failed, which is logged and leaves the kind free); a full-screen ad
// mutes the game while it is up, and the sound and time come back when it ends, when its request
// could not be sent, or, when the library never answers, after nativeFullTimeout seconds, when
// the bridge raises the full-screen failed event itself so whoever waits for the ad goes on.
//
// Threads: the operations and the events are main-thread only. The listener runs on the library's
// threads, writes its log line there and hands everything else to the main-thread dispatcher, in
// the order the library called.
//
// The events belong to the running engine (one set per engine); the registered bridge's
// destruction drops all their subscribers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/core.h"
#include "game/foundation/singleton.h"
#include "services/javabridge/java_bridge.h"

// One of the bridge's events: the library's message.
using NativeAdEvent = engine::Event<std::string>;

// The seven callbacks of a kind, in the listener interface's order.
enum class NativeAdCallback : int { Loaded = 0, ShowSuccess, Impression, Opened, Closed, Clicked, Failed };

class NativeAdBridge : public PersistentSingleton<NativeAdBridge> {
 public:
  enum class NativePosition : int {
    TopCenter = 0,
    TopLeft = 1,
    TopRight = 2,
    Center = 3,
    BottomCenter = 4,
    BottomLeft = 5,
    BottomRight = 6,
    CustomPosition = 7,
    LeftCenter = 8,
    RightCenter = 9,
  };
  enum class NativeAdCase : int { Default = 1, ForceClick = 2, CountDount = 3 };
  enum class NativeAdFullType : int { Inter = 0, Reward = 1, Splash = 2 };
  enum class CallToAction : int { Down = 1, Top = 2 };

  // The library's ad types, which it also names in its callbacks.
  static constexpr const char* NATIVE_COLLAB = "nativeCollab";
  static constexpr const char* NATIVE_FULL = "nativeFull";
  static constexpr const char* NATIVE_SPLASH = "nativeSplash";
  static constexpr const char* NATIVE_BANNER = "nativeBanner";

  // The twenty-eight events, in four groups of seven: the collab ad's (plain names), the
  // full-screen ad's, the splash ad's and the banner's.
  struct EventSet {
    NativeAdEvent OnAdLoaded, OnAdShowSuccess, OnAdImpression, OnAdOpened, OnAdClosed, OnAdClicked, OnAdFailed;
    NativeAdEvent OnNativeFullAdLoaded, OnNativeFullAdShowSuccess, OnNativeFullAdImpression, OnNativeFullAdOpened,
        OnNativeFullAdClosed, OnNativeFullAdClicked, OnNativeFullAdFailed;
    NativeAdEvent OnNativeSplashLoaded, OnNativeSplashShowSuccess, OnNativeSplashImpression, OnNativeSplashOpened,
        OnNativeSplashClosed, OnNativeSplashClicked, OnNativeSplashFailed;
    NativeAdEvent OnNativeBannerLoaded, OnNativeBannerShowSuccess, OnNativeBannerImpression, OnNativeBannerOpened,
        OnNativeBannerClosed, OnNativeBannerClicked, OnNativeBannerFailed;

    using Group = std::array<NativeAdEvent*, 7>;
    // The group of an ad type, compared exactly: "nativeFull", then "nativeCollab", "nativeSplash",
    // "nativeBanner"; nullptr for any other text.
    const Group* GroupOf(const std::string& adType) const;
    // Drops every subscriber of every event.
    void Clear();

    EventSet();
    EventSet(const EventSet&) = delete;
    EventSet& operator=(const EventSet&) = delete;

   private:
    Group collab_, full_, splash_, banner_;
  };
  // The running engine's events (made on first use). Main thread.
  static EventSet& Events();

  // --- unit ids (editor data) ---------------------------------------------------------------------

  std::string nativeCollabUnitId = kSampleUnitId;
  std::string nativeSplashUnitId = kSampleUnitId;
  std::string nativeInterFull = kSampleUnitId;
  std::string nativeRewardFull = kSampleUnitId;
  std::string nativeSplashFull = kSampleUnitId;
  std::string nativeBanner = kSampleUnitId;
  // Every kind's unit when the ad configuration is in debug mode.
  const std::string debugUnitId = kSampleUnitId;

  // Seconds (real time) a full-screen request may go without any answer before the game goes on
  // without it.
  float nativeFullTimeout = 10.0f;

  // --- state --------------------------------------------------------------------------------------

  // The library's instance; null until the start succeeded.
  services::java::AndroidJavaObject nativeAdManager;
  bool isCollabLoaded = false;         // a collab request is outstanding
  bool isCollabShowing = false;        // the collab ad is on screen
  bool isNativeSplashLoading = false;  // a splash request is outstanding
  bool isSplashShowing = false;
  bool isNativeBannerLoading = false;
  bool isBannerShowing = false;
  bool IsNativeFullLoading() const { return isNativeFullLoading; }

  // --- operations (main thread); each gives whether a request went to the library ----------------

  bool ShowNativeSplash(NativePosition position, int x, int y);
  bool ShowNativeCollab(NativePosition position, int x, int y, NativeAdCase index);
  bool ShowNativeBanner(NativePosition position, int x, int y);
  // Mutes the game before the call; false (and the game's sound back) when nothing was sent.
  bool ShowNativeFull(NativeAdCase index, NativeAdFullType type);
  void HideAdSplash();
  void HideAdCollab();
  void HideNativeBanner();
  void SetAdCollabPosition(NativePosition position, int x, int y);
  void SetAdSplashPosition(NativePosition position, int x, int y);

  // The ad network's sample native unit of the stand-in.
  static const std::string kSampleUnitId;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  friend class NativeAdListenerProxy;

  void InitializeNativeAd();
  void SetupEventSubscriptions();
  // The unit of a kind: the debug unit in debug mode, else `own`.
  std::string Unit(const std::string& own) const;
  // The library's call; false (and an error line) when there is no library or the call failed.
  bool CallLibrary(const char* method, const services::java::JavaArgs& args);
  // A request of a kind: `outstanding` set while it is sent (cleared again when the call fails),
  // then the call event of `callType`. False when nothing went out.
  bool Request(bool& outstanding, const char* method, const services::java::JavaArgs& args, const char* callType);
  engine::Routine FullTimeout(float seconds);

  // On the main thread, for the listener: raises the kind's event of `callback` with `msg`, then the
  // callback's analytics event. An unknown adType raises nothing (and says so).
  static void Raise(NativeAdCallback callback, const std::string& adType, const std::string& msg);
  // Revenue in micro-units, reported to the attribution service and analytics.
  static void OnAdPaid(const std::string& adType, int64_t adRevenue, const std::string& currencyCode);

  // Handlers of the bridge's own events.
  void CollabLoaded(std::string);
  void CollabEnded(std::string);
  void AdClicked(std::string);
  void FullEnded(std::string);
  void FullLoaded(std::string);
  void SplashEnded(std::string);
  void SplashLoaded(std::string);
  void BannerEnded(std::string);
  void BannerLoaded(std::string);
  void BannerImpression(std::string);

  bool isNativeFullLoading = false;
  engine::RoutineHandle fullTimeout_;
};

// The library's listener: logs each callback on the library's thread and hands it to the main
// thread, where the bridge raises it.
class NativeAdListenerProxy : public services::java::AndroidJavaProxy {
 public:
  NativeAdListenerProxy();

  // Micro-units per currency unit.
  static constexpr float microValue = 1000000.0f;

 private:
  void Callback(NativeAdCallback callback, const char* method, const services::java::JavaArgs& args);
  void RevenuePaid(const services::java::JavaArgs& args);
};

// An older bridge to the same library that nothing uses: it starts the library on its first frame
// (a failure propagates) and can load or hide an ad.
class NativeAndroidBrige : public PersistentSingleton<NativeAndroidBrige> {
 public:
  services::java::AndroidJavaObject nativeAdManager;

  void ShowAds();
  void HideAds();

 protected:
  void Start() override;
};
