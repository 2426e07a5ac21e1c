// The player's country code from the device's language, the player's flag picture (read from the
// data folder, or downloaded once from the flag service and saved there), and random player names
// from the name list resource "TextsFake/NamesList".
//
// The loaded flag, the loaded name list and the language and host set by code belong to the
// engine (engine::Engine::Local): a fresh engine starts without them. Main thread, with an engine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/render/texture.h"

// The device languages the game tells apart.
enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Icelandic, Indonesian, Italian, Japanese,
  Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak,
  Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
  ChineseTraditional, Unknown, Hungarian, Hindi,
};

// The language of a POSIX locale name such as "de_DE.UTF-8", "zh_TW" or "C" (Unknown when it names
// none of the above).
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

class PlayerHelper {
 public:
  PlayerHelper() = delete;

  // The flag loaded last; nullptr until a load ends and after a failed download.
  static std::shared_ptr<engine::Sprite> playerFlag();
  static void SetPlayerFlag(std::shared_ptr<engine::Sprite> flag);

  // The table's code for the language; a language without an entry gets the code of Unknown, "US".
  static std::string ToCountryCode(SystemLanguage language);

  // The device's language: the one set with SetSystemLanguage, else the first of LC_ALL,
  // LC_MESSAGES and LANG that is set.
  static SystemLanguage DeviceSystemLanguage();
  static void SetSystemLanguage(SystemLanguage language);
  static void ClearSystemLanguage();

  // The flag service: an https:// origin without a trailing slash, set by the environment variable
  // SQUISH_FLAG_SERVICE or by SetFlagServiceHost. There is no built-in default: with none set, a
  // download fails with a clear message. Requests keep the web request's certificate and host checks.
  static std::string FlagServiceHost();
  static void SetFlagServiceHost(std::string host);

  // Loads the flag of the device's country from <data folder>/<flagsFolderPath>/<code>.png, or
  // downloads it when no such file exists. Start it on a component.
  static engine::Routine DoLoadPlayerFlag(std::string flagsFolderPath);

 private:
  static engine::Routine DownloadAndSaveFlag(std::string countryCode, std::string flagsFolderPath);
};

class Utils {
 public:
  Utils() = delete;

  struct NamesList {
    std::vector<std::string> names;
  };

  // One name at random; empty text when the name list is empty or missing (logged).
  static std::string GetRandomName();
  // `nbNames` different names in the order drawn; throws std::runtime_error("Asking for more random
  // names than there actually are!") when the list is shorter.
  static std::vector<std::string> GetRandomNames(int nbNames);

  // Forgets the loaded list (tests that change the resource within one engine).
  static void ResetForTests();

 private:
  static const NamesList& CurrentNamesList();
};
