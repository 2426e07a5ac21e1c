/*
 * Parses XML text to a checked root element and supplies the text and position helpers that the
 * field reader's templates use. Failures are reported through an error string with an empty node
 * returned, so callers test the string before using the root.
 */
#include "engine/io/xml_reader.h"

#include <algorithm>

namespace engine {
namespace xml_detail {

// Joins direct children only: <a>x<b>y</b>z</a> gives "xz" for a.
std::string TextOf(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return text;
}

// The result is a view into the caller's characters, so they must outlive it.
std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::string Location(std::string_view text, ptrdiff_t offset) {
  if (offset < 0) return "an unknown place";
  const size_t end = std::min(static_cast<size_t>(offset), text.size());
  size_t line = 1;
  size_t column = 1;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace xml_detail

pugi::xml_node XmlReader::ParseRoot(pugi::xml_document& doc, std::string_view text, const char* rootName,
                                    std::string& error) {
  // Whitespace-only text of an element is kept, so a string field of spaces reads back as spaces.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!parsed) {
    error = std::string("malformed XML at ") + xml_detail::Location(text, parsed.offset) + ": " +
            parsed.description();
    return {};
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) {
    error = "malformed XML: no root element";
    return {};
  }
  // A null rootName accepts whatever root the document has.
  if (rootName != nullptr && std::string_view(root.name()) != rootName) {
    error = std::string("XML root element is <") + root.name() + ">, expected <" + rootName + ">";
    return {};
  }
  return root;
}

}  // namespace engine
