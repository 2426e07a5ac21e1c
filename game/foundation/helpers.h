// Small services: cached waits, fixed-format texts for times, distances and ranks, random picking
// and shuffling, enumeration parsing and the one-step ActionWrapper routine.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "game/foundation/date_time.h"

// Names of an enumeration's values for Helpers::ParseEnum. Specialise it with
//   static std::vector<std::pair<std::string_view, T>> Names();
template <class T>
struct EnumNames;

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class ScrollRect;
}

class Helpers {
 public:
  Helpers() = delete;

  // The scene's main camera, kept until that camera is destroyed (nullptr without an engine).
  static engine::Camera* Camera();

  // A world point as a point on a canvas of the given size, centred: (v.x * w - w / 2, v.y * h - h / 2)
  // with v its viewport point through `camera` (nullptr: the main camera). The canvas overloads
  // that read the size from a canvas come with the UI toolkit.
  static engine::Vector2 WorldToCanvas(engine::Vector2 canvasSize, engine::Vector3 world_position,
                                       engine::Camera* camera = nullptr);
  // The same with the size of the canvas's own rectangle.
  static engine::Vector2 WorldToCanvas(engine::Canvas* canvas, engine::Vector3 world_position,
                                       engine::Camera* camera = nullptr);
  // The element's position projected to the screen through `uiCamera` (nullptr: Camera()) and back
  // onto the element's own plane.
  static engine::Vector3 GetWoldPositionOfCanvasElement(engine::RectTransform* elment, engine::Camera* uiCamera);

  // Whether any interface element of the current event system lies under the pointer's position.
  // Without an event system: false, with a logged error.
  static bool isOverUI();

  // Moves the content of a scroll view so that `child` sits at the viewport's origin: animated over
  // `duration` seconds (the content's running tweens are killed first), or at once when
  // `_immediately` is set or the content is inactive. The scroll positions are kept within 0 to 1.
  static void BringChildIntoView(engine::RectTransform* child, engine::RectTransform* contentPanel,
                                 engine::RectTransform* viewport, engine::ScrollRect* scrollRect, bool _immediately,
                                 float duration);
  // The move both scroll-into-view helpers share: `contentPanel` to `target` (local position),
  // animated or at once as above, keeping the scroll positions within 0 to 1.
  static void MoveScrollContent(engine::RectTransform* contentPanel, engine::ScrollRect* scrollRect,
                                engine::Vector3 target, bool _immediately, float duration);

  static int ToInt(char c) { return static_cast<int>(static_cast<unsigned char>(c)) - 48; }

  // One wait object per distinct duration (exact float key), made on its first request; the same
  // object is returned for every later request of that value.
  static const engine::WaitForSeconds& GetWait(float time);

  // "mm:ss.cc" and "mm:ss" of elapsed seconds; minutes are not wrapped into hours.
  static std::string FormatSeconds(float elapsed);
  static std::string FormatSecondsUI(float elapsed);
  // "hh:mm:ss" with the days folded into the hours, and with the days dropped.
  static std::string FormatTimeSpanToHour(TimeSpan _timer);
  static std::string FormatTimeSpanToMinute(TimeSpan _timer);
  // "{0:00.00}km": at least two integer digits, two decimals.
  static std::string FormatDistance(float _distance);
  // "ST", "ND", "RD" for 1, 2, 3 and "TH" for every other value.
  static std::string FormatRank(int _rank);

  // A routine whose first step invokes `action` (when set) and waits one frame; the next step ends it.
  static engine::Routine ActionWrapper(std::function<void()> action);

  // The elements ordered by a random key drawn for each one: 62 bits from engine::Random, which
  // order them as a fresh UUID's random bits would, and which a seeded run draws again alike.
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& source) {
    std::vector<std::pair<uint64_t, const T*>> keyed;
    keyed.reserve(source.size());
    for (const T& item : source) {
      const auto high = static_cast<uint64_t>(engine::Random::Range(0, 0x7FFFFFFF));
      keyed.emplace_back((high << 31) | static_cast<uint64_t>(engine::Random::Range(0, 0x7FFFFFFF)), &item);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(source.size());
    for (const auto& k : keyed) out.push_back(*k.second);
    return out;
  }
  // The first `count` elements of Shuffle(source).
  template <class T>
  static std::vector<T> PickRandom(const std::vector<T>& source, int count) {
    std::vector<T> shuffled = Shuffle(source);
    if (count < 0) count = 0;
    if (shuffled.size() > static_cast<size_t>(count)) shuffled.resize(static_cast<size_t>(count));
    return shuffled;
  }
  // One element; an empty source throws std::invalid_argument("Sequence contains no elements").
  template <class T>
  static T PickRandom(const std::vector<T>& source) {
    std::vector<T> one = PickRandom(source, 1);
    if (one.empty()) throw std::invalid_argument("Sequence contains no elements");
    return one.front();
  }

  // The value named by `value`, case ignored; an unknown name throws std::invalid_argument.
  template <class T>
  static T ParseEnum(std::string_view value) {
    for (const auto& [name, v] : EnumNames<T>::Names()) {
      if (EqualsIgnoreCase(name, value)) return v;
    }
    throw std::invalid_argument("Requested value '" + std::string(value) + "' was not found.");
  }

 private:
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }
  // Wait objects are plain values that never change, so one table serves every engine.
  static inline std::map<float, engine::WaitForSeconds> waitDictionary;
};
