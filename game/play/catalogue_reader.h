// Reading the item catalogues from their assets: JSON files under the assets folder, one list of
// items each, read with the engine's JSON reader.
//
//   {"listSlimeMaterials": [{"index": 0, "name": "Glossy Jelly", "typeUnlock": "Normal",
//     "dayUnlock": 0, "icon": "icons/materials/glossy_jelly",
//     "material": {"shader": "Squish/Jelly", "properties": {"_Color": [0.98, 0.38, 0.66, 1],
//                                                         "_Glossiness": 0.9}}}]}
//   {"listColors": [{"index": 0, "name": "Bubblegum", "slimeColor": [1, 0.55, 0.75, 1], ...}]}
//   {"listDecorations": [{"index": 0, "name": "Stars", "decoration": "Stars", ...}]}
//
// Every item member is optional except the item's own payload (material, slimeColor, decoration);
// "name" labels the item in messages (and names its material). A material property is a number
// (a float) or a list of four numbers (a colour or vector, three numbers: opaque colour).
// "typeUnlock" is one of None, Normal, Ads, DayUnlock, VipUnlock. "icon" is a resource path of a
// PNG picture.
//
// Bad input never stops the game: a missing or malformed asset is an error and gives an empty
// catalogue; an item that cannot be read is a warning and is left out; an index that does not
// match the item's position is a warning and the list is renumbered (as ForceData would); an icon
// that cannot be found or read is a warning and the item shows without one. Main thread only (the
// icons become textures).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/play/item_catalogues.h"

// The decoration template of a name, as the content authors them; nullopt for an unknown name.
using DecorationTemplateLookup = std::function<std::optional<engine::Template>(std::string_view name)>;

class CatalogueReader {
 public:
  CatalogueReader() = delete;

  // From the resource at `path` (no extension: "catalogues/materials").
  static std::shared_ptr<SlimeMaterialData> LoadSlimeMaterialData(std::string_view path);
  static std::shared_ptr<SlimeColorData> LoadSlimeColorData(std::string_view path);
  static std::shared_ptr<Prefab_3D_Data> LoadPrefab3DData(std::string_view path,
                                                          const DecorationTemplateLookup& decorations);

  // From JSON text; `origin` names the asset in messages.
  static std::shared_ptr<SlimeMaterialData> ReadSlimeMaterialData(std::string_view text, std::string_view origin);
  static std::shared_ptr<SlimeColorData> ReadSlimeColorData(std::string_view text, std::string_view origin);
  static std::shared_ptr<Prefab_3D_Data> ReadPrefab3DData(std::string_view text, std::string_view origin,
                                                          const DecorationTemplateLookup& decorations);

  // A PNG picture of the assets as a sprite of the whole image, pivot in the middle; nullptr (and
  // a warning naming `origin`) when it cannot be found or read.
  static engine::SpritePtr LoadIcon(std::string_view path, std::string_view origin);
};
