/*
 * Holds the running tweens in two lists and steps them once per Update. The factory methods fill
 * in a core and register it in incoming_; the next Update moves it to active_ and advances it
 * there. A killed core stays listed until the end of a pass removes it, so callbacks may create or
 * kill tweens while the list is being walked. Cores that became part of a sequence leave the lists
 * in the same way.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

using tween_detail::Core;

TweenManager::~TweenManager() { Clear(); }

void TweenManager::Clear() {
  // No callbacks at teardown: their captures may already be gone. Handles stay valid (inactive).
  for (auto& core : active_) core->Discard();
  for (auto& core : incoming_) core->Discard();
  incoming_.clear();
  // During a pass Update still indexes active_ up to a fixed count, so the list must keep its
  // size; the pass erases the killed entries at its end.
  if (!updating_) active_.clear();
}

TweenManager& TweenManager::Instance() {
  static TweenManager* instance = new TweenManager();
  return *instance;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
  if (updating_) {
    Log::Warning("TweenManager: Update called from inside a tween callback is ignored");
    return;
  }
  updating_ = true;
  for (auto& core : incoming_) {
    // Moving leaves null pointers in incoming_ until the clear below, so nothing that reads the
    // list, such as a callback, may run in between.
    if (!core->nested && !core->killed) active_.push_back(std::move(core));
  }
  incoming_.clear();
  // New tweens go to incoming_ during the pass, so this list neither grows nor moves.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const std::shared_ptr<Core> core = active_[i];
    // A callback earlier in this pass may have killed this tween or put it into a sequence.
    if (core->killed || core->nested) continue;
    try {
      core->Advance(core->unscaled ? unscaledDt : scaledDt);
    } catch (const std::exception& e) {
      Log::Exception(e);
      // Dropped after a throw, so that it does not fail again on the next frame; the tweens after
      // it still get their step.
      core->Discard();
    } catch (...) {
      Log::Exception("TweenManager: unknown exception in a tween");
      core->Discard();
    }
  }
  std::erase_if(active_, [](const std::shared_ptr<Core>& c) { return c->killed || c->nested; });
  updating_ = false;
}

Tween TweenManager::ToAngles(Getter<Vector3> getter, Setter<Vector3> setter, Vector3 endDegrees, float duration) {
  auto core = std::make_shared<tween_detail::ValueCore<Vector3>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = endDegrees;
  // The comparison is false for NaN as well, so the core gets a duration of zero or more.
  core->duration = duration > 0.0f ? duration : 0.0f;
  core->shortestAngles = true;
  return Add(std::move(core));
}

Sequence TweenManager::NewSequence() {
  auto core = std::make_shared<tween_detail::SequenceCore>();
  core->ease = Ease::Linear;
  return Sequence(Register(std::move(core)));
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> call) {
  auto core = std::make_shared<tween_detail::CallCore>();
  core->delay = std::max(0.0f, delay);
  core->onComplete = std::move(call);
  return Add(std::move(core));
}

Tween TweenManager::Shake(Getter<Vector3> getter, Setter<Vector3> setter, float duration, Vector3 strength,
                          int vibrato, float randomness, bool fadeOut) {
  auto core = std::make_shared<tween_detail::ShakeCore>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->duration = duration > 0.0f ? duration : 0.0f;
  core->strength = strength;
  core->vibrato = std::max(0, vibrato);
  core->randomness = std::clamp(randomness, 0.0f, 180.0f);
  core->fadeOut = fadeOut;
  // One number is drawn per shake, so after SetRandomSeed a path depends on how many shakes were
  // made before it.
  core->seed = random_.Next();
  core->ease = Ease::Linear;
  return Add(std::move(core));
}

int TweenManager::KillWhere(const std::function<bool(const Core&)>& match, bool complete) {
  // A snapshot: completing runs callbacks, which may make or kill tweens.
  std::vector<std::shared_ptr<Core>> hits;
  // active_ comes first because the tweens in incoming_ are newer; this keeps the hits in creation
  // order.
  for (const auto* list : {&active_, &incoming_}) {
    for (const auto& core : *list) {
      if (!core->killed && !core->nested && match(*core)) hits.push_back(core);
    }
  }
  int n = 0;
  for (const auto& core : hits) {
    // Completing an earlier hit may have killed this one, which is then not counted.
    if (core->killed) continue;
    try {
      if (complete) {
        core->CompleteNow();
      } else {
        core->Kill();
      }
    } catch (const std::exception& e) {
      Log::Exception(e);
      core->Discard();
    }
    ++n;
  }
  return n;
}

int TweenManager::KillTarget(const void* target, bool complete) {
  if (!target) return 0;
  return KillWhere([target](const Core& c) { return c.target == target; }, complete);
}

int TweenManager::KillId(const TweenId& id, bool complete) {
  // Two empty ids compare equal, so without this check an empty id would match the tweens that
  // have no id.
  if (id.Empty()) return 0;
  return KillWhere([&id](const Core& c) { return c.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const Core&) { return true; }, complete);
}

bool TweenManager::IsTweening(const void* target) const {
  if (!target) return false;
  for (const auto* list : {&active_, &incoming_}) {
    for (const auto& core : *list) {
      if (!core->killed && !core->nested && core->target == target) return true;
    }
  }
  return false;
}

int TweenManager::ActiveCount() const {
  int n = 0;
  for (const auto* list : {&active_, &incoming_}) {
    for (const auto& core : *list) {
      if (!core->killed && !core->nested) ++n;
    }
  }
  return n;
}

}  // namespace engine
