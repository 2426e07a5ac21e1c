// "Placeholder": the scene the program starts in until the real start-up scene exists. A camera, a
// lit cube that turns slowly (and reports once that the frames are running) and a sprite badge.
#pragma once

#include "engine/core/game_object.h"

inline constexpr const char* kPlaceholderScene = "Placeholder";

// Adds "Placeholder" to the build list.
void RegisterPlaceholderScene();

// Turns its object about the up axis, degrees per scaled second.
class PlaceholderSpinner : public engine::Component {
 public:
  float degreesPerSecond = 45.0f;

 protected:
  void Start() override;
  void Update() override;
};
