// The key-value save file: whole records stored by key in one JSON file in the data folder.
//
// Records are serialised with nlohmann-json's to_json and read back with engine::ReadJsonValue
// (engine/io/json_record.h). Declare them with ENGINE_JSON_RECORD so that a member missing from the
// file keeps the record's default (a record saved by an older build still loads) and a number that
// does not fit its member is refused, not wrapped:
//
//   struct DataPlayer { int actionPlayerID = -1; bool isPlaySound = true; ... };
//   ENGINE_JSON_RECORD(DataPlayer, actionPlayerID, isPlaySound, ...)
//
//   SaveFile& store = SaveFile::Instance();
//   store.Save("Tinker_Data", record);
//   DataPlayer back = store.Load<DataPlayer>("Tinker_Data", DataPlayer{});
//
// Every Save and DeleteKey writes the whole file at once, atomically; a failed write is logged and
// returns false, and the file keeps what the last successful write left (memory keeps the new
// value, so the next successful write stores it). A value that cannot be read back as the asked
// type (also a number out of its member's range, such as 300 for a uint8_t) is moved to the key
// "<key>.damaged" (".damaged.2", ... when taken) with a warning naming the key, the file and the
// member, and Load gives the default: nothing unreadable is overwritten silently.
// A damaged or foreign file is set aside ("save.json.damaged") and the store starts empty.
// Every member is thread safe.
#pragma once

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/io/json_record.h"

namespace engine {

class SaveFile {
 public:
  static constexpr const char* kFileName = "save.json";

  // A store over `file`, read at once. Tests make a fresh one to stand for a restart.
  explicit SaveFile(std::filesystem::path file);

  // The program's store: "save.json" in DataPath::Persistent(), read again from the new folder
  // when the data folder has changed since the last call.
  static SaveFile& Instance();

  bool KeyExists(const std::string& key) const;

  template <typename T>
  T Load(const std::string& key, T defaultValue) {
    std::optional<nlohmann::json> stored = Get(key);
    if (!stored) return defaultValue;
    try {
      T value = defaultValue;
      ReadJsonValue(*stored, value);
      return value;
    } catch (const std::exception& e) {
      SetDamaged(key, *stored, e.what());
      return defaultValue;
    }
  }

  template <typename T>
  T Load(const std::string& key) {
    return Load<T>(key, T{});
  }

  template <typename T>
  bool Save(const std::string& key, const T& value) {
    nlohmann::json j;
    try {
      j = value;
    } catch (const std::exception& e) {
      Log::Error("SaveFile: cannot serialise the value for key '" + key + "': " + e.what());
      return false;
    }
    return Put(key, std::move(j));
  }

  // Removes the key and writes the file; true when the key is gone from the file (also when it
  // never was there).
  bool DeleteKey(const std::string& key);

  std::filesystem::path File() const;
  // Drops what is in memory and reads the file again.
  void Reload();
  // Off: values are kept in memory only and every save returns false without a message (a run
  // whose data folder cannot be written, which the program has reported once already). On by
  // default.
  void SetWritesEnabled(bool on);

 private:
  std::optional<nlohmann::json> Get(const std::string& key) const;
  bool Put(const std::string& key, nlohmann::json value);
  void SetDamaged(const std::string& key, const nlohmann::json& seen, const std::string& why);
  void LoadLocked();
  bool WriteLocked();

  mutable std::mutex mutex_;
  std::filesystem::path file_;
  nlohmann::json entries_ = nlohmann::json::object();
  bool writable_ = true;
  bool writesEnabled_ = true;
};

}  // namespace engine
