/*
 * Checks the function that makes text fit to print: valid UTF-8 passes through unchanged, while
 * control characters and malformed bytes come out as visible escapes. An optional second argument
 * spares line feeds and tabs.
 */
#include "engine/base/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The zero-byte case gives its length, as the literal would otherwise end at the zero. Some
// literals are split because a hex escape takes in every hex digit that follows it.
TEST(PrintableText, KeepsTextAndEscapesWhatATerminalWouldObey) {
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain text", "at 1.5 down 0 270 480", "at 1.5 down 0 270 480"},
      {"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
      {"terminal escape sequence", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"zero byte and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"UTF-8 letters and emoji", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x93", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x93"},
      {"C1 control in UTF-8", "x\xc2\x9b" "2Jy", "x\\xc2\\x9b2Jy"},
      {"stray continuation byte", "\x80" "a", "\\x80a"},
      {"lead byte cut short", "\xe2\x82", "\\xe2\\x82"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"start of a binary file", "\x7f" "ELF\x02\x01\x01", "\\x7fELF\\x02\\x01\\x01"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.in), c.out) << c.what;
}

TEST(PrintableText, KeepsLayoutWhenAsked) {
  // Carriage return is escaped even here, since it would let later text overwrite the line on a
  // terminal.
  EXPECT_EQ(PrintableText("line one\n\tline two\r\x1b", true), "line one\n\tline two\\r\\x1b");
}

}  // namespace
}  // namespace engine
