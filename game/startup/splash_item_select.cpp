/*
 * Relays presses of the object's own button as onSelected with the index given by Init, and
 * toggles the selection mark when told to.
 */
#include "game/startup/splash_item_select.h"

#include "engine/base/log.h"

void ItemSelectSplash::OnSelect() { onSelected.Invoke(m_index); }

void ItemSelectSplash::_OnActive(bool active) {
  if (engine::GameObject* mark = selectObject.Get()) mark->SetActive(active);
}

void ItemSelectSplash::Start() {
  m_button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
  engine::Button* button = m_button.Get();
  if (button == nullptr) {
    engine::Log::Error("ItemSelectSplash: the item \"" + GetGameObject()->Name() + "\" has no button; it cannot be chosen");
    return;
  }
  // Listeners added earlier are dropped, so one press calls OnSelect once.
  button->OnClick().RemoveAllListeners();
  button->OnClick().AddListener(this, &ItemSelectSplash::OnSelect);
}
