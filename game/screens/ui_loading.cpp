/*
 * Fills the bar from elapsed time alone: the fill amount is the sum of frame times, not the
 * progress of a load.
 */
#include "game/screens/ui_loading.h"

#include "engine/core/time.h"
#include "game/foundation/audio.h"
#include "game/foundation/sc_static.h"
#include "game/foundation/text_mesh_loading.h"

void UILoading::Start() {
  _value = 0.0f;
  if (engine::Image* bar = loadingValue.Get()) bar->SetFillAmount(0.0f);
  StartCoroutine(SetTextLoading());
}

void UILoading::Update() {
  _value += engine::Time::DeltaTime();
  if (engine::Image* bar = loadingValue.Get()) bar->SetFillAmount(_value);
  if (_value >= 1.0f) {
    Audio::PlayBackgroundMusic(ScStatic::MUSIC_HOME);
    // Deactivating the object ends the updates, so the music isn't requested again each frame.
    GetGameObject()->SetActive(false);
  }
}

engine::Routine UILoading::SetTextLoading() { return CycleLoadingText(_text); }
