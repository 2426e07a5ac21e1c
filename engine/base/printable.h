// Text from outside (a file's bytes, a reply) made safe to show in a message: what a terminal or
// an editor would take for control codes, and bytes that are not UTF-8, become visible escapes.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` with printable ASCII and well-formed UTF-8 of printable characters kept as they are;
// newline, carriage return and tab as \n, \r and \t (newlines and tabs kept as they are when
// `keepLayout` is set, for a message of several lines); every other control character (C0, DEL,
// C1) and every byte that is not part of well-formed UTF-8 as \xNN, one escape per byte.
std::string PrintableText(std::string_view text, bool keepLayout = false);

}  // namespace engine
