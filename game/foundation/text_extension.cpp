/*
 * Formats numbers by a small pattern language and animates a label between two values with it.
 * FormatNumber reads the pattern once into counts and literal text, then builds the digits from a
 * rounded, scaled magnitude. DONumber calls it for every tween step and chains a scale punch to
 * the count's completion, with the caller's action at the end of the punch.
 */
#include "game/foundation/text_extension.h"

#include <cmath>
#include <cstdint>

#include "engine/core/core.h"
#include "engine/tween/engine_tweens.h"
#include "engine/ui/text.h"

std::string TextExtension::FormatNumber(double value, std::string_view format) {
  // Split into the literal text before the first placeholder, the number pattern and the rest.
  std::string prefix, suffix;
  // For "#,##0.0#" these become 1, 1 and 2 with grouping on, and 1234.5 is written "1,234.5".
  int intZeros = 0, decZeros = 0, decMax = 0;
  bool grouping = false, inDecimals = false, seenPlaceholder = false, patternEnded = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char ch = format[i];
    std::string literal;
    bool isLiteral = true;
    if (ch == '\'' || ch == '"') {
      const size_t close = format.find(ch, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text.
      const size_t end = close == std::string_view::npos ? format.size() : close;
      literal = std::string(format.substr(i + 1, end - i - 1));
      i = end;
    } else if (ch == '\\' && i + 1 < format.size()) {
      literal = std::string(1, format[++i]);
    } else if (!patternEnded && (ch == '0' || ch == '#')) {
      isLiteral = false;
      seenPlaceholder = true;
      if (inDecimals) {
        ++decMax;
        // The last '0' forces all decimals before it too: ".#0" always writes two.
        if (ch == '0') decZeros = decMax;
      } else if (ch == '0' || intZeros > 0) {
        // A '#' after a '0' counts as a forced digit, so "0#" writes 5 as "05".
        ++intZeros;
      }
    } else if (!patternEnded && ch == '.' && !inDecimals) {
      isLiteral = false;
      inDecimals = true;
      seenPlaceholder = true;
    } else if (!patternEnded && ch == ',' && seenPlaceholder && !inDecimals) {
      isLiteral = false;
      grouping = true;
    } else {
      literal = std::string(1, ch);
    }
    if (isLiteral) {
      if (seenPlaceholder) {
        // The first literal after a placeholder closes the pattern; any later '0', '#', '.' or ','
        // is copied as text.
        patternEnded = true;
        suffix += literal;
      } else {
        prefix += literal;
      }
    }
  }
  // This must precede the integer casts below, which are undefined for NaN and infinity.
  if (!std::isfinite(value)) {
    return prefix + (std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity")) + suffix;
  }
  const double scale = std::pow(10.0, decMax);
  // Rounding the whole scaled number lets a carry reach the integer part: 1.996 with two decimals
  // becomes 200, giving whole 2 and frac 0.
  const double scaled = std::round(std::fabs(value) * scale);  // half away from zero
  const auto whole = static_cast<uint64_t>(std::floor(scaled / scale));
  auto frac = static_cast<uint64_t>(scaled - static_cast<double>(whole) * scale);

  std::string digits = whole == 0 ? std::string() : std::to_string(whole);
  // Padding comes before grouping, so the added zeros are grouped too: "0,000" writes 7 as
  // "0,007".
  if (static_cast<int>(digits.size()) < intZeros) digits.insert(0, static_cast<size_t>(intZeros) - digits.size(), '0');
  if (grouping && digits.size() > 3) {
    std::string grouped;
    const size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
      // Adding 3 keeps the unsigned subtraction from wrapping when i is below lead. For 1234567
      // lead is 1 and commas go before indexes 1 and 4.
      if (i != 0 && (i + 3 - lead) % 3 == 0) grouped.push_back(',');
      grouped.push_back(digits[i]);
    }
    digits = grouped;
  }
  std::string decimals;
  if (decMax > 0) {
    decimals = std::to_string(frac);
    // Leading zeros carry place value: 1.05 with two decimals has frac 5, which must be written
    // "05".
    if (static_cast<int>(decimals.size()) < decMax) decimals.insert(0, static_cast<size_t>(decMax) - decimals.size(), '0');
    while (static_cast<int>(decimals.size()) > decZeros && decimals.back() == '0') decimals.pop_back();
  }
  std::string number = digits;
  if (!decimals.empty()) number += "." + decimals;
  // A value that rounds to zero loses its sign: -0.4 in "#0" is "0", while -0.5 is "-1".
  const bool negative = value < 0 && (whole != 0 || frac != 0);
  return prefix + (negative ? "-" : "") + number + suffix;
}

void TextExtension::DONumber(engine::Text* target, float _duration, float startValue, float endValue,
                             std::function<void()> actionOnDone) {
  // The duration comes first in this overload but third among the floats in the other; mixing them
  // up still compiles.
  DONumber(target, startValue, endValue, _duration, "#0", std::move(actionOnDone));
}

void TextExtension::DONumber(engine::Text* target, float startValue, float endValue, float duration,
                             const std::string& format, std::function<void()> actionOnDone) {
  if (target == nullptr || !engine::Object::IsAlive(target->Handle()) || target->IsDestroyPending()) return;
  if (!target->GetGameObject()->ActiveInHierarchy()) {
    target->SetText(FormatNumber(endValue, format));
    return;
  }
  const engine::TweenId id(static_cast<const void*>(target));
  engine::Tweens::KillId(id, true);
  engine::KillTweens(target, true);
  engine::Transform* transform = target->GetTransform();
  // The transform goes last because finishing a running count starts its punch on this transform,
  // and this call then finishes that punch as well.
  engine::KillTweens(transform, true);

  // The callbacks hold a Ref, not the raw pointer, since the label may be freed while the tween
  // runs.
  const engine::Ref<engine::Text> label(target);
  engine::Tween count = engine::Tweens::FromTo<float>(startValue, endValue, duration, [label, format](float v) {
    if (engine::Text* t = label.Get()) t->SetText(FormatNumber(v, format));
  });
  count.SetId(id);
  engine::SetTargetObject(count, target);
  count.OnComplete([label, action = std::move(actionOnDone)] {
    engine::Text* t = label.Get();
    // With the label gone there is no punch, and the caller's action does not run either.
    if (t == nullptr) return;
    engine::Transform* tr = t->GetTransform();
    engine::Sequence punch = engine::Tweens::NewSequence();
    punch.Append(engine::DoScale(tr, 1.1f, 0.125f).SetEase(engine::Ease::InCubic));
    punch.Append(engine::DoScale(tr, 1.0f, 0.25f).SetEase(engine::Ease::OutCubic));
    // The punch's target is the transform, so the next count on this label finishes it.
    engine::SetTargetObject(punch, tr);
    if (action) punch.OnComplete(action);
  });
}
