// Stand-in for the platform-side native-ad library, reached over the Java object bridge as
// class "com.ads.android.nativemedia.vornel.VornelNativeAd".
//
// Java protocol (all instance methods return nothing unless said):
//   static getInstance(android.app.Activity) -> the library's single instance
//   setListener(com.ads.android.nativemedia.vornel.NativeAdListener)
//   showNativeSplash / showNativeCollab / showNativeBanner(String unit, int position, int x, int y,
//                                                          int adCase, boolean)
//   showNativeFull(String unit, int adCase, boolean)
//   hideAdSplash(), hideAdCollab(), hideNativeBanner()
//   setAdCollabPosition / setAdSplashPosition(int position, int x, int y)
//   loadAd(String unit)                   (the older protocol: a banner-like ad)
//   static hideAdFromVornel()             (hides whatever is on screen)
//
// The listener is called by method name on the library's own thread, with (String adType,
// String msg), or (String adType, long micros, String currency) for onAdRevenuePaid. adType is
// "nativeSplash", "nativeCollab", "nativeBanner" or "nativeFull". What a request reports:
//   splash, collab:  onAdLoaded (the ad is on screen), onAdImpression, onAdRevenuePaid;
//                    later onAdClosed when hidden
//   banner:          onAdLoaded, onAdImpression (now on screen), onAdRevenuePaid; onAdClosed when hidden
//   full-screen:     onAdLoaded, onAdOpened, onAdImpression, onAdRevenuePaid, then onAdClosed when
//                    the user closes it (headless: after the script's showSeconds)
//   no fill or an empty unit id: onAdShowFail(adType, reason)
// A scripted click adds onAdClicked after the impression (and onAdOpened for the in-screen kinds).
//
// The sandbox section "nativeLibrary" scripts outcomes per kind, a missing class, calls that
// throw, and an adType to report instead of the real one (to test a receiver's handling of
// unknown types).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/javabridge/java_bridge.h"

namespace services {
class SdkThread;
class SandboxIssues;
}  // namespace services

namespace services::java {

inline constexpr const char* kVornelNativeAdClass = "com.ads.android.nativemedia.vornel.VornelNativeAd";
inline constexpr const char* kNativeAdListenerInterface = "com.ads.android.nativemedia.vornel.NativeAdListener";

// One kind's scripted behaviour.
struct NativeKindScript {
  bool fill = true;
  double loadDelay = 0.2;
  std::string failMessage = "No fill";
  int64_t revenueMicros = 1500;
  std::string currency = "USD";
  bool clicked = false;
  // Full-screen ads: how long the headless answer keeps one up before closing it.
  double showSeconds = 3.0;
  // Reported instead of the kind's own adType when not empty.
  std::string adType;
};

struct NativeLibraryScript {
  bool missingClass = false;
  // Java method names that throw when called.
  std::set<std::string> throwOn;
  // By adType: "nativeSplash", "nativeCollab", "nativeBanner", "nativeFull".
  std::map<std::string, NativeKindScript> kinds;

  const NativeKindScript& Kind(const std::string& adType) const;
};

// What the library shows, for a presenter to draw.
struct NativeAdView {
  std::string adType;
  std::string unitId;
  int position = 0;
  int x = 0;
  int y = 0;
  int adCase = 0;
};

// Draws the library's ads. Called on the library's thread; a window implementation hands the
// drawing to the main thread and reports the user's close or click through NativeAdLibrary.
// The default presenter draws nothing.
class NativeAdPresenter {
 public:
  virtual ~NativeAdPresenter() = default;
  virtual void Show(const NativeAdView&) {}
  virtual void Hide(const std::string& /*adType*/) {}
  virtual void Move(const std::string& /*adType*/, int /*position*/, int /*x*/, int /*y*/) {}
  // True when the presenter closes full-screen ads itself (the user's close); otherwise the
  // library closes them after the script's showSeconds.
  virtual bool ClosesFullScreenAds() const { return false; }
};

// One Java call the game made into the library, for tests.
struct NativeLibraryCall {
  std::string method;
  JavaArgs args;
  std::thread::id thread;
};

class NativeAdLibrary {
 public:
  // Defines (or, with missingClass, removes) the Java class. Applying a script does this too.
  static void Install();
  static void SetScript(NativeLibraryScript script);
  static NativeLibraryScript Script();
  static void SetPresenter(std::shared_ptr<NativeAdPresenter> presenter);

  // The thread the listener is called on.
  static SdkThread& CallbackThread();
  static std::vector<NativeLibraryCall> Calls();
  static void ClearCalls();
  // Whether an ad of the kind is on screen.
  static bool IsShowing(const std::string& adType);

  // The user's actions, from a presenter (any thread).
  static void UserClose(const std::string& adType);
  static void UserClick(const std::string& adType);
  // Calls the listener's `method` with (adType, msg) on the library's thread, as the library would.
  static void SendCallback(std::string method, std::string adType, std::string msg);

  // Forgets the instance, listener, calls and script, and installs the class again.
  static void Reset();
};

void ValidateNativeLibrarySection(const nlohmann::json& section, SandboxIssues& issues);
void RegisterNativeLibrarySandbox();
void ApplyNativeLibrarySection(const nlohmann::json& section);
void ApplyNativeLibrarySandbox();

}  // namespace services::java
