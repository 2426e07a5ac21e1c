/*
 * Keeps typed values in a map and moves that map to and from one JSON file. Loading gives each
 * entry the type its JSON form shows, and saving writes forms that load back as the same type.
 * Getters and setters touch only the map, under mutex_; LoadLocked expects its caller to hold that
 * lock already. Two flags go with the map: writable_ stops a save over a file that could not be
 * read or set aside, and dirty_ marks unsaved changes for the warning when the data folder
 * changes.
 */
#include "engine/storage/player_prefs.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/base/log.h"
#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"
#include "engine/storage/json_file.h"

namespace engine {
namespace {

// JSON has no infinities or NaN; such floats are written as {"float": "inf" | "-inf" | "nan"}.
nlohmann::json FloatToJson(float v) {
  // The double keeps the entry a JSON float: 3.0f becomes 3.0, not 3, and so loads back as a float
  // rather than an int.
  if (std::isfinite(v)) return static_cast<double>(v);
  return {{"float", std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf")}};
}

// Accepts just the two forms FloatToJson makes. On false, `out` is left untouched.
bool FloatFromJson(const nlohmann::json& j, float& out) {
  if (j.is_number_float()) {
    // A double beyond a float's range was never written by Save, and would not convert.
    const double v = j.get<double>();
    // Narrowing such a double is undefined behaviour. A file holding 1e39 (the limit is about
    // 3.4e38) gets false here, and LoadLocked then counts the entry as foreign.
    if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
  }
  if (j.is_object() && j.size() == 1 && j.contains("float") && j["float"].is_string()) {
    const std::string& s = j["float"].get_ref<const std::string&>();
    if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return false;
}

}  // namespace

PlayerPrefs::PlayerPrefs(std::filesystem::path file) : file_(std::move(file)) {
  std::lock_guard lock(mutex_);
  LoadLocked();
}

PlayerPrefs& PlayerPrefs::Instance() {
  static std::mutex mutex;
  static std::unique_ptr<PlayerPrefs> instance;
  // Worked out anew on each call, which is how a changed data folder is noticed.
  const std::filesystem::path file = DataPath::Persistent() / kFileName;
  std::lock_guard lock(mutex);
  if (!instance) {
    instance = std::make_unique<PlayerPrefs>(file);
  } else if (instance->File() != file) {
    // File() has taken and released mutex_ by now; the mutex is not recursive, so locking it
    // before that call would deadlock. The existing object is refilled, not replaced, so
    // references handed out earlier stay valid.
    std::lock_guard inner(instance->mutex_);
    if (instance->dirty_) {
      Log::Warning("PlayerPrefs: the data folder changed; unsaved values of " + instance->file_.string() +
                   " are dropped");
    }
    instance->file_ = file;
    instance->LoadLocked();
  }
  return *instance;
}

void PlayerPrefs::LoadLocked() {
  values_.clear();
  dirty_ = false;
  JsonObjectFile loaded = ReadJsonObjectFile(file_, "PlayerPrefs");
  writable_ = loaded.writable;
  bool foreign = false;
  for (auto& [key, j] : loaded.object.items()) {
    float f = 0.0f;
    // The range test keeps a large integer from being cut down to int. 3000000000 fails it, is no
    // JSON float either, and ends up as foreign.
    if (j.is_number_integer() && j >= std::numeric_limits<int>::min() && j <= std::numeric_limits<int>::max()) {
      values_[key] = j.get<int>();
    } else if (FloatFromJson(j, f)) {
      values_[key] = f;
    } else if (j.is_string()) {
      values_[key] = j.get<std::string>();
    } else {
      // Booleans, nulls, arrays and other objects land here too.
      foreign = true;
    }
  }
  if (foreign) {
    // Some entries are no preference values: keep the whole file aside, keep what was readable.
    const std::filesystem::path aside = SetAside(file_, "PlayerPrefs");
    Log::Warning("PlayerPrefs: " + file_.string() + " holds entries that are no preference values; " +
                 (aside.empty() ? std::string("it is left in place") : "kept as " + aside.string()));
    // With the file set aside, the next Save may write a new one from the readable entries. If
    // that failed, saving stays blocked so the foreign entries are not overwritten.
    writable_ = !aside.empty();
  }
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(ValidUtf8(key));
  // The type test must come before std::get, which throws on a mismatch. Nothing is converted: an
  // int 3 asked for through GetFloat gives the default.
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
  return std::get<int>(it->second);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(ValidUtf8(key));
  if (it == values_.end() || !std::holds_alternative<float>(it->second)) return defaultValue;
  return std::get<float>(it->second);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(ValidUtf8(key));
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
  return std::get<std::string>(it->second);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  std::lock_guard lock(mutex_);
  // Assigning to the variant replaces the type with the value, so a key has one type at a time.
  // Keys pass through ValidUtf8 here as in the lookups, or a stored key might not be found again.
  values_[ValidUtf8(key)] = value;
  dirty_ = true;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(mutex_);
  values_[ValidUtf8(key)] = value;
  dirty_ = true;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[ValidUtf8(key)] = ValidUtf8(value);
  dirty_ = true;
}

bool PlayerPrefs::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(ValidUtf8(key)) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Erasing a key that is not there changes nothing, so it does not count as an unsaved change.
  if (values_.erase(ValidUtf8(key)) != 0) dirty_ = true;
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  dirty_ = true;
}

bool PlayerPrefs::Save() {
  std::lock_guard lock(mutex_);
  if (!writable_) {
    Log::Error("PlayerPrefs: not saving over " + file_.string() + ", which could not be read or set aside");
    return false;
  }
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    // The last branch relies on Value having three alternatives: a type added there needs its own
    // test here, or std::get throws.
    if (const int* i = std::get_if<int>(&value)) out[key] = *i;
    else if (const float* f = std::get_if<float>(&value)) out[key] = FloatToJson(*f);
    else out[key] = std::get<std::string>(value);
  }
  // A failed write leaves the map and dirty_ as they were, so a later Save tries the same values
  // again.
  if (!AtomicWrite(file_, DumpJson(out))) return false;
  dirty_ = false;
  return true;
}

std::filesystem::path PlayerPrefs::File() const {
  std::lock_guard lock(mutex_);
  return file_;
}

void PlayerPrefs::Reload() {
  std::lock_guard lock(mutex_);
  // Unsaved values go without the warning that Instance gives.
  LoadLocked();
}

}  // namespace engine
