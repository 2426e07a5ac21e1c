// Cycles a label through "Loading", "Loading.", "Loading..", "Loading..." from its first frame, one
// step every frame + 0.25 s of scaled time (so a time scale of 0 freezes it). Deactivating the
// object stops the routine for good.
#pragma once

#include "engine/core/core.h"

namespace engine {
class Text;
}

// The loading text's loop, for whoever runs it: `label` shows "Loading", "Loading.", "Loading..",
// "Loading...", ... one step every frame + 0.25 s of scaled time; a dead label is skipped.
engine::Routine CycleLoadingText(engine::Ref<engine::Text> label);

class TextMeshLoading : public engine::Component {
 public:
  engine::Ref<engine::Text> _text;

 protected:
  void Start() override;
};
