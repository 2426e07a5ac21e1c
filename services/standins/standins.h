// The list of service stand-ins that the sandbox file scripts, in the order the program sets them
// up: each registers its section's validator before the file is loaded, and applies the loaded
// section after (a stand-in that reads its section whenever it needs it has nothing to apply).
#pragma once

#include <span>

namespace services {

struct StandIn {
  const char* section;         // its top-level key in the sandbox file
  void (*registerSection)();   // the validator, before the file is loaded
  void (*applySection)();      // after the load; nullptr: the section is read on demand
};

std::span<const StandIn> StandIns();

// Every stand-in's registerSection / applySection, in list order.
void RegisterStandInSections();
void ApplyStandInSections();

}  // namespace services
