/*
 * Walks the text once, copying or escaping it piece by piece. PrintableText settles ASCII itself
 * and hands bytes from 0x80 up to Utf8Length, which decodes one sequence or answers 0. Each step
 * moves on by at least one byte, so the loop ends on any input.
 */
#include "engine/base/printable.h"

#include <cstdint>

namespace engine {
namespace {

// Length of the well-formed UTF-8 sequence that starts `text` at `i` (lead byte 0x80 or above),
// or 0: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8Length(std::string_view text, size_t i, uint32_t& codePoint) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t length = 0;
  uint32_t min = 0;
  // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms, so
  // none of them may lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    codePoint = (codePoint << 6) | (byte(i + k) & 0x3Fu);
  }
  // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

void AppendHex(std::string& out, uint8_t b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[b >> 4];
  out += kDigits[b & 0x0F];
}

}  // namespace

std::string PrintableText(std::string_view text, bool keepLayout) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      if (keepLayout && (b == '\n' || b == '\t')) {
        out += static_cast<char>(b);
        ++i;
        continue;
      }
      switch (b) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: AppendHex(out, b); break;
      }
      ++i;
      continue;
    }
    uint32_t codePoint = 0;
    const size_t length = Utf8Length(text, i, codePoint);
    if (length == 0 || (codePoint >= 0x80 && codePoint <= 0x9F)) {
      // A stray byte, or a C1 control (which some terminals obey) in its two-byte form.
      const size_t bytes = length == 0 ? 1 : length;
      for (size_t k = 0; k < bytes; ++k) AppendHex(out, static_cast<uint8_t>(text[i + k]));
      // After a stray byte, decoding resumes at the very next one, which may start a valid
      // sequence.
      i += bytes;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace engine
