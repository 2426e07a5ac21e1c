#include "services/ads/ads_sandbox.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>

#include "engine/base/log.h"
#include "services/sandbox/sandbox.h"

namespace services::ads {
namespace {

using nlohmann::json;

constexpr const char* kSection = "ads";

const std::vector<std::string> kOutcomeFields = {"fill",          "loadDelay",   "noFillMessage", "showFailure",
                                                 "showFailureMessage", "showDuration", "rewardEarned", "reward",
                                                 "paid",          "refreshPeriod", "native"};
const std::vector<std::string> kFormats = {"interstitial", "rewarded", "appOpen", "banner", "native"};
const std::vector<std::string> kPrecisions = {"unknown", "estimated", "publisherProvided", "precise"};

// --- scripted outcomes ----------------------------------------------------------------------------

struct Scripts {
  std::mutex mutex;
  std::map<std::string, std::deque<AdOutcome>> byUnit;
};

Scripts& GetScripts() {
  static Scripts* s = new Scripts();
  return *s;
}

std::optional<AdOutcome> TakeScript(const std::string& unitId) {
  Scripts& s = GetScripts();
  std::lock_guard lock(s.mutex);
  for (const std::string& key : {unitId, std::string("*")}) {
    auto it = s.byUnit.find(key);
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
  bool overridden = false;
  DeviceMetrics metrics;
};

DeviceState& GetDevice() {
  static DeviceState* d = new DeviceState();
  return *d;
}

DeviceMetrics SandboxDevice() {
  DeviceMetrics m;
  const json& section = Sandbox::Section(kSection);
  auto it = section.find("device");
  if (it == section.end() || !it->is_object()) return m;
  const json& d = *it;
  try {
  m.screenWidth = d.value("screenWidth", m.screenWidth);
  m.screenHeight = d.value("screenHeight", m.screenHeight);
  const bool densityGiven = d.contains("density");
  m.density = d.value("density", m.density);
  if (!(m.density > 0.0f)) m.density = static_cast<float>(m.screenWidth) / 384.0f;
  m.reportedScale = d.value("reportedScale", densityGiven ? m.density : m.reportedScale);
  m.reportedSafeWidth = d.value("reportedSafeWidth", m.reportedSafeWidth);
  } catch (const json::exception& e) {
    engine::Log::Error(std::string("[Ads] the sandbox's ads.device is not usable: ") + e.what());
    return DeviceMetrics{};
  }
  return m;
}

// --- reading an outcome ---------------------------------------------------------------------------

void Apply(const json& o, AdOutcome& out) {
  if (!o.is_object()) return;
  out.fill = o.value("fill", out.fill);
  out.loadDelay = o.value("loadDelay", out.loadDelay);
  out.noFillMessage = o.value("noFillMessage", out.noFillMessage);
  out.showFailure = o.value("showFailure", out.showFailure);
  out.showFailureMessage = o.value("showFailureMessage", out.showFailureMessage);
  out.showDuration = o.value("showDuration", out.showDuration);
  out.rewardEarned = o.value("rewardEarned", out.rewardEarned);
  out.refreshPeriod = o.value("refreshPeriod", out.refreshPeriod);
  if (auto r = o.find("reward"); r != o.end() && r->is_object()) {
    out.rewardType = r->value("type", out.rewardType);
    out.rewardAmount = r->value("amount", out.rewardAmount);
  }
  if (auto p = o.find("paid"); p != o.end()) {
    if (p->is_boolean()) {
      out.paid = p->get<bool>();
    } else if (p->is_object()) {
      out.paid = true;
      out.paidMicros = p->value("valueMicros", out.paidMicros);
      out.currency = p->value("currency", out.currency);
      if (auto pr = p->find("precision"); pr != p->end() && pr->is_string()) {
        const std::string s = pr->get<std::string>();
        for (size_t i = 0; i < kPrecisions.size(); ++i)
          if (kPrecisions[i] == s) out.precision = static_cast<AdValue::PrecisionType>(i);
      }
    }
  }
  if (auto n = o.find("native"); n != o.end() && n->is_object()) {
    NativeAssetPlan& plan = out.native;
    plan.icon = n->value("icon", plan.icon);
    plan.adChoices = n->value("adChoices", plan.adChoices);
    plan.images = n->value("images", plan.images);
    auto text = [&n](const char* key, std::optional<std::string>& field) {
      auto it = n->find(key);
      if (it == n->end()) return;
      if (it->is_null()) field.reset();
      else if (it->is_string()) field = it->get<std::string>();
    };
    text("headline", plan.headline);
    text("body", plan.body);
    text("advertiser", plan.advertiser);
    text("callToAction", plan.callToAction);
    text("store", plan.store);
    text("price", plan.price);
    if (auto s = n->find("starRating"); s != n->end()) {
      if (s->is_null()) plan.starRating.reset();
      else if (s->is_number()) plan.starRating = s->get<double>();
    }
  }
}

const char* FormatKey(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appOpen";
    case AdFormat::Banner: return "banner";
    case AdFormat::Native: return "native";
  }
  return "?";
}

// --- validation -----------------------------------------------------------------------------------

void ValidateOutcome(const json& o, const std::string& path, SandboxIssues& issues) {
  namespace c = sandbox_check;
  if (!c::Object(o, path, kOutcomeFields, issues)) return;
  c::Bool(o, path, "fill", issues);
  c::Number(o, path, "loadDelay", 0.0, 3600.0, issues);
  c::String(o, path, "noFillMessage", issues);
  c::Bool(o, path, "showFailure", issues);
  c::String(o, path, "showFailureMessage", issues);
  c::Number(o, path, "showDuration", 0.0, 3600.0, issues);
  c::Bool(o, path, "rewardEarned", issues);
  c::Number(o, path, "refreshPeriod", 0.0, 86400.0, issues);
  if (auto r = o.find("reward"); r != o.end()) {
    const std::string rp = c::Join(path, "reward");
    if (c::Object(*r, rp, {"type", "amount"}, issues)) {
      c::String(*r, rp, "type", issues);
      c::Number(*r, rp, "amount", 0.0, 1e12, issues);
    }
  }
  if (auto p = o.find("paid"); p != o.end() && !p->is_boolean()) {
    const std::string pp = c::Join(path, "paid");
    if (!p->is_object()) {
      issues.Error(pp, "must be false or an object with valueMicros, currency and precision");
    } else if (c::Object(*p, pp, {"valueMicros", "currency", "precision"}, issues)) {
      c::Integer(*p, pp, "valueMicros", 0, INT64_MAX, issues);
      c::String(*p, pp, "currency", issues);
      if (auto cur = p->find("currency"); cur != p->end() && cur->is_string() && cur->get<std::string>().size() != 3)
        issues.Error(c::Join(pp, "currency"), "must be a three-letter currency code");
      c::OneOf(*p, pp, "precision", kPrecisions, issues);
    }
  }
  if (auto n = o.find("native"); n != o.end()) {
    const std::string np = c::Join(path, "native");
    const std::vector<std::string> texts = {"headline", "body", "advertiser", "callToAction", "store", "price"};
    std::vector<std::string> known = texts;
    known.insert(known.end(), {"icon", "adChoices", "images", "starRating"});
    if (c::Object(*n, np, known, issues)) {
      c::Bool(*n, np, "icon", issues);
      c::Bool(*n, np, "adChoices", issues);
      c::Integer(*n, np, "images", 0, 8, issues);
      for (const auto& t : texts) {
        auto it = n->find(t);
        if (it != n->end() && !it->is_null() && !it->is_string())
          issues.Error(c::Join(np, t), "must be a string or null");
      }
      if (auto s = n->find("starRating"); s != n->end() && !s->is_null()) c::Number(*n, np, "starRating", 0.0, 5.0, issues);
    }
  }
}

}  // namespace

const char* ToString(AdFormat format) { return FormatKey(format); }

bool TestUnitIds::IsTestUnit(std::string_view id) {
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
    if (d.overridden) return d.metrics;
  }
  return SandboxDevice();
}

void Device::SetMetrics(const DeviceMetrics& metrics) {
  DeviceState& d = GetDevice();
  std::lock_guard lock(d.mutex);
  d.metrics = metrics;
  if (!(d.metrics.density > 0.0f)) d.metrics.density = std::max(1, metrics.screenWidth) / 384.0f;
  d.overridden = true;
}

void Device::SetScreen(int widthPixels, int heightPixels) {
  DeviceMetrics m = Metrics();
  m.screenWidth = std::max(1, widthPixels);
  m.screenHeight = std::max(1, heightPixels);
  SetMetrics(m);
}

float Device::Density() { return Metrics().density; }
float Device::WidthDp() {
  const DeviceMetrics m = Metrics();
  return static_cast<float>(m.screenWidth) / m.density;
}
float Device::HeightDp() {
  const DeviceMetrics m = Metrics();
  return static_cast<float>(m.screenHeight) / m.density;
}
bool Device::IsLandscape() {
  const DeviceMetrics m = Metrics();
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
  if (!c::Object(section, "", {"initDelay", "device", "default", "formats", "units"}, issues)) return;
  c::Number(section, "", "initDelay", 0.0, 3600.0, issues);
  if (auto d = section.find("device"); d != section.end()) {
    if (c::Object(*d, "device", {"screenWidth", "screenHeight", "density", "reportedScale", "reportedSafeWidth"},
                  issues)) {
      c::Integer(*d, "device", "screenWidth", 1, 100000, issues);
      c::Integer(*d, "device", "screenHeight", 1, 100000, issues);
      c::Number(*d, "device", "density", 0.0, 100.0, issues);
      c::Number(*d, "device", "reportedScale", 0.0, 100.0, issues);
      c::Integer(*d, "device", "reportedSafeWidth", 0, 100000, issues);
    }
  }
  if (auto d = section.find("default"); d != section.end()) ValidateOutcome(*d, "default", issues);
  if (auto f = section.find("formats"); f != section.end()) {
    if (c::Object(*f, "formats", kFormats, issues))
      for (const auto& [name, o] : f->items())
        if (std::find(kFormats.begin(), kFormats.end(), name) != kFormats.end())
          ValidateOutcome(o, c::Join("formats", name), issues);
  }
  if (auto u = section.find("units"); u != section.end()) {
    if (!u->is_object()) {
      issues.Error("units", "must be an object of unit ids");
    } else {
      for (const auto& [id, o] : u->items()) {
        if (id.empty()) issues.Error("units", "a unit id is empty");
        ValidateOutcome(o, c::Join("units", id), issues);
      }
    }
  }
}

AdOutcome AdsSandbox::Resolve(AdFormat format, const std::string& unitId) {
  if (auto scripted = TakeScript(unitId)) return *scripted;
  AdOutcome out;
  const json& section = Sandbox::Section(kSection);
  try {
  if (auto d = section.find("default"); d != section.end()) Apply(*d, out);
  if (auto f = section.find("formats"); f != section.end() && f->is_object())
    if (auto o = f->find(FormatKey(format)); o != f->end()) Apply(*o, out);
  bool named = false;
  if (auto u = section.find("units"); u != section.end() && u->is_object()) {
    if (auto o = u->find(unitId); o != u->end()) {
      Apply(*o, out);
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
    out = AdOutcome{};
  }
  return out;
}

double AdsSandbox::InitDelay() {
  const json& section = Sandbox::Section(kSection);
  auto it = section.find("initDelay");
  return it != section.end() && it->is_number() ? it->get<double>() : 0.2;
}

void AdsSandbox::Script(const std::string& unitId, const AdOutcome& outcome) {
  Scripts& s = GetScripts();
  std::lock_guard lock(s.mutex);
  s.byUnit[unitId].push_back(outcome);
}

void AdsSandbox::ClearScripts() {
  Scripts& s = GetScripts();
  std::lock_guard lock(s.mutex);
  s.byUnit.clear();
}

}  // namespace services::ads
