/*
 * Turns the "ads" section of the sandbox file, outcomes queued by tests and a pretend device into
 * answers for the ad code. Static field tables describe each JSON object once: Validate checks a
 * section with them, and Resolve and SandboxDevice read values through the same tables. Resolve
 * takes a queued script first and otherwise layers the file's outcomes over the built-in ones.
 * Device answers from the file until SetMetrics or SetScreen stores an override, which then holds
 * until Reset. Scripts and device state are process-wide, each behind its own mutex.
 */
#include "services/ads/ads_sandbox.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>

#include "engine/base/log.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sandbox_fields.h"

namespace services::ads {
namespace {

using nlohmann::json;

constexpr const char* kSection = "ads";

// These names must match the strings FormatKey returns: Validate accepts a key from this list, and
// Resolve looks up the same key through FormatKey.
const std::vector<std::string> kFormats = {"interstitial", "rewarded", "appOpen", "banner", "native"};
// The order matters: a name's index here is cast straight to AdValue::PrecisionType, so reordering
// the list or the enum changes what a file means.
const std::vector<std::string> kPrecisions = {"unknown", "estimated", "publisherProvided", "precise"};

// --- the fields of the section --------------------------------------------------------------------

namespace fields = sandbox_fields;

// One table serves both Validate and SandboxDevice, so a key added here is checked and read alike.
const fields::Fields<DeviceMetrics> kDeviceFields = {
    fields::Integer("screenWidth", &DeviceMetrics::screenWidth, 1, 100000),
    fields::Integer("screenHeight", &DeviceMetrics::screenHeight, 1, 100000),
    fields::Number("density", &DeviceMetrics::density, 0.0, 100.0),
    fields::Number("reportedScale", &DeviceMetrics::reportedScale, 0.0, 100.0),
    fields::Integer("reportedSafeWidth", &DeviceMetrics::reportedSafeWidth, 0, 100000),
};

// kOutcomeFields takes this table while it is being initialised, so it has to stay above that one:
// globals in one source file are initialised from top to bottom.
const fields::Fields<NativeAssetPlan> kNativeFields = {
    fields::Bool("icon", &NativeAssetPlan::icon),
    fields::Bool("adChoices", &NativeAssetPlan::adChoices),
    fields::Integer("images", &NativeAssetPlan::images, 0, 8),
    fields::OptionalString("headline", &NativeAssetPlan::headline),
    fields::OptionalString("body", &NativeAssetPlan::body),
    fields::OptionalString("advertiser", &NativeAssetPlan::advertiser),
    fields::OptionalString("callToAction", &NativeAssetPlan::callToAction),
    fields::OptionalString("store", &NativeAssetPlan::store),
    fields::OptionalString("price", &NativeAssetPlan::price),
    fields::OptionalNumber("starRating", &NativeAssetPlan::starRating, 0.0, 5.0),
};

// "paid": false (or true), or the paid value itself.
const fields::Fields<AdOutcome> kPaidFields = {
    fields::Integer("valueMicros", &AdOutcome::paidMicros, 0, INT64_MAX),
    {"currency",
     [](const json& o, std::string_view path, SandboxIssues& issues) {
       sandbox_check::String(o, path, "currency", issues);
       // The length is tested only on a string, so a value of the wrong type, such as 5, does not
       // also get a complaint about its length.
       if (auto cur = o.find("currency"); cur != o.end() && cur->is_string() && cur->get<std::string>().size() != 3)
         issues.Error(sandbox_check::Join(path, "currency"), "must be a three-letter currency code");
     },
     fields::Into(&AdOutcome::currency)},
    fields::OneOf<AdOutcome>("precision", kPrecisions,
                        [](const std::string& name, AdOutcome& out) {
                          // "publisherProvided" is found at index 2 and becomes the enum value 2.
                          // A name that is not in the list leaves the precision as it was.
                          for (size_t i = 0; i < kPrecisions.size(); ++i)
                            if (kPrecisions[i] == name) out.precision = static_cast<AdValue::PrecisionType>(i);
                        }),
};

const fields::Fields<AdOutcome> kOutcomeFields = {
    fields::Bool("fill", &AdOutcome::fill),
    fields::Number("loadDelay", &AdOutcome::loadDelay, 0.0, 3600.0),
    fields::String("noFillMessage", &AdOutcome::noFillMessage),
    fields::Bool("showFailure", &AdOutcome::showFailure),
    fields::String("showFailureMessage", &AdOutcome::showFailureMessage),
    fields::Number("showDuration", &AdOutcome::showDuration, 0.0, 3600.0),
    fields::Bool("rewardEarned", &AdOutcome::rewardEarned),
    fields::Object<AdOutcome>("reward", {fields::String("type", &AdOutcome::rewardType),
                                    fields::Number("amount", &AdOutcome::rewardAmount, 0.0, 1e12)}),
    fields::Custom<AdOutcome>(
        "paid",
        [](const json& paid, std::string_view path, SandboxIssues& issues) {
          // Both booleans pass. true switches payment on without naming an amount, so the amount
          // comes from an earlier layer or the built-in values.
          if (paid.is_boolean()) return;
          if (!paid.is_object()) {
            issues.Error(path, "must be false or an object with valueMicros, currency and precision");
          } else {
            fields::Check(kPaidFields, paid, path, issues);
          }
        },
        [](const json& paid, AdOutcome& out) {
          if (paid.is_boolean()) {
            out.paid = paid.get<bool>();
          } else if (paid.is_object()) {
            // An object implies payment: with "paid": false in "default" and {"valueMicros": 500}
            // in "units", that unit pays 500 micros, in the currency and precision already held by
            // the outcome.
            out.paid = true;
            fields::Read(kPaidFields, paid, out);
          }
        }),
    fields::Number("refreshPeriod", &AdOutcome::refreshPeriod, 0.0, 86400.0),
    fields::Object("native", &AdOutcome::native, kNativeFields),
};

// --- scripted outcomes ----------------------------------------------------------------------------

struct Scripts {
  std::mutex mutex;
  // Outcomes wait here per unit id, oldest at the front; the key "*" holds those meant for any
  // unit.
  std::map<std::string, std::deque<AdOutcome>> byUnit;
};

Scripts& GetScripts() {
  // Created on first use and never deleted, so it stays usable while other static objects are
  // destroyed at exit.
  static Scripts* s = new Scripts();
  return *s;
}

// Removes and returns the next scripted outcome, or nullopt when none waits. The unit's own queue
// goes before "*": with one outcome in each, the first load of the unit gets its own and the
// second gets the shared one.
std::optional<AdOutcome> TakeScript(const std::string& unitId) {
  Scripts& s = GetScripts();
  std::lock_guard lock(s.mutex);
  for (const std::string& key : {unitId, std::string("*")}) {
    auto it = s.byUnit.find(key);
    // A used-up queue stays in the map, so finding the key does not prove that an outcome is left.
    if (it == s.byUnit.end() || it->second.empty()) continue;
    AdOutcome o = std::move(it->second.front());
    it->second.pop_front();
    return o;
  }
  return std::nullopt;
}

// --- device ---------------------------------------------------------------------------------------

struct DeviceState {
  std::mutex mutex;
  // While this is false, metrics is ignored and the sandbox file decides.
  bool overridden = false;
  DeviceMetrics metrics;
};

DeviceState& GetDevice() {
  static DeviceState* d = new DeviceState();
  return *d;
}

// Builds the device from the file over the built-in defaults. With "screenWidth": 720 and
// "density": 0, the density becomes 720 / 384 = 1.875, and so does the reported scale if the file
// gives none.
DeviceMetrics SandboxDevice() {
  DeviceMetrics m;
  const json& section = Sandbox::Section(kSection);
  auto it = section.find("device");
  if (it == section.end() || !it->is_object()) return m;
  const json& d = *it;
  try {
    fields::Read(kDeviceFields, d, m);
  } catch (const json::exception& e) {
    engine::Log::Error(std::string("[Ads] the sandbox's ads.device is not usable: ") + e.what());
    // Returns a fresh object, not m, which may be half filled when the read throws.
    return DeviceMetrics{};
  }
  // A density of 0 means "from the width"; the reported scale follows a density that was given.
  if (!(m.density > 0.0f)) m.density = static_cast<float>(m.screenWidth) / 384.0f;
  // This must come after the density is derived, or a density of 0 would be copied into the scale.
  // A reportedScale in the file, 0 included, is kept.
  if (d.contains("density") && !d.contains("reportedScale")) m.reportedScale = m.density;
  return m;
}

const char* FormatKey(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appOpen";
    case AdFormat::Banner: return "banner";
    case AdFormat::Native: return "native";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

}  // namespace

const char* ToString(AdFormat format) { return FormatKey(format); }

bool TestUnitIds::IsTestUnit(std::string_view id) {
  // The match is on the whole id and is case-sensitive; a longer id that merely starts with a test
  // id does not count.
  for (const char* t : {Banner, Interstitial, Rewarded, AppOpen, Native, BannerIos, InterstitialIos, RewardedIos,
                        AppOpenIos, NativeIos})
    if (id == t) return true;
  return false;
}

// --- Device ---------------------------------------------------------------------------------------

DeviceMetrics Device::Metrics() {
  DeviceState& d = GetDevice();
  {
    std::lock_guard lock(d.mutex);
    // Returns a copy made under the lock. Without an override, the file's section is read again on
    // each call, after the lock is released.
    if (d.overridden) return d.metrics;
  }
  return SandboxDevice();
}

void Device::SetMetrics(const DeviceMetrics& metrics) {
  DeviceState& d = GetDevice();
  std::lock_guard lock(d.mutex);
  d.metrics = metrics;
  // WidthDp and HeightDp divide by the density, so one that is not above 0 is replaced. The
  // minimum width of 1 keeps the replacement above 0 too.
  if (!(d.metrics.density > 0.0f)) d.metrics.density = std::max(1, metrics.screenWidth) / 384.0f;
  d.overridden = true;
}

// Keeps the short side in dp and recomputes the density from the new pixels. From 1080x2400 at
// 2.8125 the short side is 384 dp; a 540x1200 window then gives 540 / 384 = 1.40625. Turning
// 1080x2400 into 2400x1080 leaves the density alone, as the short side is the same.
void Device::SetScreen(int widthPixels, int heightPixels) {
  DeviceMetrics m = Metrics();
  const float shortSideDp = static_cast<float>(std::max(1, std::min(m.screenWidth, m.screenHeight))) / m.density;
  // The minimum of 1 keeps a minimised or zero-sized window from producing a density of 0.
  m.screenWidth = std::max(1, widthPixels);
  m.screenHeight = std::max(1, heightPixels);
  m.density = static_cast<float>(std::min(m.screenWidth, m.screenHeight)) / shortSideDp;
  // A scale of 0 stands for a device that reports none, so a resize must not give it one.
  if (m.reportedScale != 0.0f) m.reportedScale = m.density;
  SetMetrics(m);
}

float Device::Density() { return Metrics().density; }
float Device::WidthDp() {
  // Width and density come from one snapshot, so a concurrent SetScreen cannot mix the old value
  // of one with the new value of the other.
  const DeviceMetrics m = Metrics();
  return static_cast<float>(m.screenWidth) / m.density;
}
float Device::HeightDp() {
  const DeviceMetrics m = Metrics();
  return static_cast<float>(m.screenHeight) / m.density;
}
bool Device::IsLandscape() {
  const DeviceMetrics m = Metrics();
  // A square screen counts as portrait.
  return m.screenWidth > m.screenHeight;
}

void Device::Reset() {
  DeviceState& d = GetDevice();
  std::lock_guard lock(d.mutex);
  d.overridden = false;
  d.metrics = DeviceMetrics{};
}

// --- AdsSandbox -----------------------------------------------------------------------------------

void AdsSandbox::Register() { Sandbox::RegisterSection(kSection, &AdsSandbox::Validate); }

void AdsSandbox::Validate(const json& section, SandboxIssues& issues) {
  namespace c = sandbox_check;
  // When this check fails, none of the fields below are looked at.
  if (!c::Object(section, "", {"initDelay", "device", "default", "formats", "units"}, issues)) return;
  c::Number(section, "", "initDelay", 0.0, 3600.0, issues);
  if (auto d = section.find("device"); d != section.end()) {
    fields::Check(kDeviceFields, *d, "device", issues);
  }
  if (auto d = section.find("default"); d != section.end()) fields::Check(kOutcomeFields, *d, "default", issues);
  if (auto f = section.find("formats"); f != section.end()) {
    if (c::Object(*f, "formats", kFormats, issues))
      for (const auto& [name, o] : f->items())
        if (std::find(kFormats.begin(), kFormats.end(), name) != kFormats.end())
          fields::Check(kOutcomeFields, o, c::Join("formats", name), issues);
  }
  if (auto u = section.find("units"); u != section.end()) {
    if (!u->is_object()) {
      issues.Error("units", "must be an object of unit ids");
    } else {
      for (const auto& [id, o] : u->items()) {
        // An empty id is reported but does not stop the loop, so its outcome is checked as well.
        if (id.empty()) issues.Error("units", "a unit id is empty");
        fields::Check(kOutcomeFields, o, c::Join("units", id), issues);
      }
    }
  }
}

// Layers run from general to specific, and a later one wins. If "default" has fill false and
// loadDelay 2, and "banner" has loadDelay 1, a banner unit gets fill false after 1 second; an
// unnamed test unit gets fill true after 1 second.
AdOutcome AdsSandbox::Resolve(AdFormat format, const std::string& unitId) {
  // A script replaces the whole result. Fields the test left alone hold the built-in defaults, not
  // the file's values.
  if (auto scripted = TakeScript(unitId)) return *scripted;
  AdOutcome out;
  const json& section = Sandbox::Section(kSection);
  try {
  if (auto d = section.find("default"); d != section.end()) fields::Read(kOutcomeFields, *d, out);
  if (auto f = section.find("formats"); f != section.end() && f->is_object())
    if (auto o = f->find(FormatKey(format)); o != f->end()) fields::Read(kOutcomeFields, *o, out);
  bool named = false;
  if (auto u = section.find("units"); u != section.end() && u->is_object()) {
    if (auto o = u->find(unitId); o != u->end()) {
      fields::Read(kOutcomeFields, *o, out);
      // Being listed is enough: even an empty object under a test id turns off the forced fill
      // below.
      named = true;
    }
  }
  if (!named && TestUnitIds::IsTestUnit(unitId)) {
    out.fill = true;
    out.showFailure = false;
  }
  } catch (const json::exception& e) {
    // Only reachable when the section was loaded before its validator was registered.
    engine::Log::Error(std::string("[Ads] the sandbox's ads section is not usable: ") + e.what());
    // Drops whatever layers were read before the exception, so callers get the plain defaults and
    // not a mixture.
    out = AdOutcome{};
  }
  return out;
}

double AdsSandbox::InitDelay() {
  const json& section = Sandbox::Section(kSection);
  auto it = section.find("initDelay");
  // A missing or non-numeric value falls back to 0.2 seconds.
  return it != section.end() && it->is_number() ? it->get<double>() : 0.2;
}

void AdsSandbox::Script(const std::string& unitId, const AdOutcome& outcome) {
  Scripts& s = GetScripts();
  std::lock_guard lock(s.mutex);
  // Appends, so several calls for one unit answer its loads in the order they were made.
  s.byUnit[unitId].push_back(outcome);
}

void AdsSandbox::ClearScripts() {
  Scripts& s = GetScripts();
  std::lock_guard lock(s.mutex);
  s.byUnit.clear();
}

}  // namespace services::ads
