// On the first frame, scales the object's rect uniformly so that it covers its canvas
// (IsUseMaxSize: the larger of the two size ratios) or fits inside it (the smaller ratio, applied
// only when the rect is larger than the canvas on some axis).
#pragma once

#include "engine/core/core.h"

namespace engine {
class Canvas;
}

class BgGameCanvas : public engine::Component {
 public:
  engine::Ref<engine::Canvas> _canvas;
  bool IsUseMaxSize = true;

 protected:
  void Start() override;
};

// On the first frame, scales the object's rect by canvas height / rect height; with isWidh also
// by canvas width / (rect width + xAdd): the smaller of the two, or the width ratio alone with
// isFlowWidh.
class ScaleObjectWithCanvas : public engine::Component {
 public:
  bool isWidh = true;
  engine::Ref<engine::Canvas> canvas;
  float xAdd = 0.0f;
  bool isFlowWidh = false;

 protected:
  void Start() override;
};
