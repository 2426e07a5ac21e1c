// Feeds mutated input to every reader of outside text and checks that each one fails cleanly: no
// exception leaves a reader, no crash, nothing the sanitizers object to. The engine's and the
// services' readers, and the game's own: the advertising configuration, the country tiers and the
// item catalogues. Build it in the AddressSanitizer configuration and let it run for as long as you
// like, over every reader or one (--reader NAME, a name of kReaders):
//
//   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSQUISH_SANITIZE=address,undefined
//   cmake --build build-asan --target squish_reader_fuzz
//   build-asan/tools/fuzz/squish_reader_fuzz --seconds 600 --seed 7
//   build-asan/tools/fuzz/squish_reader_fuzz --seconds 60 --reader catalogues
//   build-asan/tools/fuzz/squish_reader_fuzz --replay reader-fuzz-crash.bin
//
// Each input is one byte that picks the reader and the text it reads. The same seed gives the same
// inputs. When a reader fails, the input is written to reader-fuzz-crash.bin in the working folder
// first. The entry point LLVMFuzzerTestOneInput also lets libFuzzer drive it (-DSQUISH_LIBFUZZER=ON
// with clang and libclang-rt-14-dev), which guides the mutations by coverage.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/scripted_input.h"
#include "engine/io/json_reader.h"
#include "engine/io/xml_reader.h"
#include "engine/render/png.h"
#include "engine/resources/resources.h"
#include "engine/storage/data_path.h"
#include "engine/storage/obscured_prefs.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/save_file.h"
#include "game/ads/ads_setting.h"
#include "game/analytics/user_tracking_helper.h"
#include "game/play/catalogue_reader.h"
#include "services/ads/ads_sandbox.h"
#include "services/attribution/appsflyer.h"
#include "services/consent/consent.h"
#include "services/sandbox/sandbox.h"
#include "services/standins/standins.h"

namespace {

namespace fs = std::filesystem;

// A record shaped like the game's saved ones: numbers of several widths, lists, maps, nesting.
struct Slot {
  // Narrow on purpose of the test data: mutated numbers such as 3.9 or 18446744073709551616 land
  // on a field that holds only whole numbers from 0 to 255.
  uint8_t count = 0;
  std::string item;
};
ENGINE_JSON_RECORD(Slot, count, item)
struct Record {
  int32_t actionPlayerID = -1;
  bool isPlaySound = true;
  float volume = 1.0f;
  std::vector<Slot> slots;
  std::map<std::string, int64_t> marks;
};
ENGINE_JSON_RECORD(Record, actionPlayerID, isPlaySound, volume, slots, marks)

struct AudioFile {
  std::string fileName, fullPath;
  double length = 0;
};
// The reader calls this with its own visitor, which is handed each element name with the member it
// fills. The names, and "AudioFile" for the list items below, match the XML seed in Seeds.
template <class V>
void XmlFields(V& v, AudioFile& r) {
  v("fileName", r.fileName);
  v("fullPath", r.fullPath);
  v("length", r.length);
}
struct AudioIndex {
  std::vector<AudioFile> files;
};
template <class V>
void XmlFields(V& v, AudioIndex& r) {
  v.List("files", r.files, "AudioFile");
}

fs::path g_folder;  // the data folder the store readers work in
fs::path g_assets;  // the assets folder of the readers of game assets

// mkdtemp writes the unique ending over the X's in place, so it needs the string's own writable
// buffer, and the string holds the real path afterwards.
fs::path MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "squish-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Runs at the top of each input, because under libFuzzer there is no main here to do the setup;
// the static flag makes later calls return at once. The folders must exist before DataPath and
// Resources are pointed at them.
void PrepareOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetConsole(false);
  engine::Log::SetCapture(false);
  g_folder = MakeTempFolder();
  g_assets = MakeTempFolder();
  engine::DataPath::SetPersistent(g_folder);
  engine::Resources::SetRoot(g_assets);
  services::RegisterStandInSections();
  // Runs on a normal exit only. A process ended by a signal leaves both folders behind, with the
  // last files written there.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(g_folder, ec);
    fs::remove_all(g_assets, ec);
  });
}

// Binary mode and an explicit length keep NUL and line-end bytes as they are, and trunc drops the
// rest of a longer earlier input.
void WriteFile(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Empties the folder but keeps the folder itself, since its path was given to DataPath once.
// Without this, files left by one input could change what the next one does, and a saved input
// might not fail again on replay.
void ClearFolder() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(g_folder, ec)) fs::remove_all(entry.path(), ec);
}

// The readers, in the order the selector byte picks them.
void ReadJson(std::string_view text) {
  (void)engine::JsonReader::Parse(text);
  (void)engine::JsonReader::Parse(text, {.allowComments = true});
  (void)engine::JsonReader::Read<Record>(text);
}

// The sandbox keeps its state between calls, so it is reset first to make each input independent.
// Text that LoadText refuses stops there; accepted text is then merged over itself.
void ReadSandbox(std::string_view text) {
  services::Sandbox::Reset();
  if (!services::Sandbox::LoadText(text, "fuzz.json")) return;
  (void)services::Sandbox::MergeText(text, "fuzz.json");
  // What the program does next with a document that passed its checks.
  services::ApplyStandInSections();
  (void)services::ads::AdsSandbox::InitDelay();
  for (auto format : {services::ads::AdFormat::Banner, services::ads::AdFormat::Rewarded})
    (void)services::ads::AdsSandbox::Resolve(format, "unit");
}

// One text serves as the file of all three stores, and each store is constructed after its file is
// in place. The keys "k" and "level" are those of the seed for this reader, so lightly mutated
// input still leads the typed loads to a value.
void ReadStores(std::string_view text) {
  ClearFolder();
  WriteFile(g_folder / engine::PlayerPrefs::kFileName, text);
  WriteFile(g_folder / engine::SaveFile::kFileName, text);
  WriteFile(g_folder / engine::ObscuredPrefs::kFileName, text);
  engine::PlayerPrefs prefs(g_folder / engine::PlayerPrefs::kFileName);
  (void)prefs.GetInt("k");
  engine::SaveFile store(g_folder / engine::SaveFile::kFileName);
  (void)store.Load<Record>("k");
  (void)store.Load<uint8_t>("level");
  engine::ObscuredPrefs obscured(g_folder);
  (void)obscured.GetString("k");
}

// The file has to be written before Reload, and the status is asked for last, so that it follows
// from this input and not from an earlier one.
void ReadConsent(std::string_view text) {
  ClearFolder();
  WriteFile(g_folder / "consent.json", text);
  services::ump::ConsentLibrary::Reload();
  (void)services::ump::ConsentInformation::ConsentStatus();
}

void ReadAttributionReport(std::string_view text) {
  (void)services::appsflyer::AppsFlyer::CallbackStringToDictionary(std::string(text));
}

void ReadPng(std::string_view text) {
  (void)engine::DecodePng({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void ReadXml(std::string_view text) { (void)engine::XmlReader::Read<AudioIndex>(text, "AudioSerialization"); }

void ReadInputScript(std::string_view text) {
  std::string error;
  (void)engine::ScriptedInputSource::Parse(text, "fuzz.txt", error);
}

void ReadAdsSetting(std::string_view text) {
  std::vector<std::string> warnings;
  (void)ReadAdsConfiguration(text, "fuzz.json", &warnings);
}

// The tier configuration is a text resource: the input is the asset, looked up with a listed code,
// an unlisted one and none.
void ReadGeoConfig(std::string_view text) {
  // The write replaces the whole asset, so this folder needs no clearing between inputs.
  WriteFile(g_assets / "GEOConfig.json", text);
  for (const char* code : {"US", "ZZ", ""}) (void)UserTrackingHelper::LoadGeoConfig(code);
}

// The three catalogues from the same text: each reads its own list and reports the others missing.
void ReadCatalogues(std::string_view text) {
  // Knows two names and answers nullopt for others. The decoration seed uses "Stars", so input
  // with the name intact takes the found path and input with a damaged name takes the other.
  const DecorationTemplateLookup decorations = [](std::string_view name) -> std::optional<engine::Template> {
    if (name != "Stars" && name != "Hearts") return std::nullopt;
    return engine::Template::Make<engine::Transform>(std::string(name), [](engine::Transform*) { return nullptr; });
  };
  (void)CatalogueReader::ReadSlimeMaterialData(text, "catalogues/materials");
  (void)CatalogueReader::ReadSlimeColorData(text, "catalogues/colors");
  (void)CatalogueReader::ReadPrefab3DData(text, "catalogues/decorations", decorations);
}

struct Reader {
  const char* name;
  void (*read)(std::string_view);
};
// The position in this table is used in four places: the selector byte, the case numbers in Seeds,
// and the indexes of seeds and counts in main. Add new readers at the end and give them a case in
// Seeds; inserting one earlier makes existing crash files replay through a different reader.
const Reader kReaders[] = {
    {"json", ReadJson},     {"sandbox", ReadSandbox}, {"stores", ReadStores},         {"consent", ReadConsent},
    {"report", ReadAttributionReport}, {"png", ReadPng}, {"xml", ReadXml}, {"input script", ReadInputScript},
    {"ads setting", ReadAdsSetting}, {"geo config", ReadGeoConfig}, {"catalogues", ReadCatalogues},
};
constexpr size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];

// The input being read, for the crash file.
std::vector<uint8_t> g_current;

// Called from a signal handler, so it uses plain open, write and close, which are allowed there,
// and no streams or allocation. The selector byte is part of what is written, so --replay can feed
// the file back unchanged.
void SaveCurrent() {
  const int fd = ::open("reader-fuzz-crash.bin", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, g_current.data(), g_current.size());
  (void)written;
  ::close(fd);
}

// Saves the input first, because the raise ends the process. Restoring the default action before
// raising keeps the handler from being entered again and lets the caller see the original signal
// as the cause of death.
void OnFatalSignal(int signal) {
  SaveCurrent();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

// Called by AddressSanitizer before it stops the program.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

// The one path by which main, --replay and libFuzzer reach a reader. The first byte is taken
// modulo the table size: with 11 readers, 12 gives 1, the sandbox reader. The rest is the text,
// which may be empty and has no terminating NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareOnce();
  // Without a first byte there is no reader to pick.
  if (size == 0) return 0;
  const Reader& reader = kReaders[data[0] % kReaderCount];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Only exceptions derived from std::exception get the message below; another thrown type goes
  // uncaught and ends in std::terminate.
  try {
    reader.read(text);
  } catch (const std::exception& e) {
    SaveCurrent();
    std::fprintf(stderr, "reader-fuzz: the %s reader let an exception out: %s\n", reader.name, e.what());
    std::abort();
  }
  return 0;
}

#ifndef SQUISH_LIBFUZZER
namespace {

// The text of a shipped file, when run from the repository.
void AddFile(std::vector<std::string>& seeds, const char* file) {
  // The path is relative to the working folder and a file that cannot be opened is skipped without
  // a word. The pool is then smaller, so the same --seed draws different inputs than it does from
  // the repository.
  std::ifstream in(file, std::ios::binary);
  if (in) seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The case numbers are positions in kReaders, and the default case serves position 10, the
// catalogues. Every case needs at least one built-in seed, because main takes a random number
// modulo the size of the list.
std::vector<std::string> Seeds(size_t reader) {
  const std::string record =
      R"({"actionPlayerID": 4, "isPlaySound": false, "volume": 0.5, "slots": [{"count": 3, "item": "gem"}], "marks": {"a": 1}})";
  switch (reader) {
    case 0: return {record, R"([1, -2.5e3, "t\u00e9xt", null, true, {"a": [[]]}])", "{}"};
    case 1: {
      std::vector<std::string> seeds = {
          R"({"ads": {"initDelay": 0.5}, "consent": {"region": "EEA", "answer": "refuse"}})",
          R"({"remoteConfig": {"fetchOutcome": "success", "values": {"a": 1, "b": "x", "c": true}}})",
          R"({"analytics": {"dependencyStatus": "Available", "dependencyCheckDelay": 0.2}})"};
      for (const char* file : {"assets/sandbox/sandbox.json", "assets/sandbox/services.json"}) AddFile(seeds, file);
      return seeds;
    }
    case 2: return {R"({"k": {"actionPlayerID": 1, "slots": []}, "level": 3, "n": 2.5, "s": "x"})", record};
    case 3: return {R"({"status": 3, "privacyOptions": 2})", R"({"status": 1})"};
    case 4: return {R"({"af_status": "Non-organic", "is_first_launch": true, "campaign": null, "cost": 0.5})"};
    case 5: {
      // A picture of 5 by 3 pixels with four bytes each, 60 in all. The product wraps at 256, so
      // byte 7 is 259 - 256 = 3, which gives varied pixels without a random source.
      std::vector<uint8_t> pixels(5 * 3 * 4);
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
      const std::vector<uint8_t> png = engine::EncodePng(pixels, 5, 3);
      return {std::string(png.begin(), png.end())};
    }
    case 6:
      return {"<?xml version=\"1.0\"?><AudioSerialization><files><AudioFile><fileName>Win</fileName>"
              "<fullPath>audio/</fullPath><length>1.5</length></AudioFile></files></AudioSerialization>"};
    case 7: return {"at 0.5 down 0 270 480\nat 0.6 move 0 280 500\nat 0.7 up 0 280 500\nat 1.0 key escape\n"};
    case 8: {
      std::vector<std::string> seeds = {
          R"({"adsProvider": "AdMob", "AdsSetting": {"isDebug": true, "adMobContainer": {"mrec_open_pos": "Center"}}})", "{}"};
      AddFile(seeds, "assets/ads/AdsSetting.json");
      return seeds;
    }
    case 9: {
      std::vector<std::string> seeds = {
          R"({"tiers": [{"key": "tier_1", "label": "High", "countries": ["US", "CA"]}], "default_tier": "tier_3"})"};
      AddFile(seeds, "assets/GEOConfig.json");
      return seeds;
    }
    default: {
      std::vector<std::string> seeds = {
          R"({"listColors": [{"index": 0, "name": "Mint", "typeUnlock": "Ads", "dayUnlock": 2, "slimeColor": [0.4, 0.9, 0.7]}]})",
          R"({"listSlimeMaterials": [{"name": "Glossy", "material": {"shader": "Squish/Jelly", "properties": {"_Color": [1, 0, 0, 1], "_Glossiness": 0.5}}}]})",
          R"({"listDecorations": [{"index": 0, "name": "Stars", "decoration": "Stars", "icon": "icons/none"}]})"};
      for (const char* file : {"assets/catalogues/materials.json", "assets/catalogues/colors.json",
                               "assets/catalogues/decorations.json"})
        AddFile(seeds, file);
      return seeds;
    }
  }
}

// Bytes and tokens that have broken parsers before.
const char* const kTokens[] = {"1e999", "-1e999", "18446744073709551616", "-9223372036854775809", "3.9", "-0",
                               "\\ud800", "\\u0000", "null", "true", "{}", "[]", "\"\"", ",", ":", "/*", "//",
                               "\xff", "\xc3"};
constexpr size_t kTokenCount = sizeof kTokens / sizeof kTokens[0];
// The length is spelled out because the text contains a NUL: built from the pointer alone, the
// string would stop after 12 characters and lose the last two.
const std::string kBytes("{}[]\",:\\e-9.\0\xff", 14);

// Applies one to four edits, each to the result of the one before. All choices are drawn from
// `random` in a fixed order, so an added or removed draw changes every later input of a given
// seed.
std::string Mutate(std::string text, const std::vector<std::string>& pool, std::mt19937_64& random) {
  // A number from 0 to n - 1. For n = 0 it gives 0 without drawing, which avoids a division by
  // zero.
  auto pick = [&random](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
  const std::string deep = std::string(300, '[');
  const int rounds = 1 + static_cast<int>(pick(4));
  for (int r = 0; r < rounds; ++r) {
    // May equal the size, so that inserts can also append. It must not go beyond, as insert, erase
    // and substr throw for a position past the end.
    const size_t at = pick(text.size() + 1);
    switch (pick(8)) {
      case 0:
        // Flips a single bit: bit 5 turns '{' (0x7B) into '[' (0x5B).
        if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1u << pick(8));
        break;
      case 1:
        if (!text.empty()) text[pick(text.size())] = kBytes[pick(kBytes.size())];
        break;
      case 2: {
        // One choice more than there are tokens; the extra one, 19, stands for the run of 300 open
        // brackets.
        const size_t token = pick(kTokenCount + 1);
        text.insert(at, token == kTokenCount ? deep : std::string(kTokens[token]));
        break;
      }
      // Removes 1 to 16 characters, fewer near the end and none when `at` is the end.
      case 3: text.erase(at, pick(16) + 1); break;
      // Only ever shortens, possibly to nothing, like a file cut off in the middle of a write.
      case 4: text.resize(pick(text.size() + 1)); break;
      case 5: {
        // Doubles a piece in place: "abcd" with position 1 and length 2 becomes "abcbcd".
        const size_t length = pick(text.size() - std::min(at, text.size()) + 1);
        text.insert(at, text.substr(at, length));
        break;
      }
      case 6: {
        // Joins the head of this text to the tail of a seed of the same reader, which may be the
        // seed it came from.
        const std::string& other = pool[pick(pool.size())];
        const size_t from = pick(other.size() + 1);
        text = text.substr(0, at) + other.substr(from);
        break;
      }
      default:
        // Nesting 100,000 deep, to try readers that recurse. It is costly, so only one in 50 of
        // these picks does it; the others leave the text as it is for this round.
        if (pick(50) == 0) text.insert(at, std::string(100000, pick(2) == 0 ? '[' : '{'));
        break;
    }
  }
  return text;
}

int Usage() {
  std::fprintf(stderr,
               "usage: squish_reader_fuzz [--seconds S] [--iterations N] [--seed N] [--reader NAME]\n"
               "       squish_reader_fuzz --replay FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  uint64_t iterations = 0, seed = 1;
  std::string replay;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Every option takes a value, so a last argument standing alone is a usage error.
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    // Text that is not a number reads as 0, which for the two limits means the same as not given.
    if (option == "--seconds") seconds = std::atof(value);
    else if (option == "--iterations") iterations = std::strtoull(value, nullptr, 10);
    else if (option == "--seed") seed = std::strtoull(value, nullptr, 10);
    else if (option == "--replay") replay = value;
    else if (option == "--reader") only = value;
    else return Usage();
  }
  // Set before any reader runs. SIGABRT is among them so that std::abort and std::terminate also
  // leave a crash file.
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) ::signal(signal, OnFatalSignal);
  // The symbol is weak, so its address is null in a build without AddressSanitizer. The callback
  // is needed because a sanitizer report can end the program without raising one of the signals
  // above.
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(SaveCurrent);

  // The seed, the limits and --reader play no part in a replay: the file's first byte picks the
  // reader. The success message is reached only if the reader returned, since a failure ends the
  // process.
  if (!replay.empty()) {
    std::ifstream in(replay, std::ios::binary);
    g_current.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(g_current.data(), g_current.size());
    std::printf("replayed %zu bytes through the %s reader: no failure\n", g_current.size(),
                g_current.empty() ? "(none)" : kReaders[g_current[0] % kReaderCount].name);
    return 0;
  }
  if (seconds <= 0 && iterations == 0) iterations = 10000;

  // Positions in kReaders, not names. The match is exact, so a name with a space must be quoted in
  // the shell, as in --reader "input script".
  std::vector<size_t> chosen;
  for (size_t r = 0; r < kReaderCount; ++r)
    if (only.empty() || only == kReaders[r].name) chosen.push_back(r);
  if (chosen.empty()) {
    std::fprintf(stderr, "squish_reader_fuzz: no reader is called \"%s\"\n", only.c_str());
    return 2;
  }
  std::vector<std::vector<std::string>> seeds;
  // Built for all readers even when one is chosen, so that a position in kReaders indexes this
  // list directly.
  for (size_t r = 0; r < kReaderCount; ++r) seeds.push_back(Seeds(r));
  // The standard fixes the sequence of this generator but not the results of its distributions,
  // which is why the draws use a plain modulo.
  std::mt19937_64 random(seed);
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint64_t> counts(kReaderCount, 0);
  uint64_t done = 0;
  for (;; ++done) {
    // With both limits given, whichever is reached first ends the run. They are looked at between
    // inputs only, so a slow reader can overrun the time.
    if (iterations != 0 && done >= iterations) break;
    if (seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
    const size_t reader = chosen[static_cast<size_t>(random() % chosen.size())];
    const std::vector<std::string>& pool = seeds[reader];
    const std::string text = Mutate(pool[static_cast<size_t>(random() % pool.size())], pool, random);
    // Filled before the call, because SaveCurrent reads it if the reader fails. The position is
    // below the table size, so the modulo gives back the same reader.
    g_current.assign(1, static_cast<uint8_t>(reader));
    g_current.insert(g_current.end(), text.begin(), text.end());
    LLVMFuzzerTestOneInput(g_current.data(), g_current.size());
    ++counts[reader];
  }
  std::printf("%llu inputs in %.1f s, seed %llu:", static_cast<unsigned long long>(done),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              static_cast<unsigned long long>(seed));
  for (size_t i = 0; i < chosen.size(); ++i)
    std::printf(" %s %llu%s", kReaders[chosen[i]].name, static_cast<unsigned long long>(counts[chosen[i]]),
                i + 1 < chosen.size() ? "," : "\n");
  return 0;
}
#endif
