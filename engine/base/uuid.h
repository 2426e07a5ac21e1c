// Random (version 4) UUIDs.
#pragma once

#include <string>

namespace engine {

// A new random UUID as lower-case text, 8-4-4-4-12 hex digits, e.g.
// "3f2b8c1e-9d4a-4b6f-8e21-0c5d7a9b3e44": version 4, variant 10xx.
// Drawn from a per-thread generator seeded from the system's entropy source, independent of
// Random::InitState, so seeding the game's random numbers never makes two runs share UUIDs.
std::string NewGuid();

}  // namespace engine
