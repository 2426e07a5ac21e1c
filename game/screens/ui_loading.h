// The loading bar: fills in one second of scaled time beside a dotted "Loading" text, then starts
// the home music and hides itself (which also ends the text).
#pragma once

#include "engine/core/core.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class UILoading : public engine::Component {
 public:
  // Scene data.
  engine::Ref<engine::Image> loadingValue;  // the bar
  float timeLoading = 12.5f;                // not read
  // The bar's fill.
  float _value = 0.0f;
  engine::Ref<engine::Text> _text;

  // "Loading", "Loading.", "Loading..", "Loading...", again and again, one step every frame and a
  // quarter second.
  engine::Routine SetTextLoading();

 protected:
  void Start() override;
  void Update() override;
};
