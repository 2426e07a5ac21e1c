// Resources by path without extension under the assets folder ("audio", "sounds/click",
// "TextsFake/NamesList"), like the built-in resources of the game's data.
//
// Each kind of resource has a loader with the file extensions it reads. Text and audio clips are
// built in; the render module registers textures and sprites with RegisterLoader<T>, so this module
// does not depend on it. A path that is missing, reaches outside the assets folder or names a file
// of another kind gives none (nullptr / std::nullopt) and a log line, never a crash. Loaded objects
// are kept by kind and path, so loading the same resource again gives the same object.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class AudioClip;

class Resources {
 public:
  // Makes an object of one kind from a file. `path` is the resource path it was asked for.
  using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, const std::string& path)>;

  // The assets folder: SQUISH_ASSETS when set, else the first "assets" folder found beside the
  // program or above it (<exe dir>/../../assets in a build tree), else ./assets.
  static std::filesystem::path Root();
  // Overrides the folder (tests, --assets); an empty path goes back to the search above.
  static void SetRoot(std::filesystem::path root);

  static std::optional<std::string> LoadText(std::string_view path);
  static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view path);

  // `kindName` reads in messages as "x.png is not <kindName>", e.g. "a texture".
  template <class T>
  static void RegisterLoader(std::string kindName, std::vector<std::string> extensions,
                             std::function<std::shared_ptr<T>(const std::filesystem::path&, const std::string&)> load) {
    RegisterErased(typeid(T), std::move(kindName), std::move(extensions),
                   [load = std::move(load)](const std::filesystem::path& f, const std::string& p) -> std::shared_ptr<void> {
                     return load(f, p);
                   });
  }
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
  }
  template <class T>
  static bool HasLoader() {
    return HasLoaderErased(typeid(T));
  }

  // The file a path names for a kind of the given extensions, or nullopt (no log).
  static std::optional<std::filesystem::path> Find(std::string_view path, const std::vector<std::string>& extensions);
  // Forgets loaded objects that nobody else holds.
  static void UnloadUnusedAssets();

 private:
  static void RegisterErased(std::type_index type, std::string kindName, std::vector<std::string> extensions, Loader load);
  static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
  static bool HasLoaderErased(std::type_index type);
};

}  // namespace engine
