// Checked conversion of JSON values into C++ values and records.
//
// ReadJsonValue(json, out) reads `out` from the value and throws JsonReadError when it does not
// fit: a whole number that is out of range for an integer member (300 into a uint8_t, 4294967297
// into an int, 1e300 into a short), a fraction for an integer, a number beyond a float's range, a
// value of another kind. The error names the member's path ("slots[2].count"). Nothing is
// truncated, wrapped or cast out of range, and no conversion is left undefined.
//
// Checked all the way down: integers, floating-point numbers, bool, enums stored as numbers,
// std::vector and string-keyed maps of checked values, and records declared with
// ENGINE_JSON_RECORD. Other types (std::string, records with a from_json of their own, ...) go
// through nlohmann's from_json; a type error there is reported with the member's path too.
//
//   struct Slot { uint8_t count = 0; std::string item; };
//   ENGINE_JSON_RECORD(Slot, count, item)
//   struct Bag { int32_t owner = -1; std::vector<Slot> slots; };
//   ENGINE_JSON_RECORD(Bag, owner, slots)
//
// ENGINE_JSON_RECORD(Type, members...) writes to_json and from_json beside the type (so use it at
// the namespace of Type). A member missing from the JSON keeps the value it had before the read
// (the record's default, or the default the caller passed); members the record does not list are
// ignored; a value that is not an object is an error. A failed read leaves the record unchanged.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A value that does not fit where it is read into. what() is "<path>: <problem>", or just the
// problem for the top-level value.
class JsonReadError : public std::runtime_error {
 public:
  JsonReadError(std::string path, std::string problem);

  // "slots[2].count"; empty for the value itself.
  const std::string& Path() const { return path_; }
  // "must be a whole number from 0 to 255, not 300".
  const std::string& Problem() const { return problem_; }
  // The same problem seen from the value that holds this one: `outer` is a member name or "[i]".
  JsonReadError Within(std::string_view outer) const;

 private:
  std::string path_;
  std::string problem_;
};

// nlohmann's exception text without its "[json.exception.xxx.nnn] " prefix.
std::string CleanJsonMessage(std::string_view what);

namespace json_detail {

// "300", "1.5", "a string", "null", "true", "an array", "an object".
std::string Describe(const nlohmann::json& j);
[[noreturn]] void Fail(std::string problem);
[[noreturn]] void FailWholeNumber(const nlohmann::json& j, int64_t min, uint64_t max);
void RequireObject(const nlohmann::json& j);

// Runs `read`; any error it throws is re-thrown as a JsonReadError under `name`.
template <typename F>
void Within(std::string_view name, F&& read) {
  try {
    read();
  } catch (const JsonReadError& e) {
    throw e.Within(name);
  } catch (const std::exception& e) {
    throw JsonReadError(std::string(name), CleanJsonMessage(e.what()));
  }
}

template <typename T>
T WholeNumber(const nlohmann::json& j) {
  using Limits = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    const uint64_t v = j.get<uint64_t>();
    if (std::in_range<T>(v)) return static_cast<T>(v);
  } else if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    if (std::in_range<T>(v)) return static_cast<T>(v);
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    if (v != std::trunc(v)) Fail("must be a whole number, not " + Describe(j));
    // 2^digits is exact in a double and is the first value past the type's largest.
    const double limit = std::ldexp(1.0, Limits::digits);
    if (v >= (Limits::is_signed ? -limit : 0.0) && v < limit) return static_cast<T>(v);
  } else {
    Fail("must be a whole number, not " + Describe(j));
  }
  FailWholeNumber(j, static_cast<int64_t>(Limits::min()), static_cast<uint64_t>(Limits::max()));
}

template <typename T>
T RealNumber(const nlohmann::json& j) {
  if (!j.is_number()) Fail("must be a number, not " + Describe(j));
  const double v = j.get<double>();
  if constexpr (sizeof(T) < sizeof(double)) {
    if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
      Fail("must be a number within the range of a float, not " + Describe(j));
    }
  }
  return static_cast<T>(v);
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsStringMap : std::false_type {};
template <typename V, typename C, typename A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <typename V, typename H, typename E, typename A>
struct IsStringMap<std::unordered_map<std::string, V, H, E, A>> : std::true_type {};

}  // namespace json_detail

template <typename T>
void ReadJsonValue(const nlohmann::json& j, T& out) {
  namespace d = json_detail;
  if constexpr (std::is_same_v<T, nlohmann::json>) {
    out = j;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) d::Fail("must be true or false, not " + d::Describe(j));
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    out = d::WholeNumber<T>(j);
  } else if constexpr (std::is_floating_point_v<T>) {
    out = d::RealNumber<T>(j);
  } else if constexpr (std::is_enum_v<T>) {
    // Enums stored as numbers are checked against their underlying type; others (stored as text
    // with NLOHMANN_JSON_SERIALIZE_ENUM) convert as they declare.
    if (j.is_number()) {
      out = static_cast<T>(d::WholeNumber<std::underlying_type_t<T>>(j));
    } else {
      j.get_to(out);
    }
  } else if constexpr (d::IsVector<T>::value) {
    if (!j.is_array()) d::Fail("must be an array, not " + d::Describe(j));
    T items;
    items.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      d::Within("[" + std::to_string(i) + "]", [&] { ReadJsonValue(j[i], item); });
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (d::IsStringMap<T>::value) {
    if (!j.is_object()) d::Fail("must be an object, not " + d::Describe(j));
    T items;
    for (const auto& [key, value] : j.items()) {
      typename T::mapped_type item{};
      d::Within(key, [&] { ReadJsonValue(value, item); });
      items.emplace(key, std::move(item));
    }
    out = std::move(items);
  } else {
    j.get_to(out);
  }
}

// Reads the member `name` of `object` into `member`, when it is there.
template <typename T>
void ReadJsonMember(const nlohmann::json& object, const char* name, T& member) {
  auto it = object.find(name);
  if (it == object.end()) return;
  json_detail::Within(name, [&] { ReadJsonValue(*it, member); });
}

}  // namespace engine

#define ENGINE_JSON_RECORD_READ(member) ::engine::ReadJsonMember(engine_json_j, #member, engine_json_read.member);

#define ENGINE_JSON_RECORD(Type, ...)                                                  \
  inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) {  \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))           \
  }                                                                                    \
  inline void from_json(const nlohmann::json& engine_json_j, Type& engine_json_v) {    \
    ::engine::json_detail::RequireObject(engine_json_j);                               \
    Type engine_json_read = engine_json_v;                                             \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_RECORD_READ, __VA_ARGS__))    \
    engine_json_v = std::move(engine_json_read);                                       \
  }
