/*
 * Reads remote values into switches. Each reader checks the raw text before it calls the typed
 * getter and writes its target only after the check passes; otherwise Refuse logs a warning, the
 * target stays as it was and the result is false.
 */
#include "game/analytics/remote_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/log.h"

using services::firebase::remoteconfig::ConfigValue;

namespace {

constexpr size_t kShownCharacters = 40;

// The whole text must match, in any letter case: "Yes" passes, while an empty text or "true " with
// a trailing space does not.
bool IsBooleanText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view word : {"1", "true", "t", "yes", "y", "on", "0", "false", "f", "no", "n", "off"})
    if (lower == word) return true;
  return false;
}

bool IsNumberText(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing must use up the whole text, so "12" passes and "12px" does not. from_chars accepts
  // "inf" and "nan", hence the isfinite test.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

void Refuse(const char* key, const ConfigValue& value, const char* kind) {
  std::string shown = value.StringValue().substr(0, kShownCharacters);
  // Unprintable characters, line breaks included, become '?', which keeps the warning on one line.
  for (char& c : shown)
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  if (value.StringValue().size() > kShownCharacters) shown += "...";
  engine::Log::Warning(std::string("[Firebase Remote] The remote value of \"") + key + "\" is not " + kind + " (\"" +
                       shown + "\"); the switch keeps its value");
}

}  // namespace

bool ReadRemoteBool(const char* key, const ConfigValue& value, bool& into) {
  if (!IsBooleanText(value.StringValue())) {
    Refuse(key, value, "a boolean");
    return false;
  }
  into = value.BooleanValue();
  return true;
}

bool ReadRemoteFloat(const char* key, const ConfigValue& value, float& into) {
  if (!IsNumberText(value.StringValue())) {
    Refuse(key, value, "a number");
    return false;
  }
  const double d = value.DoubleValue();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Converting a double beyond float's range is undefined behaviour, so 1e300 is stored as
  // infinity instead.
  if (std::fabs(d) > std::numeric_limits<float>::max()) {
    into = d > 0 ? kInfinity : -kInfinity;
  } else {
    into = static_cast<float>(d);
  }
  return true;
}

// A large whole number wraps instead of being refused: 4294967297 is stored as 1.
bool ReadRemoteInt(const char* key, const ConfigValue& value, int& into) {
  if (!IsNumberText(value.StringValue())) {
    Refuse(key, value, "a number");
    return false;
  }
  // The low 32 bits, as the switch has always been narrowed.
  into = static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(value.LongValue())));
  return true;
}
