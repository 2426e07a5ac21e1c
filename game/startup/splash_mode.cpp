/*
 * Runs the mode choice on one countdown with two phases. Start numbers the items and sets the
 * timer to maxTimeIdle; Update shows the remaining seconds until they run out or an item is
 * pressed. OnItemClick then records the index and resets the timer to hideAfterSelected, and
 * Update closes the popup when that is used up.
 */
#include "game/startup/splash_mode.h"

#include <algorithm>
#include <cmath>

std::string SplashMode::SkipTitleText(float seconds) {
  // Rounding up shows 9.2 as 10 and 0.3 as 1; a negative remainder from the last frame gives 0.
  const int whole = std::max(0, static_cast<int>(std::ceil(seconds)));
  std::string text = kSkipTitleFormat;
  const std::string slot = "{0}";
  // The format must contain the slot: without it find returns npos and replace throws.
  text.replace(text.find(slot), slot.size(), std::to_string(whole));
  return text;
}

void SplashMode::Start() {
  SplashPopupBase::Start();
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemSelectSplash* item = itemList[i].Get();
    if (item == nullptr) continue;
    // The index is the position in itemList, so an empty entry leaves a gap in the numbers.
    item->Init(static_cast<int>(i));
    item->onSelected.Add(this, &SplashMode::OnItemClick);
    item->_OnActive(false);
  }
  isSelected = false;
  canClose = false;
  currentSelect = 100;
  timer = maxTimeIdle;
  if (engine::Button* button = closeBtn.Get()) button->SetInteractable(false);
  if (engine::Text* title = skipTitle.Get()) title->GetGameObject()->SetActive(true);
}

void SplashMode::OnItemClick(int index) {
  timer = hideAfterSelected;
  isSelected = true;
  canClose = true;
  for (const engine::Ref<ItemSelectSplash>& ref : itemList) {
    if (ItemSelectSplash* item = ref.Get()) item->_OnActive(item->INDEX() == index);
  }
  if (engine::Button* button = closeBtn.Get()) button->SetInteractable(true);
  if (engine::Text* title = skipTitle.Get()) title->GetGameObject()->SetActive(false);
  currentSave = index;
  OnItemSelected();
}

void SplashMode::Update() {
  if (!IsShow) return;
  timer -= engine::Time::DeltaTime();
  if (!isSelected) {
    if (engine::Text* title = skipTitle.Get()) title->SetText(SkipTitleText(timer));
    if (timer <= 0) {
      IsShow = false;
      isSelected = true;
      canClose = true;
      _OnClose.Invoke();
    }
    return;
  }
  if (timer <= 0) {
    IsShow = false;
    _OnClose.Invoke();
  }
}
