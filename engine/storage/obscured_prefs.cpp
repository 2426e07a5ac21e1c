/*
 * Keeps typed values in memory and stores them as a JSON object whose names and values are masked,
 * checksummed base64 text. The mask comes from a 32-byte install key in a file of its own, so
 * loading reads that key before any entry, and saving writes it first if it is not on disk yet.
 * Entries that do not decode are carried along and written back as they were. Setters and deletes
 * change memory only, until Save. One mutex guards this state, and the methods ending in Locked
 * expect it to be held.
 */
#include "engine/storage/obscured_prefs.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "engine/base/log.h"
#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"
#include "engine/storage/json_file.h"

namespace engine {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::string& bytes) {
  std::string out;
  // Each started group of three bytes gives four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kBase64[(n >> s) & 63]);
  }
  // One byte left over gives two characters and "==", two give three and "=". "M" (77) splits into
  // 19 and 16 and becomes "TQ==".
  if (i < bytes.size()) {
    uint32_t n = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint8_t(bytes[i + 1]) << 8;
    out.push_back(kBase64[(n >> 18) & 63]);
    out.push_back(kBase64[(n >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Gathers six bits per character and puts out a byte whenever eight are held. For "TQ==" n becomes
// 19 * 64 + 16 = 1232, and dropping the four spare bits gives 77, "M". On false, out may hold part
// of the result.
bool FromBase64(const std::string& text, std::string& out) {
  if (text.size() % 4 != 0) return false;
  out.clear();
  uint32_t n = 0;
  int bits = 0;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      // Padding may stand only in the last two places, and the check below refuses a character
      // after it.
      if (i + 2 < text.size()) return false;
      ++padding;
      continue;
    }
    if (padding != 0) return false;
    const char* p = std::strchr(kBase64, c);
    // strchr also finds the terminating zero of the alphabet, so a zero character must be refused
    // separately.
    if (c == '\0' || p == nullptr) return false;
    n = (n << 6) | static_cast<uint32_t>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((n >> bits) & 0xFF));
    }
  }
  return true;
}

uint32_t Fnv1a(std::string_view a, std::string_view b = {}) {
  uint32_t h = 2166136261u;
  for (char c : a) h = (h ^ uint8_t(c)) * 16777619u;
  // Marks where a ends, so that "ab" with "c" and "a" with "bc" feed different bytes. The step
  // also runs when b is empty; leaving it out would change the checksums, and files already
  // written would no longer decode.
  h = (h ^ 0xFFu) * 16777619u;
  for (char c : b) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// Low byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// Reads four bytes without a length check, so callers must make sure of them. The uint8_t cast
// stops a negative char from spreading its sign into the higher bits.
uint32_t GetU32(std::string_view s) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[i])) << (8 * i);
  return v;
}

}  // namespace

ObscuredPrefs::ObscuredPrefs(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::lock_guard lock(mutex_);
  LoadLocked();
}

// Follows the data folder: when it has changed, the same object is pointed at the new folder and
// loaded again. References handed out earlier stay valid, but values not saved by then are
// dropped.
ObscuredPrefs& ObscuredPrefs::Instance() {
  static std::mutex mutex;
  static std::unique_ptr<ObscuredPrefs> instance;
  const std::filesystem::path folder = DataPath::Persistent();
  std::lock_guard lock(mutex);
  if (!instance) {
    instance = std::make_unique<ObscuredPrefs>(folder);
  } else if (instance->Folder() != folder) {
    std::lock_guard inner(instance->mutex_);
    instance->folder_ = folder;
    instance->LoadLocked();
  }
  return *instance;
}

// The mask depends on the install key, the position and a salt (the entry's key for values), so
// equal values under different keys do not look alike in the file.
static void Mask(std::string& bytes, const std::array<uint8_t, 32>& key, uint32_t salt) {
  // Being an XOR, the same call with the same key and salt undoes itself, so encoding and decoding
  // share it. The unsigned arithmetic may wrap. With salt 0, byte 0 meets key[0] and a mix of 0,
  // and byte 33 meets key[1].
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint32_t mix = (salt + static_cast<uint32_t>(i) * 2654435761u) >> 13;
    bytes[i] = static_cast<char>(uint8_t(bytes[i]) ^ key[(i + salt) % key.size()] ^ uint8_t(mix));
  }
}

// The salt is 0 because the key's name is not known yet when it has to be decoded. The same key
// always gives the same text under one install key, so an entry keeps its name from save to save.
// "gold" makes 4 + 4 bytes, thus 12 characters.
std::string ObscuredPrefs::EncodeKey(const std::string& key) const {
  std::string bytes = key;
  PutU32(bytes, Fnv1a(key));
  Mask(bytes, installKey_, 0);
  return ToBase64(bytes);
}

// key is filled in even when the checksum does not match, so it counts only when the result is
// true. Four bytes, the checksum alone, stand for an empty key.
bool ObscuredPrefs::DecodeKey(const std::string& text, std::string& key) const {
  std::string bytes;
  if (!FromBase64(text, bytes) || bytes.size() < 4) return false;
  Mask(bytes, installKey_, 0);
  key = bytes.substr(0, bytes.size() - 4);
  return GetU32(std::string_view(bytes).substr(bytes.size() - 4)) == Fnv1a(key);
}

// The layout is one type letter, the payload and a four-byte checksum. The int 5 becomes 'i', 05
// 00 00 00 and the checksum: 9 bytes, or 12 characters of base64.
std::string ObscuredPrefs::Encode(const std::string& key, const Value& value) const {
  std::string plain;
  if (const int* i = std::get_if<int>(&value)) {
    plain.push_back('i');
    PutU32(plain, static_cast<uint32_t>(*i));
  } else if (const float* f = std::get_if<float>(&value)) {
    uint32_t bits = 0;
    // Copies the exact bits, so the float comes back unchanged, without rounding through text.
    std::memcpy(&bits, f, sizeof bits);
    plain.push_back('f');
    PutU32(plain, bits);
  } else if (const bool* b = std::get_if<bool>(&value)) {
    plain.push_back('b');
    plain.push_back(*b ? 1 : 0);
  } else {
    plain.push_back('s');
    plain += std::get<std::string>(value);
  }
  // The checksum covers the entry's key, so a value copied under another key does not read.
  PutU32(plain, Fnv1a(key, plain));
  // Masked last, so the type letter and the checksum are covered too. Decode has to unmask before
  // it can check anything.
  Mask(plain, installKey_, Fnv1a(key));
  return ToBase64(plain);
}

bool ObscuredPrefs::Decode(const std::string& key, const std::string& text, Value& out) const {
  std::string plain;
  // Five bytes are a type letter and the checksum, the size of an empty string value. This also
  // makes body[0] below valid.
  if (!FromBase64(text, plain) || plain.size() < 5) return false;
  Mask(plain, installKey_, Fnv1a(key));
  const std::string body = plain.substr(0, plain.size() - 4);
  // A text masked with another install key is caught here as well, since it unmasks to other
  // bytes.
  if (GetU32(std::string_view(plain).substr(plain.size() - 4)) != Fnv1a(key, body)) return false;
  const std::string_view payload = std::string_view(body).substr(1);
  switch (body[0]) {
    case 'i':
      // GetU32 needs four bytes, and a payload of another length is not a number this code wrote.
      if (payload.size() != 4) return false;
      out = static_cast<int>(GetU32(payload));
      return true;
    case 'f': {
      if (payload.size() != 4) return false;
      const uint32_t bits = GetU32(payload);
      float f = 0.0f;
      std::memcpy(&f, &bits, sizeof f);
      out = f;
      return true;
    }
    case 'b':
      if (payload.size() != 1) return false;
      out = payload[0] != 0;
      return true;
    case 's':
      out = std::string(payload);
      return true;
    default:
      return false;
  }
}

// Leaves a key in installKey_ either way: the one from the file, or a new random one with
// keyOnDisk_ false, which makes the next Save write it.
void ObscuredPrefs::LoadKeyLocked() {
  const std::filesystem::path keyFile = folder_ / kKeyFileName;
  std::error_code ec;
  keyOnDisk_ = false;
  if (std::filesystem::exists(keyFile, ec)) {
    std::ifstream in(keyFile, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::string bytes;
    if (in && FromBase64(text, bytes) && bytes.size() == installKey_.size()) {
      std::memcpy(installKey_.data(), bytes.data(), bytes.size());
      keyOnDisk_ = true;
      return;
    }
    const std::filesystem::path aside = SetAside(keyFile, "ObscuredPrefs");
    Log::Warning("ObscuredPrefs: the key file " + keyFile.string() + " is damaged; " +
                 (aside.empty() ? std::string("it is left in place") : "kept as " + aside.string()) +
                 "; values stored with it read as defaults");
    // Save then refuses to run, which keeps the old key file from being overwritten by the new
    // key.
    if (aside.empty()) writable_ = false;
  }
  std::random_device device;
  // Each draw fills four bytes, so the 32-byte key takes eight draws.
  for (size_t i = 0; i < installKey_.size(); i += 4) {
    const uint32_t r = device();
    for (size_t j = 0; j < 4; ++j) installKey_[i + j] = static_cast<uint8_t>(r >> (8 * j));
  }
}

void ObscuredPrefs::LoadLocked() {
  values_.clear();
  unreadable_.clear();
  // Set before the key is loaded, because LoadKeyLocked and the steps after it can only turn it
  // off.
  writable_ = true;
  LoadKeyLocked();
  const std::filesystem::path file = folder_ / kFileName;
  JsonObjectFile loaded = ReadJsonObjectFile(file, "ObscuredPrefs");
  if (!loaded.writable) writable_ = false;
  bool foreign = false;
  size_t unreadable = 0;
  for (auto& [stored, j] : loaded.object.items()) {
    // Only this entry is skipped; the text entries around it are still loaded and survive the move
    // of the file below.
    if (!j.is_string()) {
      foreign = true;
      continue;
    }
    std::string key;
    Value value;
    if (DecodeKey(stored, key) && Decode(key, j.get<std::string>(), value)) {
      values_[key] = std::move(value);
    } else {
      // Kept under its stored name, still encoded, so Save can write it back unchanged.
      unreadable_[stored] = j.get<std::string>();
      ++unreadable;
    }
  }
  if (unreadable != 0) {
    Log::Warning("ObscuredPrefs: " + std::to_string(unreadable) + " value(s) in " + file.string() +
                 " cannot be read with this install's key; they read as defaults and are kept as they are");
  }
  if (foreign) {
    const std::filesystem::path aside = SetAside(file, "ObscuredPrefs");
    Log::Warning("ObscuredPrefs: " + file.string() + " holds entries of another shape; " +
                 (aside.empty() ? std::string("it is left in place") : "kept as " + aside.string()));
    if (aside.empty()) writable_ = false;
  }
}

// A value of another type gives the default and is not converted: after SetFloat, GetInt on the
// same key returns defaultValue. The other getters work alike.
int ObscuredPrefs::GetInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : defaultValue;
}

float ObscuredPrefs::GetFloat(const std::string& key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                          : defaultValue;
}

std::string ObscuredPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                : defaultValue;
}

bool ObscuredPrefs::GetBool(const std::string& key, bool defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<bool>(it->second) ? std::get<bool>(it->second)
                                                                         : defaultValue;
}

// Replaces whatever the key held, even a value of another type.
void ObscuredPrefs::SetInt(const std::string& key, int value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
}

void ObscuredPrefs::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
}

// Any bytes will do here, because the file receives them as base64, which is valid JSON text.
void ObscuredPrefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
}

void ObscuredPrefs::SetBool(const std::string& key, bool value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
}

// True for a value of any type, but not for entries that could not be decoded.
bool ObscuredPrefs::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

void ObscuredPrefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  values_.erase(key);
}

// Drops the undecoded entries as well, so the next Save writes an empty object.
void ObscuredPrefs::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  unreadable_.clear();
}

bool ObscuredPrefs::Save() {
  std::lock_guard lock(mutex_);
  const std::filesystem::path file = folder_ / kFileName;
  if (!writable_) {
    Log::Error("ObscuredPrefs: not saving over " + file.string() + ", which could not be read or set aside");
    return false;
  }
  if (!keyOnDisk_) {
    // The key goes first: values written with a key that is not on disk could never be read again.
    if (!AtomicWrite(folder_ / kKeyFileName,
                     ToBase64(std::string(installKey_.begin(), installKey_.end())) + "\n")) {
      return false;
    }
    keyOnDisk_ = true;
  }
  nlohmann::json out = nlohmann::json::object();
  // The undecoded entries go in first, so a value set since then under the same stored name
  // replaces the old text.
  for (const auto& [stored, text] : unreadable_) out[stored] = text;
  for (const auto& [key, value] : values_) out[EncodeKey(key)] = Encode(key, value);
  return AtomicWrite(file, DumpJson(out));
}

std::filesystem::path ObscuredPrefs::Folder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

// Reads the key and the values from disk again; changes not saved are lost.
void ObscuredPrefs::Reload() {
  std::lock_guard lock(mutex_);
  LoadLocked();
}

}  // namespace engine
