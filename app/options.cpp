/*
 * Turns the words of the command line into an AppOptions and builds the usage text. One pass from
 * left to right splits a "--name=value" word, matches the name, and lets the matching branch fetch
 * its value from behind the '=' or from the next word. The first problem ends the pass with a
 * message in the result's error; a non-empty error is what marks failure, so the options filled in
 * before it are not to be used. The rule that spans several options is checked after the pass,
 * when their order no longer matters.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace app {
namespace {

// A whole number from `min` to `max`; otherwise `error` says what is wrong with `text`.
template <class T>
bool ParseWhole(std::string_view option, const std::string& text, T min, T max, T& out, std::string& error) {
  T v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Tells a number that is merely too big from text that is no number. For a seed, "99999999999"
  // gets the "too large (at most 4294967295)" message, while "99999999999x" also overflows but
  // falls through to the general one.
  const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (ec == std::errc::result_out_of_range && digitsOnly) {
    error = "option '" + std::string(option) + "': " + text + " is too large (at most " + std::to_string(max) + ")";
    return false;
  }
  // from_chars stops quietly at the first character it cannot use, so "12x" yields 12 with no
  // error; comparing `end` with the end of the text refuses it. Empty text arrives here as an
  // invalid argument.
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) {
    error = "option '" + std::string(option) + "' needs a whole number of at least " + std::to_string(min) +
            ", not '" + text + "'";
    return false;
  }
  // Written only on success, so a refused value leaves the caller's default in place.
  out = v;
  return true;
}

// "SECONDS:FILE", split at the first colon.
bool ParseCapture(const std::string& text, Capture& out, std::string& error) {
  // Only the first colon separates, so a file name may hold more of them: "2:a:b.png" is time 2
  // and file "a:b.png".
  const size_t colon = text.find(':');
  const std::string when = text.substr(0, colon == std::string::npos ? text.size() : colon);
  double seconds = 0;
  auto [end, ec] = std::from_chars(when.data(), when.data() + when.size(), seconds);
  // The finite test is needed because from_chars also reads "inf" and "nan" as doubles, and a NaN
  // would pass the `seconds < 0` test.
  if (colon == std::string::npos || colon + 1 == text.size() || ec != std::errc() ||
      end != when.data() + when.size() || !std::isfinite(seconds) || seconds < 0) {
    error = "option '--capture' needs SECONDS:FILE (a time of 0 or more, a colon, a file), not '" + text + "'";
    return false;
  }
  out = {seconds, text.substr(colon + 1)};
  return true;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::string value;
    // Kept apart from `value` so that "--data-dir=" counts as an empty value, which its branch
    // refuses, instead of taking the next word.
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // The first '=' splits, so "--input=a=b" gives the value "a=b".
      size_t eq = arg.find('=');
      if (eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = std::string(arg.substr(eq + 1));
        inlineValue = true;
      }
    }
    auto takeValue = [&](std::string_view option) -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        r.error = "option '" + std::string(option) + "' needs a value";
        return false;
      }
      // Advancing `i` here makes the loop skip the consumed word. The word is taken as it is, even
      // when it starts with a dash.
      value = args[++i];
      return true;
    };
    auto noValue = [&](std::string_view option) -> bool {
      if (!inlineValue) return true;
      r.error = "option '" + std::string(option) + "' takes no value";
      return false;
    };

    if (name == "--help" || name == "-h") {
      if (!noValue(name)) return r;
      r.options.help = true;
    } else if (name == "--headless") {
      if (!noValue(name)) return r;
      r.options.headless = true;
    } else if (name == "--frames") {
      if (!takeValue(name)) return r;
      // The minimum of 1 keeps -1 free to mean that no frame count was given, which the check
      // after the loop relies on.
      if (!ParseWhole<int64_t>(name, value, 1, std::numeric_limits<int64_t>::max(), r.options.frames, r.error))
        return r;
    } else if (name == "--seed") {
      if (!takeValue(name)) return r;
      uint32_t seed = 0;
      if (!ParseWhole<uint32_t>(name, value, 0, std::numeric_limits<uint32_t>::max(), seed, r.error)) return r;
      r.options.seed = seed;
    } else if (name == "--capture") {
      if (!takeValue(name)) return r;
      Capture capture;
      if (!ParseCapture(value, capture, r.error)) return r;
      // Captures add up when repeated; for the other options that take a value, the last one given
      // wins.
      r.options.captures.push_back(std::move(capture));
    } else if (name == "--data-dir") {
      if (!takeValue(name)) return r;
      if (value.empty()) {
        r.error = "option '--data-dir' needs a folder";
        return r;
      }
      r.options.dataDir = value;
    } else if (name == "--scene") {
      if (!takeValue(name)) return r;
      if (value.empty()) {
        r.error = "option '--scene' needs a scene name";
        return r;
      }
      r.options.scene = value;
    } else if (name == "--screenshot" || name == "--input" || name == "--sandbox") {
      if (!takeValue(name)) return r;
      if (value.empty()) {
        r.error = "option '" + std::string(name) + "' needs a file";
        return r;
      }
      (name == "--screenshot" ? r.options.screenshot
                              : name == "--input" ? r.options.inputScript : r.options.sandbox) = value;
    } else if (arg.rfind("-", 0) == 0) {
      r.error = "unknown option '" + std::string(name) + "'";
      return r;
    } else {
      r.error = "unexpected argument '" + std::string(arg) + "'";
      return r;
    }
  }
  // Checked after the loop because "--frames" may follow "--headless". Help is exempt, so
  // "--headless --help" still shows the usage text.
  if (r.options.headless && !r.options.help && r.options.frames < 0 && r.options.inputScript.empty()) {
    r.error = "a headless run needs '--frames N' or '--input FILE' to know when to end";
  }
  return r;
}

std::string UsageText(std::string_view program) {
  std::string p(program);
  return "Usage: " + p +
         " [options]\n"
         "\n"
         "Options:\n"
         "  --headless          run without a window: game time moves 1/60 s a frame, frames run\n"
         "                      as fast as they can, and only saved frames are drawn\n"
         "  --frames N          stop after N frames (headless without it: one second after the\n"
         "                      input script's last event)\n"
         "  --data-dir DIR      keep saved data and the log file in DIR\n"
         "  --scene NAME        start in the scene NAME of the build list (default: InitScene)\n"
         "  --screenshot FILE   after the last frame, save it to FILE as PNG\n"
         "  --capture T:FILE    save the first frame at T seconds of game time to FILE as PNG\n"
         "                      (may be given more than once)\n"
         "  --input FILE        play the timed pointer and key events of FILE\n"
         "  --sandbox FILE      script the service stand-ins with FILE instead of assets/sandbox\n"
         "  --seed N            seed the game's random choices (headless default: " +
         std::to_string(kHeadlessSeed) +
         ")\n"
         "  --help              show this text\n"
         "\n"
         "Exit status: 0 when the run ended well, 1 when it could not start or finish (the\n"
         "message says why), 2 when the command line is wrong.\n";
}

}  // namespace app
