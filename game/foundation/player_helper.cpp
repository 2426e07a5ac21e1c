/*
 * Turns the device's language into a country code, and uses that code to name the flag picture it
 * loads. A load first looks for a saved file; a missing or undecodable file leads to a download,
 * which sets the flag and then writes the file for the next load. The flag, the language and host
 * overrides and the name list sit in one state object per engine, reached through State(). The
 * random name functions share a list that is read from its resource when first needed.
 */
#include "game/foundation/player_helper.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/engine.h"
#include "engine/io/json_reader.h"
#include "engine/net/web_request.h"
#include "engine/resources/resources.h"
#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"

namespace fs = std::filesystem;

ENGINE_JSON_RECORD(Utils::NamesList, names)

namespace {

const std::map<SystemLanguage, std::string>& CountryCodes() {
  using L = SystemLanguage;
  static const std::map<SystemLanguage, std::string> codes = {
      {L::Afrikaans, "ZA"}, {L::Arabic, "SA"},        {L::Basque, "US"},       {L::Belarusian, "BY"},
      {L::Bulgarian, "BJ"}, {L::Catalan, "ES"},       {L::Chinese, "CN"},      {L::ChineseSimplified, "CN"},
      {L::ChineseTraditional, "CN"}, {L::Czech, "HK"}, {L::Danish, "DK"},      {L::Dutch, "BE"},
      {L::English, "US"},   {L::Estonian, "EE"},      {L::Faroese, "FU"},      {L::Finnish, "FI"},
      {L::French, "FR"},    {L::German, "DE"},        {L::Greek, "JR"},        {L::Hebrew, "IL"},
      {L::Hungarian, "HU"}, {L::Icelandic, "IS"},     {L::Indonesian, "ID"},   {L::Italian, "IT"},
      {L::Japanese, "JP"},  {L::Korean, "KR"},        {L::Latvian, "LV"},      {L::Lithuanian, "LT"},
      {L::Norwegian, "NO"}, {L::Polish, "PL"},        {L::Portuguese, "PT"},   {L::Romanian, "RO"},
      {L::Russian, "RU"},   {L::SerboCroatian, "SP"}, {L::Slovak, "SK"},       {L::Slovenian, "SI"},
      {L::Spanish, "ES"},   {L::Swedish, "SE"},       {L::Thai, "TH"},         {L::Turkish, "TR"},
      {L::Ukrainian, "UA"}, {L::Vietnamese, "VN"},    {L::Unknown, "US"},
  };
  return codes;
}

// What PlayerHelper and Utils keep between calls, on the engine: each engine starts without a
// flag, a language or host set by code, or a loaded name list.
struct PlayerHelperState {
  std::shared_ptr<engine::Sprite> playerFlag;
  // No value means the language is taken from the environment; Unknown set by code is a value and
  // stops that lookup.
  std::optional<SystemLanguage> language;
  // Empty means no host was set by code, so FlagServiceHost() turns to the environment variable.
  std::string flagServiceHost;
  Utils::NamesList namesList;
};

PlayerHelperState& State() { return engine::Engine::RequireLocal<PlayerHelperState>(); }

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A sprite over the whole texture, pivot at the bottom-left corner.
std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Texture2D>& texture) {
  // The rectangle takes the texture's size at this moment, so the image must be loaded into the
  // texture before this call.
  return engine::Sprite::Create(texture,
                                engine::Rect{0.0f, 0.0f, static_cast<float>(texture->Width()),
                                             static_cast<float>(texture->Height())},
                                engine::Vector2{0.0f, 0.0f});
}

}  // namespace

// Works on a lowercased copy, so case does not matter. "zh_TW.UTF-8" becomes "zh_tw.utf-8", is cut
// at the dot to "zh_tw", and splits into language "zh" and region "tw", giving ChineseTraditional.
// "C" has no region and no table entry, so it gives Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  using L = SystemLanguage;
  // "ll_CC.codeset@modifier": the language, and the region or script for Chinese.
  std::string name = Lower(locale);
  const size_t dot = name.find_first_of(".@");
  if (dot != std::string::npos) name.resize(dot);
  std::string language = name.substr(0, name.find_first_of("_-"));
  // The size check covers a name without a separator: for "de" the start position would be 3, past
  // the end, and substr would throw.
  std::string region = name.size() > language.size() ? name.substr(language.size() + 1) : std::string();
  if (language == "zh") {
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return L::ChineseTraditional;
    if (region == "cn" || region == "sg" || region == "hans") return L::ChineseSimplified;
    return L::Chinese;
  }
  // Several codes may share one language: "iw" and "in" are the older codes for Hebrew and
  // Indonesian, and "nb" and "nn" are the two written forms of Norwegian. Keys must be lowercase,
  // as the name was lowercased above.
  static const std::map<std::string, SystemLanguage> byCode = {
      {"af", L::Afrikaans}, {"ar", L::Arabic},    {"eu", L::Basque},     {"be", L::Belarusian},
      {"bg", L::Bulgarian}, {"ca", L::Catalan},   {"cs", L::Czech},      {"da", L::Danish},
      {"nl", L::Dutch},     {"en", L::English},   {"et", L::Estonian},   {"fo", L::Faroese},
      {"fi", L::Finnish},   {"fr", L::French},    {"de", L::German},     {"el", L::Greek},
      {"he", L::Hebrew},    {"iw", L::Hebrew},    {"hu", L::Hungarian},  {"is", L::Icelandic},
      {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},  {"ja", L::Japanese},
      {"ko", L::Korean},    {"lv", L::Latvian},   {"lt", L::Lithuanian}, {"no", L::Norwegian},
      {"nb", L::Norwegian}, {"nn", L::Norwegian}, {"pl", L::Polish},     {"pt", L::Portuguese},
      {"ro", L::Romanian},  {"ru", L::Russian},   {"sh", L::SerboCroatian}, {"hr", L::SerboCroatian},
      {"sr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian},
      {"es", L::Spanish},   {"sv", L::Swedish},   {"th", L::Thai},       {"tr", L::Turkish},
      {"uk", L::Ukrainian}, {"vi", L::Vietnamese}, {"hi", L::Hindi},
  };
  auto it = byCode.find(language);
  return it == byCode.end() ? L::Unknown : it->second;
}

std::string PlayerHelper::ToCountryCode(SystemLanguage language) {
  const auto& codes = CountryCodes();
  auto it = codes.find(language);
  // The row for Unknown must stay in the table, since at() throws without it. Hindi, for example,
  // has no row and so gets "US".
  return it != codes.end() ? it->second : codes.at(SystemLanguage::Unknown);
}

SystemLanguage PlayerHelper::DeviceSystemLanguage() {
  // A language set by code wins over the environment.
  if (const std::optional<SystemLanguage>& set = State().language) return *set;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset and the search goes on. The first non-empty one decides
    // even if it names no known language: LC_ALL="C" gives Unknown although LANG may say "de_DE".
    if (value != nullptr && *value != '\0') return SystemLanguageFromLocale(value);
  }
  return SystemLanguage::Unknown;
}

void PlayerHelper::SetSystemLanguage(SystemLanguage language) { State().language = language; }
void PlayerHelper::ClearSystemLanguage() { State().language.reset(); }

std::shared_ptr<engine::Sprite> PlayerHelper::playerFlag() { return State().playerFlag; }
void PlayerHelper::SetPlayerFlag(std::shared_ptr<engine::Sprite> flag) { State().playerFlag = std::move(flag); }

std::string PlayerHelper::FlagServiceHost() {
  if (const std::string& set = State().flagServiceHost; !set.empty()) return set;
  const char* env = std::getenv("SQUISH_FLAG_SERVICE");
  if (env != nullptr && *env != '\0') return env;
  return {};
}

// Trailing slashes go because the download adds its own "/" after the host. An empty host, or one
// made only of slashes, ends up empty and so brings the environment variable back into use.
void PlayerHelper::SetFlagServiceHost(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  State().flagServiceHost = std::move(host);
}

// The folder path is taken by value so that the coroutine keeps its own copy across suspensions.
engine::Routine PlayerHelper::DoLoadPlayerFlag(std::string flagsFolderPath) {
  const std::string code = ToCountryCode(DeviceSystemLanguage());
  const fs::path path = engine::DataPath::Persistent() / flagsFolderPath / (code + ".png");
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as missing and
  // leads to the download.
  if (!fs::exists(path, ec)) {
    engine::Routine download = DownloadAndSaveFlag(code, flagsFolderPath);
    co_await download;
    co_return;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  if (!texture->LoadImage(bytes)) {
    // A damaged file would otherwise stand for the flag for good: fetch the picture again, which
    // writes a good file over it.
    engine::Log::Warning("PlayerHelper: the saved flag " + path.string() + " cannot be read; it is downloaded again");
    engine::Routine download = DownloadAndSaveFlag(code, flagsFolderPath);
    co_await download;
    co_return;
  }
  // The flag is already available from playerFlag() before the wait below; only the end of the
  // routine comes later.
  SetPlayerFlag(WholeSprite(texture));
  co_await engine::WaitForEndOfFrame{};
}

// Each failure before a picture is decoded clears the current flag, so an earlier flag does not
// remain after a failed download.
engine::Routine PlayerHelper::DownloadAndSaveFlag(std::string countryCode, std::string flagsFolderPath) {
  const std::string host = FlagServiceHost();
  if (host.empty()) {
    SetPlayerFlag(nullptr);
    engine::Log::Error("Failed to download flag: no flag service is set (SQUISH_FLAG_SERVICE)");
    co_return;
  }
  if (host.rfind("https://", 0) != 0) {
    SetPlayerFlag(nullptr);
    engine::Log::Error("Failed to download flag: the flag service \"" + host + "\" is not an https:// address");
    co_return;
  }
  // Held by this frame only: abandoning the routine drops the request, which aborts it.
  std::shared_ptr<engine::WebRequest> request =
      engine::WebRequest::Get(host + "/" + Upper(countryCode) + "/flat/64.png");
  engine::WaitFor finished(*request);
  co_await finished;

  std::string error;
  std::shared_ptr<engine::Texture2D> texture;
  // A successful transfer does not prove that the body is a picture, so decoding is checked
  // separately. Both kinds of failure leave the texture null and meet in the single check below.
  if (request->Result() == engine::WebRequestResult::Success) {
    texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!texture->LoadImage(request->Bytes())) {
      texture.reset();
      error = "the response is not a PNG image";
    }
  } else {
    error = request->Error();
  }
  // The bytes and the error text have been used or copied by now; nothing after this line may
  // touch the request.
  request.reset();

  if (!texture) {
    SetPlayerFlag(nullptr);
    engine::Log::Error("Failed to download flag: " + error);
    co_return;
  }
  // Set before saving, so a folder that cannot be created costs only the saved copy: the flag
  // still shows, and a later load downloads it again.
  SetPlayerFlag(WholeSprite(texture));
  const std::vector<uint8_t> png = texture->EncodeToPNG();
  const fs::path folder = engine::DataPath::Persistent() / flagsFolderPath;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::Log::Error("PlayerHelper: cannot create the flag folder " + folder.string() + ": " + ec.message());
    co_return;
  }
  // The file name uses the code exactly as passed in, which is the name DoLoadPlayerFlag looks
  // for; only the request address uses the uppercased form.
  engine::AtomicWrite(folder / (countryCode + ".png"), std::string(png.begin(), png.end()));
}

void Utils::ResetForTests() { State().namesList = {}; }

// Loads the list on demand and returns a reference to the engine's own copy, so callers that
// change it must copy it first. An empty list counts as not loaded: after a missing, unreadable or
// empty resource, the next call tries to read it again.
const Utils::NamesList& Utils::CurrentNamesList() {
  NamesList& namesList = State().namesList;
  if (namesList.names.empty()) {
    const std::optional<std::string> text = engine::Resources::LoadText("TextsFake/NamesList");
    if (!text) {
      engine::Log::Error("Utils: the name list resource \"TextsFake/NamesList\" is missing");
      return namesList;
    }
    engine::ReadResult<NamesList> read = engine::JsonReader::Read<NamesList>(*text);
    if (!read) {
      engine::Log::Error("Utils: the name list resource \"TextsFake/NamesList\" cannot be read: " + read.Error());
      return namesList;
    }
    namesList = std::move(read).Value();
  }
  return namesList;
}

std::string Utils::GetRandomName() {
  const NamesList& list = CurrentNamesList();
  if (list.names.empty()) return {};
  // Relies on the integer Range leaving out its upper bound: with 3 names the index must be 0 to
  // 2. The empty case has to return earlier, as there would be no valid index.
  return list.names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.names.size())))];
}

std::vector<std::string> Utils::GetRandomNames(int nbNames) {
  const NamesList& list = CurrentNamesList();
  // Testing for a positive count first keeps a negative one from turning into a huge size_t. Zero
  // or a negative count skips the loop and returns an empty result.
  if (nbNames > 0 && list.names.size() < static_cast<size_t>(nbNames)) {
    throw std::runtime_error("Asking for more random names than there actually are!");
  }
  // Draws without replacement from a copy, so the shared list stays whole. With A, B, C and two
  // draws that both give index 1, the first takes B, leaving A, C, and the second takes C. Entries
  // are told apart by position, so a name listed twice can come out twice.
  std::vector<std::string> copy = list.names;
  std::vector<std::string> result;
  for (int i = 0; i < nbNames; ++i) {
    const auto index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(copy.size())));
    result.push_back(copy[index]);
    copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return result;
}
