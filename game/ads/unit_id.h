// Unit ids as the ad configuration lists them may carry blanks around them; the SDK gets them
// without.
#pragma once

#include <cctype>
#include <string>

inline std::string TrimUnitId(const std::string& unit) {
  size_t begin = 0, end = unit.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(unit[begin])) != 0) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(unit[end - 1])) != 0) --end;
  return unit.substr(begin, end - begin);
}
