// The obscured preference store: typed int, float, text and bool values by key, kept in a file in
// the data folder in a form that a casual look at the file does not read.
//
// This is NOT security. Keys and values are XOR-ed with a per-install key and base64-encoded; the
// key lies in the same folder ("obscured.key"), so anyone who has the files can read and change
// them. It only keeps values from being read or edited by accident, and a checksum notices values
// that were edited or copied from another key or install (they read back as the default).
//
// Like PlayerPrefs, values live in memory until Save(); every member is thread safe. Reading a key
// as another type than it was stored with gives the default.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace engine {

class ObscuredPrefs {
 public:
  static constexpr const char* kFileName = "obscured.json";
  static constexpr const char* kKeyFileName = "obscured.key";

  // A store over the two files in `folder`, read at once (the per-install key is made on first use).
  explicit ObscuredPrefs(std::filesystem::path folder);
  // The program's store, in DataPath::Persistent() (read again when the data folder changed).
  static ObscuredPrefs& Instance();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool GetBool(const std::string& key, bool defaultValue = false) const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void SetBool(const std::string& key, bool value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the values (and the install key, when it is not on disk yet). False on failure (logged).
  bool Save();

  std::filesystem::path Folder() const;
  void Reload();

 private:
  using Value = std::variant<int, float, std::string, bool>;
  using InstallKey = std::array<uint8_t, 32>;

  void LoadLocked();
  void LoadKeyLocked();
  std::string Encode(const std::string& key, const Value& value) const;
  bool Decode(const std::string& key, const std::string& text, Value& out) const;
  std::string EncodeKey(const std::string& key) const;
  bool DecodeKey(const std::string& text, std::string& key) const;

  mutable std::mutex mutex_;
  std::filesystem::path folder_;
  InstallKey installKey_{};
  bool keyOnDisk_ = false;
  bool writable_ = true;
  std::map<std::string, Value> values_;
  // Entries that could not be decoded (edited by hand, or made with another install key): kept
  // as they are and written back unchanged, so that nothing is lost by a save.
  std::map<std::string, std::string> unreadable_;
};

}  // namespace engine
