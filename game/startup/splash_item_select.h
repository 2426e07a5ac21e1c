// ItemSelectSplash: one selectable item of the mode question. A press of the item's own button
// raises onSelected with the item's index; the mode popup numbers its items and shows the
// selection mark of the chosen one.
#pragma once

#include "engine/core/core.h"
#include "engine/core/event.h"
#include "engine/ui/controls.h"

class ItemSelectSplash : public engine::Component {
 public:
  // --- scene data ------------------------------------------------------------------------------

  // Replaced on the first frame by the object's own button.
  engine::Ref<engine::Button> m_button;
  // The item's selection mark.
  engine::Ref<engine::GameObject> selectObject;

  // Raised with the item's index when it is pressed.
  engine::Event<int> onSelected;

  // Raises onSelected with the index.
  void OnSelect();
  void Init(int index) { m_index = index; }
  int INDEX() const { return m_index; }
  // Shows or hides the selection mark.
  void _OnActive(bool active);

 protected:
  void Start() override;

 private:
  int m_index = 0;
};
