/*
 * Hooks each component's press handler to the button found on its own object at Start; without a
 * button nothing is hooked. Both handlers run PulseScale, two chained tweens: a scale of 1 grows
 * to 1.1, then the completion callback starts the way back.
 */
#include "game/foundation/button_click.h"

#include "engine/tween/engine_tweens.h"
#include "engine/ui/controls.h"
#include "game/foundation/audio.h"
#include "game/foundation/sc_static.h"

namespace {

// Up by 0.1 on each axis over 0.05 s, then back to the scale it started from over 0.05 s.
void PulseScale(engine::Transform* t) {
  const engine::Vector3 s = t->LocalScale();
  // The object may be destroyed during the first tween, so the callback asks the Ref again.
  const engine::Ref<engine::Transform> target(t);
  engine::DoScale(t, s + engine::Vector3{0.1f, 0.1f, 0.1f}, 0.05f)
      .SetEase(engine::Ease::InOutSine)
      .OnComplete([target, s] {
        if (engine::Transform* back = target.Get()) engine::DoScale(back, s, 0.05f).SetEase(engine::Ease::OutBack);
      });
}

}  // namespace

void ButtonClick::Start() {
  if (engine::Button* button = GetComponent<engine::Button>()) button->OnClick().AddListener(this, &ButtonClick::OnClick);
}

void ButtonClick::OnClick() {
  (void)Audio::Play(ScStatic::SFX_BUTTONSOUND);
  PulseScale(GetTransform());
}

void ButtonPulse::Start() {
  if (engine::Button* button = GetComponent<engine::Button>()) button->OnClick().AddListener(this, &ButtonPulse::OnClick);
}

void ButtonPulse::OnClick() { PulseScale(GetTransform()); }
