/*
 * Plays the native-ad library behind the Java bridge, with outcomes taken from a script instead of
 * a real ad network. Bridge methods run on the caller's thread, where they record the call, raise
 * a scripted exception if one is set and read their arguments; showing, hiding, moving and
 * listener callbacks are then queued on the library's callback thread. One mutex-guarded state
 * holds the script, presenter, listener, recorded calls and what is on screen for each kind. The
 * mutex is released before the presenter or listener is called. A sandbox section is checked and
 * read through the field tables near the end, and applying it replaces the script and defines or
 * removes the class.
 */
#include "services/javabridge/native_ad_library.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sandbox_fields.h"
#include "services/sandbox/sdk_thread.h"

namespace services::java {
namespace {

constexpr std::string_view kTag = "[VornelNativeAd] ";
// The real kinds, as opposed to whatever adType a script reports. hideAdFromVornel closes them in
// this order, and the sandbox check accepts them as the keys of "kinds".
const char* const kKinds[] = {"nativeSplash", "nativeCollab", "nativeBanner", "nativeFull"};
// The names the sandbox check accepts in "throwOn". They have to match the strings passed to
// Enter, which looks the script up by that exact name.
const char* const kMethods[] = {"getInstance",     "setListener",         "showNativeSplash",    "showNativeCollab",
                                "showNativeBanner", "showNativeFull",      "hideAdSplash",        "hideAdCollab",
                                "hideNativeBanner", "setAdCollabPosition", "setAdSplashPosition", "loadAd",
                                "hideAdFromVornel"};

// Screen state of one kind. The generation goes up with each successful show, so a delayed close
// can tell its own ad from a later one of the same kind. reportedType keeps the adType announced
// at load, so that the close and click callbacks carry the same one even if the script has changed
// since.
struct Showing {
  bool on = false;
  uint64_t generation = 0;
  std::string reportedType;
};

// Everything the caller threads and the library thread share, guarded by the mutex. The mutex is
// not recursive: code holding it must not call Enter, Notify, Presenter or Close.
struct LibraryState {
  std::mutex mutex;
  NativeLibraryScript script;
  std::shared_ptr<NativeAdPresenter> presenter = std::make_shared<NativeAdPresenter>();
  ProxyHandle listener;
  std::shared_ptr<JavaInstance> instance;
  std::vector<NativeLibraryCall> calls;
  std::map<std::string, Showing> showing;
};

LibraryState& State() {
  // Allocated once and not destroyed, so the library thread can still use it while static objects
  // are torn down at exit.
  static LibraryState* state = new LibraryState();
  return *state;
}

// Strips spaces, tabs and line ends from both ends: " unit 1 " gives "unit 1", and text of nothing
// but blanks gives "".
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Records the call and raises the scripted failure, if any. Runs on the caller's thread.
void Enter(const std::string& method, const JavaArgs& args) {
  LibraryState& s = State();
  bool fail;
  {
    std::lock_guard lock(s.mutex);
    // Recorded before the failure is raised, so a call scripted to throw still appears in Calls().
    s.calls.push_back({method, args, std::this_thread::get_id()});
    fail = s.script.throwOn.count(method) != 0;
  }
  if (fail)
    throw AndroidJavaException("java.lang.IllegalStateException",
                               std::string("VornelNativeAd.") + method + " failed (scripted by the sandbox)");
}

// Calls the listener on the library thread; a listener that throws is logged, as the Java side
// would report an exception escaping a callback.
void Notify(const std::string& method, JavaArgs args) {
  ProxyHandle listener;
  {
    std::lock_guard lock(State().mutex);
    // The handle is copied so the listener runs without the lock. A callback may then call back
    // into the library, for example setListener, without deadlocking, and the proxy stays alive
    // even if it is replaced meanwhile.
    listener = State().listener;
  }
  if (!listener) return;
  try {
    listener->Invoke(method, args);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kTag) + "The listener failed in " + method + ": " + e.what());
  }
}

void Notify(const std::string& method, const std::string& adType, const std::string& msg) {
  Notify(method, JavaArgs{adType, msg});
}

std::shared_ptr<NativeAdPresenter> Presenter() {
  // Returns a shared copy, so a presenter swapped out by SetPresenter lives until the call in
  // progress is done with it.
  std::lock_guard lock(State().mutex);
  return State().presenter;
}

// On the library thread: takes a kind off the screen and reports it closed.
void Close(const std::string& kind, const std::string& reason, std::optional<uint64_t> generation = std::nullopt) {
  std::string reported;
  {
    std::lock_guard lock(State().mutex);
    Showing& showing = State().showing[kind];
    // Without a generation, whatever is on is closed; a kind that is off is left alone, so a
    // second hide sends no second onAdClosed. With one, only that show is closed: if a full-screen
    // ad of generation 1 is closed early and another opens as 2, the first ad's timer finds 1 != 2
    // and leaves the new ad up.
    if (!showing.on || (generation && *generation != showing.generation)) return;
    showing.on = false;
    reported = showing.reportedType;
  }
  Presenter()->Hide(kind);
  Notify("onAdClosed", reported, reason);
}

void Request(const std::string& kind, NativeAdView view) {
  NativeKindScript script;
  {
    std::lock_guard lock(State().mutex);
    // The script is copied at the time of the request, so a later SetScript does not change the
    // outcome of a request already waiting for its loadDelay.
    script = State().script.Kind(kind);
  }
  const std::string reported = script.adType.empty() ? kind : script.adType;
  if (reported != kind && std::find(std::begin(kKinds), std::end(kKinds), reported) == std::end(kKinds))
    engine::Log::Warning(std::string(kTag) + "Reporting " + kind + " as the unknown adType \"" + reported + "\" (scripted)");
  // The presenter and the showing map use the real kind; the scripted adType goes to the listener
  // alone.
  view.adType = kind;
  NativeAdLibrary::CallbackThread().PostDelayed(script.loadDelay, [kind, view, script, reported] {
    // The unit id is tested before the fill setting, so a blank id reports "Invalid unit id" even
    // when the script would refuse to fill.
    if (Trim(view.unitId).empty()) {
      Notify("onAdShowFail", reported, "Invalid unit id");
      return;
    }
    if (!script.fill) {
      Notify("onAdShowFail", reported, script.failMessage);
      return;
    }
    uint64_t generation;
    {
      // Marked as on before the presenter and listener are called, so IsShowing is already true
      // inside onAdLoaded. Showing a kind that is already on bumps the generation and sends no
      // onAdClosed for the earlier ad.
      std::lock_guard lock(State().mutex);
      Showing& showing = State().showing[kind];
      showing.on = true;
      showing.reportedType = reported;
      generation = ++showing.generation;
    }
    auto presenter = Presenter();
    presenter->Show(view);
    // Full-screen ads report onAdOpened as they appear; the in-screen kinds report it after a
    // scripted click. Hence the two opposite tests below.
    const bool full = kind == "nativeFull";
    Notify("onAdLoaded", reported, "Loaded " + Trim(view.unitId));
    if (full) Notify("onAdOpened", reported, "Opened");
    Notify("onAdImpression", reported, "Impression");
    Notify("onAdRevenuePaid", JavaArgs{reported, script.revenueMicros, script.currency});
    if (script.clicked) {
      Notify("onAdClicked", reported, "Clicked");
      if (!full) Notify("onAdOpened", reported, "Opened");
    }
    // The timer is started when the presenter leaves closing to the library. It carries this
    // show's generation, so it cannot end a later one.
    if (full && !presenter->ClosesFullScreenAds())
      NativeAdLibrary::CallbackThread().PostDelayed(script.showSeconds,
                                                    [kind, generation] { Close(kind, "Closed", generation); });
  });
}

// Whether the kind is on is decided when the task runs on the library thread, not when the hide is
// called.
void PostClose(const std::string& kind, const std::string& reason) {
  NativeAdLibrary::CallbackThread().Post([kind, reason] { Close(kind, reason); });
}

// Reads the arguments on the caller's thread, so a missing or wrongly typed one raises there
// rather than in the queued work.
NativeAdView InScreenView(const JavaArgs& a) {
  NativeAdView v;
  v.unitId = Arg<std::string>(a, 0);
  v.position = Arg<int32_t>(a, 1);
  v.x = Arg<int32_t>(a, 2);
  v.y = Arg<int32_t>(a, 3);
  v.adCase = Arg<int32_t>(a, 4);
  return v;
}

void DefineLibraryClass() {
  JavaClassDefinition c(kVornelNativeAdClass);
  c.AddStaticMethod("getInstance", "(Landroid/app/Activity;)", [](const JavaArgs& a) {
    // Enter comes first in each method body, so the call is recorded and a scripted failure wins
    // over argument errors. It takes and releases the state mutex itself, so the lock below must
    // come after it.
    Enter("getInstance", a);
    if (Arg<AndroidJavaObject>(a, 0).IsNull())
      throw AndroidJavaException("java.lang.IllegalArgumentException", "getInstance needs the current activity");
    std::lock_guard lock(State().mutex);
    // Created on the first call and handed out again until Reset, so handles from repeated calls
    // compare equal.
    if (!State().instance) State().instance = std::make_shared<JavaInstance>(kVornelNativeAdClass);
    return JavaValue(AndroidJavaObject(State().instance));
  });
  c.AddStaticMethod("hideAdFromVornel", "()", [](const JavaArgs& a) {
    Enter("hideAdFromVornel", a);
    for (const char* kind : kKinds) PostClose(kind, "Hidden");
    return JavaValue();
  });
  c.AddMethod("setListener", std::string("(L") + "com/ads/android/nativemedia/vornel/NativeAdListener" + ";)",
              [](JavaInstance&, const JavaArgs& a) {
                Enter("setListener", a);
                // A null argument reads as an empty handle, and Notify then drops callbacks until
                // another listener is set.
                ProxyHandle listener = Arg<ProxyHandle>(a, 0);
                std::lock_guard lock(State().mutex);
                State().listener = std::move(listener);
                return JavaValue();
              });
  for (const char* method : {"showNativeSplash", "showNativeCollab", "showNativeBanner"}) {
    const std::string kind = std::string(method) == "showNativeSplash"   ? "nativeSplash"
                             : std::string(method) == "showNativeCollab" ? "nativeCollab"
                                                                         : "nativeBanner";
    c.AddMethod(method, "(Ljava/lang/String;IIIIZ)", [method, kind](JavaInstance&, const JavaArgs& a) {
      Enter(method, a);
      Request(kind, InScreenView(a));
      return JavaValue();
    });
  }
  c.AddMethod("showNativeFull", "(Ljava/lang/String;IZ)", [](JavaInstance&, const JavaArgs& a) {
    Enter("showNativeFull", a);
    NativeAdView v;
    v.unitId = Arg<std::string>(a, 0);
    v.adCase = Arg<int32_t>(a, 1);
    Request("nativeFull", v);
    return JavaValue();
  });
  c.AddMethod("loadAd", "(Ljava/lang/String;)", [](JavaInstance&, const JavaArgs& a) {
    Enter("loadAd", a);
    // Position, offsets and adCase keep their zero defaults, as this call carries just a unit id.
    NativeAdView v;
    v.unitId = Arg<std::string>(a, 0);
    Request("nativeBanner", v);
    return JavaValue();
  });
  const std::pair<const char*, const char*> hides[] = {
      {"hideAdSplash", "nativeSplash"}, {"hideAdCollab", "nativeCollab"}, {"hideNativeBanner", "nativeBanner"}};
  for (const auto& [method, kind] : hides) {
    // The names are copied into the lambda as strings, since it outlives this loop and its
    // bindings.
    c.AddMethod(method, "()", [method = std::string(method), kind = std::string(kind)](JavaInstance&, const JavaArgs& a) {
      Enter(method, a);
      PostClose(kind, "Hidden");
      return JavaValue();
    });
  }
  const std::pair<const char*, const char*> moves[] = {{"setAdCollabPosition", "nativeCollab"},
                                                       {"setAdSplashPosition", "nativeSplash"}};
  for (const auto& [method, kind] : moves) {
    c.AddMethod(method, "(III)", [method = std::string(method), kind = std::string(kind)](JavaInstance&, const JavaArgs& a) {
      Enter(method, a);
      const int position = Arg<int32_t>(a, 0), x = Arg<int32_t>(a, 1), y = Arg<int32_t>(a, 2);
      // The move is passed on whether or not the kind is showing; the presenter is looked up when
      // the task runs.
      NativeAdLibrary::CallbackThread().Post([kind, position, x, y] { Presenter()->Move(kind, position, x, y); });
      return JavaValue();
    });
  }
  JavaVM::DefineClass(std::move(c));
}

}  // namespace

// The reference points into this script or to a shared default, so a caller must copy it before
// the script can change, as Request does under the lock.
const NativeKindScript& NativeLibraryScript::Kind(const std::string& adType) const {
  static const NativeKindScript kDefault;
  auto it = kinds.find(adType);
  return it == kinds.end() ? kDefault : it->second;
}

void NativeAdLibrary::Install() {
  bool missing;
  {
    // The flag is copied and the lock dropped before JavaVM is called, so the state mutex is not
    // held while the class registry takes its own lock.
    std::lock_guard lock(State().mutex);
    missing = State().script.missingClass;
  }
  if (missing) {
    JavaVM::RemoveClass(kVornelNativeAdClass);
  } else {
    DefineLibraryClass();
  }
}

void NativeAdLibrary::SetScript(NativeLibraryScript script) {
  {
    std::lock_guard lock(State().mutex);
    State().script = std::move(script);
  }
  Install();
}

NativeLibraryScript NativeAdLibrary::Script() {
  std::lock_guard lock(State().mutex);
  return State().script;
}

void NativeAdLibrary::SetPresenter(std::shared_ptr<NativeAdPresenter> presenter) {
  std::lock_guard lock(State().mutex);
  // Null selects the presenter that draws nothing, so Presenter() has no null case for its callers
  // to handle.
  State().presenter = presenter ? std::move(presenter) : std::make_shared<NativeAdPresenter>();
}

SdkThread& NativeAdLibrary::CallbackThread() {
  static SdkThread* thread = new SdkThread("native-ad-library");
  return *thread;
}

std::vector<NativeLibraryCall> NativeAdLibrary::Calls() {
  std::lock_guard lock(State().mutex);
  return State().calls;
}

void NativeAdLibrary::ClearCalls() {
  std::lock_guard lock(State().mutex);
  State().calls.clear();
}

bool NativeAdLibrary::IsShowing(const std::string& adType) {
  std::lock_guard lock(State().mutex);
  auto it = State().showing.find(adType);
  return it != State().showing.end() && it->second.on;
}

// Carries no generation, so it closes the ad of this kind that is up when the task runs.
void NativeAdLibrary::UserClose(const std::string& adType) { PostClose(adType, "Closed by the user"); }

void NativeAdLibrary::UserClick(const std::string& adType) {
  CallbackThread().Post([adType] {
    std::string reported;
    {
      std::lock_guard lock(State().mutex);
      auto it = State().showing.find(adType);
      // A click that arrives after the ad has closed is dropped.
      if (it == State().showing.end() || !it->second.on) return;
      reported = it->second.reportedType;
    }
    Notify("onAdClicked", reported, "Clicked");
  });
}

void NativeAdLibrary::SendCallback(std::string method, std::string adType, std::string msg) {
  CallbackThread().Post([method = std::move(method), adType = std::move(adType), msg = std::move(msg)] {
    Notify(method, adType, msg);
  });
}

void NativeAdLibrary::Reset() {
  // Cleared before the state because generations restart from 0: a close timer left over from
  // generation 1 would match the first ad shown afterwards.
  CallbackThread().Clear();
  {
    std::lock_guard lock(State().mutex);
    State().script = NativeLibraryScript();
    State().presenter = std::make_shared<NativeAdPresenter>();
    // The game has to call getInstance and setListener again after this; handles it kept refer to
    // the old instance object.
    State().listener.reset();
    State().instance.reset();
    State().calls.clear();
    State().showing.clear();
  }
  Install();
}

namespace {

namespace fields = sandbox_fields;

// One table serves both checking and reading, so a new field is added here once. The numbers are
// the lower and upper bounds of the value.
const fields::Fields<NativeKindScript> kKindFields = {
    fields::Bool("fill", &NativeKindScript::fill),
    fields::Number("loadDelay", &NativeKindScript::loadDelay, 0, 3600),
    fields::String("failMessage", &NativeKindScript::failMessage),
    fields::Integer("revenueMicros", &NativeKindScript::revenueMicros, 0, INT64_MAX),
    fields::String("currency", &NativeKindScript::currency),
    fields::Bool("clicked", &NativeKindScript::clicked),
    fields::Number("showSeconds", &NativeKindScript::showSeconds, 0, 3600),
    fields::String("adType", &NativeKindScript::adType),
};

// A Custom entry takes two functions: the first reports problems, the second fills the script. The
// second repeats the type tests, so it skips malformed values whether or not the check has run.
const fields::Fields<NativeLibraryScript> kSectionFields = {
    fields::Bool("missingClass", &NativeLibraryScript::missingClass),
    fields::Custom<NativeLibraryScript>(
        "throwOn",
        [](const nlohmann::json& methods, std::string_view path, SandboxIssues& issues) {
          if (!methods.is_array()) {
            issues.Error(path, "must be a list of method names");
            return;
          }
          for (const auto& m : methods) {
            const bool known = m.is_string() && std::find(std::begin(kMethods), std::end(kMethods),
                                                          m.get<std::string>()) != std::end(kMethods);
            if (!known) issues.Error(path, "unknown method " + m.dump());
          }
        },
        [](const nlohmann::json& methods, NativeLibraryScript& script) {
          if (!methods.is_array()) return;
          // Unknown names are stored too but have no effect, as no Enter call passes them.
          for (const auto& m : methods)
            if (m.is_string()) script.throwOn.insert(m.get<std::string>());
        }),
    fields::Custom<NativeLibraryScript>(
        "kinds",
        [](const nlohmann::json& kinds, std::string_view path, SandboxIssues& issues) {
          if (!sandbox_check::Object(kinds, path, {kKinds[0], kKinds[1], kKinds[2], kKinds[3]}, issues)) return;
          for (const auto& [kind, script] : kinds.items())
            fields::Check(kKindFields, script, sandbox_check::Join(path, kind), issues);
        },
        [](const nlohmann::json& kinds, NativeLibraryScript& script) {
          if (!kinds.is_object()) return;
          for (const auto& [kind, k] : kinds.items()) {
            if (!k.is_object()) continue;
            // Starts from the struct's defaults and replaces the kind's whole entry.
            NativeKindScript ks;
            fields::Read(kKindFields, k, ks);
            script.kinds[kind] = ks;
          }
        }),
};

}  // namespace

void ValidateNativeLibrarySection(const nlohmann::json& section, SandboxIssues& issues) {
  fields::Check(kSectionFields, section, "", issues);
}

// Registers the check alone; a section takes effect through the Apply functions.
void RegisterNativeLibrarySandbox() { Sandbox::RegisterSection("nativeLibrary", ValidateNativeLibrarySection); }

void ApplyNativeLibrarySection(const nlohmann::json& section) {
  // Built from a fresh script, so settings from an earlier section do not carry over.
  NativeLibraryScript script;
  fields::Read(kSectionFields, section, script);
  NativeAdLibrary::SetScript(std::move(script));
}

void ApplyNativeLibrarySandbox() { ApplyNativeLibrarySection(Sandbox::Section("nativeLibrary")); }

}  // namespace services::java
