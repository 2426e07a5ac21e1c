// Reading plain records from XML text (pugixml), in the shape a typical object serializer writes:
// one element per field, named after the field, holding the value as text; a list field is an
// element holding one element per item.
//
// A record lists its fields once, with a function the reader finds by argument-dependent lookup
// (or a member template of the same name):
//
//   struct AudioFile { std::string fileName, fullPath; };
//   template <class V> void XmlFields(V& v, AudioFile& r) {
//     v("fileName", r.fileName);
//     v("fullPath", r.fullPath);
//   }
//   struct AudioSerialization { std::vector<AudioFile> files; };
//   template <class V> void XmlFields(V& v, AudioSerialization& r) { v.List("files", r.files, "AudioFile"); }
//
//   ReadResult<AudioSerialization> index = XmlReader::Read<AudioSerialization>(text, "AudioSerialization");
//
// Field types: std::string, bool ("true"/"false"/"1"/"0"), integers, float and double (also "INF",
// "-INF", "NaN"), records with XmlFields, and std::vector of any of these. A missing element keeps
// the member's default; elements the record does not list are ignored. Malformed XML, a wrong root
// element or a value that does not parse gives a failed result naming the place (line and column,
// and the element path); no exception leaves Read.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/io/read_result.h"

namespace engine {

class XmlFieldReader;

namespace xml_detail {

template <typename T>
concept HasMemberFields = requires(T& r, XmlFieldReader& v) { r.XmlFields(v); };
template <typename T>
concept HasFreeFields = requires(T& r, XmlFieldReader& v) { XmlFields(v, r); };
template <typename T>
concept Record = HasMemberFields<T> || HasFreeFields<T>;

// The text of an element: its text and CDATA children joined.
std::string TextOf(pugi::xml_node node);
std::string_view Trim(std::string_view s);
// "line L, column C" of a byte offset into `text`.
std::string Location(std::string_view text, ptrdiff_t offset);

}  // namespace xml_detail

class XmlFieldReader {
 public:
  XmlFieldReader(pugi::xml_node node, std::string path, std::string_view source, std::string* error)
      : node_(node), path_(std::move(path)), source_(source), error_(error) {}

  // Reads the child element `name` into `member`; a missing element leaves it as it is.
  template <typename T>
  void operator()(const char* name, T& member) {
    if (!error_->empty()) return;
    pugi::xml_node child = node_.child(name);
    if (!child) return;
    ReadValue(child, path_ + "/" + name, member);
  }

  // Reads the child element `name` as a list: each of its child elements named `itemName` (every
  // child element when `itemName` is empty) is one item. The list is replaced when the element is
  // there; otherwise it is left as it is.
  template <typename T>
  void List(const char* name, std::vector<T>& member, const char* itemName) {
    if (!error_->empty()) return;
    pugi::xml_node child = node_.child(name);
    if (!child) return;
    ReadList(child, path_ + "/" + name, member, itemName);
  }

  template <typename T>
  void ReadValue(pugi::xml_node node, const std::string& path, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
      out = xml_detail::TextOf(node);
    } else if constexpr (std::is_same_v<T, bool>) {
      const std::string text = xml_detail::TextOf(node);
      const std::string_view t = xml_detail::Trim(text);
      if (t == "true" || t == "1") out = true;
      else if (t == "false" || t == "0") out = false;
      else Fail(node, path, "not a bool: \"" + std::string(t) + "\"");
    } else if constexpr (std::is_integral_v<T>) {
      const std::string text = xml_detail::TextOf(node);
      const std::string_view t = xml_detail::Trim(text);
      T value{};
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
      if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        Fail(node, path, "not an integer in range: \"" + std::string(t) + "\"");
      } else {
        out = value;
      }
    } else if constexpr (std::is_floating_point_v<T>) {
      const std::string text = xml_detail::TextOf(node);
      const std::string_view t = xml_detail::Trim(text);
      if (t == "INF") { out = std::numeric_limits<T>::infinity(); return; }
      if (t == "-INF") { out = -std::numeric_limits<T>::infinity(); return; }
      if (t == "NaN") { out = std::numeric_limits<T>::quiet_NaN(); return; }
      T value{};
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
      if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        Fail(node, path, "not a number: \"" + std::string(t) + "\"");
      } else {
        out = value;
      }
    } else if constexpr (IsVector<T>::value) {
      ReadList(node, path, out, "");
    } else if constexpr (xml_detail::Record<T>) {
      XmlFieldReader inner(node, path, source_, error_);
      if constexpr (xml_detail::HasMemberFields<T>) {
        out.XmlFields(inner);
      } else {
        XmlFields(inner, out);
      }
    } else {
      static_assert(sizeof(T) == 0, "this field type cannot be read from XML; give the record XmlFields");
    }
  }

 private:
  template <typename T>
  struct IsVector : std::false_type {};
  template <typename T, typename A>
  struct IsVector<std::vector<T, A>> : std::true_type {};

  template <typename T>
  void ReadList(pugi::xml_node node, const std::string& path, std::vector<T>& out, const char* itemName) {
    std::vector<T> items;
    int index = 0;
    for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
      if (item.type() != pugi::node_element) continue;
      if (itemName != nullptr && *itemName != '\0' && std::string_view(item.name()) != itemName) continue;
      ++index;
      T value{};
      ReadValue(item, path + "/" + item.name() + "[" + std::to_string(index) + "]", value);
      if (!error_->empty()) return;
      items.push_back(std::move(value));
    }
    out = std::move(items);
  }

  void Fail(pugi::xml_node node, const std::string& path, const std::string& what) {
    if (error_->empty()) {
      // offset_debug points at the element's name; step back to its '<'.
      const ptrdiff_t offset = node.offset_debug();
      *error_ = "XML value at " + xml_detail::Location(source_, offset > 0 ? offset - 1 : offset) + " (" + path +
                "): " + what;
    }
  }

  pugi::xml_node node_;
  std::string path_;
  std::string_view source_;
  std::string* error_;
};

class XmlReader {
 public:
  // Reads the document's root element as a T. When `rootName` is given the root must have it.
  template <typename T>
  static ReadResult<T> Read(std::string_view text, const char* rootName = nullptr) {
    try {
      pugi::xml_document doc;
      std::string error;
      const pugi::xml_node root = ParseRoot(doc, text, rootName, error);
      if (!error.empty()) return ReadResult<T>::Failure(error);
      T value{};
      XmlFieldReader reader(root, std::string("/") + root.name(), text, &error);
      reader.ReadValue(root, std::string("/") + root.name(), value);
      if (!error.empty()) return ReadResult<T>::Failure(error);
      return ReadResult<T>(std::move(value));
    } catch (const std::exception& e) {
      return ReadResult<T>::Failure(std::string("XML could not be read: ") + e.what());
    }
  }

 private:
  // Parses `text` into `doc` and returns its root element, or sets `error`.
  static pugi::xml_node ParseRoot(pugi::xml_document& doc, std::string_view text, const char* rootName,
                                  std::string& error);
};

}  // namespace engine
