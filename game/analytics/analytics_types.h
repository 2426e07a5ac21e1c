// The analytics module's shared enumerations: the analytics status and the user's country tier.
#pragma once

#include <optional>
#include <string_view>

// Only Initialing and Initialized are ever assigned; the rest keep their numbers.
enum class FirebaseStatus : int {
  UnAvailable = 0,
  Checking = 1,
  Available = 2,
  Initialing = 3,
  Initialized = 4,
  Getting = 5,
  Completed = 6,
  Faulted = 7,
  Canceled = 8,
  TimeOut = 9,
  NoInternet = 10,
  UnkownError = 11,
  Success = 12,
  Fetching = 13,
  Pending = 14,
};

// The user's country tier, stored as its number; its name is the analytics value and the key in
// the tier configuration.
enum class UserTrackingTier : int { tier_3 = 0, tier_2 = 1, tier_1 = 2 };

std::string_view ToString(UserTrackingTier tier);
// The tier of an exact, case-sensitive name ("tier_1"); nothing for any other text.
std::optional<UserTrackingTier> ParseUserTrackingTier(std::string_view name);
// The tier of a stored number; nothing when it is no tier.
std::optional<UserTrackingTier> UserTrackingTierFromInt(int value);
