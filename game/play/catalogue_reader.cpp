/*
 * Turns catalogue JSON into the item lists of the shop, dropping single bad items instead of
 * failing the whole asset. A Load call fetches the text and passes it to the matching Read call,
 * which hands ReadCatalogue the name of the list and a small reader for the item's own payload.
 * ReadCatalogue runs ReadBase and then that reader on each item. The helpers report a bad member
 * by throwing ItemError, which ReadCatalogue catches per item and logs. Callers therefore get a
 * catalogue object, possibly empty, rather than null.
 */
#include "game/play/catalogue_reader.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/log.h"
#include "engine/io/json_reader.h"
#include "engine/resources/resources.h"

namespace {

using nlohmann::json;

// Names are matched exactly, so "ads" is refused. A new entry also needs the array size raised and
// the message in ReadTypeUnlock extended.
constexpr std::array<std::pair<const char*, TypeUnlock>, 5> kTypeUnlockNames{{{"None", TypeUnlock::None},
                                                                              {"Normal", TypeUnlock::Normal},
                                                                              {"Ads", TypeUnlock::Ads},
                                                                              {"DayUnlock", TypeUnlock::DayUnlock},
                                                                              {"VipUnlock", TypeUnlock::VipUnlock}}};

// Why one item cannot be read; the item is left out.
struct ItemError {
  // Follows the item's label and "is left out: " in the warning, so it is worded without naming
  // the item.
  std::string message;
};

// "catalogues/materials, item 3 (Glitter)"
std::string ItemLabel(std::string_view origin, size_t position, const json& item) {
  std::string label = std::string(origin) + ", item " + std::to_string(position);
  // The label is made before the item has been checked, so it must cope with input of any kind: an
  // item that is not an object, or has a name that is not text, is labelled by its position alone.
  if (item.is_object()) {
    auto name = item.find("name");
    if (name != item.end() && name->is_string()) label += " (" + name->get<std::string>() + ")";
  }
  return label;
}

// The fallback covers only a missing member. One that is present has to be an integer in JSON, so
// 3.0, "3" and null are all refused.
int32_t ReadInt(const json& item, const char* key, int32_t fallback) {
  auto it = item.find(key);
  if (it == item.end()) return fallback;
  // The range is compared in 64 bits, so 3000000000 is refused here instead of changing its value
  // in the cast to int32_t.
  if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
    throw ItemError{std::string("\"") + key + "\" is not a whole number"};
  return static_cast<int32_t>(it->get<int64_t>());
}

float ReadFloat(const json& value, const std::string& what) {
  if (!value.is_number()) throw ItemError{what + " is not a number"};
  const double v = value.get<double>();
  if (!std::isfinite(v)) throw ItemError{what + " is not a finite number"};
  return static_cast<float>(v);
}

// Three or four numbers; a missing fourth is 1.
engine::Vector4 ReadFour(const json& value, const std::string& what) {
  if (!value.is_array() || value.size() < 3 || value.size() > 4) throw ItemError{what + " is not a list of 3 or 4 numbers"};
  engine::Vector4 v{0, 0, 0, 1};
  // The pointers let the loop fill the members by position; [1, 0.5, 0] gives (1, 0.5, 0, 1),
  // because w keeps its starting value.
  float* parts[] = {&v.x, &v.y, &v.z, &v.w};
  for (size_t i = 0; i < value.size(); ++i) *parts[i] = ReadFloat(value[i], what);
  return v;
}

TypeUnlock ReadTypeUnlock(const json& item) {
  auto it = item.find("typeUnlock");
  // A missing member means None, but an unknown value throws, so a misspelt lock leaves the item
  // out instead of listing it as None.
  if (it == item.end()) return TypeUnlock::None;
  if (it->is_string()) {
    for (const auto& [name, value] : kTypeUnlockNames)
      if (it->get<std::string>() == name) return value;
  }
  throw ItemError{"\"typeUnlock\" is not one of None, Normal, Ads, DayUnlock, VipUnlock"};
}

// Unlike ItemLabel, this refuses a name that is not text. Only the material reader calls it, so
// such a name costs a material its place in the list but not a colour or a decoration.
std::string ReadName(const json& item) {
  auto it = item.find("name");
  if (it == item.end()) return {};
  if (!it->is_string()) throw ItemError{"\"name\" is not text"};
  return it->get<std::string>();
}

// The members every item has.
void ReadBase(const json& item, ItemModelBase& model, const std::string& label) {
  model.index = ReadInt(item, "index", 0);
  model.typeUnlock = ReadTypeUnlock(item);
  model.dayUnlock = ReadInt(item, "dayUnlock", 0);
  // A path that is not text throws and drops the item, whereas a picture that cannot be loaded
  // comes back from LoadIcon as null and the item stays.
  auto icon = item.find("icon");
  if (icon != item.end()) {
    if (!icon->is_string()) throw ItemError{"\"icon\" is not a resource path"};
    model.icon = CatalogueReader::LoadIcon(icon->get<std::string>(), label);
  }
}

// The result refers into the parsed JSON and must not outlive it. A member set to null counts as
// present and is left to the caller's type check.
const json& Require(const json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end()) throw ItemError{std::string("\"") + key + "\" is missing"};
  return *it;
}

// Throws for a missing or unknown shader and for malformed values, but a property that the shader
// does not declare is only warned about and still set.
engine::MaterialPtr ReadMaterial(const json& value, const std::string& itemName, const std::string& label) {
  if (!value.is_object()) throw ItemError{"\"material\" is not an object"};
  auto shaderName = value.find("shader");
  if (shaderName == value.end() || !shaderName->is_string()) throw ItemError{"\"material\" has no \"shader\" name"};
  std::shared_ptr<engine::Shader> shader = engine::Shader::Find(shaderName->get<std::string>());
  if (!shader) throw ItemError{"there is no shader \"" + shaderName->get<std::string>() + "\""};
  auto material = std::make_shared<engine::Material>(shader);
  if (!itemName.empty()) material->SetName(itemName);
  auto properties = value.find("properties");
  if (properties == value.end()) return material;
  if (!properties->is_object()) throw ItemError{"\"properties\" is not an object"};
  for (const auto& [name, v] : properties->items()) {
    const std::string what = "property \"" + name + "\"";
    const engine::ShaderProperty* declared = shader->FindProperty(name);
    if (declared == nullptr) {
      engine::Log::Warning("Catalogue: " + label + ": the shader " + shader->Name() + " has no " + what +
                           "; it is kept but nothing draws with it");
    }
    // Whatever is not a number has to pass ReadFour, so text or a list of two throws, and the
    // whole item is left out rather than this one property.
    if (v.is_number()) {
      material->SetFloat(name, ReadFloat(v, what));
    } else {
      material->SetVector(name, ReadFour(v, what));
    }
  }
  return material;
}

// Reads the list `listName` of the asset; `readItem` fills one item from its JSON object.
template <class Data, class Item, class ReadItem>
std::shared_ptr<Data> ReadCatalogue(std::string_view text, std::string_view origin, const char* listName,
                                    std::vector<Item> Data::*list, ReadItem readItem) {
  auto data = std::make_shared<Data>();
  engine::ReadResult<json> parsed = engine::JsonReader::Parse(text);
  if (!parsed) {
    engine::Log::Error("Catalogue: " + std::string(origin) + " cannot be read (" + parsed.Error() +
                       "); its shop lists nothing");
    return data;
  }
  const json& root = parsed.Value();
  auto items = root.is_object() ? root.find(listName) : root.end();
  // The order of these tests matters: items may be dereferenced only once the root is known to be
  // an object and the list to have been found.
  if (!root.is_object() || items == root.end() || !items->is_array()) {
    engine::Log::Error("Catalogue: " + std::string(origin) + " has no list \"" + listName + "\"; its shop lists nothing");
    return data;
  }
  bool renumber = false;
  for (size_t position = 0; position < items->size(); ++position) {
    const json& item = (*items)[position];
    const std::string label = ItemLabel(origin, position, item);
    // The model is a local that joins the list only after both readers have succeeded, so a
    // half-read item never gets in. Other exception types are not caught here.
    try {
      if (!item.is_object()) throw ItemError{"it is not an object"};
      Item model;
      ReadBase(item, model, label);
      readItem(item, model, label);
      (data.get()->*list).push_back(std::move(model));
    } catch (const ItemError& e) {
      engine::Log::Warning("Catalogue: " + label + " is left out: " + e.message);
      continue;
    }
    const Item& added = (data.get()->*list).back();
    // Counts the items kept so far, not the position in the asset. If the second of three items
    // numbered 0, 1, 2 is left out, the third arrives with index 2 where 1 is expected, and the
    // list is renumbered.
    const auto expected = static_cast<int32_t>((data.get()->*list).size() - 1);
    // Only the first mismatch is logged, since one is enough to have the whole list renumbered.
    if (added.index != expected && !renumber) {
      renumber = true;
      engine::Log::Warning("Catalogue: " + label + " has index " + std::to_string(added.index) + " at position " +
                           std::to_string(expected) + "; the items are numbered by their position instead");
    }
  }
  // Waits for the end of the loop because the comparison above needs the indices as they were
  // authored.
  if (renumber) data->ForceData();
  return data;
}

std::optional<std::string> LoadAssetText(std::string_view path) {
  // Looking the asset up first lets the log tell a missing asset from one that exists but cannot
  // be read.
  if (!engine::Resources::Find(path, {".json"})) {
    engine::Log::Error("Catalogue: the asset \"" + std::string(path) + "\" is missing; its shop lists nothing");
    return std::nullopt;
  }
  std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) engine::Log::Error("Catalogue: the asset \"" + std::string(path) + "\" cannot be read; its shop lists nothing");
  return text;
}

}  // namespace

std::shared_ptr<SlimeMaterialData> CatalogueReader::ReadSlimeMaterialData(std::string_view text, std::string_view origin) {
  return ReadCatalogue(text, origin, "listSlimeMaterials", &SlimeMaterialData::listSlimeMaterials,
                       [](const json& item, SlimeMaterialModel& model, const std::string& label) {
                         // The label goes along so that a warning about an undeclared property can
                         // name the item.
                         model._slimeMaterial = ReadMaterial(Require(item, "material"), ReadName(item), label);
                       });
}

std::shared_ptr<SlimeColorData> CatalogueReader::ReadSlimeColorData(std::string_view text, std::string_view origin) {
  return ReadCatalogue(text, origin, "listColors", &SlimeColorData::listColors,
                       [](const json& item, SlimeColorModel& model, const std::string&) {
                         // The numbers are taken as red, green, blue and alpha; with three of them
                         // the colour is opaque.
                         const engine::Vector4 c = ReadFour(Require(item, "slimeColor"), "\"slimeColor\"");
                         model.slimeColor = engine::Color(c.x, c.y, c.z, c.w);
                       });
}

std::shared_ptr<Prefab_3D_Data> CatalogueReader::ReadPrefab3DData(std::string_view text, std::string_view origin,
                                                                  const DecorationTemplateLookup& decorations) {
  return ReadCatalogue(text, origin, "listDecorations", &Prefab_3D_Data::listDecorations,
                       [&decorations](const json& item, Prefab_3D_Model& model, const std::string&) {
                         const json& name = Require(item, "decoration");
                         if (!name.is_string()) throw ItemError{"\"decoration\" is not a template name"};
                         // An unset lookup is treated like an unknown name, because calling an
                         // empty std::function would throw an exception that the item loop does
                         // not catch.
                         std::optional<engine::Template> found =
                             decorations ? decorations(name.get<std::string>()) : std::nullopt;
                         if (!found) throw ItemError{"there is no decoration template \"" + name.get<std::string>() + "\""};
                         model._decoration = std::move(*found);
                       });
}

std::shared_ptr<SlimeMaterialData> CatalogueReader::LoadSlimeMaterialData(std::string_view path) {
  std::optional<std::string> text = LoadAssetText(path);
  // LoadAssetText has already logged the reason when there is no text, so the empty catalogue is
  // returned without a second message.
  return text ? ReadSlimeMaterialData(*text, path) : std::make_shared<SlimeMaterialData>();
}

std::shared_ptr<SlimeColorData> CatalogueReader::LoadSlimeColorData(std::string_view path) {
  std::optional<std::string> text = LoadAssetText(path);
  return text ? ReadSlimeColorData(*text, path) : std::make_shared<SlimeColorData>();
}

std::shared_ptr<Prefab_3D_Data> CatalogueReader::LoadPrefab3DData(std::string_view path,
                                                                  const DecorationTemplateLookup& decorations) {
  std::optional<std::string> text = LoadAssetText(path);
  return text ? ReadPrefab3DData(*text, path, decorations) : std::make_shared<Prefab_3D_Data>();
}

engine::SpritePtr CatalogueReader::LoadIcon(std::string_view path, std::string_view origin) {
  std::optional<std::filesystem::path> file = engine::Resources::Find(path, {".png"});
  if (!file) {
    engine::Log::Warning("Catalogue: " + std::string(origin) + ": the icon \"" + std::string(path) +
                         "\" is missing; the item shows without a picture");
    return nullptr;
  }
  std::ifstream in(*file, std::ios::binary);
  // If the file did not open, this yields no bytes and the check below reports it. The extra
  // parentheses around the first argument keep the line from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  texture->SetName(std::string(path));
  if (bytes.empty() || !texture->LoadImage(bytes)) {
    engine::Log::Warning("Catalogue: " + std::string(origin) + ": the icon \"" + std::string(path) +
                         "\" is not a readable PNG picture; the item shows without a picture");
    return nullptr;
  }
  // Width and Height are read after the picture is decoded, so the rectangle fits the picture and
  // not the 2 by 2 texture made above.
  auto sprite = engine::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, {0.5f, 0.5f});
  sprite->SetName(std::string(path));
  return sprite;
}
