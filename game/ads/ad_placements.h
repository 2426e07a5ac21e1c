// The ad placement names: plain strings chosen by whoever asks for an ad, handed to the provider
// unchanged, which labels with them the analytics events of a load that the request itself starts.
// What each caller does with the result is theirs; the facade only carries the name.
#pragma once

struct AdPlacements {
  AdPlacements() = delete;

  // Interstitials of the play screens and the settings screen.
  static constexpr const char* OnFreenzeInGame = "OnFreenzeInGame";
  static constexpr const char* OnRefreshInGame = "OnRefreshInGame";
  static constexpr const char* OnPassStepInGame = "OnPassStepInGame";
  static constexpr const char* OnCompleteMode_1 = "OnCompleteMode_1";
  static constexpr const char* OnHomeSetting = "OnHomeSetting";
  // Interstitials of the shops, for entries not marked for advertising.
  static constexpr const char* OnChangeDecorationNormal = "OnChangeDecorationNormal";
  static constexpr const char* OnChangeSlimeNormal = "OnChangeSlimeNormal";
  // Rewarded videos of the shops, for entries marked for advertising.
  static constexpr const char* OnChangeDecorationAds = "OnChangeDecorationAds";
  static constexpr const char* OnChangeSlimeAds = "OnChangeSlimeAds";
  // The providers' own: preloads, retries and banners; the splash formats.
  static constexpr const char* everyWhere = "everyWhere";
  static constexpr const char* init_game = "init_game";
};
