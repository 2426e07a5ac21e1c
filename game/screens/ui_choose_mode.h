// The mode choice: three buttons open free play, the guided steps or take care, and the home
// native ad borrows the screen's slot while the screen is up.
#pragma once

#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/menu_manager.h"

class UIChooseMode : public Dialog<UIChooseMode> {
 public:
  static void Show() { Open(); }
  static void Hide() { Close(); }

  // Scene data.
  engine::Ref<engine::RectTransform> rectView;  // holds the mode buttons
  engine::Ref<engine::RectTransform> p1;        // the two markers whose vertical distance is
  engine::Ref<engine::RectTransform> p2;        // rectView's height
  engine::Ref<engine::GameObject> nativePos;    // the home native ad's slot
  engine::Ref<engine::Button> btnMode_1;
  engine::Ref<engine::Button> btnMode_2;
  engine::Ref<engine::Button> btnMode_3;

  // Each sets the play session's take-care flag (true for mode 3 only), opens its mode's screen
  // and closes this one; no sound, no advertisement.
  void OnPlayMode_1();
  void OnPlayMode_2();
  void OnPlayMode_3();
  // Moves p1 and p2 under the screen's own transform (keeping their places on screen) and gives
  // rectView the height between them.
  void ResizeObjectContence();
  // Waits for the end of the frame, then ResizeObjectContence().
  engine::Routine Delaycc();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void SetTakeCare(bool on);
};
