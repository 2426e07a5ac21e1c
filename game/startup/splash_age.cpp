/*
 * Turns button presses into an age and decides when the popup closes. Presses go through Step,
 * which marks a choice and restarts the wait; Update and OnSubmit then copy the age into
 * currentSave before raising _OnClose. The shared timer counts up while nothing is chosen and down
 * after a press.
 */
#include "game/startup/splash_age.h"

#include <algorithm>

#include "game/screens/screen_support.h"

void SplashAge::Start() {
  SplashPopupBase::Start();
  screens::BindButton(previousBtn, "SplashAge.previousBtn", [this] { OnPrevious(); });
  screens::BindButton(nextBtn, "SplashAge.nextBtn", [this] { OnNext(); });
  screens::BindButton(submitBtn, "SplashAge.submitBtn", [this] { OnSubmit(); });
  UpdateAge(true);
}

void SplashAge::UpdateAge(bool init) {
  if (engine::Text* label = ageTxt.Get()) label->SetText(init ? std::string(kNoAgeText) : std::to_string(currentAge));
  if (engine::Button* button = previousBtn.Get()) button->SetInteractable(currentAge >= minAge);
  if (engine::Button* button = nextBtn.Get()) button->SetInteractable(maxAge >= currentAge);
}

void SplashAge::Step(int delta) {
  canSubmit = true;
  timer = hideAfterSelected;
  // The upper bound is never below minAge, because std::clamp needs ordered bounds; at 200,
  // another +1 stays 200.
  currentAge = std::clamp(currentAge + delta, minAge, std::max(minAge, maxAge));
  UpdateAge(false);
  OnItemSelected();
}

void SplashAge::OnNext() { Step(+1); }

void SplashAge::OnPrevious() { Step(-1); }

void SplashAge::OnSubmit() {
  if (!canSubmit) return;
  IsShow = false;
  currentSave = currentAge;
  _OnClose.Invoke();
}

void SplashAge::Update() {
  if (!IsShow) return;
  if (canSubmit) {
    timer -= engine::Time::DeltaTime();
    if (timer <= 0) {
      currentSave = currentAge;
      IsShow = false;
      _OnClose.Invoke();
    }
    return;
  }
  timer += engine::Time::DeltaTime();
  if (timer >= maxTimeIdle) {
    // currentSave is left as it was, so no age is recorded on this path.
    IsShow = false;
    _OnClose.Invoke();
  }
}
