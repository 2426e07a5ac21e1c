// The saved player record: the sound and music switches and the first-run flag.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

class DataPlayer {
 public:
  int32_t actionPlayerID = -1;
  bool isPlaySound = true;
  bool isPlayMusic = true;
  bool isMakeSlimeComplete = false;
  bool isFirstOpen = true;
};

// Stored as an object of the five fields by name. A member missing from the store keeps its
// default; a member of the wrong type, or an ID that is not a whole number within 32 bits, makes the
// whole value unreadable (the store then keeps it aside and the defaults load), rather than being
// converted into something the player never had.
inline void to_json(nlohmann::json& j, const DataPlayer& d) {
  j = nlohmann::json{{"actionPlayerID", d.actionPlayerID},
                     {"isPlaySound", d.isPlaySound},
                     {"isPlayMusic", d.isPlayMusic},
                     {"isMakeSlimeComplete", d.isMakeSlimeComplete},
                     {"isFirstOpen", d.isFirstOpen}};
}

inline void from_json(const nlohmann::json& j, DataPlayer& d) {
  if (!j.is_object()) throw std::invalid_argument("the player record is not an object");
  DataPlayer read = d;
  if (auto it = j.find("actionPlayerID"); it != j.end()) {
    const bool whole = it->is_number_integer() || it->is_number_unsigned();
    if (!whole) throw std::invalid_argument("actionPlayerID is not a whole number");
    if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                 : (it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                    it->get<int64_t>() > std::numeric_limits<int32_t>::max())) {
      throw std::out_of_range("actionPlayerID is out of range");
    }
    read.actionPlayerID = static_cast<int32_t>(it->get<int64_t>());
  }
  const std::pair<const char*, bool DataPlayer::*> flags[] = {{"isPlaySound", &DataPlayer::isPlaySound},
                                                              {"isPlayMusic", &DataPlayer::isPlayMusic},
                                                              {"isMakeSlimeComplete", &DataPlayer::isMakeSlimeComplete},
                                                              {"isFirstOpen", &DataPlayer::isFirstOpen}};
  for (const auto& [name, member] : flags) {
    auto it = j.find(name);
    if (it == j.end()) continue;
    if (!it->is_boolean()) throw std::invalid_argument(std::string(name) + " is not true or false");
    read.*member = it->get<bool>();
  }
  d = read;
}
