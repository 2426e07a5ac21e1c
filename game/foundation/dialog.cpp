/*
 * Plays a dialog's pop-in and pop-out as one chained sequence of scale tweens on its ObjAnim panel
 * and passes the caller's `finish` to that sequence's completion.
 */
#include "game/foundation/dialog.h"

#include "engine/tween/engine_tweens.h"
#include "engine/ui/canvas.h"

void DialogExtension::GetComponent(Dialog<>* d, engine::Transform*& t, engine::CanvasGroup*& cg) {
  t = d->GetTransform();
  cg = engine::CanvasGroup::GetOrAdd(d->GetGameObject());
}

void DialogExtension::Show(Dialog<>* dialog, std::function<void()> finish) {
  engine::Transform* t = nullptr;
  engine::CanvasGroup* cg = nullptr;
  GetComponent(dialog, t, cg);
  cg->SetAlpha(1.0f);
  engine::Transform* panel = dialog->ObjAnim.Get();
  if (panel == nullptr) {
    if (finish) finish();
    return;
  }
  // The first tween grows from the panel's current scale. Hide() leaves a reused panel at 0, but
  // one that still stands at 1 would not visibly pop without this reset.
  panel->SetLocalScale(engine::Vector3::Zero());
  // A pop-out still running on the panel is left alone: its completion still closes the dialog.
  // The scale tweens have the panel as target, so the sequence dies with the panel.
  engine::Sequence pop = engine::Tweens::NewSequence();
  pop.Append(engine::DoScale(panel, engine::Vector3::One(), 0.2f).SetEase(engine::Ease::OutBack));
  pop.Append(engine::DoScale(panel, 0.95f, 0.1f).SetEase(engine::Ease::InOutSine));
  pop.Append(engine::DoScale(panel, 1.0f, 0.1f).SetEase(engine::Ease::InOutSine));
  // On unscaled time the pop still ends while the time scale is 0, so a paused game does not hold
  // `finish` back.
  pop.SetUpdate(true);
  if (finish) pop.OnComplete(std::move(finish));
}

void DialogExtension::Hide(Dialog<>* dialog, std::function<void()> finish) {
  engine::Transform* t = nullptr;
  engine::CanvasGroup* cg = nullptr;
  GetComponent(dialog, t, cg);
  engine::Transform* panel = dialog->ObjAnim.Get();
  if (panel == nullptr) {
    if (finish) finish();
    return;
  }
  engine::Sequence pop = engine::Tweens::NewSequence();
  pop.Append(engine::DoScale(panel, 1.05f, 0.1f).SetEase(engine::Ease::InOutSine));
  pop.Append(engine::DoScale(panel, engine::Vector3::Zero(), 0.2f).SetEase(engine::Ease::InBack));
  pop.SetUpdate(true);
  // Completion comes after 0.1 + 0.2 = 0.3 s, once the panel has shrunk to 0.
  if (finish) pop.OnComplete(std::move(finish));
}
