// Writing records that list their fields with XmlFields (the reader's shape, engine/io/xml_reader.h)
// back to XML text: one element per field, a list as an element holding one element per item.
#pragma once

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/io/xml_reader.h"

namespace Hollen::AudioXml {

// Visitor handed to XmlFields, which calls it for the fields of a record; a field that is itself a
// record gets an inner Writer on its own element, so the nesting follows the data. node_ is only a
// handle into the pugixml document, which must outlive the Writer.
class Writer {
 public:
  explicit Writer(pugi::xml_node node) : node_(node) {}

  template <class T>
  void operator()(const char* name, const T& member) {
    WriteValue(node_.append_child(name), member);
  }
  template <class T>
  void List(const char* name, const std::vector<T>& member, const char* itemName) {
    pugi::xml_node list = node_.append_child(name);
    // Items go through WriteValue, so a list may hold records or plain values; an empty list still
    // leaves its empty element.
    for (const T& item : member) WriteValue(list.append_child(itemName), item);
  }

  template <class T>
  void WriteValue(pugi::xml_node node, const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
      node.text().set(value.c_str());
    } else if constexpr (std::is_same_v<T, bool>) {
      // bool also counts as arithmetic, so it is tested first; the stream below would write 1 or
      // 0.
      node.text().set(value ? "true" : "false");
    } else if constexpr (std::is_arithmetic_v<T>) {
      std::ostringstream s;
      s << value;
      node.text().set(s.str().c_str());
    } else {
      Writer inner(node);
      XmlFields(inner, const_cast<T&>(value));
    }
  }

 private:
  pugi::xml_node node_;
};

template <class T>
std::string Write(const T& record, const char* rootName) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  Writer writer(doc.append_child(rootName));
  XmlFields(writer, const_cast<T&>(record));
  std::ostringstream out;
  doc.save(out, "  ");
  return out.str();
}

}  // namespace Hollen::AudioXml
