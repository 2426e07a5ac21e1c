// SplashMode: the mode question. The player picks one item of a list; the popup counts down while
// nothing is chosen ("Auto close and show late in 10s" ... 0s) and closes without an answer when
// the count runs out. After a choice the chosen item's mark shows, the close button becomes
// usable, and the popup closes 5 s after the latest choice, storing the chosen item's index.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "game/startup/splash_item_select.h"
#include "game/startup/splash_popup_base.h"

class SplashMode : public SplashPopupBase {
 public:
  // --- scene data ------------------------------------------------------------------------------

  // The countdown title, shown until a choice.
  engine::Ref<engine::Text> skipTitle;
  // The items, in the order of their indexes.
  std::vector<engine::Ref<ItemSelectSplash>> itemList;

  // A press on the item with `index`.
  void OnItemClick(int index);

  bool IsSelected() const { return isSelected; }
  bool CanClose() const { return canClose; }

  // The countdown title for `seconds` left (rounded up to a whole number).
  static std::string SkipTitleText(float seconds);
  static constexpr const char* kSkipTitleFormat = "Auto close and show late in {0}s";

 protected:
  void Start() override;
  void Update() override;

 private:
  int currentSelect = 0;
  bool isSelected = false;
  bool canClose = false;
};
