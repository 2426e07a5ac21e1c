// The saved player record: the sound and music switches and the first-run flag.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

class DataPlayer {
 public:
  int32_t actionPlayerID = -1;
  bool isPlaySound = true;
  bool isPlayMusic = true;
  bool isMakeSlimeComplete = false;
  bool isFirstOpen = true;
};

// Stored as an object of the five fields by name; a member missing from the store keeps its default.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(DataPlayer, actionPlayerID, isPlaySound, isPlayMusic,
                                                isMakeSlimeComplete, isFirstOpen)
