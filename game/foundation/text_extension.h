// A number counted up or down in a text label, ending with a small scale punch.
//
// DONumber first settles the label: the tweens with the label's identity as id, then those with
// the label, then those with its transform as target, are brought to their end at once (so a second
// count on the same label first finishes the first one, punch and action included). Then a float
// runs from startValue to endValue over `duration` (the default ease, scaled time) and the label
// shows each value written in `format`; at the end the transform grows to 1.1 (0.125 s, InCubic) and
// back to 1 (0.25 s, OutCubic), and then actionOnDone runs. An absent label: nothing. A label that
// is not active in the hierarchy shows endValue at once and actionOnDone does not run.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

class TextExtension {
 public:
  TextExtension() = delete;

  // DONumber(target, startValue, endValue, _duration, "#0", actionOnDone).
  static void DONumber(engine::Text* target, float _duration, float startValue, float endValue,
                       std::function<void()> actionOnDone);
  static void DONumber(engine::Text* target, float startValue, float endValue, float duration, const std::string& format,
                       std::function<void()> actionOnDone);

  // `value` in a custom numeric pattern: '0' a digit always written, '#' a digit written when
  // significant, '.' the decimal point, ',' between integer placeholders groups thousands; other
  // characters (and text in quotes, or after a backslash) are copied. Rounded half away from zero to
  // the pattern's decimals. "#0" writes a whole number with at least one digit.
  static std::string FormatNumber(double value, std::string_view format);
};
