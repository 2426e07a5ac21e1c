// Button feedback: every press of the button on the same object plays the click sound
// (ScStatic::SFX_BUTTONSOUND, silent while sound is off) and pulses the object's scale by 0.1 for
// 0.05 s and back over 0.05 s, on scaled time. A press during a pulse takes the enlarged scale as its
// base and leaves the running pulse alone.
//
// ButtonPulse is the same pulse without the sound, for a button whose own handler plays the click
// (at the press or when an ad's result comes back): the press is then heard once.
#pragma once

#include "engine/core/core.h"

class ButtonClick : public engine::Component {
 public:
  // The press handler (what the button's click listener runs).
  void OnClick();

 protected:
  void Start() override;
};

class ButtonPulse : public engine::Component {
 public:
  // The press handler (what the button's click listener runs).
  void OnClick();

 protected:
  void Start() override;
};
