// Starts the home music on its first frame. One per scene (a later copy removes its object).
#pragma once

#include "game/foundation/singleton.h"

class UIHome;

class AudioHome : public Singleton<AudioHome> {
 public:
  // Scene data; nothing reads them.
  bool isShowBtnStart = false;
  engine::Ref<UIHome> uiHome;

 protected:
  void Start() override;
};

// Clears a flag of its own on its first frame; the rest is scene data.
class DollController : public engine::Component {
 public:
  // The doll's animation (scene data, not used).
  engine::Ref<engine::Component> _dollAnimator;

  bool IsSpecal() const { return isSpecal; }

 protected:
  void Start() override { isSpecal = false; }

 private:
  bool isSpecal = false;
};
