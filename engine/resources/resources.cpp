/*
 * Loads files from an assets folder by type and extensionless path, and shares the results through
 * a cache. LoadErased carries the main path: it finds the loader for the type, checks the path,
 * tries the cache, has Find() pick a file by extension, runs the loader and stores what it
 * returns. Loaders, cache and root folder live in one process-wide Registry, and the built-in
 * loaders are added when a lookup or registration first needs them. Failures are logged and come
 * back as null.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Kind {
  // Written with its article, since it ends messages such as "x.png is not a text resource".
  std::string name;
  std::vector<std::string> extensions;
  // Reports failure by returning null or throwing a std::exception; LoadErased turns either into a
  // logged null.
  Resources::Loader load;
};

struct Registry {
  fs::path root;  // empty: search
  std::unordered_map<std::type_index, Kind> kinds;
  // Keyed by type as well as path, so one path can be cached both as text and as an audio clip.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  bool builtIns = false;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

const std::vector<std::string> kTextExtensions = {".txt", ".xml", ".json", ".csv", ".bytes", ".yaml", ".html"};
const std::vector<std::string> kAudioExtensions = {".wav", ".ogg"};

struct TextResource {
  std::string text;
};

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An empty path tells SearchRoot to skip the folders around the executable.
  return ec ? fs::path() : exe.parent_path();
}

fs::path SearchRoot() {
  // A non-empty variable wins outright, without a test that the folder exists.
  if (const char* env = std::getenv("SQUISH_ASSETS"); env != nullptr && *env != '\0') return env;
  std::error_code ec;
  fs::path dir = ExecutableDir();
  if (!dir.empty()) {
    if (fs::is_directory(dir / "../../assets", ec)) return fs::weakly_canonical(dir / "../../assets", ec);
    for (fs::path at = dir; !at.empty(); at = at.parent_path()) {
      if (fs::is_directory(at / "assets", ec)) return at / "assets";
      // The parent of the filesystem root is the root itself, so without this the walk up would
      // not end.
      if (at == at.parent_path()) break;
    }
  }
  return fs::current_path(ec) / "assets";
}

// A resource path is relative, with plain components: nothing may climb out of the folder.
bool ValidPath(std::string_view path, std::string& why) {
  if (path.empty()) {
    why = "the path is empty";
    return false;
  }
  fs::path p{std::string(path)};
  // A leading backslash is tested separately because is_absolute() does not count it as a root on
  // POSIX systems.
  if (p.is_absolute() || path.front() == '/' || path.front() == '\\') {
    why = "the path must be relative to the assets folder";
    return false;
  }
  for (const fs::path& part : p) {
    // Compares whole components: "a..b" passes, while "a/../b" is refused although it would stay
    // inside the folder.
    if (part == "..") {
      why = "the path may not leave the assets folder";
      return false;
    }
  }
  return true;
}

void EnsureBuiltIns() {
  Registry& r = Reg();
  if (r.builtIns) return;
  r.builtIns = true;
  r.kinds.emplace(typeid(TextResource),
                  Kind{"a text resource", kTextExtensions, [](const fs::path& file, const std::string&) -> std::shared_ptr<void> {
                         std::ifstream in(file, std::ios::binary);
                         if (!in) return nullptr;
                         std::ostringstream text;
                         // An empty file gives an empty string, not null, so it counts as a loaded
                         // resource.
                         text << in.rdbuf();
                         return std::make_shared<TextResource>(TextResource{text.str()});
                       }});
  r.kinds.emplace(typeid(AudioClip),
                  Kind{"an audio clip", kAudioExtensions, [](const fs::path& file, const std::string& path) -> std::shared_ptr<void> {
                         // The clip's name is the file name without folder and extension.
                         return AudioClip::FromFile(file, fs::path(path).filename().string());
                       }});
}

// Files in the path's folder whose name is the path's last part plus some extension.
std::vector<fs::path> Candidates(std::string_view path) {
  std::vector<fs::path> found;
  fs::path base = Resources::Root() / fs::path(std::string(path));
  std::error_code ec;
  fs::directory_iterator it(base.parent_path(), ec), end;
  // A missing folder is the same as no match; the caller reports it.
  if (ec) return found;
  std::string stem = base.filename().string();
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& f = it->path();
    // For "sfx/jump", jump.wav matches but jump.loud.wav does not, as its stem is "jump.loud".
    if (f.stem().string() == stem && f.has_extension() && it->is_regular_file(ec)) found.push_back(f);
  }
  // Directory order is unspecified; sorting makes the chosen file and the one named in warnings
  // repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

bool HasExtension(const fs::path& file, const std::vector<std::string>& extensions) {
  std::string ext = file.extension().string();
  // Lowers the file's side only, so the list must already be lowercase with a leading dot. The
  // cast avoids passing tolower a negative value, which is undefined.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

}  // namespace

fs::path Resources::Root() {
  Registry& r = Reg();
  return r.root.empty() ? SearchRoot() : r.root;
}

void Resources::SetRoot(fs::path root) {
  Reg().root = std::move(root);
  // Cached paths are relative to the old root and would return its objects. An empty root goes
  // back to searching.
  Reg().cache.clear();
}

std::optional<fs::path> Resources::Find(std::string_view path, const std::vector<std::string>& extensions) {
  std::string why;
  if (!ValidPath(path, why)) return std::nullopt;
  // Extensions are tried in the kind's order, so "x.wav" wins over "x.ogg".
  std::vector<fs::path> files = Candidates(path);
  for (const std::string& ext : extensions)
    for (const fs::path& f : files)
      if (HasExtension(f, {ext})) return f;
  return std::nullopt;
}

void Resources::RegisterErased(std::type_index type, std::string kindName, std::vector<std::string> extensions, Loader load) {
  EnsureBuiltIns();
  for (std::string& e : extensions) {
    // Puts extensions into the form HasExtension compares with: "WAV" becomes ".wav".
    if (!e.empty() && e.front() != '.') e.insert(e.begin(), '.');
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Replaces an earlier entry. The built-ins were added first, so registering AudioClip here
  // overrides theirs.
  Reg().kinds[type] = Kind{std::move(kindName), std::move(extensions), std::move(load)};
}

bool Resources::HasLoaderErased(std::type_index type) {
  EnsureBuiltIns();
  return Reg().kinds.count(type) != 0;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
  EnsureBuiltIns();
  Registry& r = Reg();
  auto kind = r.kinds.find(type);
  std::string p(path);
  if (kind == r.kinds.end()) {
    Log::Error("Resources.Load \"" + p + "\": no loader for this kind of resource");
    return nullptr;
  }
  std::string why;
  if (!ValidPath(path, why)) {
    Log::Error("Resources.Load \"" + p + "\": " + why);
    return nullptr;
  }
  auto key = std::make_pair(type, p);
  // A hit skips the disk, so a file changed since it was loaded is not noticed while its entry
  // remains.
  if (auto hit = r.cache.find(key); hit != r.cache.end()) return hit->second;
  std::optional<fs::path> file = Find(path, kind->second.extensions);
  if (!file) {
    // Searches again without regard to extension, to tell a missing resource from one of the wrong
    // kind.
    std::vector<fs::path> others = Candidates(path);
    if (others.empty()) {
      Log::Warning("Resources.Load \"" + p + "\": no such resource in " + Root().string());
    } else {
      Log::Warning("Resources.Load \"" + p + "\": " + others.front().filename().string() + " is not " + kind->second.name);
    }
    return nullptr;
  }
  std::shared_ptr<void> object;
  try {
    object = kind->second.load(*file, p);
  } catch (const std::exception& e) {
    Log::Error("Resources.Load \"" + p + "\": " + e.what());
    return nullptr;
  }
  if (!object) {
    Log::Error("Resources.Load \"" + p + "\": " + file->string() + " could not be read as " + kind->second.name);
    return nullptr;
  }
  // Successes alone are stored; after a failure the next call tries the disk again.
  r.cache[key] = object;
  return object;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  std::shared_ptr<void> object = LoadErased(typeid(TextResource), path);
  if (!object) return std::nullopt;
  // The cast holds because entries under this type come from the TextResource loader. The text is
  // copied out, so the caller does not keep the cache entry in use.
  return static_cast<TextResource*>(object.get())->text;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view path) { return Load<AudioClip>(path); }

void Resources::UnloadUnusedAssets() {
  auto& cache = Reg().cache;
  for (auto it = cache.begin(); it != cache.end();) {
    // A count of 1 means the cache is the sole owner. Erasing through the returned iterator keeps
    // the loop valid.
    it = it->second.use_count() == 1 ? cache.erase(it) : std::next(it);
  }
}

}  // namespace engine
