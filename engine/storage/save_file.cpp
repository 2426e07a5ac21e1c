/*
 * Holds all records as members of one JSON object and writes the whole object after a change. The
 * Save template hands its serialised record to Put; Load takes a copy from Get and, when
 * converting it throws, passes that copy to SetDamaged. Both Locked methods expect the caller to
 * hold mutex_.
 */
#include "engine/storage/save_file.h"

#include <memory>

#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"
#include "engine/storage/json_file.h"

namespace engine {

SaveFile::SaveFile(std::filesystem::path file) : file_(std::move(file)) {
  std::lock_guard lock(mutex_);
  LoadLocked();
}

SaveFile& SaveFile::Instance() {
  static std::mutex mutex;
  static std::unique_ptr<SaveFile> instance;
  const std::filesystem::path file = DataPath::Persistent() / kFileName;
  std::lock_guard lock(mutex);
  if (!instance) {
    instance = std::make_unique<SaveFile>(file);
  } else if (instance->File() != file) {
    std::lock_guard inner(instance->mutex_);
    // Only the path and what is read from it change; writesEnabled_ carries over to the new
    // folder.
    instance->file_ = file;
    instance->LoadLocked();
  }
  return *instance;
}

void SaveFile::LoadLocked() {
  JsonObjectFile loaded = ReadJsonObjectFile(file_, "SaveFile");
  entries_ = std::move(loaded.object);
  writable_ = loaded.writable;
}

void SaveFile::SetWritesEnabled(bool on) {
  std::lock_guard lock(mutex_);
  writesEnabled_ = on;
}

bool SaveFile::WriteLocked() {
  // Tested first so that a run with writes switched off stays silent and does not reach the error
  // below.
  if (!writesEnabled_) return false;
  if (!writable_) {
    Log::Error("SaveFile: not saving over " + file_.string() + ", which could not be read or set aside");
    return false;
  }
  return AtomicWrite(file_, DumpJson(entries_));
}

bool SaveFile::KeyExists(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(ValidUtf8(key));
}

std::optional<nlohmann::json> SaveFile::Get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(ValidUtf8(key));
  if (it == entries_.end()) return std::nullopt;
  // Returns a copy, so Load can convert it after the lock is released.
  return *it;
}

bool SaveFile::Put(const std::string& key, nlohmann::json value) {
  // Round trip through text so that memory holds exactly what a restart reads (valid UTF-8 only).
  value = nlohmann::json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  std::lock_guard lock(mutex_);
  // Memory changes before the write, so after a false result Get still finds the new value.
  entries_[ValidUtf8(key)] = std::move(value);
  return WriteLocked();
}

bool SaveFile::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Nothing was removed, so there is nothing to write; this gives true even with writes switched
  // off.
  if (entries_.erase(ValidUtf8(key)) == 0) return true;
  return WriteLocked();
}

void SaveFile::SetDamaged(const std::string& key, const nlohmann::json& seen, const std::string& why) {
  std::lock_guard lock(mutex_);
  const std::string k = ValidUtf8(key);
  auto it = entries_.find(k);
  // Another thread may have saved a good value in the meantime: only move what was read.
  if (it == entries_.end() || *it != seen) return;
  std::string aside = k + ".damaged";
  for (int n = 2; entries_.contains(aside); ++n) aside = k + ".damaged." + std::to_string(n);
  // The object is a std::map by default, so inserting the new name leaves `it` valid. The emptied
  // entry is erased afterwards.
  entries_[aside] = std::move(*it);
  entries_.erase(k);
  Log::Warning("SaveFile: the value of key '" + k + "' in " + file_.string() + " cannot be read (" + why +
               "); kept as '" + aside + "', the default is used");
  // The result is not needed: the move stands in memory, and the next successful write stores it.
  WriteLocked();
}

std::filesystem::path SaveFile::File() const {
  std::lock_guard lock(mutex_);
  return file_;
}

void SaveFile::Reload() {
  std::lock_guard lock(mutex_);
  LoadLocked();
}

}  // namespace engine
