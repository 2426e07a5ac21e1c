// Placement reset and random picks from lists and arrays.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/core.h"

class ExtensionUtil {
 public:
  ExtensionUtil() = delete;

  // The component's object to world position (0, 0, 0), local scale (1, 1, 1) and world rotation
  // identity, in that order.
  static void ResetTransform(engine::Component* component) {
    engine::Transform* t = component->GetTransform();
    t->SetPosition(engine::Vector3::Zero());
    t->SetLocalScale(engine::Vector3::One());
    t->SetRotation(engine::Quaternion::Identity());
  }

  // A uniformly random element; an empty list throws std::out_of_range.
  template <class T>
  static const T& PickARandom(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("The list get random need count > 0");
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }
  template <class T, size_t N>
  static const T& PickARandom(const std::array<T, N>& array) {
    if (array.empty()) throw std::out_of_range("The array get random need count > 0");
    return array[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(N)))];
  }
};
