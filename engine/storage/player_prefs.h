// The preference store: small integer, float and text values by key.
//
// Values live in memory; Save() writes them all to one JSON file in the data folder, atomically.
// Nothing is written by the setters, so a value set and never saved is gone after a restart; the
// program saves once more when it quits. Every member is thread safe.
//
// Reading a key as another type than it was stored with gives the default, as does a missing key.
// A damaged or foreign file is set aside ("prefs.json.damaged") with a warning, and the store
// starts empty (keeping any entries that were still readable).
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace engine {

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "prefs.json";

  // A store over `file`, read at once. Tests make a fresh one to stand for a restart.
  explicit PlayerPrefs(std::filesystem::path file);

  // The program's store: "prefs.json" in DataPath::Persistent(). When the data folder has changed
  // since the last call, the store is read again from the new folder (unsaved values are dropped,
  // with a warning).
  static PlayerPrefs& Instance();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every value to the file. False (and an error line naming the file) when the write
  // failed; the file then still holds what the last successful save wrote.
  bool Save();

  std::filesystem::path File() const;
  // Drops what is in memory and reads the file again.
  void Reload();

 private:
  using Value = std::variant<int, float, std::string>;
  void LoadLocked();

  mutable std::mutex mutex_;
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  bool writable_ = true;
};

}  // namespace engine
