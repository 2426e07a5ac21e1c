#include "app/options.h"

#include <charconv>

namespace app {
namespace {

bool ParseFrames(std::string_view text, int64_t& out) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 1) return false;
  out = v;
  return true;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::string value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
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
      if (!ParseFrames(value, r.options.frames)) {
        r.error = "option '--frames' needs a whole number of at least 1, not '" + value + "'";
        return r;
      }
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
  return r;
}

std::string UsageText(std::string_view program) {
  std::string p(program);
  return "Usage: " + p +
         " [options]\n"
         "\n"
         "Options:\n"
         "  --headless        run without a window\n"
         "  --frames N        stop after N frames (headless: as fast as possible)\n"
         "  --data-dir DIR    keep saved data and the log file in DIR\n"
         "  --scene NAME      start in the scene NAME of the build list (default: SlimePlay)\n"
         "  --screenshot FILE after the last frame, save it to FILE as PNG\n"
         "  --input FILE      play the timed pointer and key events of FILE\n"
         "  --sandbox FILE    script the service stand-ins with FILE instead of assets/sandbox\n"
         "  --help            show this text\n";
}

}  // namespace app
