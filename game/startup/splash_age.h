// SplashAge: the age question. Minus and plus step the age (from 7, held within 5 .. 200), the
// label shows "--" until the first press; submit (after a press) or 5 s after the latest press
// closes the popup with the age shown, and 10 s without any press close it without an answer.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "game/startup/splash_popup_base.h"

class SplashAge : public SplashPopupBase {
 public:
  // --- scene data ------------------------------------------------------------------------------

  engine::Ref<engine::Button> previousBtn;
  engine::Ref<engine::Button> nextBtn;
  engine::Ref<engine::Button> submitBtn;
  engine::Ref<engine::Text> ageTxt;
  int minAge = 5;
  int maxAge = 200;
  int currentAge = 7;

  // The label before the first press.
  static constexpr const char* kNoAgeText = "--";

  // The label ("--" when `init`, else the age) and the buttons' interactable states.
  void UpdateAge(bool init);
  // One year more or less, held within [minAge, maxAge]; every press counts as a choice.
  void OnNext();
  void OnPrevious();
  // Closes with the age shown, once a press has been made.
  void OnSubmit();

  bool CanSubmit() const { return canSubmit; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Step(int delta);

  bool canSubmit = false;
};
